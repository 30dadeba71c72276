/*
 * Drives the divisions window through the running program, from the main menu to the database.
 * initTestCase starts the program once and seeds a host club, one event and six teams in three
 * classes. The first test sets counts, rings, formats and placements and saves. The second test
 * reopens the window and reads it all back, so it depends on the first test's save; Qt Test runs
 * private slots in the order they are declared. Between the two tests the window is closed from
 * the File menu and its deferred deletion is flushed, so the second test gets a new form.
 */
#include "AppSession.h"
#include "EventRows.h"
#include "app/Startup.h"
#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "divisions/DivisionMessages.h"
#include "divisions/Readiness.h"
#include "divisions/frmDivisions.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/MaskedBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using dialogs::Answer;

namespace {} // namespace

// An organiser sets up an event's divisions through the running program: counts, rings and
// formats, every team placed, saved; the window opened again shows it all back, and the
// schedule's readiness check passes.
class DivisionsEndToEnd : public QObject, ProgramSession {
    Q_OBJECT

    frmDivisions* form = nullptr;
    // One event number serves both the fixtures and the entry chosen in the event combo.
    const QString eventnum = QString("20261203");

    // Fixtures and queries use the same connection the program writes through, so the checks see
    // what Save stored.
    db::Connection& conn() { return mdlProgCode::MasterConn; }

    // Opens the window as a user would, by triggering the menu action, then takes the main
    // window's active child as the form. Status panel 3 must show the window's caption.
    void openFromMenu() {
        mdimain* main = mdimain::instance();
        main->findChild<QAction*>(QString("mnuFCDivision"))->trigger();
        form = qobject_cast<frmDivisions*>(main->ActiveForm());
        // A failing QVERIFY only returns from this helper, so each caller checks form again
        // afterwards.
        QVERIFY(form);
        QCOMPARE(main->panelText(3), QString("Divisions Setup"));
        QVERIFY(chooseListItem(form->cboEventNum, eventnum));
    }
    // Focusing the box and selecting its contents makes the typed text replace the current count
    // instead of adding to it.
    void typeCount(MaskedBox* box, const char* text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString(text));
    }
    // Sets the division by its exact list text. A miss records a failure through qFail and returns
    // false, and nodiscard makes callers wrap the call in QVERIFY so the test stops there.
    [[nodiscard]] bool chooseDivision(const QString& entry) {
        for (int i = 0; i < form->cboPopDiv->ListCount(); ++i)
            if (form->cboPopDiv->List(i) == entry) {
                form->cboPopDiv->setListIndex(i);
                return true;
            }
        QTest::qFail(qPrintable(QStringLiteral("no division ") + entry), __FILE__, __LINE__);
        return false;
    }
    // Finds the first grid row whose column 2 holds the name and clicks that cell's centre, so the
    // form's own mouse handling selects the team.
    [[nodiscard]] bool clickTeam(const QString& name) {
        FlexGrid* grid = form->flgDiv;
        for (int r = 0; r < grid->grid().Rows(); ++r)
            if (grid->grid().TextMatrix(r, 2) == name) {
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                  grid->visualRect(grid->model()->index(r, 2)).center());
                return true;
            }
        QTest::qFail(qPrintable(QStringLiteral("no team ") + name), __FILE__, __LINE__);
        return false;
    }
    // The added list's texts in display order; the comparisons depend on the order in which teams
    // were added.
    QStringList added() const {
        QStringList out;
        for (int i = 0; i < form->lstAddedTeams->count(); ++i)
            out << form->lstAddedTeams->item(i)->text();
        return out;
    }

