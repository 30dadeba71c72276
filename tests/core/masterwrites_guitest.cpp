/*
 * Drives every window that writes the master through the real forms and checks how each meets a
 * fault of the master's file. Each Site prepares rows and a window, presses the action, and tells
 * whether the window kept what was typed. It also lists the questions asked and the boxes shown on
 * success. The first test crosses every site with every Fault: arm injects the fault through
 * DiskFault or DatabaseLock, script answers the boxes, and checkBoxes compares what was shown.
 * Then disarm lifts the fault, the master's rows are compared, and the same press must succeed.
 * The second test changes the master's schema after prepare and expects the damaged-master box.
 */
#include "AppSession.h"
#include "DatabaseRows.h"
#include "EventRows.h"
#include "FullDisk.h"
#include "RecordRows.h"
#include "ReportFixture.h"
#include "ScheduleRows.h"
#include "core/CoreMessages.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "events/EventMessages.h"
#include "events/TeamMessages.h"
#include "events/frmTeams.h"
#include "events/frmTourny.h"
#include "official/frmBrowseFolders.h"
#include "platform/ProgramEnd.h"
#include "platform/db/Errors.h"
#include "platform/report/ReportWindow.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "records/DogMessages.h"
#include "records/Import.h"
#include "records/RecordFormMessages.h"
#include "records/frmCaptains.h"
#include "records/frmClubs.h"
#include "records/frmDogs.h"
#include "records/frmImport.h"
#include "reports/frmReports.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/frmMultiSplit.h"
#include "schedule/frmRS.h"
#include "timesheets/frmCreateSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using dialogs::Answer;
using dialogs::Icon;
using report::ReportWindow;

namespace {

// The program's global master connection, which the forms use; the fixtures write through the same
// connection, so rows are there when a window loads.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// What stands between a window and the master: another program holding it (BEGIN EXCLUSIVE),
// or a disk that is full, fails its writes, a folder where no journal can be made, or a disk that
// went away (a stick pulled out: every read fails with EIO, which SQLite reports as damage).
enum class Fault { Locked, Full, WriteError, ReadOnlyFolder, Vanished };

// Two consecutive event numbers; the sites that copy teams or split a class over two days need the
// pair.
const QString Event = QStringLiteral("20990601");
const QString NextDay = QStringLiteral("20990602");

} // namespace

// Every place in a window that writes the master, met with each fault of the master's file:
// the box tells the fault as what it is (locked, the disk full, the file not written; nothing was
// saved), the program runs on, the master is as it was, the window keeps what was typed, and the
// same action works once the fault is gone. A record that exists is never told as missing.
class MasterWritesTest : public QObject, FormSession {
    Q_OBJECT

    // One place that writes the master.
    struct Site {
        // Serves both as the data row's label and as the key by which the second test finds its
        // site.
        const char* name;
        // Puts the rows in the master, opens the window and types the change.
        std::function<void()> prepare;
        // The action.
        std::function<void()> press;
        // Whether the window still shows what was typed.
        std::function<bool()> kept;
        // The questions the action asks (each answered Yes) before it writes.
        QStringList asked;
        // The boxes of the action when it succeeds, its questions included.
        QStringList done;
        // Whether the action's work is to save (its box says nothing was saved).
        bool saving = true;
        // Runs the check inside the window the action needs (a modal dialog); else runs it.
        std::function<void(const std::function<void()>&)> within = {};
    };

    // Made fresh in init for the master's file name before the session opens, and reset only after
    // closeSession, so the master is opened and closed through it.
    std::unique_ptr<DiskFault> disk;
    // Takes the master exclusively from a second holder for Fault::Locked; disarm releases it.
    DatabaseLock other;
    // QPointer becomes null if the window deletes itself, so cleanup only unloads and deletes a
    // window still alive.
    QPointer<QWidget> window;
    // Set by the sites whose action lives in a modal dialog; cleanup rejects it if it is still
    // open.
    QPointer<QDialog> modal;
    // Path of the second database the import site reads, inside the test's folder; set in init.
    QString otherPath;

    // Records the form as window before loading it, so cleanup removes it even when loading fails;
    // qFail only records the failure, so callers still get the form and the test checks
    // currentTestFailed after prepare.
    template <typename Form> Form* open() {
        auto* form = new Form;
        window = form;
        if (!loadActive(form))
            QTest::qFail("the window never became active", __FILE__, __LINE__);
        return form;
    }
    // Null when the window is gone or is of another type.
    template <typename Form> Form* form() const { return qobject_cast<Form*>(window.data()); }

    // Locked goes through the second holder of the file; each other fault is passed to DiskFault
    // as the Kind of the same name.
    void arm(Fault fault) {
        switch (fault) {
        case Fault::Locked:
            other.lock(folder->masterPath());
            break;
        case Fault::Full:
            disk->fail(DiskFault::Kind::Full);
            break;
        case Fault::WriteError:
            disk->fail(DiskFault::Kind::WriteError);
            break;
        case Fault::ReadOnlyFolder:
            disk->fail(DiskFault::Kind::ReadOnlyFolder);
            break;
        case Fault::Vanished:
            disk->fail(DiskFault::Kind::Vanished);
            break;
        }
    }
    // Lifts both kinds whatever was armed, so it can also run from cleanup when nothing is.
    void disarm() {
        other.unlock();
        disk->heal();
    }

