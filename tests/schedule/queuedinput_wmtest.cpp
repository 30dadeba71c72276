#include "AppSession.h"
#include "EventRows.h"
#include "ScheduleRows.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/ListCombo.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/frmRS.h"

#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <chrono>
#include <thread>

// Input the user gave while the program was busy, as the window system queues it: a real click
// sent through the X server (xdotool) lands in the program's queue before an event starts
// loading, and must not act on the grids while the load runs.

using dialogs::Answer;
namespace sm = msg::schedule;

namespace {

db::Connection& master() {
    return mdlProgCode::MasterConn;
}

const QString A = QString("20261201");
const QString B = QString("20261203");

// The left lanes of an event's saved races, in race order.
QStringList savedLefts(const QString& event) {
    QStringList out;
    const db::Recordset rs =
        master().query(QString("SELECT teamleft FROM RS WHERE eventnum = ? ORDER BY racenum"), {event});
    for (const QVector<QVariant>& row : rs.rows())
        out << row[0].toString();
    return out;
}

} // namespace

class QueuedInputTest : public QObject, FormSession {
    Q_OBJECT

    frmRS* form = nullptr;

    void addEvent(const QString& event, const QDate& date, const char* prefix) {
        fixtures::addEvent(master(), event, date);
        fixtures::setDivisionCounts(master(), event, 1, 1);
        fixtures::addDivision(master(), event, {0, 1, true});
        for (int i = 0; i < 3; ++i)
            fixtures::addTeam(master(), event, QString("%1%2").arg(QString(prefix)).arg(i), 0, 20 + i, 1);
        for (int i = 1; i <= 3; ++i)
            master().execute(
                QString("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright, "
                        "elimrnum) VALUES (?, ?, 0, 1, ?, ?, 0)"),
                {event, i, QString("%1 left %2").arg(QString(prefix)).arg(i),
                 QString("%1 right %2").arg(QString(prefix)).arg(i)});
    }

    // Clicks the button through the X server, and waits until the click stands in the program's
    // queue, unread.
    static bool queueClick(QWidget* button) {
        const QPoint at = button->mapToGlobal(button->rect().center());
        const int code = QProcess::execute(QString("xdotool"),
                                           {QString("mousemove"), QString("--sync"), QString::number(at.x()),
                                            QString::number(at.y()), QString("click"), QString("1")});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return code == 0;
    }

private slots:
    void init() {
        openSession();
        fixtures::addHostClub(master());
        addEvent(A, QDate::currentDate(), "A");
        addEvent(B, QDate::currentDate().addDays(2), "B");
    }

    void cleanup() {
        deleteForm(form);
        const QStringList unexpected = closeSession();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    // Save clicked just as event B is chosen: the click does not act while B loads, so the races
    // A left in the grid are never saved as B's; B's own races show, and a Save afterwards
    // stores them.
    void aSaveQueuedWhileAnEventLoadsDoesNotAct() {
        QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
        form = new frmRS;
        QVERIFY(loadActive(form));
        QVERIFY(chooseListItem(form->cboEventNum, A));
        QTest::mouseClick(form->cmdCreateRS, Qt::LeftButton);
        QVERIFY(checkBoxes({}));
        const QStringList bBefore = savedLefts(B);

        QVERIFY(queueClick(form->cmdSave));
        QVERIFY(chooseListItem(form->cboEventNum, B));
        QTest::qWait(500);
        QVERIFY(checkBoxes({}));
        QCOMPARE(savedLefts(B), bBefore);
        QCOMPARE(form->flgRS->grid().TextMatrix(0, 2), bBefore.first());

        script->answer(Answer::Ok);
        QTest::mouseClick(form->cmdSave, Qt::LeftButton);
        QVERIFY(checkBoxes({QString(sm::Saved)}));
        QCOMPARE(savedLefts(B), bBefore);
    }
};

QTEST_MAIN(QueuedInputTest)
#include "queuedinput_wmtest.moc"
