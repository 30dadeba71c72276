#include "FullDisk.h"
#include "TestProgramFolder.h"
#include "core/CoreMessages.h"
#include "core/ErrorReporters.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Errors.h"
#include "platform/dialogs/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

using dialogs::Answer;
using dialogs::Icon;

namespace {

class ReporterTest : public ::testing::Test {
protected:
    void SetUp() override {
        mdlProgCode::resetState();
        program::throwOnEnd();
    }
    void TearDown() override {
        program::setEndHandler(nullptr);
        mdlProgCode::resetState();
    }
    static QStringList readLog(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(f.readAll());
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    QString address = errlog::problemReportAddress();
};

TEST_F(ReporterTest, MinorLogHasItsSixLines) {
    const QString path = folder.file(QStringLiteral("minor.hxe"));
    script.answer(Answer::Yes).answerFile(path).answer(Answer::Ok);
    mdlProgCode::ReportMinorError(QStringLiteral("PopClubNumCbo"), QStringLiteral("Say \"cheese\""),
                                  -2147217900);

    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(readLog(path), QStringList({QStringLiteral("\"Heatsmith Minor Error\""),
                                          QStringLiteral("\"Error Number: -2147217900\""),
                                          QStringLiteral("\"Error Description: Say \"cheese\"\""),
                                          QStringLiteral("\"Procedure: PopClubNumCbo\""),
                                          QStringLiteral("\"Called From: \""),
                                          QStringLiteral("\"******End of report******\"")}));
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[0].text, errlog::question(errlog::Kind::Minor, address));
    EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
    EXPECT_EQ(script.shown()[1].request.fileName, QStringLiteral("hsmMinorErrLog.hxe"));
    EXPECT_EQ(script.shown()[1].request.filter, QStringLiteral("Error Log Files (*.hxe)|*.hxe"));
    EXPECT_EQ(script.shown()[2].text,
              QStringLiteral("Thank You.\nThe error log file has been saved.  Please email it to:\n") +
                  address);
    EXPECT_EQ(script.shown()[2].icon, Icon::Information);
}

TEST_F(ReporterTest, QuestionsAreWordForWord) {
    EXPECT_EQ(errlog::question(errlog::Kind::Minor, QStringLiteral("a@b")),
              QStringLiteral(
                  "An unexpected error has occured.  It is recomended that you close the\n"
                  "program and re-open it.  In order to help prevent this error in the\n"
                  "future, the error details can be saved to an error log file and should\n"
                  "be emailed to Heatsmith Bug Reports at:\na@b\n\n"
                  "Would you like to save the error information so you can send it to the\naddress above?"));
    EXPECT_TRUE(
        errlog::question(errlog::Kind::Critical, QStringLiteral("a@b"))
            .startsWith(QStringLiteral("An critical unexpected error has occured.  The progam will be shut "
                                       "down.\n")));
    EXPECT_TRUE(errlog::question(errlog::Kind::Critical, QStringLiteral("a@b"))
                    .contains(QStringLiteral("emailed to Heatsmith\nBug Reports at: a@b\n\n")));
    EXPECT_TRUE(errlog::question(errlog::Kind::Sheet, QStringLiteral("a@b"))
                    .contains(QStringLiteral("emailed to Heatsmith\nBug Reports at:\na@b\n\n")));
}

TEST_F(ReporterTest, SheetLogUsesTheMinorHeaderAndContext) {
    const QString path = folder.file(QStringLiteral("sheet.hxe"));
    mdlProgCode::setErrContext(QStringLiteral("cmdCreate_Click"), QStringLiteral("frmCreateSheets"));
    script.answer(Answer::Yes).answerFile(path).answer(Answer::Ok);
    mdlProgCode::ReportSheetError(QStringLiteral("FillSheet"), QStringLiteral("boom"), 1004);
    const QStringList lines = readLog(path);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], QStringLiteral("\"Heatsmith Minor Error\""));
    EXPECT_EQ(lines[4], QStringLiteral("\"Called From: cmdCreate_Click  :  frmCreateSheets\""));
    EXPECT_EQ(mdlProgCode::CancelSheets, true);
    EXPECT_EQ(script.shown()[1].request.fileName, QStringLiteral("hsmExcelErrLog.hxe"));
}