    // Builds the exact text the fault's box must show; saving picks the wording for a failed write
    // over a failed read. For WriteError while saving: DatabaseNotWritten, then SQLite's "disk I/O
    // error", then DatabaseNotWrittenAdvice.
    QString faultBox(Fault fault, bool saving) const {
        const auto notWritten = [saving](const char* reported) {
            return QString(saving ? msg::DatabaseNotWritten : msg::DatabaseNotRead) +
                   QLatin1String(reported) + QString(msg::DatabaseNotWrittenAdvice);
        };
        switch (fault) {
        case Fault::Locked:
            return QString(saving ? msg::DatabaseLocked : msg::DatabaseLockedRead);
        case Fault::Full:
            return QString(saving ? msg::DatabaseDiskFull : msg::DatabaseDiskFullRead);
        case Fault::WriteError:
            return notWritten("disk I/O error");
        case Fault::ReadOnlyFolder:
            return notWritten("attempt to write a readonly database");
        // The vanished disk's box fills FileStepFailed with SQLite's message, the master's
        // canonical path and the system text for EIO.
        case Fault::Vanished:
            // Never the damaged master's box, whose advice (restore a backup) would lose data.
            return QString(saving ? msg::DatabaseUnreadable : msg::DatabaseUnreadableRead) +
                   QString(db::FileStepFailed)
                       .arg(QStringLiteral("disk I/O error"),
                            QFileInfo(folder->masterPath()).canonicalFilePath(),
                            QString::fromLocal8Bit(std::strerror(EIO))) +
                   QString(msg::DatabaseUnreadableAdvice);
        }
        // Reached only for a value outside the enum.
        return {};
    }

    // Presses; false (the failure recorded) when the program was ended instead.
    [[nodiscard]] bool pressed(const Site& site) {
        // program::Ended is turned into a recorded failure; any other exception passes through to
        // QtTest.
        try {
            site.press();
        } catch (const program::Ended&) {
            QTest::qFail("the program was ended", __FILE__, __LINE__);
            return false;
        }
        return true;
    }

    // The rows, dialogs and windows the sites share.
    qint64 ann() { return fixtures::addCaptain(master(), {.first = "Ann", .last = "Lee"}); }
    void hostClubAndEvent() {
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), Event, QDate::currentDate().addDays(30));
    }
    // Builds a second database with one captain, club 600 owned by that captain, and one dog in
    // that club, for the import site to read.
    void makeOtherDatabase() {
        TestProgramFolder::makeDatabase(otherPath);
        db::Connection source;
        source.open(otherPath);
        fixtures::addCaptainNamed(source, QStringLiteral("Gil"), QStringLiteral("Hale"));
        // The largest captain number in the new database is taken as the captain just added.
        const qint64 gil =
            fixtures::value(source, QStringLiteral("SELECT max(capnum) FROM Captains")).toLongLong();
        fixtures::addClub(source, QStringLiteral("600"), QStringLiteral("Hale Storm"), gil);
        fixtures::addDog(source, {.crn = "600001", .name = "Bolt", .club = "600"});
    }

    // Rebuilt in each data and test function; rows refer to sites by index, so the order must stay
    // the same between calls.
    std::vector<Site> sites();

