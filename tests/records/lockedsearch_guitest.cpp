#include "AppSession.h"
#include "DatabaseRows.h"
#include "RecordRows.h"
#include "core/CoreMessages.h"
#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/MaskedBox.h"
#include "records/frmCaptains.h"
#include "records/frmClubs.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using dialogs::Answer;

// A search, or the read after a pick from its list, that meets the master held by another
// program is told as such (nothing was being saved), and the window takes clicks and keys again
// once the box is closed, with what was in its boxes still there.
class LockedSearchTest : public QObject, FormSession {
    Q_OBJECT

    enum Window { Clubs, Captains };
    enum Path { Search, PickList, OwnerPick };

    std::unique_ptr<DataForm> form;
    DatabaseLock other;
    qint64 ann = 0;

    db::Connection& master() { return mdlProgCode::MasterConn; }

    // Another program holds the master so that not even a read gets in.
    void lock() { other.lock(folder->masterPath()); }
    void unlock() { other.unlock(); }

    // The rows the search finds: one, or two for the pick list.
    void addRows(Window window, Path path) {
        ann = fixtures::addCaptain(master(), {.first = "Ann", .last = "Lee"});
        if (window == Clubs) {
            fixtures::addClub(master(), QStringLiteral("12"), QStringLiteral("Zoom Flyers"), ann);
            if (path == PickList)
                fixtures::addClub(master(), QStringLiteral("13"), QStringLiteral("Zoom Kings"), ann);
        } else if (path == PickList) {
            fixtures::addCaptain(master(), {.first = "Ann", .last = "Lee", .city = "Kanata"});
        }
    }
    // The answer to the search's pick list (which row, by its key column).
    std::function<void(QDialog&)> pickRow(Window window) {
        return window == Clubs ? pickListRow(1, QStringLiteral("13")) : pickListRow(3, QString::number(ann));
    }

private slots:
    void init() { openSession(); }
    void cleanup() {
        unlock();
        form.reset();
        closeSession();
    }

    void windowTakesInputAgainAfterALockedRead_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("path");
        // What the boxes hold after the failure: what was typed, or the club picked from the list.
        QTest::addColumn<QString>("name");
        QTest::newRow("clubs search") << int(Clubs) << int(Search) << QStringLiteral("Zoom");
        QTest::newRow("clubs pick list") << int(Clubs) << int(PickList) << QStringLiteral("Zoom Kings");
        QTest::newRow("clubs owner pick") << int(Clubs) << int(OwnerPick) << QStringLiteral("Zoom");
        QTest::newRow("captains search") << int(Captains) << int(Search) << QStringLiteral("Lee");
        QTest::newRow("captains pick list") << int(Captains) << int(PickList) << QStringLiteral("Lee");
    }
    void windowTakesInputAgainAfterALockedRead() {
        QFETCH(int, window);
        QFETCH(int, path);
        QFETCH(QString, name);
        addRows(Window(window), Path(path));
        QLineEdit* box = nullptr;
        QPushButton* search = nullptr;
        QPushButton* press = nullptr; // what meets the locked master
        QLabel* loaded = nullptr;     // shows the record a search loads
        if (window == Clubs) {
            auto* clubs = new frmClubs;
            form.reset(clubs);
            QVERIFY(loadActive(clubs));
            box = clubs->txtclubName;
            search = clubs->cmdSearch;
            press = path == OwnerPick ? clubs->cmdload : search;
            loaded = clubs->ownerLabels[0];
            QTest::keyClicks(box, QStringLiteral("Zoom"));
        } else {
            auto* captains = new frmCaptains;
            form.reset(captains);
            QVERIFY(loadActive(captains));
            box = captains->txtlname;
            search = captains->cmdSearch;
            press = search;
            QTest::keyClicks(captains->txtfname, QStringLiteral("Ann"));
            QTest::keyClicks(box, QStringLiteral("Lee"));
        }

        if (path != PickList) {
            lock();
        } else {
            // The list is answered; the master is taken before the chosen record is read.
            script->answerDialog([this, window](QDialog& d) {
                lock();
                pickRow(Window(window))(d);
            });
        }
        script->answer(Answer::Ok);
        QTest::mouseClick(press, Qt::LeftButton);
        QVERIFY(checkBoxes({QString(msg::DatabaseLockedRead)}));
        QCOMPARE(script->shown().last().icon, dialogs::Icon::Warning);
        QVERIFY(!script->shown().last().text.contains(QStringLiteral("saved")));
        script->clear();
        unlock();

        // Keys reach the window, and keep reaching it.
        QCOMPARE(box->text(), name);
        for (int round = 0; round < 5; ++round) {
            QTest::keyClicks(box, QStringLiteral("x"));
            QCOMPARE(box->text(), name + QStringLiteral("x"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), name);
            QTest::qWait(400);
        }
        if (window == Captains)
            QCOMPARE(static_cast<frmCaptains*>(form.get())->txtfname->text(), QStringLiteral("Ann"));

        // And so do clicks: the same search now finds what it looks for (the clubs' boxes hold
        // the picked club by now, so only the captains' namesakes bring the list back).
        if (path == PickList && window == Captains)
            script->answerDialog(pickRow(Window(window)));
        QTest::mouseClick(search, Qt::LeftButton);
        QVERIFY(checkBoxes({}));
        if (window == Clubs)
            QTRY_COMPARE(loaded->text(), QStringLiteral("Ann"));
        else
            QTRY_COMPARE(static_cast<frmCaptains*>(form.get())->txtcity->text(), QStringLiteral("Ottawa"));
    }
};

QTEST_MAIN(LockedSearchTest)
#include "lockedsearch_guitest.moc"
