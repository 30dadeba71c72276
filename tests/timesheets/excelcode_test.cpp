/*
 * Tests the workbook side of the timesheet program: the file names built from an automatic-save
 * pattern, books and sheets built through AddBook and AddSheet, saves through the file dialog, and
 * automatic saves with their fallbacks, kills and kept copies. The ExcelCodeTest fixture resets
 * the shared mdlProgCode state before and after each test and starts a save job, so no test sees
 * another's book, sheets or cancel flag. ScriptedDialogs answers each box and dialog in the order
 * its answers are queued and records what was shown, and the tests compare that record with the
 * boxes they expect. A book must exist before any save, and FinishAutoSave must follow
 * AutoSaveBook before the files are checked.
 */
#include "TestProgramFolder.h"
#include "XlsxReader.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/ProgramEnd.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/system/FileMessages.h"
#include "platform/system/SavedFile.h"
#include "platform/system/Settings.h"
#include "platform/workbook/WorkbookMessages.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/AutoSaveRules.h"
#include "timesheets/SheetJob.h"
#include "timesheets/TimesheetMessages.h"
#include "timesheets/mdlExcelCode.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <unistd.h>

using dialogs::Answer;
using dialogs::Icon;
using namespace mdlExcelCode;
using mdlProgCode::xlBook;
using mdlProgCode::xlSheets;

namespace {

// Each case is four field codes, a delimiter code, a folder and the expected path. From the table,
// code 1 puts the date, 2 the event, 3 the division and 4 the type; delimiter 1 joins with " - ",
// 2 with "_", 0 with a space and 5 with nothing. A 0 or 7 before a used field reads "None", while
// trailing ones are dropped. For example {0, 1, 0, 0} with delimiter 2 gives "None_20260612". A
// pattern with no used field, or an empty folder, gives an empty path.
TEST(AutoSaveName, ThePatternsCases) {
    using timesheets::AutoNamePattern;
    const timesheets::AutoNameValues v{QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                                       QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced")};
    const struct {
        std::array<int, 4> fields;
        int delimiter;
        const char* folder;
        const char* path;
    } cases[] = {
        {{2, 4, 0, 0}, 1, "/sheets/", "/sheets/Spring Fling - Enhanced.xlsx"},
        {{2, 0, 0, 0}, 1, "/sheets/", "/sheets/Spring Fling.xlsx"},
        {{0, 1, 0, 0}, 2, "/sheets/", "/sheets/None_20260612.xlsx"},
        {{1, 3, 4, 2}, 0, "/sheets", "/sheets/20260612 Regular Division 2 Enhanced Spring Fling.xlsx"},
        {{1, 0, 0, 4}, 5, "/sheets/", "/sheets/20260612NoneNoneEnhanced.xlsx"},
        {{1, 7, 0, 0}, 1, "/sheets/", "/sheets/20260612.xlsx"}, // code 7 counts as 0
        {{7, 1, 0, 0}, 1, "/sheets/", "/sheets/None - 20260612.xlsx"},
        {{7, 0, 0, 0}, 1, "/sheets/", ""},
        {{0, 0, 0, 0}, 1, "/sheets/", ""},
        {{1, 3, 4, 0}, 1, "", ""}, // no folder chosen yet
    };
    for (const auto& c : cases) {
        // A folder without its trailing slash, as in the fourth case, still gets one before the
        // name.
        const AutoNamePattern p{c.fields, c.delimiter, QString::fromLatin1(c.folder)};
        EXPECT_EQ(timesheets::autoSavePath(p, v, QStringLiteral("xlsx")), QString::fromLatin1(c.path))
            << c.path;
    }
    // Slashes, tabs and newlines in any value come out as hyphens, so "2026/06" and "A/B\tC\nD"
    // joined by "_" give "2026-06_A-B-C-D".
    const timesheets::AutoNameValues slash{QStringLiteral("2026/06"), QStringLiteral("A/B\tC\nD"), {}, {}};
    EXPECT_EQ(
        timesheets::autoSavePath({{1, 2, 0, 0}, 2, QStringLiteral("/s/")}, slash, QStringLiteral("xlsx")),
        QStringLiteral("/s/2026-06_A-B-C-D.xlsx"));
}

// Builds each test on a fresh program folder with its master database open and scripted dialogs,
// so no real box ever waits for a user.
class ExcelCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlProgCode::resetState();
        program::throwOnEnd();
        beginSaveJob();
    }
    // Tests that install a before-patch hook or an end handler rely on this to remove it, so a
    // hook that kills or truncates can't reach the next test.
    void TearDown() override {
        workbook::setBeforePatchHook(nullptr);
        program::setEndHandler(nullptr);
        mdlProgCode::resetState();
    }
    // A book of two sheets, Alpha and Beta, as a run makes it.
    void twoSheets() {
        // Three slots so that sheets 1 and 2 sit at their own numbers; slot 0 is never filled
        // here.
        xlSheets.assign(3, nullptr);
        AddBook();
        AddSheet(1, QStringLiteral("Alpha"), true);
        AddSheet(2, QStringLiteral("Beta"), false);
    }
    // AutoSaveBook reads the folder from row 3 of Autonamedata and the field codes and delimiter
    // from row 1, so a test changes only these rows to choose where and under what name a book
    // goes.
    void setPattern(const QString& folder, std::array<int, 4> fields, int delimiter) {
        mdlProgCode::MasterConn.execute(
            QStringLiteral("update Autonamedata set SavePath = ? where RecNum = 3"), {folder});
        mdlProgCode::MasterConn.execute(
            QStringLiteral(
                "update Autonamedata set Field1 = ?, Field2 = ?, Field3 = ?, Field4 = ?, Delimiter = ? "
                "where RecNum = 1"),
            {fields[0], fields[1], fields[2], fields[3], delimiter});
    }
    // Hidden files are listed too, so the hidden temporaries a killed save leaves behind are
    // counted.
    QStringList filesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A file that can't be opened reads as empty, so a comparison with expected bytes fails
    // instead of throwing.
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString boxText(QLatin1StringView s) { return QString(s); }
    // True when workbook.xml holds a workbookProtection element, which the dialog save writes and
    // the automatic save doesn't.
    bool structureProtected(const QString& path) const {
        return bool(XlsxFile(path).workbookXml().child("workbook").child("workbookProtection"));
    }