private slots:
    void initTestCase() {
        prepareProgram();
        QVERIFY(startProgram());

        fixtures::addHostClub(conn());
        // The last flag is false, and that leaves the veterans count box greyed, as the reopen
        // test checks.
        fixtures::addEvent(conn(), eventnum, QDate::currentDate(), {true, true, true, false});
        // Classes 0, 1 and 2 are the regular, multibreed and open teams. Insertion order becomes
        // team-number order, which the placement query at the end of the first test relies on.
        const struct {
            const char* name;
            int cls;
            double seed;
        } teams[] = {{"Rockets", 0, 18.5}, {"Comets", 0, 19.25}, {"Meteors", 0, 23},
                     {"Mixers", 1, 21},    {"Mutts", 1, 24.75},  {"Openers", 2, 20}};
        for (const auto& t : teams)
            fixtures::addTeam(conn(), eventnum, QString(t.name), t.cls, t.seed);
    }

    // stopProgram returns any dialog texts that no test expected; one or more fails the run,
    // listed one per line.
    void cleanupTestCase() {
        form = nullptr;
        const QStringList unexpected = stopProgram();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QString("\n"))));
    }

    void setsUpAndSavesTheDivisions() {
        openFromMenu();
        QVERIFY(form);
        // Not ready for a schedule yet.
        script->answer(Answer::Ok);
        // Before any division exists the check fails. Ok is queued for whatever dialog it raises,
        // and clear discards that dialog before the setup starts.
        QVERIFY(!divisions::TournyOKForRS(eventnum));
        script->clear();

        typeCount(form->mskNumRegDiv, "2");
        typeCount(form->mskNumMultiDiv, "1");
        typeCount(form->mskNumOpenDiv, "1");
        // The ring count starts at 1, so one step up gives the two rings that the divisions below
        // are spread over.
        form->UpDown1->upButton()->click();
        QCOMPARE(form->mskNumRings->text(), QString("2"));

        // The three flags tick chkFormat 0, 1 and 2. rounds indexes optRR and kind indexes
        // optElim. ring is a cboRings index, and index 0 is the "<select a ring>" entry, so 1
        // means Ring 1.
        struct Setup {
            const char* entry;
            bool rr, elim, seeded;
            int rounds, kind, ring;
            QStringList teams;
        };
        const Setup setups[] = {
            {"Regular Division 1", true, true, true, 1, 0, 1, {QString("Rockets"), QString("Comets")}},
            {"Regular Division 2", true, false, false, 0, 0, 2, {QString("Meteors")}},
            {"Multibreed Division 1", false, true, false, 0, 1, 2, {QString("Mixers"), QString("Mutts")}},
            {"Open Division 1", true, false, false, 3, 0, 1, {QString("Openers")}},
        };
        // The boxes are clicked in the order round robin, elimination, then seeded, because the
        // seeded box is enabled only once both others are ticked. The option buttons come after
        // their boxes, which enable them.
        for (const Setup& d : setups) {
            QVERIFY(chooseDivision(QString(d.entry)));
            if (d.rr)
                form->chkFormat[0]->click();
            if (d.elim)
                form->chkFormat[1]->click();
            if (d.seeded)
                form->chkFormat[2]->click();
            if (d.rr)
                form->optRR[d.rounds]->click();
            if (d.elim)
                form->optElim[d.kind]->click();
            form->cboRings->setListIndex(d.ring);
            for (const QString& team : d.teams) {
                QVERIFY(clickTeam(team));
                QTest::mouseClick(form->cmdAdd, Qt::LeftButton);
            }
            QCOMPARE(added(), d.teams);
        }
        // Setting up all four divisions must raise no dialog at all.
        QVERIFY(script->messages().isEmpty());

        // Ok is queued for the information box that Save shows.
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(msg::divisions::Saved)});
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Information);
        script->clear();

        // What the schedule reads.
        QCOMPARE(
            conn()
                .scalar(QString("SELECT numregdiv || nummultidiv || numopendiv || numvetsdiv || numrings "
                                "FROM Tournys WHERE eventnum = ?"),
                        {eventnum})
                .toString(),
            QString("21102"));
        // The count query above concatenates numregdiv through numrings: 2, 1, 1, 0 and 2 give
        // "21102". In the rows, Regular Division 1 traces to class 0, division 1, rr 1, elim 1,
        // cons 1 (the seeded box), rrnum 1 from optRR[1], elimnum 0, ring 1 and bo 0. The
        // multibreed row has elimnum 1 from optElim[1], and the open row has rrnum 3.
        const db::Recordset rows = conn().query(
            QString("SELECT class, divisionnum, rr, elim, cons, rrnum, elimnum, ring, bo FROM Divisions "
                    "WHERE eventnum = ? ORDER BY class, divisionnum"),
            {eventnum});
        // Each row is joined with commas so that a mismatch shows the whole row.
        QStringList got;
        for (const auto& r : rows.rows()) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            got << cells.join(QString(","));
        }
        QCOMPARE(got, (QStringList{QString("0,1,1,1,1,1,0,1,0"), QString("0,2,1,0,0,0,0,2,22"),
                                   QString("1,1,0,1,0,0,1,2,0"), QString("2,1,1,0,0,3,0,1,0")}));
        // Lists each team, in team-number order, with its division number appended.
        QCOMPARE(conn()
                     .scalar(QString("SELECT group_concat(teamname || divisionnum, ' ') FROM "
                                     "(SELECT teamname, divisionnum FROM Teams ORDER BY teamnum)"))
                     .toString(),
                 QString("Rockets1 Comets1 Meteors2 Mixers1 Mutts1 Openers1"));
        // With every team placed, the readiness check now passes and shows no dialog.
        QVERIFY(divisions::TournyOKForRS(eventnum));
        QVERIFY(script->messages().isEmpty());

        // The window is closed from the menu and its deferred delete is flushed, so the next
        // test's openFromMenu builds a new form.
        mdimain::instance()->findChild<QAction*>(QString("mnuFileClose"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        form = nullptr;
    }

    // Reads back what setsUpAndSavesTheDivisions stored; run on its own, this test has nothing to
    // find.
    void reopensAndShowsItBack() {
        openFromMenu();
        QVERIFY(form);
        QCOMPARE(form->mskNumRegDiv->text(), QString("2"));
        QCOMPARE(form->mskNumMultiDiv->text(), QString("1"));
        QCOMPARE(form->mskNumOpenDiv->text(), QString("1"));
        QCOMPARE(form->mskNumVetsDiv->text(), QString("0"));
        QVERIFY(!form->mskNumVetsDiv->isEnabled());
        QCOMPARE(form->mskNumRings->text(), QString("2"));
        // Four entries: two regular, one multibreed and one open division.
        QCOMPARE(form->cboPopDiv->ListCount(), 4);

        QVERIFY(chooseDivision(QString("Regular Division 1")));
        QVERIFY(form->chkFormat[0]->isChecked());
        QVERIFY(form->chkFormat[1]->isChecked());
        QVERIFY(form->chkFormat[2]->isChecked());
        // optRR[1] is the option that stored rrnum 1 above.
        QVERIFY(form->optRR[1]->isChecked());
        QVERIFY(form->optElim[0]->isChecked());
        QCOMPARE(form->cboRings->Text(), QString("Ring 1"));
        QCOMPARE(added(), (QStringList{QString("Rockets"), QString("Comets")}));

        QVERIFY(chooseDivision(QString("Multibreed Division 1")));
        QVERIFY(!form->chkFormat[0]->isChecked());
        QVERIFY(form->optElim[1]->isChecked());
        QCOMPARE(form->cboRings->Text(), QString("Ring 2"));
        QCOMPARE(added(), (QStringList{QString("Mixers"), QString("Mutts")}));

        // Refresh List on the event label loads the event again: no division chosen, every team shown.
        mdimain* main = mdimain::instance();
        // A right press on the event label opens the main window's popup menu, whose Refresh entry
        // reloads the event.
        QTest::mousePress(form->Label6, Qt::RightButton);
        QVERIFY(main->mnuPop()->isVisible());
        main->mnuPopRef()->trigger();
        // The menu is hidden so that it does not stay open over the form.
        main->mnuPop()->hide();
        QCOMPARE(form->cboEventNum->Text(), eventnum + QString(" - Cup ") + eventnum);
        QCOMPARE(form->cboPopDiv->Text(), QString());
        // With no division chosen, none of the six teams is filtered out.
        QCOMPARE(form->flgDiv->grid().Rows(), 6);

        // Saving again unchanged leaves the same rows.
        const QString before =
            conn()
                .scalar(QString("SELECT group_concat(class || divisionnum || rr || elim || cons || "
                                "rrnum || elimnum || ring || bo, ';') FROM Divisions"))
                .toString();
        // Every column of every Divisions row is concatenated before and after a second Save; the
        // two strings must match.
        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QCOMPARE(script->messages(), QStringList{QString(msg::divisions::Saved)});
        script->clear();
        QCOMPARE(
            conn()
                .scalar(QString("SELECT group_concat(class || divisionnum || rr || elim || cons || rrnum || "
                                "elimnum || ring || bo, ';') FROM Divisions"))
                .toString(),
            before);
    }
};

QTEST_MAIN(DivisionsEndToEnd)
#include "divisions_e2etest.moc"
