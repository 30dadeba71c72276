/*
 * GUI tests of the Auto Save dialog, frmBrowseFolders, driven through a FormSession. Each case
 * opens a session, stores a pattern in record 1 and a folder in record 3 of Autonamedata, builds
 * the dialog and works its controls as a user would. It then checks the preview label, the folder
 * shown, the message boxes answered through script, and the records afterwards. record() reads a
 * record back as one string, "f1,f2,f3,f4,delim|path", so a whole record compares at once. The
 * drive cases mount a small disk in the test's own mount namespace and are skipped when that
 * namespace could not be entered.
 */
#include "AppSession.h"
#include "SmallDisk.h"
#include "core/ErrorReporters.h"
#include "core/mdlProgCode.h"
#include "official/AutoNameRules.h"
#include "official/AutoSaveDialog.h"
#include "official/AutoSaveMessages.h"
#include "official/frmBrowseFolders.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>
#include <QtTest>

using dialogs::Answer;

namespace {

// Chooses item index of a combo as a user does: opening it and picking the row.
void choose(QComboBox* combo, int index) {
    // Focus comes first, as it would with a user's pick. setCurrentIndex then emits the combo's
    // index-change signals, which the dialog reacts to.
    combo->setFocus();
    combo->setCurrentIndex(index);
}

// Picks item index in a combo's open list with the mouse, as a user does; false when the list
// never showed.
[[nodiscard]] bool pick(QComboBox* combo, int index) {
    // Opens the list and clicks only once the view is visible; qWaitFor gives up after its default
    // timeout and returns false. scrollTo brings the row into the viewport first, so the centre of
    // its visualRect lies on screen.
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    if (!QTest::qWaitFor([list] { return list->isVisible(); }))
        return false;
    const QModelIndex item = list->model()->index(index, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    return true;
}

// The drive list shows the system's mounted volumes. The test mounts drives of its own in a mount
// namespace of its own, which no other program sees. It is entered before main, while the test
// has no other thread: a thread keeps the namespace it was started in.
const bool OwnMounts = ownMountNamespace();

} // namespace

// Each private slot is a Qt Test case, and init and cleanup wrap every case in a fresh session.
// saves is a single temporary folder that all cases share as the stored save folder.
class AutoSaveTest : public QObject, FormSession {
    Q_OBJECT

private:
    // Lives as long as the test object and is removed with it.
    QTemporaryDir saves;

    db::Connection& master() { return mdlProgCode::MasterConn; }
    // values holds five comma-separated integers, for example "1,3,4,0,1", bound in order to
    // Field1 to Field4 and Delimiter. folder goes to record 3 as given, so each case chooses
    // whether it ends in "/".
    void storePattern(const char* values, const QString& folder) {
        master().execute(
            QString("UPDATE Autonamedata SET Field1 = ?, Field2 = ?, Field3 = ?, Field4 = ?, Delimiter = ? "
                    "WHERE RecNum = 1"),
            [&] {
                db::Params p;
                for (const QString& v : QString(values).split(u','))
                    p << v.toInt();
                return p;
            }());
        master().execute(QString("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"), {folder});
    }
    // moveFirst expects the record to exist. A record with a NULL SavePath reads with nothing
    // after the bar, for example "1,3,4,2,0|".
    QString record(int recNum) {
        db::Recordset rs =
            master().query(QString("SELECT Field1, Field2, Field3, Field4, Delimiter, SavePath FROM "
                                   "Autonamedata WHERE RecNum = ?"),
                           {recNum});
        rs.moveFirst();
        return QString("%1,%2,%3,%4,%5|%6")
            .arg(rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5));
    }

private slots:
    void init() {
        openSession();
        // Fails every case at once if the shared temporary folder could not be made.
        QVERIFY(saves.isValid());
    }
    void cleanup() { closeSession(); }