    TestProgramFolder folder;
    // Members are built in declaration order, so folder exists before open is built from it.
    OpenMaster open{folder};
    dialogs::ScriptedDialogs script;
};

// The book keeps its sheets in the order they were added, and each xlSheets slot points at the
// book's own sheet. SetDisplay and FreezeSheetPanes change the active sheet only: Beta loses
// headings and gridlines and gets zoom 75, while Alpha keeps its headings. Closing empties the
// book and every slot without any box.
TEST_F(ExcelCodeTest, TwoSheetsInOrder) {
    twoSheets();
    ASSERT_EQ(xlBook->sheetCount(), 2);
    EXPECT_EQ(xlBook->sheet(1).name(), QStringLiteral("Alpha"));
    EXPECT_EQ(xlBook->sheet(2).name(), QStringLiteral("Beta"));
    EXPECT_EQ(xlSheets[1], &xlBook->sheet(1));
    EXPECT_EQ(xlSheets[2], &xlBook->sheet(2));
    EXPECT_EQ(xlBook->activeSheet(), xlSheets[2]);
    SetDisplay();
    FreezeSheetPanes();
    EXPECT_FALSE(xlSheets[2]->view().headings);
    EXPECT_FALSE(xlSheets[2]->view().gridlines);
    EXPECT_EQ(xlSheets[2]->view().zoom, 75);
    EXPECT_TRUE(xlSheets[1]->view().headings);
    CloseBook(2, false);
    EXPECT_FALSE(xlBook);
    EXPECT_EQ(xlSheets[1], nullptr);
    EXPECT_EQ(xlSheets[2], nullptr);
    EXPECT_TRUE(script.shown().isEmpty());
}

