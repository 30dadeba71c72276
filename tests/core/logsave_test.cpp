/*
 * Runs the shared table of save-dialog cases against the minor-error log writer. The site gives
 * the folder, the offered name, the dialog title and the boxes shown before and after the save,
 * and everySaveCaseFaults plays every case through the scripted dialogs and returns the faults it
 * found. Program state is reset on both sides so nothing carries into other tests.
 */
#include "SaveCases.h"
#include "TestProgramFolder.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using dialogs::Answer;

// The reporters' save of an error log asks before it replaces the file it writes; the name is
// written as chosen, with no extension added.
TEST(ErrorLogSave, AsksBeforeReplacingTheLogItWrites) {
    mdlProgCode::resetState();
    program::throwOnEnd();
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString address = errlog::problemReportAddress();

    fixtures::SaveSite site;
    site.folder = out.path();
    site.extension = QStringLiteral(".hxe");
    site.adds = false;
    site.offered = QStringLiteral("hsmMinorErrLog.hxe");
    site.title = QStringLiteral("Save As");
    site.boxesBefore = {errlog::question(errlog::Kind::Minor, address)};
    // The thank-you box follows only a save that wrote the file, so a cancelled case expects no
    // box after the dialog and no Ok answer.
    site.boxesAfter = [&](bool saved) {
        return saved ? QStringList{errlog::thankYou(errlog::Kind::Minor, address)} : QStringList();
    };
    site.answerBefore = [](dialogs::ScriptedDialogs& s) { s.answer(Answer::Yes); };
    site.answerAfter = [](dialogs::ScriptedDialogs& s, bool saved) {
        if (saved)
            s.answer(Answer::Ok);
    };
    site.save = [] {
        mdlProgCode::ReportMinorError(QStringLiteral("PopClubNumCbo"), QStringLiteral("Out of paper"), 5);
    };
    EXPECT_EQ(fixtures::saveCases(site).size(), 5);
    EXPECT_EQ(fixtures::everySaveCaseFaults(script, site), QStringList());

    program::setEndHandler(nullptr);
    mdlProgCode::resetState();
}