TEST_F(ReporterTest, SheetNoStillCancelsTheJob) {
    script.answer(Answer::No);
    mdlProgCode::ReportSheetError(QStringLiteral("FillSheet"), QStringLiteral("boom"), 1004);
    EXPECT_EQ(mdlProgCode::CancelSheets, true);
    EXPECT_EQ(script.shown().size(), 1);
}

TEST_F(ReporterTest, MinorCancelWritesNothing) {
    script.answer(Answer::Yes).answerFile(std::nullopt);
    mdlProgCode::ReportMinorError(QStringLiteral("x"), QStringLiteral("y"), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    EXPECT_EQ(script.shown().size(), 2); // no thank-you box
    EXPECT_FALSE(QFile::exists(QStringLiteral("hsmMinorErrLog.hxe")));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("hsmMinorErrLog.hxe"))));
}

TEST_F(ReporterTest, MinorLogThatCannotBeWrittenIsReported) {
    const QString path = folder.file(QStringLiteral("no/such/folder/log.hxe"));
    script.answer(Answer::Yes).answerFile(path).answer(Answer::Ok);
    mdlProgCode::ReportMinorError(QStringLiteral("x"), QStringLiteral("y"), 1);
    EXPECT_TRUE(script.unexpected().isEmpty());
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_TRUE(script.shown()[2].text.startsWith(QString::fromLatin1(msg::LogNotSaved)));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ReporterTest, CriticalEndsTheProgramWhateverTheAnswer) {
    struct Case {
        const char* name;
        std::function<void(dialogs::ScriptedDialogs&, const QString&)> answers;
        bool logWritten;
        QLatin1StringView lastBox;
    };
    const QString path = folder.file(QStringLiteral("crit.hxe"));
    const Case cases[] = {
        {"no", [](auto& s, const QString&) { s.answer(Answer::No).answer(Answer::Ok); }, false,
         msg::WillBeClosed},
        {"cancel",
         [](auto& s, const QString&) { s.answer(Answer::Yes).answerFile(std::nullopt).answer(Answer::Ok); },
         false, msg::WillBeClosed},
        {"saved",
         [](auto& s, const QString& p) { s.answer(Answer::Yes).answerFile(p).answer(Answer::Ok); },
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        QFile::remove(path);
        c.answers(script, path);
        EXPECT_THROW(mdlProgCode::ReportCriticalError(QStringLiteral("cmdAdd_Click"), QStringLiteral("d"), 5),
                     program::Ended);
        EXPECT_TRUE(script.unexpected().isEmpty());
        EXPECT_EQ(script.pending(), 0);
        EXPECT_EQ(QFile::exists(path), c.logWritten);
        const QString last = script.shown().last().text;
        if (!c.lastBox.isEmpty()) {
            EXPECT_EQ(last, QString(c.lastBox));
            EXPECT_EQ(script.shown().last().icon, Icon::Warning);
        } else {
            EXPECT_TRUE(last.endsWith(QStringLiteral("\n\nThe program will now close.")));
            EXPECT_EQ(readLog(path).value(0), QStringLiteral("\"Heatsmith Critical Error\""));
        }
    }
}

} // namespace

// A file that could not be saved is no fault of the program: each reporter says what failed and
// why, and the program runs on (the sheet reporter still stops its job).
TEST_F(ReporterTest, AFileNotSavedIsToldAsItIs) {
    const QString why =
        QStringLiteral("The file \"/media/usb/Schedule.pdf\" could not be saved: No space left on device");
    for (const auto kind :
         {handlers::Reporter::Critical, handlers::Reporter::Minor, handlers::Reporter::Sheet}) {
        script.clear();
        mdlProgCode::CancelSheets = false;
        script.answer(Answer::Ok);
        handlers::report(kind, QStringLiteral("cmdExport_Click"), why, ErrNo::NotSaved); // no program end
        EXPECT_TRUE(script.unexpected().isEmpty());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, why);
        EXPECT_EQ(script.shown()[0].icon, Icon::Critical);
        EXPECT_EQ(mdlProgCode::CancelSheets, kind == handlers::Reporter::Sheet);
    }
}