// Each name is refused for its own reason: empty, too long, a bad character, a leading apostrophe,
// or one already taken regardless of case. Each refusal raises one Sheet-kind question, and
// answering No still sets CancelSheets. Sheet 2 is still made under another name, so the book
// keeps two sheets.
TEST_F(ExcelCodeTest, RefusedSheetNameIsASheetErrorThatCancels) {
    const struct {
        QString name;
        QString why;
    } cases[] = {
        {QString(), QString(workbook::msg::SheetNameEmpty)},
        {QStringLiteral("Much Too Long A Team Alias Here!"),
         QString(workbook::msg::SheetNameTooLong).arg(QStringLiteral("Much Too Long A Team Alias Here!"))},
        {QStringLiteral("K9/Fast"),
         QString(workbook::msg::SheetNameBadCharacter).arg(QStringLiteral("K9/Fast"))},
        {QStringLiteral("'Bolt"), QString(workbook::msg::SheetNameApostrophe).arg(QStringLiteral("'Bolt"))},
        {QStringLiteral("ALPHA"), QString(workbook::msg::SheetNameTaken).arg(QStringLiteral("ALPHA"))},
    };
    for (const auto& c : cases) {
        // Reset for each case, since nothing else between cases clears the flag a refusal sets.
        mdlProgCode::CancelSheets = false;
        script.clear();
        xlSheets.assign(3, nullptr);
        AddBook();
        AddSheet(1, QStringLiteral("Alpha"), true);
        script.answer(Answer::No);
        AddSheet(2, c.name, false);
        EXPECT_EQ(mdlProgCode::CancelSheets, true) << c.why.toStdString();
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text,
                  errlog::question(errlog::Kind::Sheet, errlog::problemReportAddress()));
        ASSERT_NE(xlSheets[2], nullptr); // later steps still have a sheet to work on
        EXPECT_NE(xlSheets[2]->name(), c.name);
        EXPECT_EQ(xlBook->sheetCount(), 2);
        // Closing here lets the next case's AddBook start from an empty book.
        CloseBook(2, false);
    }
    // The reason reaches the log.
    const QString log = folder.file(QStringLiteral("sheet.hxe"));
    mdlProgCode::CancelSheets = false;
    script.clear();
    xlSheets.assign(3, nullptr);
    AddBook();
    AddSheet(1, QStringLiteral("Alpha"), true);
    // Yes to the question leads to a save dialog for the log, answered with the log's path, and
    // then a box closed with Ok.
    script.answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
    AddSheet(2, QStringLiteral("alpha"), false);
    const QString text = QString::fromUtf8(readAll(log));
    EXPECT_TRUE(text.contains(QStringLiteral("Procedure: AddSheet")));
    EXPECT_TRUE(text.contains(QString(workbook::msg::SheetNameTaken).arg(QStringLiteral("alpha"))));
    EXPECT_TRUE(script.unexpected().isEmpty());
}