private slots:
    // Runs before each data row; a busy timeout of 100 milliseconds makes a master held by another
    // program fail quickly instead of waiting.
    void init() {
        disk = std::make_unique<DiskFault>("master.hxd");
        openSession(); // the master opened through the stand-in of the file system
        master().executeScript(QStringLiteral("PRAGMA busy_timeout = 100;"));
        otherPath = folder->file(QStringLiteral("other.hxd"));
    }
    // Order matters: the fault is lifted first so teardown can use the master, then reports and
    // the modal are closed and the window unloaded and deleted. Deferred deletes are flushed
    // before closeSession, which returns any boxes shown but not expected; the disk is dropped
    // last.
    void cleanup() {
        disarm();
        ReportWindow::closeAll();
        report::setPrinterSource(nullptr);
        if (modal)
            modal->reject();
        if (window) {
            if (auto* form = qobject_cast<DataForm*>(window.data()))
                form->Unload();
            delete window.data();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        disk.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    // One row for each site crossed with each of the five faults, named like "captains add,
    // locked"; with the 23 sites below that is 115 rows.
    void aFaultOfTheMasterIsToldAndTheSameActionWorksAfterwards_data() {
        QTest::addColumn<int>("site");
        QTest::addColumn<int>("fault");
        const std::vector<Site> all = sites();
        const std::pair<Fault, const char*> faults[] = {{Fault::Locked, "locked"},
                                                        {Fault::Full, "disk full"},
                                                        {Fault::WriteError, "write error"},
                                                        {Fault::ReadOnlyFolder, "read-only folder"},
                                                        {Fault::Vanished, "disk gone"}};
        for (int i = 0; i < int(all.size()); ++i)
            for (const auto& [fault, name] : faults)
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(all[i].name, name))) << i << int(fault);
    }
    void aFaultOfTheMasterIsToldAndTheSameActionWorksAfterwards() {
        QFETCH(int, site);
        QFETCH(int, fault);
        const std::vector<Site> all = sites();
        const Site& s = all[size_t(site)];
        // A QVERIFY inside prepare only returns from its lambda, so the failure flag is checked
        // here.
        s.prepare();
        if (QTest::currentTestFailed())
            return;
        // Preparing must leave no box shown and unexpected, so the boxes checked below come from
        // the press alone.
        QVERIFY(checkBoxes({}));
        // Rows are read from the file by its path, so the comparison sees what reached the disk,
        // not the form's view.
        const QStringList before = allRows(folder->masterPath());

        const auto check = [&] {
            arm(Fault(fault));
            // Another program holding the master, or a disk gone, stops the action at its first
            // read, before any question; a failing disk lets it read and ask, and fails its write.
            const bool readsFail = Fault(fault) == Fault::Locked || Fault(fault) == Fault::Vanished;
            const QStringList asked = readsFail ? QStringList() : s.asked;
            for (qsizetype i = 0; i < asked.size(); ++i)
                script->answer(Answer::Yes);
            // The Ok is for the fault's own box, queued after the Yes answers to the questions.
            script->answer(Answer::Ok);
            if (!pressed(s))
                return;
            // The boxes must be exactly the questions asked, in order, followed by the fault's
            // box.
            QVERIFY(checkBoxes(asked + QStringList{faultBox(Fault(fault), s.saving)}));
            // Only a locked master is told with a warning icon; every other fault is critical.
            QCOMPARE(script->shown().last().icon,
                     Fault(fault) == Fault::Locked ? Icon::Warning : Icon::Critical);
            script->clear();
            // The fault is lifted before the rows are read, so the comparison reads the file as
            // the failed press left it.
            disarm();
            QCOMPARE(allRows(folder->masterPath()), before);
            QVERIFY2(s.kept(), "the window lost what was typed");

            // The fault gone, the same action does its work.
            for (const QString& box : s.done)
                script->answer(s.asked.contains(box) ? Answer::Yes : Answer::Ok);
            if (!pressed(s))
                return;
            QVERIFY(checkBoxes(s.done));
            script->clear();
            // A changed master proves the second press wrote; a site with no box on success is
            // checked by this alone.
            QVERIFY(allRows(folder->masterPath()) != before);
        };
        // Sites whose action lives in a modal run both presses inside the handler that answers
        // that modal, so it stays open for the whole check.
        if (s.within)
            s.within(check);
        else
            check();
    }

    // A master whose tables carry a rule the program's own schema lacks (a table of another
    // shape, a master made or changed by another program): a write it refuses is told as a master
    // that is damaged or not the program's, with the rule's words and the way out, never as a
    // fault of the program; the program runs on, the master and the window as they were. A rule
    // of the program's own schema keeps the form's answer.
    void aRuleOnlyTheMasterHasIsToldAsAMasterNotTheProgramsOwn_data() {
        QTest::addColumn<QString>("site");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("box");
        // Expected box for a rule only the master has: DamagedMasterMet, then SQLite's message,
        // then DamagedMasterAdvice.
        const auto foreign = [](const char* reported) {
            return QString(msg::DamagedMasterMet) + QLatin1String(reported) +
                   QString(msg::DamagedMasterAdvice);
        };
        // Dogs is rebuilt with an extra NOT NULL column, filled with empty text for existing dogs;
        // foreign keys are off during the rebuild so dropping and renaming Dogs trips no
        // reference. The form's insert gives no value for it.
        QTest::newRow("a Dogs table with a column more, not null")
            << QStringLiteral("dogs add")
            << QStringLiteral(
                   "PRAGMA foreign_keys = OFF; "
                   "CREATE TABLE Dogs2 (crn TEXT NOT NULL PRIMARY KEY, dogname TEXT, dogbreed TEXT, "
                   "dogjumpheight TEXT, handlername TEXT, clubnum TEXT NOT NULL REFERENCES Clubs "
                   "(clubnum), tattoo TEXT NOT NULL); "
                   "INSERT INTO Dogs2 SELECT *, '' FROM Dogs; DROP TABLE Dogs; "
                   "ALTER TABLE Dogs2 RENAME TO Dogs; PRAGMA foreign_keys = ON;")
            << foreign("NOT NULL constraint failed: Dogs.tattoo");
        // A club named Zoomers is inserted before the unique index, so the club the form adds
        // under that name collides.
        QTest::newRow("club names unique")
            << QStringLiteral("clubs add")
            << QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('78', 'Zoomers', 1); "
                              "CREATE UNIQUE INDEX Clubs_name ON Clubs (clubname);")
            << foreign("UNIQUE constraint failed: Clubs.clubname");
        QTest::newRow("a trigger refusing a captain")
            << QStringLiteral("captains add")
            << QStringLiteral("CREATE TRIGGER Captains_league BEFORE INSERT ON Captains "
                              "BEGIN SELECT RAISE(ABORT, 'Captains are entered by the league.'); END;")
            << foreign("Captains are entered by the league.");
        QTest::newRow("a trigger keeping clubs")
            << QStringLiteral("clubs delete")
            << QStringLiteral("CREATE TRIGGER Clubs_league BEFORE DELETE ON Clubs "
                              "BEGIN SELECT RAISE(ABORT, 'Clubs are kept for the league.'); END;")
            << foreign("Clubs are kept for the league.");
        // Club 123 is removed after the form chose it; the expected box is the dog form's own
        // ClubGone message.
        QTest::newRow("the program's own: the club gone meanwhile")
            << QStringLiteral("dogs add") << QStringLiteral("DELETE FROM Clubs WHERE clubnum = '123';")
            << QString(msg::dogs::ClubGone);
    }
    void aRuleOnlyTheMasterHasIsToldAsAMasterNotTheProgramsOwn() {
        QFETCH(QString, site);
        QFETCH(QString, change);
        QFETCH(QString, box);
        const std::vector<Site> all = sites();
        // Sites are found by name; a row naming no site stops the test here.
        const auto s = std::find_if(all.begin(), all.end(), [&](const Site& x) { return site == x.name; });
        QVERIFY(s != all.end());
        s->prepare();
        if (QTest::currentTestFailed())
            return;
        // The change runs after prepare, so the window has already loaded its lists before the
        // rule exists.
        master().executeScript(change);
        QVERIFY(checkBoxes({}));
        const QStringList before = allRows(folder->masterPath());

        for (qsizetype i = 0; i < s->asked.size(); ++i)
            script->answer(Answer::Yes);
        script->answer(Answer::Ok);
        QVERIFY(pressed(*s));
        QVERIFY(checkBoxes(s->asked + QStringList{box}));
        // Critical is expected in every row, including the form's own ClubGone message.
        QCOMPARE(script->shown().last().icon, Icon::Critical);
        QCOMPARE(allRows(folder->masterPath()), before);
        QVERIFY2(s->kept(), "the window lost what was typed");
    }
};