// The handler runner traps every std::exception, running out of memory included, and hands it
// to the handler's reporter; a refusal is shown as it is. Nothing ends the program unasked.
TEST_F(ReporterTest, TheHandlerRunnerLetsNothingThrough) {
    const struct {
        const char* name;
        std::function<void()> body;
        QString box;
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }, errlog::question(errlog::Kind::Minor, address)},
        {"another exception", [] { throw std::runtime_error("vector::_M_range_check"); },
         errlog::question(errlog::Kind::Minor, address)},
        {"a refusal", [] { throw Refusal(1004, QStringLiteral("The file \"x\" is not a workbook.")); },
         QStringLiteral("The file \"x\" is not a workbook.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script.clear();
        bool cleaned = false;
        script.answer(Answer::No);
        EXPECT_FALSE(handlers::runGuarded("cmdUpdate_Click", handlers::Reporter::Minor, c.body,
                                          [&] { cleaned = true; }));
        EXPECT_TRUE(cleaned);
        EXPECT_TRUE(script.unexpected().isEmpty());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, c.box);
    }
    // The log names what was trapped.
    const QString path = folder.file(QStringLiteral("memory.hxe"));
    script.clear();
    script.answer(Answer::Yes).answerFile(path).answer(Answer::Ok);
    handlers::runGuarded("cmdUpdate_Click", handlers::Reporter::Minor, [] { throw std::bad_alloc(); });
    EXPECT_EQ(readLog(path).value(1), QStringLiteral("\"Error Number: 7\""));
    EXPECT_EQ(readLog(path).value(2), QStringLiteral("\"Error Description: Out of memory\""));
}

// A log the disk cannot take is not left cut in place and thanked for: the failure is told.
TEST_F(ReporterTest, ALogOnAFullDiskIsToldNotThanked) {
    const QString path = folder.file(QStringLiteral("full.hxe"));
    script.answer(Answer::Yes).answerFile(path).answer(Answer::Ok);
    {
        const FileSizeLimit full(40);
        mdlProgCode::ReportMinorError(QStringLiteral("x"), QStringLiteral("y"), 1);
    }
    EXPECT_TRUE(script.unexpected().isEmpty());
    ASSERT_EQ(script.shown().size(), 3);
    EXPECT_EQ(script.shown()[2].text, QString::fromLatin1(msg::LogNotSaved) + path + QStringLiteral("\n") +
                                          QString::fromLocal8Bit(strerror(EFBIG)));
    EXPECT_FALSE(QFile::exists(path));
}

namespace {

// SQLite's own words and numbers for a database another program holds, and for a damaged one.
constexpr int Busy = 5;           // SQLITE_BUSY
constexpr int Corrupt = 11;       // SQLITE_CORRUPT
constexpr int CorruptIndex = 779; // SQLITE_CORRUPT_INDEX
const QString LockedText = QStringLiteral("database is locked");
const QString MalformedText = QStringLiteral("database disk image is malformed");

} // namespace

// The minor reporter tells a master held by another program as such, never as a fault of the
// program, and says "nothing was saved" only where its handler was saving something.
TEST_F(ReporterTest, TheMinorReporterTellsALockedMasterAsLocked) {
    const struct {
        const char* procedure;
        QLatin1StringView box;
    } cases[] = {
        {"cmdUpdate_Click", msg::DatabaseLocked},    {"cmdSave_Click", msg::DatabaseLocked},
        {"cmdOK_Click", msg::DatabaseLocked},        {"cmdExportRS_Click", msg::DatabaseLocked},
        {"cmdUp_Click", msg::DatabaseLockedRead},    {"chkShowAll_Click", msg::DatabaseLockedRead},
        {"PopEventNumCbo", msg::DatabaseLockedRead},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.procedure);
        script.clear();
        script.answer(Answer::Ok);
        handlers::report(handlers::Reporter::Minor, QString::fromLatin1(c.procedure), LockedText, Busy);
        EXPECT_TRUE(script.unexpected().isEmpty());
        ASSERT_EQ(script.shown().size(), 1);
        EXPECT_EQ(script.shown()[0].text, QString(c.box));
        EXPECT_EQ(script.shown()[0].icon, Icon::Warning);
    }
    // A sheet routine's job stops, as after any failure.
    script.clear();
    script.answer(Answer::Ok);
    mdlProgCode::ReportSheetError(QStringLiteral("SetValues"), LockedText, Busy);
    EXPECT_EQ(script.messages(), QStringList{QString(msg::DatabaseLockedRead)});
    EXPECT_TRUE(mdlProgCode::CancelSheets);
}