// The dialog proposes the name without its extension and offers only xlsx files. An answer given
// without an extension still produces a ".xlsx" file, and that file carries the hash of
// DefaultWorkbookPassword as its structure password.
TEST_F(ExcelCodeTest, SaveThroughTheDialogProtectsTheStructure) {
    twoSheets();
    const QString path = folder.file(QStringLiteral("Spring Fling.xlsx"));
    script.answerFile(folder.file(QStringLiteral("Spring Fling")));
    SaveBook(QStringLiteral("Spring Fling"));
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_EQ(script.shown()[0].request.fileName, QStringLiteral("Spring Fling"));
    EXPECT_EQ(script.shown()[0].request.filter, QStringLiteral("Excel Files (*.xlsx)|*.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(path));
    const XlsxFile file(path);
    EXPECT_EQ(file.sheetNames(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(QString::fromUtf8(file.workbookXml()
                                    .child("workbook")
                                    .child("workbookProtection")
                                    .attribute("workbookPassword")
                                    .value()),
              workbook::passwordHash(QString(DefaultWorkbookPassword)));
}

TEST_F(ExcelCodeTest, ThePasswordIsASetting) {
    // The default holds until the WorkbookPassword setting is written, after which the new value
    // is returned at once.
    EXPECT_EQ(workbookPassword(), QStringLiteral("hxw"));
    settings::setValue(QStringLiteral("WorkbookPassword"), QStringLiteral("abc"));
    EXPECT_EQ(workbookPassword(), QStringLiteral("abc"));
}

TEST_F(ExcelCodeTest, CancelLeavesTheBookUnsaved) {
    twoSheets();
    // An empty answer is the dialog cancelled: one dialog shown, no retry, and no xlsx file
    // written.
    script.answerFile(std::nullopt);
    SaveBook(QStringLiteral("Spring Fling"));
    EXPECT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(filesIn(folder.path()).filter(QStringLiteral(".xlsx")), QStringList());
}

// The first three chosen paths fail in different ways: a missing folder, a folder where the file
// should be, and a patch over an existing file that fails. Each failure brings an error box and
// then the dialog again, until the fourth answer cancels.
TEST_F(ExcelCodeTest, FailedSavesShowTheBoxAndTheDialogAgain) {
    twoSheets();
    const QString existing = folder.file(QStringLiteral("kept.xlsx"));
    {
        QFile f(existing);
        f.open(QIODevice::WriteOnly);
        f.write("not a workbook");
    }
    const QString asFolder = folder.file(QStringLiteral("folder.xlsx"));
    QDir().mkdir(asFolder);
    // Cuts every temporary file to 10 bytes just before it is patched.
    workbook::setBeforePatchHook([](const QString& temp) { QFile::resize(temp, 10); });
    // Missing folder, a folder in the way, a patch fault over an existing file, then Cancel.
    script.answerFile(folder.file(QStringLiteral("nowhere/book.xlsx")))
        .answer(Answer::Ok)
        .answerFile(asFolder)
        .answer(Answer::Ok)
        .answerFile(existing)
        .answer(Answer::Ok)
        .answerFile(std::nullopt);
    SaveBook(QStringLiteral("Spring Fling"));
    EXPECT_TRUE(script.unexpected().isEmpty()) << script.unexpected().join(u'\n').toStdString();
    EXPECT_EQ(script.pending(), 0);
    // Each box says under its own words what failed and why.
    const auto box = [](QLatin1StringView failed, const QString& path, const QString& why) {
        return boxText(timesheets::msg::SaveFailed) + QStringLiteral("\n\n") + QString(failed).arg(path, why);
    };
    const QStringList boxes = script.messages();
    EXPECT_EQ(boxes,
              (QStringList{box(workbook::msg::WriteFailed, folder.file(QStringLiteral("nowhere/book.xlsx")),
                               QString::fromLocal8Bit(strerror(ENOENT))),
                           box(workbook::msg::WriteFailed, asFolder, QString(files::msg::FolderInTheWay)),
                           box(workbook::msg::PatchFailed, existing, QStringLiteral("Not a zip archive"))}));
    // Every dialog shown again still proposes the original name, and every box between dialogs is
    // critical.
    for (const auto& shown : script.shown())
        if (shown.kind == dialogs::Shown::Kind::SaveFile)
            EXPECT_EQ(shown.request.fileName, QStringLiteral("Spring Fling"));
        else
            EXPECT_EQ(shown.icon, Icon::Critical);
    // The failed saves leave the existing file's bytes, the folder in the way and no temporary
    // file behind them.
    EXPECT_EQ(readAll(existing), QByteArray("not a workbook"));
    EXPECT_TRUE(QFileInfo(asFolder).isDir());
    EXPECT_EQ(filesIn(folder.path()).filter(QStringLiteral(".tmp")), QStringList());
}

// The pattern {2, 4, 0, 0} with delimiter 1 names the book "Spring Fling - Enhanced.xlsx" in the
// chosen folder. The automatic save asks nothing and leaves the structure unprotected.
TEST_F(ExcelCodeTest, AutoSaveWritesUnprotectedUnderThePattern) {
    const QString dir = folder.file(QStringLiteral("sheets"));
    QDir().mkdir(dir);
    setPattern(dir + u'/', {2, 4, 0, 0}, 1);
    twoSheets();
    AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                 QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
    FinishAutoSave(); // the book is written on a worker thread
    EXPECT_TRUE(script.shown().isEmpty());
    const QString path = dir + QStringLiteral("/Spring Fling - Enhanced.xlsx");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(structureProtected(path));

    // A later job replaces it without a question.
    beginSaveJob();
    AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                 QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
    FinishAutoSave(); // the book is written on a worker thread
    EXPECT_TRUE(script.shown().isEmpty());
}

// The program killed while an automatic save writes over a book: the book is left as it was and
// no kept copy of it appears, since the copy aside and the replacement are one step. The next
// save there clears what the killed one left and keeps the old book once.
TEST_F(ExcelCodeTest, AKillDuringAnAutoSaveLeavesNoKeptCopy) {
    // The kill happens in a child process: this test run again up to the save, then killed.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe death-test style runs the test binary again for the child, and the child
    // inherits this variable. So the child reuses the parent's folder instead of its own new
    // TestProgramFolder, and the parent can inspect what the killed child left.
    const char* const shared = "HS_KILLED_SAVE_FOLDER";
    if (!qEnvironmentVariableIsSet(shared)) {
        const QString dir = folder.file(QStringLiteral("sheets"));
        ASSERT_TRUE(QDir().mkpath(dir));
        qputenv(shared, QFile::encodeName(dir));
    }
    const QString dir = qEnvironmentVariable(shared);
    const QString path = dir + QStringLiteral("/Spring Fling - Enhanced.xlsx");
    // Written in the parent and again in each child, so every kill happens over the same old book.
    const QByteArray old("the book saved before");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    setPattern(dir + u'/', {2, 4, 0, 0}, 1);
    twoSheets();
    const auto save = [] {
        AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                     QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
        FinishAutoSave();
    };
    // Both the foreground save and the worker-thread save are killed at the same point: just
    // before the patch, through the hook.
    for (const bool inBackground : {false, true}) {
        SetAutoSaveInBackground(inBackground);
        EXPECT_EXIT(
            {
                workbook::setBeforePatchHook([](const QString&) { ::raise(SIGKILL); });
                save();
            },
            testing::KilledBySignal(SIGKILL), "");
        // The book as it was, beside nothing but the killed save's hidden temporary files.
        EXPECT_EQ(readAll(path), old) << inBackground;
        for (const QString& name : filesIn(dir))
            EXPECT_TRUE(name == QFileInfo(path).fileName() || files::isTemporaryName(name))
                << name.toStdString();
    }
    // Cleared so that no later test in this process takes the old folder.
    qunsetenv(shared);
    SetAutoSaveInBackground(false);

    // As a later run finds them: the temporaries from before it started go with its next save.
    for (const QString& name : filesIn(dir))
        if (files::isTemporaryName(name)) {
            // Each leftover temporary is dated a day back, so the next save sees it as older than
            // its own run and clears it.
            QFile f(dir + u'/' + name);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(
                f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
        }
    // A new job lets this save replace the book without a question.
    beginSaveJob();
    save();
    EXPECT_TRUE(script.shown().isEmpty());
    const QStringList left = filesIn(dir);
    // Only the new book and one kept copy of the old one are left. The copy has the old bytes, and
    // the book has the two sheets just built.
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    const QStringList kept = left.filter(QStringLiteral("(replaced "));
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(dir + u'/' + kept.front()), old);
    EXPECT_EQ(XlsxFile(path).sheetNames(), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
}

// Killed in the instant between keeping the old book aside and renaming the new one over it, a
// save leaves a kept copy that is still the book itself: the book's next save removes it, and
// keeps real copies, of this book and of others.
TEST_F(ExcelCodeTest, AKeptCopyThatIsStillTheBookGoesWithItsNextSave) {
    // Cleared so that keptCopies lists only what this test's save keeps.
    timesheets::currentJob() = {};
    const QString dir = folder.file(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString path = dir + QStringLiteral("/Spring Fling - Enhanced.xlsx");
    const QByteArray old("the book saved before");
    const auto writeFile = [](const QString& p, const QByteArray& bytes) {
        QFile f(p);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(writeFile(path, old));
    const QString left = dir + QStringLiteral("/Spring Fling - Enhanced (replaced 2026-06-12 09.00.00).xlsx");
    // The hard link makes the "replaced" name a second name of the book itself, as a kill just
    // after the copy was set aside would leave it.
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(left).constData()), 0);
    // One copy has an earlier time and the other belongs to another book, so both are real copies
    // the save must keep.
    const QStringList real{QStringLiteral("Spring Fling - Enhanced (replaced 2026-06-11 09.00.00).xlsx"),
                           QStringLiteral("Spring Fling - Official (replaced 2026-06-12 09.00.00).xlsx")};
    for (const QString& name : real)
        ASSERT_TRUE(writeFile(dir + u'/' + name, old));
    setPattern(dir + u'/', {2, 4, 0, 0}, 1);
    twoSheets();
    AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                 QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
    FinishAutoSave();
    EXPECT_TRUE(script.shown().isEmpty());
    const QStringList files = filesIn(dir);
    // Four files: the new book, the two real copies, and the one new kept copy of the old book.
    // The linked name is gone.
    ASSERT_EQ(files.size(), 4) << files.join(u' ').toStdString();
    EXPECT_FALSE(files.contains(QFileInfo(left).fileName()));
    for (const QString& name : real)
        EXPECT_TRUE(files.contains(name)) << name.toStdString();
    const QStringList kept = timesheets::currentJob().keptCopies;
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(kept.front()), old);
}

// A book whose name is as long as the folder takes replaced by its automatic save: the copy kept of
// it takes the book's name cut short where the kept name needs the room, and the book's next save
// still tells its own kept copies from others.
TEST_F(ExcelCodeTest, AKeptCopyOfABookOfTheLongestNameIsMade) {
    // Cleared so that the kept copy counted at the end comes from these saves alone.
    timesheets::currentJob() = {};
    const QString dir = folder.file(QStringLiteral("sheets"));
    ASSERT_TRUE(QDir().mkpath(dir));
    // The event's name makes the book's: 250 bytes, its last characters of two bytes each.
    const QString event = QString(240, u'x') + QString(5, QChar(0xE9));
    const QString path = dir + u'/' + event + QStringLiteral(".xlsx");
    ASSERT_EQ(QFile::encodeName(QFileInfo(path).fileName()).size(), 255);
    setPattern(dir + u'/', {2, 0, 0, 0}, 1);
    // Two saves, each in its own job, with the sheets rebuilt in between. The second save replaces
    // the first's book and must keep a copy whose longer name still fits in 255 bytes.
    for (int save = 0; save < 2; ++save) {
        beginSaveJob(); // a run of its own each: the second replaces the first's book
        timesheets::currentJob() = {};
        twoSheets();
        AutoSaveBook(QStringLiteral("20260612"), event, QStringLiteral("Regular Division 2"),
                     QStringLiteral("Enhanced"));
        FinishAutoSave();
        EXPECT_TRUE(script.shown().isEmpty())
            << save << ": "
            << (script.shown().isEmpty() ? std::string() : script.shown().front().text.toStdString());
        CloseBook(2, false);
    }
    const QStringList kept = timesheets::currentJob().keptCopies;
    ASSERT_EQ(kept.size(), 1);
    const QString name = QFileInfo(kept.front()).fileName();
    EXPECT_LE(QFile::encodeName(name).size(), 255);
    // The copy keeps at least the first 200 x's and the " (replaced " marker, so the name is cut
    // from the book's part and the marker stays whole.
    EXPECT_TRUE(name.startsWith(QString(200, u'x'))) << name.toStdString();
    EXPECT_TRUE(name.contains(QStringLiteral(" (replaced "))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(filesIn(dir).size(), 2) << filesIn(dir).join(u' ').toStdString();
}

// With no folder, a missing folder or a pattern that gives no name, the automatic save shows a
// critical AutoSaveFailed box and then the dialog. The dialog proposes, in turn, the bare name,
// the full path in the missing folder, or nothing. The file saved there is protected, and nothing
// lands in the working directory.
TEST_F(ExcelCodeTest, AutoSaveFallsBackToTheDialog) {
    const QString dir = folder.file(QStringLiteral("sheets"));
    QDir().mkdir(dir);
    const QString chosen = folder.file(QStringLiteral("chosen.xlsx"));
    const struct {
        QString folder;
        std::array<int, 4> fields;
        QString proposed;
        const char* why;
    } cases[] = {
        {QString(),
         {1, 3, 4, 0},
         QStringLiteral("20260612 - Regular Division 2 - Enhanced.xlsx"),
         "no folder yet"},
        {folder.file(QStringLiteral("gone/")),
         {2, 0, 0, 0},
         folder.file(QStringLiteral("gone/Spring Fling.xlsx")),
         "missing folder"},
        {dir, {0, 0, 0, 0}, QString(), "empty name"},
    };
    for (const auto& c : cases) {
        script.clear();
        QFile::remove(chosen);
        setPattern(c.folder, c.fields, 1);
        twoSheets();
        script.answer(Answer::Ok).answerFile(chosen);
        AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                     QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
        EXPECT_TRUE(script.unexpected().isEmpty()) << c.why;
        ASSERT_EQ(script.shown().size(), 2) << c.why;
        EXPECT_EQ(script.shown()[0].text, boxText(timesheets::msg::AutoSaveFailed)) << c.why;
        EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
        EXPECT_EQ(script.shown()[1].request.fileName, c.proposed) << c.why;
        ASSERT_TRUE(QFileInfo::exists(chosen)) << c.why;
        EXPECT_TRUE(structureProtected(chosen)) << c.why; // saved by the dialog: protected
        EXPECT_EQ(filesIn(QDir::currentPath()).filter(QStringLiteral("Spring Fling")), QStringList())
            << c.why;
        CloseBook(2, false);
    }
}

TEST_F(ExcelCodeTest, SameJobCollisionAsksInsteadOfOverwriting) {
    const QString dir = folder.file(QStringLiteral("sheets"));
    QDir().mkdir(dir);
    // With only the date and division, the Official and Enhanced runs of one job get the same
    // path.
    setPattern(dir, {1, 3, 0, 0}, 1); // no sheet type: "Both" mode's two runs meet
    twoSheets();
    AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                 QStringLiteral("Regular Division 2"), QStringLiteral("Official"));
    FinishAutoSave(); // the book is written on a worker thread
    const QString path = dir + QStringLiteral("/20260612 - Regular Division 2.xlsx");
    const QByteArray official = readAll(path);
    ASSERT_FALSE(official.isEmpty());
    CloseBook(2, false);

    twoSheets();
    // Gives the second book content of its own, apart from the first.
    xlSheets[1]->writeText(1, 1, QStringLiteral("enhanced"));
    const QString other = dir + QStringLiteral("/enhanced.xlsx");
    // The collision brings an AutoSaveFailed box, then a dialog proposing the taken path.
    // Answering another path leaves the Official book's bytes untouched.
    script.answer(Answer::Ok).answerFile(other);
    AutoSaveBook(QStringLiteral("20260612"), QStringLiteral("Spring Fling"),
                 QStringLiteral("Regular Division 2"), QStringLiteral("Enhanced"));
    EXPECT_TRUE(script.unexpected().isEmpty());
    ASSERT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.shown()[0].text, boxText(timesheets::msg::AutoSaveFailed));
    EXPECT_EQ(script.shown()[1].request.fileName, path);
    EXPECT_EQ(readAll(path), official);
    EXPECT_TRUE(QFileInfo::exists(other));
}

TEST_F(ExcelCodeTest, UnreadablePatternIsAMinorError) {
    // Removing row 3 leaves no save folder to read. The save then raises a Minor-kind question,
    // and answering No leaves CancelSheets unset, so a minor error does not cancel the run.
    mdlProgCode::MasterConn.execute(QStringLiteral("delete from Autonamedata where RecNum = 3"));
    twoSheets();
    script.answer(Answer::No);
    AutoSaveBook(QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"));
    EXPECT_EQ(script.messages(),
              QStringList{errlog::question(errlog::Kind::Minor, errlog::problemReportAddress())});
    EXPECT_EQ(mdlProgCode::CancelSheets, false);
}

// With no book, the three window calls together raise two questions, each answered No. SaveBook
// throws AppError, and closing a missing book is silent.
TEST_F(ExcelCodeTest, WindowOperationsWithoutABookAreMinorReports) {
    script.answer(Answer::No).answer(Answer::No);
    FreezeSheetPanes();
    SetDisplay();
    SetAppProperties();
    EXPECT_EQ(script.messages().size(), 2);
    EXPECT_THROW(SaveBook(QStringLiteral("x")), AppError);
    CloseBook(5, false); // nothing to close: no error
}

} // namespace
