/*
 * Tests the dialog layer through ScriptedDialogs, which for as long as it lives stands in for the
 * dialogs that current() returns. It answers each message box, file dialog, input box and own
 * dialog from a queue of scripted answers and records every one shown. The tests check that
 * answers are used in order, that surprise boxes are recorded and cancelled, and that the real
 * dialogs come back on destruction. They also cover CommonDialog's cancel handling, filter
 * conversion, and the extension rules of withExtension. The save-dialog tests create real files in
 * temporary folders, so the scripted save meets the same replace question and folder opening as
 * the real dialog.
 */
#include "platform/AppError.h"
#include "platform/dialogs/CommonDialog.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dialogs;

// Queued answers are used in the order boxes appear; a box given no caption is recorded with the
// default caption "Heatsmith".
TEST(ScriptedDialogs, AnswersInOrderAndRecordsEveryBox) {
    ScriptedDialogs script;
    script.answer(Answer::Yes).answer(Answer::No);
    EXPECT_EQ(msgBox(QStringLiteral("first?"), Buttons::YesNo, Icon::Warning), Answer::Yes);
    EXPECT_EQ(msgBox(QStringLiteral("second?"), Buttons::YesNo, Icon::Critical, QStringLiteral("Other")),
              Answer::No);
    // shown() keeps each box with its caption and icon, while messages() keeps only their texts;
    // no unexpected box and pending() of 0 mean the queue was used up exactly.
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Heatsmith"));
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Other"));
    EXPECT_EQ(script.shown()[1].icon, Icon::Critical);
    EXPECT_EQ(script.messages(), QStringList({QStringLiteral("first?"), QStringLiteral("second?")}));
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(script.pending(), 0);
}

TEST(ScriptedDialogs, UnexpectedBoxesAreRecordedAndCancelled) {
    ScriptedDialogs script;
    // With nothing queued, the box is recorded as unexpected and answered No, the answer a
    // cancelled YesNo box gives.
    EXPECT_EQ(msgBox(QStringLiteral("surprise"), Buttons::YesNo), Answer::No);
    script.answerFile(QStringLiteral("/tmp/x"));
    // A message box where a file dialog was expected is unexpected and leaves the answer queued.
    EXPECT_EQ(msgBox(QStringLiteral("again"), Buttons::YesNoCancel), Answer::Cancel);
    // Both surprise boxes count as unexpected, and the file answer stays pending because only a
    // file dialog can take it.
    EXPECT_EQ(script.unexpected().size(), 2);
    EXPECT_EQ(script.pending(), 1);
}

TEST(ScriptedDialogs, RestoresTheRealDialogsWhenDone) {
    // Constructing ScriptedDialogs makes current() return it, and its destructor puts back
    // whatever current() returned before.
    Dialogs* before = &current();
    {
        ScriptedDialogs script;
        EXPECT_EQ(&current(), &script);
    }
    EXPECT_EQ(&current(), before);
}

TEST(ScriptedDialogs, OwnDialogsAreDrivenByTheScript) {
    ScriptedDialogs script;
    // answerDialog queues a callback that receives the QDialog passed to exec and drives it;
    // accepting here makes exec return Accepted.
    script.answerDialog([](QDialog& d) { d.accept(); });
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("frmPick"));
    EXPECT_EQ(current().exec(dialog), QDialog::Accepted);
    // An own dialog is recorded with its objectName as its text.
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("frmPick"));
}

TEST(CommonDialog, SettingsStayAndCancelErrorRaises) {
    ScriptedDialogs script;
    CommonDialog dlg;
    dlg.Filter = QStringLiteral("Error Log Files (*.hxe)|*.hxe");
    dlg.FileName = QStringLiteral("default.hxe");
    // Three file answers are queued: two cancels, then a chosen path.
    script.answerFile(std::nullopt).answerFile(std::nullopt).answerFile(QStringLiteral("/tmp/chosen.hxe"));

    // A cancel with CancelError unset returns false and leaves FileName at the name offered.
    EXPECT_FALSE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, QStringLiteral("default.hxe"));

    // With CancelError set, the next cancel throws AppError carrying ErrNo::Cancelled instead of
    // returning.
    dlg.CancelError = true;
    try {
        dlg.ShowSave();
        FAIL() << "cancel did not raise";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Cancelled);
    }
    EXPECT_TRUE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, QStringLiteral("/tmp/chosen.hxe"));
    // The recorded request carries Filter and FileName as they were set, still in pipe form.
    EXPECT_EQ(script.shown()[0].request.filter, QStringLiteral("Error Log Files (*.hxe)|*.hxe"));
    EXPECT_EQ(script.shown()[0].request.fileName, QStringLiteral("default.hxe"));
}