// A disk that is full, a file that could not be written or read, a value too large: none is a
// fault of the program. Every reporter tells each as what it is, "nothing was saved" only where
// its handler was saving, and the program runs on (the sheet reporter still stops its job).
TEST_F(ReporterTest, ADiskOrFileFaultIsToldAsItIsAndTheProgramGoesOn) {
    const auto notWritten = [](QLatin1StringView head, const char* reported) {
        return QString(head) + QLatin1String(reported) + QString(msg::DatabaseNotWrittenAdvice);
    };
    // A read the disk failed: the file may be whole, and no restore is advised.
    const auto unreadable = [](QLatin1StringView head, const char* reported) {
        return QString(head) + QLatin1String(reported) + QString(msg::DatabaseUnreadableAdvice);
    };
    const struct {
        const char* name;
        int number;
        const char* description;
        QString saving;  // the box of a handler that saves
        QString reading; // of one that only reads
    } faults[] = {
        {"disk full", 13, "database or disk is full", QString(msg::DatabaseDiskFull),
         QString(msg::DatabaseDiskFullRead)},
        {"write error", 778, "disk I/O error", notWritten(msg::DatabaseNotWritten, "disk I/O error"),
         notWritten(msg::DatabaseNotRead, "disk I/O error")},
        {"sync error", 1034, "disk I/O error", notWritten(msg::DatabaseNotWritten, "disk I/O error"),
         notWritten(msg::DatabaseNotRead, "disk I/O error")},
        {"read error", 266, "disk I/O error", unreadable(msg::DatabaseUnreadable, "disk I/O error"),
         unreadable(msg::DatabaseUnreadableRead, "disk I/O error")},
        {"read failed with EIO", 8458, "disk I/O error",
         unreadable(msg::DatabaseUnreadable, "disk I/O error"),
         unreadable(msg::DatabaseUnreadableRead, "disk I/O error")},
        {"read-only file", 8, "attempt to write a readonly database",
         notWritten(msg::DatabaseNotWritten, "attempt to write a readonly database"),
         notWritten(msg::DatabaseNotRead, "attempt to write a readonly database")},
        {"read-only folder", 1544, "attempt to write a readonly database",
         notWritten(msg::DatabaseNotWritten, "attempt to write a readonly database"),
         notWritten(msg::DatabaseNotRead, "attempt to write a readonly database")},
        {"no journal", 14, "unable to open database file",
         notWritten(msg::DatabaseNotWritten, "unable to open database file"),
         notWritten(msg::DatabaseNotRead, "unable to open database file")},
        {"too big", 18, "string or blob too big", QString(msg::DatabaseTooBig) + "string or blob too big",
         QString(msg::DatabaseTooBigRead) + "string or blob too big"},
    };
    const struct {
        handlers::Reporter kind;
        const char* procedure;
        bool saving;
    } reporters[] = {
        {handlers::Reporter::Critical, "cmdAdd_Click", true},
        {handlers::Reporter::CriticalRead, "cmdSearch_Click", false},
        {handlers::Reporter::Minor, "cmdSave_Click", true},
        {handlers::Reporter::Minor, "cmdUp_Click", false},
        {handlers::Reporter::Sheet, "FillSheet", false},
    };
    for (const auto& f : faults) {
        for (const auto& r : reporters) {
            SCOPED_TRACE(std::string(f.name) + " " + r.procedure);
            script.clear();
            mdlProgCode::CancelSheets = false;
            script.answer(Answer::Ok);
            handlers::report(r.kind, QString::fromLatin1(r.procedure), QString::fromLatin1(f.description),
                             f.number); // never ends the program
            EXPECT_TRUE(script.unexpected().isEmpty());
            EXPECT_EQ(script.messages(), QStringList{r.saving ? f.saving : f.reading});
            EXPECT_EQ(script.shown().value(0).icon, Icon::Critical);
            EXPECT_EQ(mdlProgCode::CancelSheets, r.kind == handlers::Reporter::Sheet);
        }
    }
}

