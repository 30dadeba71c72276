/*
 * Drives the running program through its menu, as a user would, to enter the teams of one event,
 * then find, change and delete one of them. QtTest runs the slots in declaration order, and they
 * depend on it. initTestCase starts the program and seeds captains, clubs, an event dated today
 * and twenty dogs. opensFromTheMenu sets the form pointer that each later slot checks first. The
 * entry slot stores three teams, and the search slot then loads, edits and deletes one of them.
 * Each message box is answered through the script before the action that shows it; its record is
 * compared and then cleared.
 */
#include "AppSession.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/FormOpener.h"
#include "core/ListRoutines.h"
#include "core/mdlProgCode.h"
#include "events/TeamMessages.h"
#include "events/TeamRules.h"
#include "events/frmTeams.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;

namespace {} // namespace

// An organiser enters an event's teams with full rosters through the running program, finds
// one again, changes its roster and deletes it.
class TeamsEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    frmTeams* form = nullptr;
    // Used for the seeded Tournys row, the event choice and every query, so all three must agree.
    QString eventnum = QString("20249901");

    // Checks read the program's own master connection, so they see exactly what the form stored.
    db::Connection& conn() { return mdlProgCode::MasterConn; }

    // Setting the focus lets the key clicks arrive as typing. Selecting all makes the text replace
    // what the box held rather than being appended.
    static void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Types a CRN into the roster box and presses Enter, which adds the dog.
    void addDog(const QString& crn) {
        type(form->mskAddDog, crn);
        QTest::keyClick(form->mskAddDog, Qt::Key_Return);
    }
    // Returns an empty list when no row matches the event, club and name. Otherwise it returns one
    // entry per roster place, read from consecutive fields starting at teams::FirstRosterField.
    QStringList storedRoster(const char* club, const char* name) {
        db::Recordset rs = teams::readTeam(conn(), {eventnum, QString(club), QString(name)});
        if (rs.eof())
            return {};
        QStringList out;
        for (int p = 0; p < teams::RosterPlaces; ++p)
            out << rs.text(teams::FirstRosterField + p);
        return out;
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());

        // Captains 2 and 3 lead clubs 123 and 456; the entries below choose them by these numbers.
        conn().execute(QString(
            "INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee'), (3, 'Bo', 'Ray')"));
        conn().execute(QString("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2), "
                               "('456', 'Comets', 3)"));
        conn().execute(QString("INSERT INTO Tournys (eventnum, eventname, clubnum, date) VALUES (?, 'Summer "
                               "Cup', '123', ?)"),
                       {eventnum, QDate::currentDate()});
        // Dogs 300001 to 300012 go to club 123 and 300013 to 300020 to club 456. Each team then
        // takes six dogs of its own club, and club 456 keeps eight, as checked after the delete.
        for (int i = 1; i <= 20; ++i)
            conn().execute(
                QString("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, clubnum) "
                        "VALUES (?, ?, 'Mix', '  \"', 'Owner', ?)"),
                {QString::number(300000 + i), QString("Dog %1").arg(i),
                 i <= 12 ? QString("123") : QString("456")});
    }

    void cleanupTestCase() {
        form = nullptr;
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void opensFromTheMenu() {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(QString("mnuFOTeam"))->trigger();
        // The menu action should make the team form the active form; if another form is active,
        // the cast yields null and the next check fails.
        form = qobject_cast<frmTeams*>(main->ActiveForm());
        QVERIFY(form);
        QCOMPARE(main->ActiveForm(), form);
        QCOMPARE(main->mnuwinapp(1)->text(), QString("Team Information"));
        QCOMPARE(main->panelText(3), QString("Team Information"));
        QVERIFY(script->messages().isEmpty());
    }

    void entersTheEventsTeamsWithFullRosters() {
        QVERIFY(form);
        // A fresh event has no teams, but nothing was held the day before: no question.
        QVERIFY(chooseListItem(form->cboEventNum, eventnum));
        struct Entry {
            const char* club;
            const char* name;
            const char* alias;
            const char* seed;
            const char* captain;
            int cls;
            // Added to 300000 for the first of six dogs, so 13 gives 300013 to 300018.
            int firstDog;
        };
        const Entry entries[] = {
            {"123", "Rockets", "Rockets", "19.8", "2", 0, 1},
            {"123", "Rocket Jr", "RocketJr", "22.05", "2", 2, 7},
            {"456", "Comets", "Comets", "20", "3", 0, 13},
        };
        for (const Entry& e : entries) {
            // Clear empties the previous team's fields and roster; otherwise the count of six
            // would not hold.
            form->cmdClear->click();
            QVERIFY(chooseListItem(form->cboClubNum, QString(e.club)));
            type(form->txtTeamName, QString(e.name));
            type(form->txtAlias, QString(e.alias));
            type(form->txtSeedTime, QString(e.seed));
            QVERIFY(chooseListItem(form->cboCaptain, QString(e.captain)));
            form->optClass[e.cls]->setChecked(true);
            for (int d = 0; d < 6; ++d)
                addDog(QString::number(300000 + e.firstDog + d));
            QCOMPARE(form->lstDogs->count(), 6);
            // Queued before the click, because the confirmation box is shown during the click.
            script->answer(Answer::Ok);
            QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
            QCOMPARE(script->messages(), QStringList{QString(msg::teams::TeamAdded)});
            script->clear();
        }
        QCOMPARE(conn().scalar(QString("SELECT count(*) FROM Teams WHERE eventnum = ?"), {eventnum}).toInt(),
                 3);
        // The seed typed as the text 22.05 is stored as a number.
        QCOMPARE(conn().scalar(QString("SELECT seedtime FROM Teams WHERE teamname = 'Rocket Jr'")).toDouble(),
                 22.05);
        QCOMPARE(conn().scalar(QString("SELECT class FROM Teams WHERE teamname = 'Rocket Jr'")).toInt(), 2);
        QCOMPARE(storedRoster("456", "Comets"),
                 (QStringList{QString("300013"), QString("300014"), QString("300015"), QString("300016"),
                              QString("300017"), QString("300018")}));
    }

    void searchesChangesAndDeletesATeam() {
        QVERIFY(form);
        form->cmdClear->click();
        type(form->txtTeamName, QString("Comets"));
        // Emptied so only the team name is searched on; the stored short name then comes back into
        // the box.
        form->txtAlias->clear();
        QTest::mouseClick(form->cmdSearch, Qt::LeftButton);
        QVERIFY(script->messages().isEmpty());
        QCOMPARE(form->txtAlias->text(), QString("Comets"));
        // The stored seed of 20 is shown with three decimals.
        QCOMPARE(form->txtSeedTime->text(), QString("20.000"));
        QCOMPARE(form->cboCaptain->Text(), QString("Bo Ray - 3"));
        QCOMPARE(form->lstDogs->count(), 6);

        // Two dogs off, one on: the roster of five is written with an empty sixth place.
        for (int i = 0; i < 2; ++i) {
            // Removing row 0 twice takes off 300013 and 300014. 300019 then goes to the end,
            // leaving five dogs and an empty sixth place.
            form->lstDogs->setCurrentRow(0);
            QTest::mouseClick(form->cmdRemoveDog, Qt::LeftButton);
        }
        addDog(QString("300019"));
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdUpdate, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString("The team Comets has been updated")});
        script->clear();
        QCOMPARE(storedRoster("456", "Comets"),
                 (QStringList{QString("300015"), QString("300016"), QString("300017"), QString("300018"),
                              QString("300019"), QString("")}));

        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdDelete, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(msg::teams::TeamDeleted)});
        script->clear();
        // After the delete, readTeam finds no row, so the helper returns an empty list.
        QVERIFY(storedRoster("456", "Comets").isEmpty());
        QCOMPARE(conn().scalar(QString("SELECT count(*) FROM Teams WHERE eventnum = ?"), {eventnum}).toInt(),
                 2);
        // Delete also empties the form's team name and roster.
        QCOMPARE(form->txtTeamName->text(), QString());
        QCOMPARE(form->lstDogs->count(), 0);
        // The dogs and the club stay.
        QCOMPARE(conn().scalar(QString("SELECT count(*) FROM Dogs WHERE clubnum = '456'")).toInt(), 8);
    }
};

// Builds the application object and runs the slots; the moc include is needed because Q_OBJECT is
// declared in this source file.
QTEST_MAIN(TeamsEndToEnd)
#include "teams_e2etest.moc"