// Pipe-separated description and pattern pairs become Qt filters joined by ";;". A description
// that already shows its pattern in brackets is kept as it is; otherwise the pattern is added, so
// "Backups|*.hxb" becomes "Backups (*.hxb)".
TEST(Dialogs, FiltersTranslateToQtForm) {
    EXPECT_EQ(toQtFilter(QStringLiteral("Error Log Files (*.hxe)|*.hxe")),
              QStringLiteral("Error Log Files (*.hxe)"));
    EXPECT_EQ(toQtFilter(QStringLiteral("Backups|*.hxb|All|*.*")),
              QStringLiteral("Backups (*.hxb);;All (*.*)"));
}

TEST(ScriptedDialogs, InputBoxesAnswerTextOrCancel) {
    ScriptedDialogs script;
    // A queued nullopt stands for a cancelled input box.
    script.answerInput(QStringLiteral("Sheets")).answerInput(std::nullopt);
    EXPECT_EQ(current().inputText(QStringLiteral("Name?"), QStringLiteral("Heatsmith"), {}),
              std::optional<QString>(QStringLiteral("Sheets")));
    EXPECT_EQ(current().inputText(QStringLiteral("Again?"), QStringLiteral("Heatsmith"), {}), std::nullopt);
    ASSERT_EQ(script.shown().size(), 2);
    // An input box is recorded as Kind::Input, with its prompt as the text and the caption passed
    // in.
    EXPECT_EQ(script.shown()[0].kind, Shown::Kind::Input);
    EXPECT_EQ(script.shown()[0].text, QStringLiteral("Name?"));
    EXPECT_EQ(script.shown()[0].caption, QStringLiteral("Heatsmith"));
    // An input box nobody expected is cancelled and recorded.
    EXPECT_EQ(current().inputText(QStringLiteral("Surprise"), QStringLiteral("Heatsmith"), {}), std::nullopt);
    EXPECT_EQ(script.unexpected().size(), 1);
}

// The extension is added unless the name already ends in it, compared without case, so "x.PDF" is
// kept. Any other last suffix counts as part of the name: "report.pdf.bak" becomes
// "report.pdf.bak.pdf".
TEST(Dialogs, ASavedNameGetsItsTypesExtensionOnce) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/out/schedule1", "/out/schedule1.pdf"},
        {"/out/x.PDF", "/out/x.PDF"},
        {"/out/x.pdf", "/out/x.pdf"},
        {"/out/day.2", "/out/day.2.pdf"},
        {"/out/report.pdf.bak", "/out/report.pdf.bak.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withExtension(QString::fromLatin1(c.typed), QStringLiteral("pdf")),
                  QString::fromLatin1(c.saved))
            << c.typed;
}

// Trailing dots give way to the extension's single dot: "x.." becomes "x.pdf" and "x.pdf." becomes
// "x.pdf", not doubled. A name made only of dots is kept whole, so "..." becomes "....pdf".
TEST(Dialogs, AFinalDotIsTheExtensionsDot) {
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/out/x.", "/out/x.pdf"},     {"/out/x..", "/out/x.pdf"},
        {"/out/x.pdf.", "/out/x.pdf"}, {"/out/book.v2", "/out/book.v2.pdf"},
        {"/out/...", "/out/....pdf"},  {"x.", "x.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withExtension(QString::fromLatin1(c.typed), QStringLiteral("pdf")),
                  QString::fromLatin1(c.saved))
            << c.typed;
    // No extension to add: the name as typed.
    EXPECT_EQ(withExtension(QStringLiteral("/out/x."), QString()), QStringLiteral("/out/x."));
}

