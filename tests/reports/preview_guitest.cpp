#include "OffscreenScreen.h"
#include "SaveCases.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/report/ReportWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using report::ReportWindow;

namespace {

const QString Name = QStringLiteral("drPreviewTest");

report::DisplayList threePages() {
    report::DisplayList list;
    list.caption = QStringLiteral("Racing Schedule");
    list.pages.resize(3);
    return list;
}

} // namespace

// The report preview on a laptop's screen of 1366 x 768: it opens with its frame and every
// page control inside the screen's free area, and Escape closes it. The run has that screen on
// the offscreen platform, and under openbox on a display of that size.
class PreviewTest : public QObject {
    Q_OBJECT

    // Every part of the window that must show lies inside the screen's free area.
    static QString outside(ReportWindow* w) {
        const QRect area = w->screen()->availableGeometry();
        if (!area.contains(w->frameGeometry()))
            return QStringLiteral("frame %1,%2 %3x%4 outside %5,%6 %7x%8")
                .arg(w->frameGeometry().x())
                .arg(w->frameGeometry().y())
                .arg(w->frameGeometry().width())
                .arg(w->frameGeometry().height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height());
        for (QWidget* control :
             std::initializer_list<QWidget*>{w->cmdFirst, w->cmdPrev, w->lblPage, w->cmdNext, w->cmdLast,
                                             w->cboZoom, w->cmdPrint, w->cmdExport}) {
            const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
            if (!control->isVisible() || !area.contains(global))
                return control->objectName() + QStringLiteral(" does not show");
        }
        return QString();
    }

private slots:
    void cleanup() { ReportWindow::closeAll(); }

    void opensInsideALaptopScreen() {
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
        ReportWindow* w = ReportWindow::show(Name, threePages(), {});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QTRY_VERIFY2(outside(w).isEmpty(), qPrintable(outside(w)));
        // And it stays so once the window manager has placed it.
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            QVERIFY2(outside(w).isEmpty(), qPrintable(outside(w)));
        }
        QCOMPARE(w->lblPage->text(), QStringLiteral("Page 1 of 3"));
    }

    // PageDown shows the next page from its top, whatever part of the page before was in view;
    // PageUp likewise the page before.
    void pageDownShowsThePageFromItsTop() {
        ReportWindow* w = ReportWindow::show(Name, threePages(), {});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("scrollPage"));
        QScrollBar* bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0); // a Letter page at 100 % is taller than the view
        const struct {
            Qt::Key key;
            int page;
        } presses[] = {{Qt::Key_PageDown, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1}};
        for (const auto& press : presses) {
            // Read down to the foot of the page.
            bar->setValue(bar->maximum());
            QTest::keyClick(w->cmdNext->isEnabled() ? static_cast<QWidget*>(w->cmdNext) : w->cmdPrev,
                            press.key);
            QTest::qWait(50);
            QCOMPARE(w->page(), press.page);
            QCOMPARE(w->lblPage->text(), QStringLiteral("Page %1 of 3").arg(press.page + 1));
            QCOMPARE(bar->value(), bar->minimum());
            const QPoint top =
                w->findChild<QWidget*>(QStringLiteral("pageView"))->mapTo(scroll->viewport(), QPoint(0, 0));
            QVERIFY(top.y() >= 0);
        }
    }

    // A name typed without ".pdf" is saved with it, as the time sheets' Save As adds ".xlsx"; a name
    // that has it, in any case, is kept as typed.
    void exportAddsTheExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("none") << "schedule1"
                              << "schedule1.pdf";
        QTest::newRow("upper case") << "x.PDF"
                                    << "x.PDF";
        QTest::newRow("another dot") << "day.2"
                                     << "day.2.pdf";
    }
    void exportAddsTheExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        ReportWindow* w = ReportWindow::show(Name, threePages(), {});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        dialogs::ScriptedDialogs script;
        script.answerFile(out.filePath(typed));
        w->cmdExport->click();
        QVERIFY(script.unexpected().isEmpty());
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().request.fileName, QStringLiteral("Racing Schedule.pdf"));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{saved});
        QFile pdf(out.filePath(saved));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // The export asks before it replaces the PDF it writes, the name offered or typed with or
    // without its extension; No writes nothing.
    void exportAsksAboutTheFileItWrites() {
        QTemporaryDir out;
        QVERIFY(out.isValid());
        ReportWindow* w = ReportWindow::show(Name, threePages(), {});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        dialogs::ScriptedDialogs script;
        fixtures::SaveSite site;
        site.folder = out.path();
        site.extension = QStringLiteral(".pdf");
        site.offered = QStringLiteral("Racing Schedule.pdf");
        site.title = QStringLiteral("Export to PDF");
        site.save = [w] { w->cmdExport->click(); };
        const QStringList faults = fixtures::everySaveCaseFaults(script, site);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void escapeClosesIt() {
        QPointer<ReportWindow> w = ReportWindow::show(Name, threePages(), {});
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        w->cmdNext->setFocus();
        QTest::keyClick(w->cmdNext, Qt::Key_Escape);
        QTRY_VERIFY(!w);
        QVERIFY(!ReportWindow::find(Name));
    }
};

int main(int argc, char** argv) {
    // A laptop's screen, unless the run names its own platform (openbox's display is that size).
    fixtures::useOffscreenScreen("screen1366x768.json");
    QApplication app(argc, argv);
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_guitest.moc"