// The program's own errors are told by SQLite's words as well as its numbers: one whose number
// happens to share SQLite's code, or whose words happen to be SQLite's, is still the program's.
TEST_F(ReporterTest, TheProgramsOwnErrorsAreNotTakenForTheDisks) {
    const struct {
        int number;
        const char* description;
    } cases[] = {
        {269, "Type mismatch"},                        // low byte 13, SQLITE_FULL's
        {ErrNo::Internal, "database or disk is full"}, // SQLite's words, another number
        {ErrNo::FileIo, "Path/File access error"},     // a file of the program's own
        {-2147467259, "disk I/O error"},               // a negative number
        {19, "Object variable not set"},               // SQLITE_CONSTRAINT's number alone
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        script.clear();
        script.answer(Answer::No);
        mdlProgCode::ReportMinorError(QStringLiteral("cmdSave_Click"), QString::fromLatin1(c.description),
                                      c.number);
        EXPECT_TRUE(script.unexpected().isEmpty());
        EXPECT_EQ(script.messages(), QStringList{errlog::question(errlog::Kind::Minor, address)});
    }
}

class DamagedMasterReportTest : public ReporterTest {
protected:
    OpenMaster open{folder};
};

// A damaged master, or one that lacks a table or column of the program, is told as such, with
// the way out, by every reporter; none of them ends the program or asks to save a log. A table
// the master has, named wrong by a statement, is the program's own fault and told as before.
TEST_F(DamagedMasterReportTest, ADamagedMasterIsToldWithTheWayOutAndTheProgramGoesOn) {
    // A whole master: the statement was at fault, and that is a fault of the program.
    script.answer(Answer::No).answer(Answer::Ok);
    EXPECT_THROW(mdlProgCode::ReportCriticalError(QStringLiteral("cmdSearch_Click"),
                                                  QStringLiteral("no such table: Captainz"), 1),
                 program::Ended);
    EXPECT_TRUE(script.messages().value(0).startsWith(QString(msg::CriticalQuestionHead)));
    script.clear();

    mdlProgCode::MasterConn.executeScript(
        QStringLiteral("PRAGMA foreign_keys = OFF; DROP TABLE Dogs; DROP INDEX Teams_event_alias; "
                       "ALTER TABLE Teams DROP COLUMN teamalias;"));
    const QString missing =
        QStringLiteral("The table Dogs is missing.\nThe table Teams has no column teamalias.");
    const struct {
        const char* name;
        int number;
        QString description;
        QString found; // what the box names
    } cases[] = {
        {"damaged page", Corrupt, MalformedText, MalformedText},
        {"damaged index", CorruptIndex, MalformedText, MalformedText},
        {"not a database", 26, QStringLiteral("file is not a database"),
         QStringLiteral("file is not a database")},
        {"no such table", 1, QStringLiteral("no such table: Dogs"), missing},
        {"no such column", 1, QStringLiteral("no such column: teamalias"), missing},
    };
    const auto box = [](const QString& found) {
        return QString(msg::DamagedMasterMet) + found + QString(msg::DamagedMasterAdvice);
    };
    for (const auto& c : cases) {
        for (const auto kind : {handlers::Reporter::Critical, handlers::Reporter::CriticalRead,
                                handlers::Reporter::Minor, handlers::Reporter::Sheet}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(int(kind)));
            script.clear();
            mdlProgCode::CancelSheets = false;
            script.answer(Answer::Ok);
            handlers::report(kind, QStringLiteral("cmdSearch_Click"), c.description, c.number); // no end
            EXPECT_TRUE(script.unexpected().isEmpty());
            EXPECT_EQ(script.messages(), QStringList{box(c.found)});
            EXPECT_EQ(script.shown().value(0).icon, Icon::Critical);
            EXPECT_EQ(mdlProgCode::CancelSheets, kind == handlers::Reporter::Sheet);
        }
    }
}