// Each site keeps this and the lambdas below by copy, so the list is valid only while the test
// object lives.
std::vector<MasterWritesTest::Site> MasterWritesTest::sites() {
    namespace rf = msg::recordforms;
    std::vector<Site> all;

    // Captains -------------------------------------------------------------------------------
    const auto typeCaptain = [](frmCaptains* f) {
        QTest::keyClicks(f->txtfname, QStringLiteral("Zed"));
        QTest::keyClicks(f->txtlname, QStringLiteral("Quinn"));
    };
    // Adding a captain shows no box on success, so both lists are empty and the changed rows alone
    // prove the write.
    all.push_back({"captains add",
                   [=, this] {
                       auto* f = open<frmCaptains>();
                       typeCaptain(f);
                       QTest::keyClicks(f->txtstreet, QStringLiteral("1 Main St"));
                       QTest::keyClicks(f->txtcity, QStringLiteral("Ottawa"));
                       QTest::keyClicks(f->txtprov, QStringLiteral("ON"));
                   },
                   [this] { form<frmCaptains>()->cmdAdd->click(); },
                   [this] {
                       return form<frmCaptains>()->txtfname->text() == QStringLiteral("Zed") &&
                              form<frmCaptains>()->txtcity->text() == QStringLiteral("Ottawa");
                   },
                   {},
                   {}});
    // Puts Zed Quinn in the master for the update and delete sites.
    const auto zedQuinn = [] { fixtures::addCaptain(master(), {.first = "Zed", .last = "Quinn"}); };
    all.push_back({"captains update",
                   [=, this] {
                       zedQuinn();
                       auto* f = open<frmCaptains>();
                       typeCaptain(f);
                       f->cmdSearch->click();
                       // selectAll makes the typing replace the loaded city instead of adding to
                       // it.
                       f->txtcity->selectAll();
                       QTest::keyClicks(f->txtcity, QStringLiteral("Kanata"));
                   },
                   [this] { form<frmCaptains>()->cmdUpdate->click(); },
                   [this] { return form<frmCaptains>()->txtcity->text() == QStringLiteral("Kanata"); },
                   {},
                   {QString(rf::CaptainUpdated)}});
    all.push_back({"captains delete",
                   [=, this] {
                       zedQuinn();
                       typeCaptain(open<frmCaptains>());
                   },
                   [this] { form<frmCaptains>()->cmdDelete->click(); },
                   [this] { return form<frmCaptains>()->txtlname->text() == QStringLiteral("Quinn"); },
                   {QString(rf::CaptainDeleteWarning)},
                   {QString(rf::CaptainDeleteWarning), QString(rf::CaptainDeleted)}});

    // Clubs ----------------------------------------------------------------------------------
    const auto clubDone = [](QLatin1StringView suffix) {
        // Builds a club box as ClubNumberPrefix, the number 77, then the given suffix.
        return QString(rf::ClubNumberPrefix) + QStringLiteral("77") + QString(suffix);
    };
    all.push_back({"clubs add",
                   [this] {
                       const qint64 owner = ann();
                       auto* f = open<frmClubs>();
                       QTest::keyClicks(f->mskClubNum, QStringLiteral("77"));
                       QTest::keyClicks(f->txtclubName, QStringLiteral("Zoomers"));
                       // The answer is queued before cmdload opens its dialog; clear then drops
                       // that dialog from the record, so the press is checked against its own
                       // boxes only.
                       script->answerDialog(pickListRow(3, QString::number(owner)));
                       f->cmdload->click();
                       script->clear();
                   },
                   [this] { form<frmClubs>()->cmdAdd->click(); },
                   [this] { return form<frmClubs>()->txtclubName->text() == QStringLiteral("Zoomers"); },
                   {},
                   {clubDone(rf::ClubAddedSuffix)}});
    const auto club77 = [this] {
        fixtures::addClub(master(), QStringLiteral("77"), QStringLiteral("Zoomers"), ann());
    };
    all.push_back({"clubs update",
                   [=, this] {
                       club77();
                       auto* f = open<frmClubs>();
                       QTest::keyClicks(f->mskClubNum, QStringLiteral("77"));
                       f->cmdSearch->click();
                       // Appended to the loaded name, giving Zoomers Two, which kept looks for.
                       QTest::keyClicks(f->txtclubName, QStringLiteral(" Two"));
                   },
                   [this] { form<frmClubs>()->cmdUpdate->click(); },
                   [this] { return form<frmClubs>()->txtclubName->text() == QStringLiteral("Zoomers Two"); },
                   {},
                   {clubDone(rf::ClubUpdatedSuffix)}});
    all.push_back({"clubs delete",
                   [=, this] {
                       club77();
                       QTest::keyClicks(open<frmClubs>()->mskClubNum, QStringLiteral("77"));
                   },
                   [this] { form<frmClubs>()->cmdDelete->click(); },
                   [this] { return form<frmClubs>()->mskClubNum->Text() == QStringLiteral("77"); },
                   {QString(rf::ClubDeleteQuestion)},
                   {QString(rf::ClubDeleteQuestion), clubDone(rf::ClubDeletedSuffix)}});

    // Dogs -----------------------------------------------------------------------------------
    const auto typeCrn = [](frmDogs* f) { QTest::keyClicks(f->mskCRN, QStringLiteral("200001")); };
    all.push_back({"dogs add",
                   [=, this] {
                       fixtures::addHostClub(master());
                       auto* f = open<frmDogs>();
                       typeCrn(f);
                       // A failed choice only returns from this lambda; the test sees it through
                       // currentTestFailed.
                       QVERIFY(chooseListItem(f->cboClubNum, QStringLiteral("123")));
                       QTest::keyClicks(f->txtName, QStringLiteral("Rex"));
                       QTest::keyClicks(f->txtBreed, QStringLiteral("Boxer"));
                       QTest::keyClicks(f->txtOwner, QStringLiteral("Ann"));
                   },
                   [this] { form<frmDogs>()->cmdAdd->click(); },
                   [this] { return form<frmDogs>()->txtName->text() == QStringLiteral("Rex"); },
                   {},
                   {QString(msg::dogs::DogAdded)}});
    const auto rex = [] {
        fixtures::addHostClub(master());
        fixtures::addDog(master(), {.crn = "200001", .name = "Rex", .club = "123"});
    };
    all.push_back(
        {"dogs update",
         [=, this] {
             rex();
             auto* f = open<frmDogs>();
             typeCrn(f);
             f->cmdSearch->click();
             // Appended to the loaded name, giving Rexy.
             QTest::keyClicks(f->txtName, QStringLiteral("y"));
         },
         [this] { form<frmDogs>()->cmdUpdate->click(); },
         [this] { return form<frmDogs>()->txtName->text() == QStringLiteral("Rexy"); },
         {},
         {QString(msg::dogs::DogNumberHead) + QStringLiteral("200001") + QString(msg::dogs::UpdatedTail)}});
    all.push_back(
        {"dogs delete",
         [=, this] {
             rex();
             typeCrn(open<frmDogs>());
         },
         [this] { form<frmDogs>()->cmdDelete->click(); },
         [this] { return form<frmDogs>()->mskCRN->Text() == QStringLiteral("200001"); },
         {},
         {QString(msg::dogs::DogNumberHead) + QStringLiteral("200001") + QString(msg::dogs::DeletedTail)}});

    // Import of another database's records ---------------------------------------------------
    all.push_back(
        {"import",
         [this] {
             makeOtherDatabase();
             // The import dialog is shown directly instead of through open; setting window lets
             // cleanup delete it.
             auto* dialog = new frmImport;
             window = dialog;
             dialog->show();
             // The file answer is queued before cmdBrowse opens its file dialog, which then gets
             // the second database's path.
             script->answerFile(otherPath);
             QTest::mouseClick(dialog->cmdBrowse, Qt::LeftButton);
             dialog->optData[3]->click();
         },
         [this] { QTest::mouseClick(qobject_cast<frmImport*>(window.data())->cmdImport, Qt::LeftButton); },
         [this] {
             auto* dialog = qobject_cast<frmImport*>(window.data());
             return dialog->lblFileName->text() == otherPath && dialog->optData[3]->isChecked();
         },
         {},
         {records::importResultMessage(3)}});

    // Tournaments ----------------------------------------------------------------------------
    all.push_back(
        {"tournament add",
         [this] {
             fixtures::addHostClub(master());
             auto* f = open<frmTourny>();
             f->cboEventNum->setText(Event);
             QVERIFY(chooseListItem(f->cboClubNum, QStringLiteral("123")));
             QTest::keyClicks(f->txtCity, QStringLiteral("Ottawa"));
             QTest::keyClicks(f->txtProv, QStringLiteral("ON"));
             QTest::keyClicks(f->txtEventName, QStringLiteral("Spring Dash"));
             QTest::keyClicks(f->txtjudge, QStringLiteral("Judy"));
             // The date is 30 days ahead, as in the fixture's events.
             f->dtDate->setDate(QDate::currentDate().addDays(30));
         },
         [this] { form<frmTourny>()->cmdAdd->click(); },
         [this] { return form<frmTourny>()->txtEventName->text() == QStringLiteral("Spring Dash"); },
         {},
         {QString(msg::events::TournyAdded)}});
    // Shared by the update and delete sites: puts in the host club and event, then chooses the
    // event in a new tournament window.
    const auto pickEvent = [this] {
        hostClubAndEvent();
        QVERIFY(chooseListItem(open<frmTourny>()->cboEventNum, Event));
    };
    all.push_back({"tournament update",
                   [=, this] {
                       pickEvent();
                       frmTourny* f = form<frmTourny>();
                       QTest::keyClicks(f->txtProv, QStringLiteral("ON"));
                       QTest::keyClicks(f->txtjudge, QStringLiteral("Judy"));
                       f->txtCity->selectAll();
                       QTest::keyClicks(f->txtCity, QStringLiteral("Kanata"));
                   },
                   [this] { form<frmTourny>()->cmdUpdate->click(); },
                   [this] { return form<frmTourny>()->txtCity->text() == QStringLiteral("Kanata"); },
                   {},
                   {QString(msg::events::UpdateCompleted)}});
    all.push_back(
        {"tournament delete",
         [=] { pickEvent(); },
         [this] { form<frmTourny>()->cmdDelete->click(); },
         [this] { return mdlProgCode::LeftOfDash(form<frmTourny>()->cboEventNum->Text()) == Event; },
         {QString(msg::events::DeleteQuestion)},
         {QString(msg::events::DeleteQuestion), QString(msg::events::TournyDeleted)}});

    // Teams ----------------------------------------------------------------------------------
    const auto fillTeam = [this](const char* seed) {
        auto* f = open<frmTeams>();
        QVERIFY(chooseListItem(f->cboEventNum, Event));
        QVERIFY(chooseListItem(f->cboClubNum, QStringLiteral("123")));
        QTest::keyClicks(f->txtTeamName, QStringLiteral("Rockets A"));
        f->txtAlias->setText(QStringLiteral("RA"));
        QTest::keyClicks(f->txtSeedTime, QString::fromLatin1(seed));
        QVERIFY(chooseListItem(f->cboCaptain, QStringLiteral("2")));
    };
    // Requires only that the seed text begins with what was typed.
    const auto seedKept = [this](const char* seed) {
        return form<frmTeams>()->txtTeamName->text() == QStringLiteral("Rockets A") &&
               form<frmTeams>()->txtSeedTime->text().startsWith(QString::fromLatin1(seed));
    };
    all.push_back({"teams add",
                   [=, this] {
                       hostClubAndEvent();
                       fillTeam("23.4");
                   },
                   [this] { form<frmTeams>()->cmdAdd->click(); },
                   [=] { return seedKept("23.4"); },
                   {},
                   {QString(msg::teams::TeamAdded)}});
    // Writes Rockets A directly with seed 20 and captain 2, the record that update and delete
    // find.
    const auto rocketsA = [this] {
        hostClubAndEvent();
        master().execute(
            QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, capnum, "
                           "class) VALUES (?, '123', 'Rockets A', 'RA', 20, 2, 0)"),
            {Event});
    };
    all.push_back({"teams update",
                   [=] {
                       rocketsA();
                       fillTeam("19.5");
                   },
                   [this] { form<frmTeams>()->cmdUpdate->click(); },
                   [=] { return seedKept("19.5"); },
                   {},
                   {QString(msg::teams::UpdatedHead) + QStringLiteral("Rockets A") +
                    QString(msg::teams::UpdatedTail)}});
    all.push_back({"teams delete",
                   [=] {
                       rocketsA();
                       fillTeam("20");
                   },
                   [this] { form<frmTeams>()->cmdDelete->click(); },
                   [=] { return seedKept("20"); },
                   {},
                   {QString(msg::teams::TeamDeleted)}});
    all.push_back(
        {"teams copy of the day before",
         [this] {
             fixtures::addHostClub(master());
             fixtures::addEvent(master(), Event, QDate::currentDate().addDays(30));
             fixtures::addEvent(master(), NextDay, QDate::currentDate().addDays(31));
             fixtures::addTeam(master(), Event, QStringLiteral("Rockets A"), 0, 20);
             open<frmTeams>();
         },
         [this] {
             // Clearing the choice first makes choosing NextDay a change of event even if it was
             // already shown.
             form<frmTeams>()->cboEventNum->setListIndex(-1);
             QVERIFY(chooseListItem(form<frmTeams>()->cboEventNum, NextDay));
         },
         [this] { return mdlProgCode::LeftOfDash(form<frmTeams>()->cboEventNum->Text()) == NextDay; },
         {QString(msg::teams::CopyQuestion)},
         {QString(msg::teams::CopyQuestion)}});
    all.push_back({"teams dog of another club",
                   [this] {
                       hostClubAndEvent();
                       fixtures::addHostClub(master(), QStringLiteral("456"), QStringLiteral("Comets"));
                       fixtures::addDog(master(), {.crn = "200001", .name = "Comet", .club = "456"});
                       auto* f = open<frmTeams>();
                       QVERIFY(chooseListItem(f->cboClubNum, QStringLiteral("123")));
                   },
                   [this] {
                       auto* f = form<frmTeams>();
                       // The number is set in two steps, so the full six digits arrive as a change
                       // from a shorter value.
                       f->mskAddDog->setText(QStringLiteral("20000"));
                       f->mskAddDog->setText(QStringLiteral("200001"));
                   },
                   [this] { return form<frmTeams>()->mskAddDog->Text() == QStringLiteral("200001"); },
                   {QString(msg::teams::DogOtherClub)},
                   {QString(msg::teams::DogOtherClub), QString(msg::teams::DogClubUpdated)}});

    // Divisions ------------------------------------------------------------------------------
    all.push_back({"divisions save",
                   [this] {
                       fixtures::addHostClub(master());
                       fixtures::addEvent(master(), Event, QDate::currentDate().addDays(30));
                       fixtures::addTeam(master(), Event, QStringLiteral("Alpha"), 0, 20);
                       fixtures::addTeam(master(), Event, QStringLiteral("Beta"), 0, 21);
                       auto* f = open<frmDivisions>();
                       QVERIFY(chooseListItem(f->cboEventNum, Event));
                       f->mskNumRegDiv->setFocus();
                       f->mskNumRegDiv->selectAll();
                       QTest::keyClicks(f->mskNumRegDiv, QStringLiteral("1"));
                       for (int i = 0; i < f->cboPopDiv->ListCount(); ++i)
                           if (f->cboPopDiv->List(i) == QStringLiteral("Regular Division 1"))
                               f->cboPopDiv->setListIndex(i);
                       // The window stays open, so the save is what the press does.
                       f->cmdAdd->click();
                       f->cmdAdd->click();
                   },
                   [this] { form<frmDivisions>()->cmdSave->click(); },
                   [this] { return form<frmDivisions>()->mskNumRegDiv->text() == QStringLiteral("1"); },
                   {},
                   {QString(msg::divisions::Saved)}});

    // Racing schedule ------------------------------------------------------------------------
    all.push_back(
        {"racing schedule save",
         [this] {
             fixtures::addHostClub(master());
             fixtures::addEvent(master(), Event, QDate::currentDate().addDays(30));
             fixtures::setDivisionCounts(master(), Event, 1, 1);
             fixtures::addDivision(master(), Event, {0, 1, true});
             for (int team = 1; team <= 3; ++team)
                 fixtures::addTeam(master(), Event, QStringLiteral("T%1").arg(team), 0, 20 + team, 1);
             for (int race = 1; race <= 3; ++race)
                 master().execute(QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, "
                                                 "teamleft, teamright, elimrnum) VALUES (?, ?, 0, 1, ?, "
                                                 "'Right', 0)"),
                                  {Event, race, QStringLiteral("Left %1").arg(race)});
             // The schedule window is loaded and shown directly, not through open; setting window
             // lets cleanup remove it.
             auto* f = new frmRS;
             window = f;
             f->Load();
             f->Show();
             QVERIFY(chooseListItem(f->cboEventNum, Event));
             FlexGrid* grid = f->flgRS;
             // Clicks row 0, column 2 of the grid, then moves it down; kept expects Left 1 at
             // TextMatrix(1, 2) while the move is unsaved.
             QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                               grid->visualRect(grid->model()->index(0, 2)).center());
             QTest::mouseClick(f->cmdDown, Qt::LeftButton);
         },
         [this] { form<frmRS>()->cmdSave->click(); },
         [this] { return form<frmRS>()->flgRS->grid().TextMatrix(1, 2) == QStringLiteral("Left 1"); },
         {},
         {QString(msg::schedule::Saved)}});
    all.push_back(
        {"racing schedule split of a two-day class",
         [this] {
             fixtures::addHostClub(master());
             fixtures::addEvent(master(), Event, QDate::currentDate().addDays(30),
                                {true, true, false, false});
             fixtures::addEvent(master(), NextDay, QDate::currentDate().addDays(31));
             fixtures::setOverBoth(master(), Event, 1);
             fixtures::setOverBoth(master(), NextDay, 1);
             fixtures::setDivisionCounts(master(), Event, 1, 1, 1);
             fixtures::addDivision(master(), Event, {0, 1, true});
             fixtures::addDivision(master(), Event, {1, 1, false, true, false, 0, 1, 1});
             for (int i = 1; i <= 3; ++i)
                 fixtures::addTeam(master(), Event, QStringLiteral("r%1").arg(i), 0, 20 + i, 1);
             for (int i = 1; i <= 4; ++i)
                 fixtures::addTeam(master(), Event, QStringLiteral("m%1").arg(i), 1, 20 + i, 1);
             auto* f = new frmRS;
             window = f;
             f->Load();
             f->Show();
             QVERIFY(chooseListItem(f->cboEventNum, Event));
         },
         [this] { QTest::mouseClick(qobject_cast<frmMultiSplit*>(modal.data())->cmdSelect, Qt::LeftButton); },
         [this] { return modal && modal->isVisible(); },
         {},
         {},
         true,
         [this](const std::function<void()>& check) {
             // The handler runs when cmdCreateRS opens its dialog: it keeps the dialog as modal,
             // clicks row 3, column 1 of its list, then runs the check inside it.
             script->answerDialog([this, check](QDialog& d) {
                 auto* split = qobject_cast<frmMultiSplit*>(&d);
                 QVERIFY(split);
                 modal = split;
                 split->show();
                 QVERIFY(QTest::qWaitForWindowExposed(split));
                 FlexGrid* list = split->flgRS;
                 QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                   list->visualRect(list->model()->index(3, 1)).center());
                 check();
             });
             QTest::mouseClick(form<frmRS>()->cmdCreateRS, Qt::LeftButton);
         }});

    // The Auto Save settings of the time sheets ----------------------------------------------
    all.push_back(
        {"auto save settings",
         [this] {
             auto* f = open<frmCreateSheets>();
             f->chkAutoSave->click();
         },
         [this] { QTest::mouseClick(qobject_cast<frmBrowseFolders*>(modal.data())->cmdOK, Qt::LeftButton); },
         [this] { return qobject_cast<frmBrowseFolders*>(modal.data())->cboFN[1]->currentIndex() == 4; },
         {},
         {},
         true,
         [this](const std::function<void()>& check) {
             // The dialog opened by cmdSettimgs is kept as modal and its second name combo set to
             // index 4, which kept checks afterwards.
             script->answerDialog([this, check](QDialog& d) {
                 modal = &d;
                 qobject_cast<frmBrowseFolders*>(&d)->cboFN[1]->setCurrentIndex(4);
                 check();
             });
             form<frmCreateSheets>()->cmdSettimgs->click();
         }});
    // A report that copies the event's teams into the master first ------------------------
    all.push_back({"racing schedule report grouped by team",
                   [this] {
                       reportfixture::write(master());
                       // Gives the report a printer list; cleanup sets the source back to nothing.
                       report::setPrinterSource([] { return QStringList{QStringLiteral("Office Printer")}; });
                       auto* f = open<frmReports>();
                       QVERIFY(chooseListItem(f->cboEventNum, reportfixture::Day2));
                       f->optGenRS->click();
                       f->chkGroupTeam->click();
                   },
                   [this] { form<frmReports>()->cmdGen->click(); },
                   [this] {
                       // Kept also requires that no drRSTeam report window was left open by the
                       // failed press.
                       return mdlProgCode::LeftOfDash(form<frmReports>()->cboEventNum->Text()) ==
                                  reportfixture::Day2 &&
                              form<frmReports>()->chkGroupTeam->isChecked() &&
                              !ReportWindow::find(QStringLiteral("drRSTeam"));
                   },
                   {},
                   {},
                   false});
    return all;
}

// The Q_OBJECT class is declared in this file, so the moc output must be included after it.
QTEST_MAIN(MasterWritesTest)
#include "masterwrites_guitest.moc"
