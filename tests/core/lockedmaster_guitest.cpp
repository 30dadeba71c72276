/*
 * Presses buttons of several forms while another connection holds an exclusive lock on the master,
 * then presses the same button again once the lock is let go. Each test builds its rows in the
 * master through the fixtures, loads the form, queues in the script the answers its boxes will
 * need, and checks the boxes shown with checkBoxes or toldLocked, which clears the script after
 * its check. A fresh temporary folder for each test takes the files the buttons write, so its
 * listing shows whether a locked press left anything behind. cleanup lets go of the lock whatever
 * the test reached, so a failed check does not leave the master held for the next test.
 */
#include "AppSession.h"
#include "DatabaseRows.h"
#include "EventRows.h"
#include "ReportFixture.h"
#include "ScheduleRows.h"
#include "TestProgramFolder.h"
#include "UpdateForm.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/frmDivisions.h"
#include "official/UpdateMessages.h"
#include "official/frmBrowseFolders.h"
#include "official/frmUpdateTS.h"
#include "platform/db/Database.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"
#include "reports/frmReports.h"
#include "schedule/frmRS.h"
#include "timesheets/frmColorSettings.h"
#include "timesheets/frmCreateSheets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using dialogs::Answer;

namespace {

// The session's master connection; count reads through it, so counts are taken only while the lock
// is off.
db::Connection& master() {
    return mdlProgCode::MasterConn;
}

// First column of the query's single row as an int, for row counts.
int count(const char* sql, const db::Params& params = {}) {
    return master().scalar(QString::fromLatin1(sql), params).toInt();
}

} // namespace

// The buttons whose failures go to the minor reporter, pressed while another program holds the
// master (BEGIN EXCLUSIVE): each tells the master as locked, "so nothing was saved" where its
// work was to save something, never as a fault of the program and without asking to save error
// information; what it would have changed stays as it was, and the same press works once the
// other program lets go. Buttons whose work never reads the master just work.
class LockedMasterTest : public QObject, FormSession {
    Q_OBJECT

    DatabaseLock other;
    // Made anew in init, so each test starts with an empty folder.
    std::unique_ptr<QTemporaryDir> made;
    QString outPath() const { return made->path(); }
    QString outFile(const QString& name) const { return made->filePath(name); }

    // Another program holds the master so that not even a read gets in.
    void lock() { other.lock(folder->masterPath()); }
    // Lets go of the lock; cleanup calls it too, for tests that end while still holding it.
    void unlock() { other.unlock(); }
    // The one box shown since the script was cleared: the locked text, as a warning.
    [[nodiscard]] bool toldLocked(QLatin1StringView text) {
        // The texts are checked first; the icon of the last box is then checked with qCompare,
        // which logs a failure at this file and line but returns instead of leaving as QCOMPARE
        // would, so the script is cleared either way and the caller's QVERIFY reports the result.
        if (!checkBoxes({QString(text)}))
            return false;
        const bool warning = QTest::qCompare(script->shown().last().icon, dialogs::Icon::Warning, "icon",
                                             "Warning", __FILE__, __LINE__);
        script->clear();
        return warning;
    }

private slots:
    void init() {
        openSession();
        // The new folder replaces the last test's one, which QTemporaryDir removes as it is
        // destroyed.
        made = std::make_unique<QTemporaryDir>();
        QVERIFY(made->isValid());
    }
    void cleanup() {
        unlock();
        // Forms that called deleteLater are destroyed now, before the session is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u'\n')));
    }