    void opensOnTheStoredPatternAndFolder() {
        // The stored folder ends in "/", and folderPath gives it back cleaned, without the slash.
        // Each field combo holds None and four field names, five items in all.
        storePattern("1,0,3,0,1", saves.path() + u'/');
        frmBrowseFolders dlg;
        QCOMPARE(dlg.windowTitle(), QString("Auto Save"));
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer] - None - [Class Division].xlsx"));
        QCOMPARE(dlg.folderPath(), QDir::cleanPath(saves.path()));
        QVERIFY(dlg.File1->isHidden());
        QCOMPARE(dlg.cboFN[0]->count(), 5);
        QCOMPARE(dlg.cboFN[0]->itemText(1), QString("[Event Numer]"));
        QCOMPARE(dlg.cboDelim->itemText(1), QString(" - "));
        // Every field to "None": the preview empties and the later fields close.
        choose(dlg.cboFN[0], 0);
        QCOMPARE(dlg.lblFileName->text(), QString());
        for (int k = 1; k < 4; ++k) {
            QCOMPARE(dlg.cboFN[k]->currentIndex(), 0);
            QVERIFY(!dlg.cboFN[k]->isEnabled());
        }
        // An empty list means no message box was shown.
        QVERIFY(checkBoxes({}));
    }

    // Opened, and opened again, on a folder deep under one with many folders, the dialog shows
    // that folder in view, every folder above it open, and keeps it there while the folder list
    // reads, inserts and sorts the folders above it, until the user scrolls the list.
    void reopenedShowsTheStoredFolderInView() {
        // Sixty folders a00 to a59 sit beside zz at the root, and thirty b folders sit beside the
        // deep folder. That makes the counts inView waits for: 61 rows under the root and 31
        // beside the chosen folder.
        QTemporaryDir many;
        QDir root(many.path());
        for (int i = 0; i < 60; ++i)
            QVERIFY(root.mkpath(QStringLiteral("a%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString deep = root.filePath(
            QStringLiteral("zz/day one/a/b/c/d/e/f/time sheets of the spring fling tournament"));
        QVERIFY(root.mkpath(deep));
        for (int i = 0; i < 30; ++i)
            QVERIFY(
                root.mkpath(QStringLiteral("zz/day one/a/b/c/d/e/f/b%1").arg(i, 2, 10, QLatin1Char('0'))));
        storePattern("1,3,4,0,1", deep + u'/');
        for (int opening = 1; opening <= 2; ++opening) {
            frmBrowseFolders dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(dlg.folderPath(), QDir::cleanPath(deep));
            const auto inView = [&] {
                const QModelIndex index = dlg.Dir1->currentIndex();
                QModelIndex zz = index;
                // Eight steps up from the deep folder pass f, e, d, c, b, a and "day one" and
                // reach zz, whose parent is the root.
                for (int up = 0; up < 8; ++up)
                    zz = zz.parent();
                // Counts below these mean the folder model has not yet read those folders.
                if (!index.isValid() || index.model()->rowCount(index.parent()) < 31 ||
                    zz.model()->rowCount(zz.parent()) < 61)
                    return false; // the list has not read the folders yet
                for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
                    if (!dlg.Dir1->isExpanded(p))
                        return false;
                // The name whole, not cut short, inside the view.
                const QRect name = dlg.Dir1->visualRect(index);
                return dlg.Dir1->viewport()->rect().contains(name) &&
                       name.width() >= dlg.Dir1->fontMetrics().horizontalAdvance(index.data().toString());
            };
            // Waits up to 10 s for the list to read, open and scroll to the folder.
            QTRY_VERIFY_WITH_TIMEOUT(inView(), 10000);
            // It stays there while the list goes on reading and sorting.
            QElapsedTimer held;
            held.start();
            // Polls every 20 ms for 4 s, and a failure names the opening and the time it was lost.
            while (held.elapsed() < 4000) {
                QTest::qWait(20);
                QVERIFY2(inView(), qPrintable(QStringLiteral("opening %1: out of view after %2 ms")
                                                  .arg(opening)
                                                  .arg(held.elapsed())));
            }
            // Only the second opening goes on to test a user's scroll.
            if (opening == 1)
                continue;
            // Once the user scrolls the list, it stays where they put it, however the folders
            // change above the chosen one.
            QScrollBar* bar = dlg.Dir1->verticalScrollBar();
            const int before = bar->value();
            QVERIFY(before > 0);
            // A click near the top of the bar, below the height of its up arrow, moves the list
            // upward. The next check confirms the value fell.
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->width() + 2));
            const int scrolled = bar->value();
            QVERIFY(scrolled < before);
            // Adds a00 to a19 beside the chosen folder, where they sort above it. The count there
            // goes from 31 to 51, and the next line waits for that.
            for (int i = 0; i < 20; ++i)
                QVERIFY(root.mkpath(
                    QStringLiteral("zz/day one/a/b/c/d/e/f/a%1").arg(i, 2, 10, QLatin1Char('0'))));
            QTRY_COMPARE_WITH_TIMEOUT(
                dlg.Dir1->currentIndex().model()->rowCount(dlg.Dir1->currentIndex().parent()), 51, 10000);
            // For about a second the scroll position must stay where the click left it.
            for (int i = 0; i < 50; ++i) {
                QTest::qWait(20);
                QCOMPARE(bar->value(), scrolled);
            }
            QCOMPARE(dlg.folderPath(), QDir::cleanPath(deep));
        }
    }

    // With no stored folder, the dialog opens at Documents if that folder exists, else at home.
    // The preview shows the built-in pattern with " - " between the items.
    void emptyFolderOpensAtDocuments() {
        frmBrowseFolders dlg; // the shipped table has no folder
        const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(dlg.folderPath(), QDir::cleanPath(QFileInfo(docs).isDir() ? docs : QDir::homePath()));
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer] - [Class Division] - [Sheet Type].xlsx"));
        QVERIFY(checkBoxes({}));
    }

    // A Field1 of 0 makes the dialog show the default pattern, even though Field2 and the
    // delimiter are set.
    void fieldOneNoneOpensOnTheDefault() {
        storePattern("0,2,0,0,2", saves.path());
        frmBrowseFolders dlg;
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer] - [Class Division] - [Sheet Type].xlsx"));
    }

    // Setting field 2 to None resets and disables fields 3 and 4. Picking Sheet Type, index 4,
    // enables only field 3 again. Delimiter index 2 is "_". Default changes only the controls, as
    // record 1 shows.
    void cascadeClosesTheLaterFields() {
        storePattern("1,3,4,2,0", saves.path());
        frmBrowseFolders dlg;
        QCOMPARE(dlg.lblFileName->text(),
                 QString("[Event Numer] [Class Division] [Sheet Type] [Event Name].xlsx"));
        choose(dlg.cboFN[1], 0);
        QCOMPARE(dlg.cboFN[2]->currentIndex(), 0);
        QCOMPARE(dlg.cboFN[3]->currentIndex(), 0);
        QVERIFY(!dlg.cboFN[2]->isEnabled());
        QVERIFY(!dlg.cboFN[3]->isEnabled());
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer].xlsx"));
        choose(dlg.cboFN[1], 4);
        QVERIFY(dlg.cboFN[2]->isEnabled());
        QVERIFY(!dlg.cboFN[3]->isEnabled());
        choose(dlg.cboDelim, 2);
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer]_[Sheet Type].xlsx"));
        QTest::mouseClick(dlg.cmdDefault, Qt::LeftButton);
        QCOMPARE(dlg.lblFileName->text(), QString("[Event Numer] - [Class Division] - [Sheet Type].xlsx"));
        QCOMPARE(record(1), QString("1,3,4,2,0|")); // Default saves nothing
    }

    // OK writes {1,4,0,0} with delimiter 2 to record 1, and the cleaned folder with a trailing "/"
    // to record 3.
    void okStoresThePatternAndTheFolder() {
        storePattern("1,3,4,0,1", saves.path());
        frmBrowseFolders dlg;
        choose(dlg.cboFN[1], 4);
        choose(dlg.cboFN[2], 0);
        choose(dlg.cboDelim, 2);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(record(1), QString("1,4,0,0,2|"));
        QCOMPARE(record(3).section(u'|', 1), QDir::cleanPath(saves.path()) + u'/');
        QVERIFY(checkBoxes({}));
    }

    // OK with field 1 at None shows a warning, answered Ok, and stores the built-in pattern
    // 1,3,4,0,1.
    void okWithFieldOneNoneWarnsAndStoresTheDefault() {
        storePattern("2,4,0,0,2", saves.path());
        frmBrowseFolders dlg;
        choose(dlg.cboFN[0], 0);
        script->answer(Answer::Ok);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(checkBoxes({QString("File name not built.  The default file name will be used.")}));
        QCOMPARE(script->shown().first().icon, dialogs::Icon::Warning);
        QCOMPARE(record(1), QString("1,3,4,0,1|"));
        QCOMPARE(record(3).section(u'|', 1), QDir::cleanPath(saves.path()) + u'/');
    }

    // json('{') fails inside the update of record 3. Its report is answered No, the dialog ends
    // Rejected, and record 1 still holds the stored pattern.
    void failedSaveKeepsRecordOneAndTheDialogOpen() {
        storePattern("2,4,0,0,2", saves.path());
        // A write failing as a mistake of the program's own would (a rule of another program
        // refusing it is told as a master not the program's, and the program runs on).
        master().execute(QString("CREATE TRIGGER no_folder BEFORE UPDATE ON Autonamedata WHEN NEW.RecNum = 3 "
                                 "BEGIN SELECT json('{'); END"));
        frmBrowseFolders dlg;
        choose(dlg.cboFN[1], 1);
        script->answer(Answer::No);
        QTest::mouseClick(dlg.cmdOK, Qt::LeftButton);
        QVERIFY(checkBoxes({errlog::question(errlog::Kind::Minor, errlog::problemReportAddress())}));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(record(1), QString("2,4,0,0,2|"));
    }

    // showAutoSave runs the dialog through answerDialog. The handler changes field 1 and then
    // presses Command1, so record 3 keeps the folder exactly as stored, without a trailing slash.
    void cancelStoresNothing() {
        storePattern("2,4,0,0,2", saves.path());
        script->answerDialog([&](QDialog& shown) {
            auto& dlg = dynamic_cast<frmBrowseFolders&>(shown);
            choose(dlg.cboFN[0], 1);
            QTest::mouseClick(dlg.Command1, Qt::LeftButton);
        });
        official::showAutoSave(nullptr);
        QCOMPARE(script->shown().first().text, QString("frmBrowseFolders"));
        QCOMPARE(record(1), QString("2,4,0,0,2|"));
        QCOMPARE(record(3).section(u'|', 1), saves.path());
    }

    // answer is the text typed into the input box, cancel makes the box return nothing, and box is
    // the message expected, empty for none.
    void newFolder_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("box");
        QTest::newRow("cancel") << QString() << true << QString();
        QTest::newRow("empty") << QString() << false << QString();
        QTest::newRow("slash") << QString("/") << false << QString("Invalid folder name");
        QTest::newRow("path") << QString("a/b") << false << QString("Invalid folder name");
        QTest::newRow("dot") << QString(".") << false << QString("Invalid folder name");
        QTest::newRow("dotdot") << QString("..") << false << QString("Invalid folder name");
        QTest::newRow("nul") << (QString("a") + QChar(0)) << false << QString("Invalid folder name");
        QTest::newRow("existing") << QString("Taken") << false << QString("Invalid folder name");
        QTest::newRow("new") << QString("Day 1") << false << QString();
    }
    void newFolder() {
        QFETCH(QString, answer);
        QFETCH(bool, cancel);
        QFETCH(QString, box);
        // Taken is made first so that the "existing" row fails. Only "Day 1" adds a second folder
        // and moves the list into it; every other row leaves one folder and the list on saves.
        QDir(saves.path()).mkdir(QString("Taken"));
        storePattern("1,3,4,0,1", saves.path());
        frmBrowseFolders dlg;
        script->answerInput(cancel ? std::nullopt : std::optional<QString>(answer));
        if (!box.isEmpty())
            script->answer(Answer::Ok);
        QTest::mouseClick(dlg.cmdNewFold, Qt::LeftButton);
        QCOMPARE(script->shown().first().kind, dialogs::Shown::Kind::Input);
        QCOMPARE(script->shown().first().text, QString("Enter the folder name"));
        QCOMPARE(script->shown().first().caption, QString("Heatsmith"));
        QVERIFY(checkBoxes(box.isEmpty() ? QStringList{} : QStringList{box}));
        const QString expected =
            answer == QString("Day 1") ? QDir(saves.path()).filePath(answer) : saves.path();
        QCOMPARE(dlg.folderPath(), QDir::cleanPath(expected));
        QCOMPARE(QDir(saves.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
                 answer == QString("Day 1") ? 2 : 1);
    }

    // Choosing another drive moves the folder list to its root. A drive no longer there (taken
    // away since the dialog opened: its folder left behind, or gone too) is told "Drive not
    // ready", and the drive list goes back to the drive of the folder the list shows.
    void choosingADrive_data() {
        QTest::addColumn<QString>("taken");
        QTest::newRow("a drive that is there") << QString();
        QTest::newRow("taken away, its folder left") << QString("folder left");
        QTest::newRow("taken away, its folder gone") << QString("folder gone");
    }
    void choosingADrive() {
        QFETCH(QString, taken);
        // The drive is mounted in this test's own namespace, so the case cannot run where that
        // namespace was not entered.
        if (!OwnMounts)
            QSKIP("this test may not mount drives of its own");
        QTemporaryDir place;
        // The disk mounts under place, and the dialog lists it among the volumes when it is built.
        SmallDisk usb(place.filePath("usb"), 64);
        QVERIFY(usb.mounted());
        storePattern("1,3,4,0,1", saves.path());
        frmBrowseFolders dlg;
        dlg.show();
        const int start = dlg.drv1->currentIndex();
        // Each drive item carries its volume's root path as data, and the list starts on the
        // volume that holds saves.
        QCOMPARE(dlg.drv1->itemData(start).toString(), QStorageInfo(saves.path()).rootPath());
        const int drive = dlg.drv1->findData(usb.path());
        QVERIFY2(drive >= 0, qPrintable(usb.path()));
        QVERIFY(drive != start);
        // The drive is taken away after the dialog has listed it, so the list still offers it.
        // "folder gone" also removes the mount point.
        if (!taken.isEmpty()) {
            usb.unmount();
            if (taken == QString("folder gone"))
                QVERIFY(QDir().rmdir(usb.path()));
            script->answer(Answer::Ok);
        }

        QVERIFY(pick(dlg.drv1, drive));

        if (taken.isEmpty()) {
            QVERIFY(checkBoxes({}));
            QCOMPARE(dlg.folderPath(), usb.path());
            QCOMPARE(dlg.drv1->currentIndex(), drive);
        } else {
            // A critical "Drive not ready" box is shown, and both the folder list and the drive
            // list stay where they were.
            QVERIFY(checkBoxes({QString(official::msg::DriveNotReady)}));
            QCOMPARE(script->shown().first().icon, dialogs::Icon::Critical);
            QCOMPARE(dlg.folderPath(), QDir::cleanPath(saves.path()));
            QCOMPARE(dlg.drv1->currentIndex(), start);
        }
    }

    // The file list starts hidden. The button shows it, and the splitter between the two lists
    // stops each at its minimum width when pushed to either end.
    void showAndHideFiles() {
        storePattern("1,3,4,0,1", saves.path());
        frmBrowseFolders dlg;
        dlg.show();
        QCOMPARE(dlg.cmdShowFiles->toolTip(), QString("Click to show the files in the selected folder."));
        QTest::mouseClick(dlg.cmdShowFiles, Qt::LeftButton);
        QVERIFY(dlg.File1->isVisible());
        QCOMPARE(dlg.cmdShowFiles->text(), QString("Hide Files"));
        QCOMPARE(dlg.cmdShowFiles->toolTip(), QString("Click to hide the files box."));
        QCOMPARE(dlg.splitter->handle(1)->toolTip(),
                 QString("Click and drag to change the size of the folder and file boxes."));
        // Pushed as far as it goes, the splitter stops at the snap limits.
        dlg.splitter->setSizes({0, 10000});
        QCOMPARE(dlg.Dir1->width(), dlg.Dir1->minimumWidth());
        dlg.splitter->setSizes({10000, 0});
        QCOMPARE(dlg.File1->width(), dlg.File1->minimumWidth());
        QTest::mouseClick(dlg.cmdShowFiles, Qt::LeftButton);
        QVERIFY(!dlg.File1->isVisible());
        QCOMPARE(dlg.cmdShowFiles->text(), QString("Show Files"));
    }

    // Each tooltip is compared character for character with the text the program sets.
    void tooltipsAreTheProgramsOwn() {
        frmBrowseFolders dlg;
        QCOMPARE(dlg.cmdNewFold->toolTip(),
                 QString("Click to create a new folder inside the selected folder."));
        QCOMPARE(dlg.cboFN[0]->toolTip(),
                 QString("Click to pick the first field name from the drop down list."));
        QCOMPARE(dlg.cboFN[3]->toolTip(),
                 QString("Click to pick the fourth field name from the drop down list."));
        QCOMPARE(dlg.cboDelim->toolTip(), QString("Click to pick a delimitor to place between the fields."));
        QCOMPARE(dlg.cmdDefault->toolTip(),
                 QString("Click to change the name settings back to the default."));
        QCOMPARE(
            dlg.lblFileName->toolTip(),
            QString(
                "This is how each file name will look.  Each field name including the square brackets will "
                "be replaced will the real value from the database when the file is created."));
        QCOMPARE(dlg.cmdOK->toolTip(), QString("Click the save these settings and close this form."));
        QCOMPARE(dlg.Command1->toolTip(), QString("Click to discard these setttings and close this form."));
    }
};

// QTEST_MAIN builds the application and runs every private slot as a case, with init before and
// cleanup after each.
QTEST_MAIN(AutoSaveTest)
#include "autosave_guitest.moc"
