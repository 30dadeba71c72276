#include "PickRecords.h"
#include "core/mdlProgCode.h"
#include "platform/widgets/FlexGrid.h"
#include "records/PickLists.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>

using records::PickKind;
using records::PickListDialog;

namespace {

QWidget* named(QWidget* parent, const char* name) {
    return parent->findChild<QWidget*>(QString::fromLatin1(name));
}

} // namespace

// Each pick list's grid is one stop of the dialog's tab order: Tab and Shift+Tab go on to the
// buttons the tab order names, the arrows move the selection, and nothing scrolls sideways.
class PickListKeysTest : public QObject {
    Q_OBJECT

private slots:
    void init() { mdlProgCode::resetState(); }

    void tabLeavesTheListForItsNeighbours_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("next");     // Tab from the list
        QTest::addColumn<QString>("previous"); // Shift+Tab from the list
        // The tab orders: captains and dogs Select, Close, list; clubs list, Close, Select;
        // teams Close, Select, list.
        QTest::newRow("captains") << int(PickKind::Captains) << "cmdSelect"
                                  << "cmdClose";
        QTest::newRow("clubs") << int(PickKind::Clubs) << "cmdClose"
                               << "cmdSelect";
        QTest::newRow("dogs") << int(PickKind::Dogs) << "cmdSelect"
                              << "cmdClose";
        QTest::newRow("teams") << int(PickKind::Teams) << "cmdClose"
                               << "cmdSelect";
    }

    void tabLeavesTheListForItsNeighbours() {
        QFETCH(int, kind);
        QFETCH(QString, next);
        QFETCH(QString, previous);
        db::Recordset rs = fixtures::pickRecords(PickKind(kind), 20);
        PickListDialog dlg(PickKind(kind), rs);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        FlexGrid* list = dlg.flgSearch();
        QScrollBar* sideways = list->horizontalScrollBar();
        const auto intoList = [&] {
            list->setFocus();
            QTRY_VERIFY(list->hasFocus());
        };

        intoList();
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(dlg.grid().RowSel(), 2);
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(dlg.grid().RowSel(), 1);
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(list, Qt::Key_Right);
        QCOMPARE(dlg.grid().RowSel(), 1);
        QCOMPARE(sideways->value(), 0);

        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), named(&dlg, qPrintable(next)));
        intoList();
        QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), named(&dlg, qPrintable(previous)));
        // Round the whole order and back into the list.
        for (int i = 0; i < 2; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(dlg.grid().RowSel(), 1);
        QCOMPARE(sideways->value(), 0);
    }
};

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PickListKeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picklistkeys_guitest.moc"