    // The update reads the master, so under the lock it stops before touching the workbook: its
    // bytes stay the same, and no other file, hidden ones included, is left in the folder.
    void updateTimeSheets() {
        const QString event = QStringLiteral("7001");
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), event, QDate::currentDate().addDays(10));
        master().execute(
            QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, bo) VALUES (?, 1, 0, 0)"),
            {event});
        // One sheet per team, named after it, with a few cells written so the form has a workbook
        // to update.
        workbook::Workbook book;
        for (const char* team : {"Alpha", "Beta"}) {
            fixtures::addTeam(master(), event, QString::fromLatin1(team), 0, 20, 1);
            workbook::Sheet& sheet = book.addSheet(QString::fromLatin1(team));
            sheet.writeText(3, 1, QStringLiteral("C.2"));
            sheet.writeText(7, 3, QString::fromLatin1(team));
        }
        const QString path = outFile(QStringLiteral("sheets.xlsx"));
        workbook::saveXlsx(book, path);
        // Compared with the file after each press to tell whether it was written.
        const QByteArray before = fileBytes(path);
        QPointer<frmUpdateTS> form = new frmUpdateTS;
        QVERIFY(loadActive(form));
        QVERIFY(fillUpdateForm(form, event, QStringLiteral("Regular 1"), path));

        lock();
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        QVERIFY(toldLocked(msg::DatabaseLocked));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QDir(outPath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("sheets.xlsx")});

        unlock();
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        // Once the lock is gone, the same form, still filled in, updates the workbook.
        QVERIFY(checkBoxes({QString(official::msg::UpdatedSuccessfully)}));
        QVERIFY(fileBytes(path) != before);
        // deleteForm takes a plain pointer; the QPointer reads null if the form was already
        // deleted.
        frmUpdateTS* f = form.data();
        deleteForm(f);
    }

    // Save writes divisions and moves teams in the master; under the lock none of it lands, and
    // once the lock is gone the same Save stores one division with both teams in it.
    void divisionsSave() {
        const QString event = QStringLiteral("7001");
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), event, QDate::currentDate(), {true, false, false, false});
        fixtures::addTeam(master(), event, QStringLiteral("Alpha"), 0, 20);
        fixtures::addTeam(master(), event, QStringLiteral("Beta"), 0, 21);
        QPointer<frmDivisions> form = new frmDivisions;
        QVERIFY(loadActive(form));
        QVERIFY(chooseListItem(form->cboEventNum, event));
        form->mskNumRegDiv->setFocus();
        form->mskNumRegDiv->selectAll();
        QTest::keyClicks(form->mskNumRegDiv, QStringLiteral("1"));
        // Index of the entry found by its text, or -1 when it is missing.
        const int entry = [&] {
            for (int i = 0; i < form->cboPopDiv->ListCount(); ++i)
                if (form->cboPopDiv->List(i) == QStringLiteral("Regular Division 1"))
                    return i;
            return -1;
        }();
        QVERIFY(entry >= 0);
        form->cboPopDiv->setListIndex(entry);
        form->cmdAdd->click();
        form->cmdAdd->click();
        // Drops the boxes shown while the form was filled, so only those of Save are checked.
        script->clear();

        lock();
        script->answer(Answer::Ok);
        form->cmdSave->click();
        QVERIFY(toldLocked(msg::DatabaseLocked));
        // Unlocked before counting, because count reads the master too.
        unlock();
        QCOMPARE(count("SELECT count(*) FROM Divisions"), 0);
        QCOMPARE(count("SELECT count(*) FROM Teams WHERE divisionnum <> 0"), 0);

        script->answer(Answer::Ok);
        form->cmdSave->click();
        QVERIFY(checkBoxes({QString(msg::divisions::Saved)}));
        QCOMPARE(count("SELECT count(*) FROM Divisions"), 1);
        QCOMPARE(count("SELECT count(*) FROM Teams WHERE divisionnum = 1"), 2);
        form->Unload();
    }

    // A move changes only the grid on screen: it never reads the master, so it just works.
    void racingScheduleUpAndDown() {
        // Three races in division 1, with left teams "Left 1" to "Left 3", so a move shows as text
        // changing rows.
        const QString event = QStringLiteral("20261201");
        fixtures::addHostClub(master());
        fixtures::addEvent(master(), event, QDate::currentDate());
        fixtures::setDivisionCounts(master(), event, 1, 1);
        fixtures::addDivision(master(), event, {0, 1, true});
        for (int team = 0; team < 3; ++team)
            fixtures::addTeam(master(), event, QStringLiteral("T%1").arg(team), 0, 20 + team, 1);
        for (int race = 1; race <= 3; ++race)
            master().execute(
                QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, "
                               "teamright, elimrnum) VALUES (?, ?, 0, 1, ?, 'Right', 0)"),
                {event, race, QStringLiteral("Left %1").arg(race)});
        QPointer<frmRS> form = new frmRS;
        form->Load();
        form->Show();
        QVERIFY(chooseListItem(form->cboEventNum, event));
        FlexGrid* grid = form->flgRS;
        // Selects the cell at row 0, column 2 so Down and Up have a race to move.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 2)).center());
        script->clear();

        lock();
        QTest::mouseClick(form->cmdDown, Qt::LeftButton);
        QCOMPARE(grid->grid().TextMatrix(1, 2), QStringLiteral("Left 1"));
        QTest::mouseClick(form->cmdUp, Qt::LeftButton);
        QCOMPARE(grid->grid().TextMatrix(0, 2), QStringLiteral("Left 1"));
        // No box at all: the lock went unnoticed.
        QVERIFY(checkBoxes({}));
        unlock();
        form->Unload();
    }

    // The export reads the master, so under the lock it is told and nothing is written; unlocked,
    // its file dialog is answered with a path, and the file appears with no box shown.
    void exportRacingSchedule() {
        reportfixture::write(master());
        QPointer<frmReports> form = new frmReports;
        QVERIFY(loadActive(form));
        QVERIFY(chooseListItem(form->cboEventNum, reportfixture::Day2));
        const QString path = outFile(QStringLiteral("schedule.xlsx"));

        lock();
        script->answer(Answer::Ok);
        form->cmdExportRS->click();
        QVERIFY(toldLocked(msg::DatabaseLocked));
        QVERIFY(QDir(outPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());

        unlock();
        script->answerFile(path);
        form->cmdExportRS->click();
        QVERIFY(checkBoxes({}));
        QVERIFY(QFile::exists(path));
        frmReports* f = form.data();
        deleteForm(f);
    }

    // The colour bands live in a settings file, not in the master: Save just works.
    void colorSettingsSave() {
        QPointer<frmCreateSheets> form = new frmCreateSheets;
        QVERIFY(loadActive(form));
        const QString card = folder->file(QStringLiteral("hsmcolor.hxt"));
        // Removed first, so its existence afterwards shows that Save wrote it.
        QFile::remove(card);
        lock();
        // The script runs the modal dialog and presses Save within it; the lock is held through
        // the whole dialog.
        script->answerDialog([](QDialog& d) { static_cast<frmColorSettings&>(d).cmdSave->click(); });
        form->cmdColorSettings->click();
        unlock();
        // The first entry of shown is the dialog itself, by its name.
        QCOMPARE(script->shown().value(0).text, QStringLiteral("frmColorSettings"));
        QVERIFY(checkBoxes({}));
        QVERIFY(QFile::exists(card));
        frmCreateSheets* f = form.data();
        deleteForm(f);
    }

    // Inside the settings dialog, OK under the lock is told and leaves the dialog open with the
    // choice kept and the record as it was; a second OK, once unlocked, saves it.
    void autoSaveDialogOk() {
        // The Autonamedata row with RecNum 1, compared whole before and after.
        const auto record = [] {
            return master()
                .query(QStringLiteral("SELECT Field1, Field2, Field3, Field4, Delimiter FROM Autonamedata "
                                      "WHERE RecNum = 1"))
                .rows()
                .value(0);
        };
        const auto before = record();
        QPointer<frmCreateSheets> form = new frmCreateSheets;
        QVERIFY(loadActive(form));
        form->chkAutoSave->click();
        bool accepted = false;
        script->answerDialog([&](QDialog& d) {
            auto& dlg = dynamic_cast<frmBrowseFolders&>(d);
            dlg.cboFN[1]->setCurrentIndex(4);
            lock();
            script->answer(Answer::Ok);
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
            // Told, and the dialog kept open with what was chosen, for another try.
            accepted = dlg.result() == QDialog::Accepted;
            QCOMPARE(dlg.cboFN[1]->currentIndex(), 4);
            unlock();
            QCOMPARE(record(), before);
            QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        });
        form->cmdSettimgs->click();
        QVERIFY(!accepted);
        QCOMPARE(script->shown().value(0).text, QStringLiteral("frmBrowseFolders"));
        QVERIFY(checkBoxes({QString(msg::DatabaseLocked)}));
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Warning);
        QVERIFY(record() != before);
        // Field2 takes the index 4 chosen in the second combo.
        QCOMPARE(record().value(1).toInt(), 4);
        frmCreateSheets* f = form.data();
        deleteForm(f);
    }
};

// Builds the QApplication and runs each private slot, with init and cleanup around it.
QTEST_MAIN(LockedMasterTest)
#include "lockedmaster_guitest.moc"