// A write refused by a rule the master has and the program's own schema lacks (another program's
// table, trigger or index): the master is not the program's, told with the rule's words and the
// way out, and the program goes on. A rule of the program's own schema that reaches a reporter
// was the program's to answer, and stays a fault of the program.
TEST_F(DamagedMasterReportTest, ARuleTheProgramsSchemaLacksIsToldAsAMasterNotItsOwn) {
    const QString foreign = QStringLiteral("NOT NULL constraint failed: Dogs.tattoo");
    for (const auto kind : {handlers::Reporter::Critical, handlers::Reporter::CriticalRead,
                            handlers::Reporter::Minor, handlers::Reporter::Sheet}) {
        SCOPED_TRACE(int(kind));
        script.clear();
        script.answer(Answer::Ok);
        handlers::report(kind, QStringLiteral("cmdAdd_Click"), foreign, 1299); // SQLITE_CONSTRAINT_NOTNULL
        EXPECT_TRUE(script.unexpected().isEmpty());
        EXPECT_EQ(script.messages(),
                  QStringList{QString(msg::DamagedMasterMet) + foreign + QString(msg::DamagedMasterAdvice)});
    }

    script.clear();
    script.answer(Answer::No).answer(Answer::Ok);
    EXPECT_THROW(mdlProgCode::ReportCriticalError(QStringLiteral("cmdAdd_Click"),
                                                  QStringLiteral("NOT NULL constraint failed: Dogs.clubnum"),
                                                  1299),
                 program::Ended);
    EXPECT_TRUE(script.messages().value(0).startsWith(QString(msg::CriticalQuestionHead)));
}

// SQLite reports a read the disk failed with EIO (a stick pulled out) as a damaged database. A
// master that cannot be read to its end is told as that by every reporter, never as damaged with
// the advice to restore a backup, which would lose what was saved since it; the program goes on.
TEST_F(ReporterTest, AMasterTheDiskCannotReadIsNeverToldAsDamaged) {
    DiskFault disk("master.hxd");
    OpenMaster open{folder};
    disk.fail(DiskFault::Kind::Vanished);
    const QString reported =
        QString(db::FileStepFailed)
            .arg(QStringLiteral("disk I/O error"), QDir::toNativeSeparators(mdlProgCode::MasterConn.path()),
                 QString::fromLocal8Bit(std::strerror(EIO)));
    const struct {
        handlers::Reporter kind;
        const char* procedure;
        bool saving;
    } reporters[] = {
        {handlers::Reporter::Critical, "cmdUpdate_Click", true},
        {handlers::Reporter::CriticalRead, "cmdSearch_Click", false},
        {handlers::Reporter::Minor, "cmdSave_Click", true},
        {handlers::Reporter::Sheet, "FillSheet", false},
    };
    for (const auto& r : reporters) {
        SCOPED_TRACE(r.procedure);
        script.clear();
        script.answer(Answer::Ok);
        handlers::report(r.kind, QString::fromLatin1(r.procedure),
                         QStringLiteral("database disk image is malformed"), 11); // never ends the program
        EXPECT_TRUE(script.unexpected().isEmpty());
        EXPECT_EQ(script.messages(),
                  QStringList{QString(r.saving ? msg::DatabaseUnreadable : msg::DatabaseUnreadableRead) +
                              reported + QString(msg::DatabaseUnreadableAdvice)});
    }

    // The same file read again once the disk is back: damage is told as damage.
    disk.heal();
    script.clear();
    script.answer(Answer::Ok);
    handlers::report(handlers::Reporter::Minor, QStringLiteral("cmdSave_Click"),
                     QStringLiteral("database disk image is malformed"), 11);
    EXPECT_EQ(script.messages(), QStringList{QString(msg::DamagedMasterMet) +
                                             QStringLiteral("database disk image is malformed") +
                                             QString(msg::DamagedMasterAdvice)});
}