// The scripted save dialog does what the real one does with a name typed: adds the type's
// extension, asks before answering a file that exists, and stays open on No.
TEST(ScriptedDialogs, ATypedSaveNameMeetsTheReplaceQuestionOfItsFinalName) {
    // A real empty exist.xlsx is created so that the existence check behind the replace question
    // finds it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile existing(dir.filePath(QStringLiteral("exist.xlsx")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // The request has an empty title, the Excel filter, "exist" as the offered name, the temporary
    // folder, 1, and "xlsx" as the extension to add.
    FileRequest request{QString(),
                        QStringLiteral("Excel Files (*.xlsx)|*.xlsx"),
                        QStringLiteral("exist"),
                        dir.path(),
                        1,
                        QStringLiteral("xlsx")};
    const QString final = dir.filePath(QStringLiteral("exist.xlsx"));

    ScriptedDialogs script;
    // The typed "exist" becomes exist.xlsx, which exists, so the question takes the queued No. The
    // dialog stays open and takes "other", answered as other.xlsx.
    script.answerTyped(QStringLiteral("exist")).answer(Answer::No).answerTyped(QStringLiteral("other"));
    EXPECT_EQ(current().saveFile(request),
              std::optional<QString>(dir.filePath(QStringLiteral("other.xlsx"))));
    ASSERT_EQ(script.shown().size(), 2);
    // The question names only the final file name; its caption is "Save As" because the request
    // has no title.
    EXPECT_EQ(script.shown()[1].text,
              QStringLiteral("exist.xlsx already exists.\nDo you want to replace it?"));
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Save As"));
    EXPECT_EQ(script.shown()[1].icon, Icon::Warning);
    EXPECT_EQ(script.shown()[1].buttons, Buttons::YesNo);

    script.clear();
    // answerOffered takes the offered "exist" as typed, which reaches the same question; after No,
    // the queued cancel closes the dialog with no answer.
    script.answerOffered().answer(Answer::No).answerFile(std::nullopt);
    EXPECT_EQ(current().saveFile(request), std::nullopt);
    EXPECT_EQ(script.messages(), QStringList{replaceQuestion(final)});
    EXPECT_TRUE(script.unexpected().isEmpty());

    script.clear();
    request.title = QStringLiteral("Export");
    script.answerTyped(final).answer(Answer::Yes);
    EXPECT_EQ(current().saveFile(request), std::optional<QString>(final));
    // Once a title is set, the question uses it as its caption.
    EXPECT_EQ(script.shown()[1].caption, QStringLiteral("Export"));

    // No and nothing more queued: the dialog left open is told.
    script.clear();
    // "exist." ends in a dot, so it becomes exist.xlsx and meets the same question.
    script.answerTyped(QStringLiteral("exist.")).answer(Answer::No);
    EXPECT_EQ(current().saveFile(request), std::nullopt);
    EXPECT_EQ(script.messages(), QStringList{replaceQuestion(final)});
    // The No is followed by nothing queued, which is recorded as one unexpected box, and the save
    // answers nothing.
    EXPECT_EQ(script.unexpected().size(), 1);

    // A name kept as typed (no extension asked for) is asked about as typed.
    script.clear();
    request.extension.clear();
    script.answerTyped(QStringLiteral("exist"));
    // No file named plain "exist" lies there, so no question is asked.
    EXPECT_EQ(current().saveFile(request), std::optional<QString>(dir.filePath(QStringLiteral("exist"))));
    EXPECT_TRUE(script.messages().isEmpty());

    // A scripted last word keeps its meaning, the type's extension added as the dialog adds it.
    script.clear();
    request.extension = QStringLiteral("xlsx");
    script.answerFile(dir.filePath(QStringLiteral("new")));
    // new.xlsx does not exist, so no question comes between the answer and its result.
    EXPECT_EQ(current().saveFile(request), std::optional<QString>(dir.filePath(QStringLiteral("new.xlsx"))));
}

// A name typed that is a folder opens it, in a save and in an open dialog, as the real dialog
// does: the next name typed lies there.
TEST(ScriptedDialogs, ATypedFolderIsOpened) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A real folder is needed so that the typed name resolves to a directory.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sheets")));
    const QString sheets = dir.filePath(QStringLiteral("sheets"));
    FileRequest request{QString(), QStringLiteral("Excel Files (*.xlsx)|*.xlsx"),
                        QString(), dir.path(),
                        1,         QStringLiteral("xlsx")};

    ScriptedDialogs script;
    // "sheets" names a folder, so the dialog opens it instead of answering, and "day1" is then
    // taken inside it and gets .xlsx.
    script.answerTyped(QStringLiteral("sheets")).answerTyped(QStringLiteral("day1"));
    EXPECT_EQ(current().saveFile(request), std::optional<QString>(sheets + QStringLiteral("/day1.xlsx")));
    EXPECT_TRUE(script.messages().isEmpty());

    // Left open in the folder, with nothing more queued: told.
    script.clear();
    script.answerTyped(QStringLiteral("sheets"));
    EXPECT_EQ(current().saveFile(request), std::nullopt);
    // Having nothing queued for the folder left open is recorded as unexpected, and the save
    // answers nothing.
    EXPECT_EQ(script.unexpected().size(), 1);

    script.clear();
    request.extension.clear();
    script.answerTyped(QStringLiteral("sheets")).answerTyped(QStringLiteral("old.xlsx"));
    // The open dialog answers the path of old.xlsx inside the folder even though no such file was
    // created.
    EXPECT_EQ(current().openFile(request), std::optional<QString>(sheets + QStringLiteral("/old.xlsx")));
    EXPECT_TRUE(script.unexpected().isEmpty());
}
