/*
 * Drives the help window on the compiled help file in a test program folder, both through
 * htmlhelp::HtmlHelpA and through the HTMLHelp object. Each test opens a window or popup, finds
 * its controls by object name and acts on them with QTest. It then checks the topic shown, where
 * the window sits on the screen, or the messages recorded by ScriptedDialogs. init gives each test
 * a fresh folder and script. cleanup closes every help window, runs the pending deletions, and
 * fails the test if the script reports anything unexpected.
 */
#include "OffscreenScreen.h"
#include "TestProgramFolder.h"
#include "help/HTMLHelp.h"
#include "help/HelpMessages.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/htmlhelp/HelpWindow.h"
#include "platform/htmlhelp/HtmlHelp.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <memory>

using htmlhelp::HelpWindow;

// The help window on the help file the build compiled, driven through its own controls and
// through the viewer's entry point.
class HelpWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestProgramFolder> folder;
    // Dialogs in these tests go through this script: answers are queued with answer() before a
    // dialog comes up, and messages() and shown() give what was displayed.
    std::unique_ptr<dialogs::ScriptedDialogs> script;

    QString helpFile() const { return folder->file(QStringLiteral("HXHELP.chm")); }

    // Null when the handle no longer names a window or names one that is not a HelpWindow, since
    // qobject_cast gives null for a null pointer and for a wrong type alike.
    static HelpWindow* window(qintptr handle) {
        return qobject_cast<HelpWindow*>(htmlhelp::windowOf(handle));
    }

    // Searches the whole tree, children included, for an exact text match and gives the first
    // match, or null.
    static QTreeWidgetItem* itemNamed(QTreeWidget* tree, const QString& name) {
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }

    // What of the window lies outside its screen's free area, or an empty string when nothing.
    static QString outside(QWidget* w) {
        // The outer frame, title bar included, is what must fit in the free area.
        const QRect area = fixtures::availableArea(w);
        const QRect frame = w->frameGeometry();
        if (area.contains(frame))
            return QString();
        return QStringLiteral("frame %1 outside %2").arg(fixtures::rectText(frame), fixtures::rectText(area));
    }

private slots:
    void init() {
        folder = std::make_unique<TestProgramFolder>(TestProgramFolder::Database::None);
        // Every test reads HXHELP.chm from this folder, so a missing build output fails here at
        // set-up.
        QVERIFY(QFile::exists(helpFile()));
        script = std::make_unique<dialogs::ScriptedDialogs>();
        htmlhelp::setViewer(nullptr);
    }

    void cleanup() {
        htmlhelp::closeAll();
        // closeAll can leave windows waiting for deletion; sending the posted DeferredDelete
        // events destroys them now, before the script and folder go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The list is taken before the script and folder are reset and checked last, because a
        // failing QVERIFY returns at once and would skip the teardown.
        const QStringList unexpected = script->unexpected();
        script.reset();
        folder.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(QLatin1Char('\n'))));
    }

    void contentsTreeOpensTopics() {
        // HH_DISPLAY_TOC opens the window on the Contents tab, index 0, showing the default topic.
        const qintptr handle = htmlhelp::HtmlHelpA(0, helpFile(), htmlhelp::HH_DISPLAY_TOC, QString());
        HelpWindow* w = window(handle);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->currentTopic(), QStringLiteral("/welcome.htm"));
        auto* tabs = w->findChild<QTabWidget*>(QStringLiteral("tabs"));
        QCOMPARE(tabs->currentIndex(), 0);
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("contents"));
        QStringList top;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            top << tree->topLevelItem(i)->text(0);
        QCOMPARE(top, QStringList({"Welcome to Heatsmith", "Using the Forms", "Other Windows"}));
        // The nine window topics sit under the second heading, "Using the Forms".
        QCOMPARE(tree->topLevelItem(1)->childCount(), 9);

        QTreeWidgetItem* dogs = itemNamed(tree, QStringLiteral("Dog Information"));
        QVERIFY(dogs);
        // Scrolling first makes visualItemRect give a rectangle inside the viewport, where the
        // click can land.
        tree->scrollToItem(dogs);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(dogs).center());
        QCOMPARE(w->currentTopic(), QStringLiteral("/topics/DogForm.htm"));
        auto* topic = w->findChild<QTextBrowser*>(QStringLiteral("topic"));
        QVERIFY(topic->toPlainText().contains(QStringLiteral("six-digit CRN")));
        QCOMPARE(topic->documentTitle(), QStringLiteral("Dog Information"));

        // A link inside a page opens its page, relative to the page it is on.
        w->showTopic(QStringLiteral("topics\\GettingStarted.htm"));
        // After a page is shown the tree's current item follows it: for GettingStarted.htm it is
        // the "Using the Forms" heading.
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Using the Forms"));
        // The link names no folder, so it resolves against /topics/, the folder of the page on
        // show.
        emit topic->anchorClicked(QUrl(QStringLiteral("ClubForm.htm")));
        QCOMPARE(w->currentTopic(), QStringLiteral("/topics/ClubForm.htm"));
    }

    void indexEntryOpensItsTopic() {
        // HH_DISPLAY_INDEX selects the Index tab, index 1.
        const qintptr handle = htmlhelp::HtmlHelpA(0, helpFile(), htmlhelp::HH_DISPLAY_INDEX, QString());
        HelpWindow* w = window(handle);
        QVERIFY(w);
        QCOMPARE(w->findChild<QTabWidget*>(QStringLiteral("tabs"))->currentIndex(), 1);
        auto* word = w->findChild<QLineEdit*>(QStringLiteral("indexWord"));
        // Typing part of a word moves the list to the matching entry, so "renum" lands on
        // "Renumber"; Return then opens that entry's page.
        QTest::keyClicks(word, QStringLiteral("renum"));
        QCOMPARE(w->findChild<QListWidget*>(QStringLiteral("index"))->currentItem()->text(),
                 QStringLiteral("Renumber"));
        QTest::keyClick(word, Qt::Key_Return);
        QCOMPARE(w->currentTopic(), QStringLiteral("/topics/RSForm.htm"));
    }

    void searchFindsPagesHoldingEveryWord() {
        // HH_DISPLAY_SEARCH selects the Search tab, index 2.
        const qintptr handle = htmlhelp::HtmlHelpA(0, helpFile(), htmlhelp::HH_DISPLAY_SEARCH, QString());
        HelpWindow* w = window(handle);
        QVERIFY(w);
        QCOMPARE(w->findChild<QTabWidget*>(QStringLiteral("tabs"))->currentIndex(), 2);
        auto* words = w->findChild<QLineEdit*>(QStringLiteral("searchWords"));
        auto* results = w->findChild<QListWidget*>(QStringLiteral("searchResults"));
        // The capitalised "Seeding" must still match, and only the Reports page holds both words.
        QTest::keyClicks(words, QStringLiteral("Seeding list"));
        w->findChild<QPushButton*>(QStringLiteral("searchButton"))->click();
        QStringList titles;
        for (int i = 0; i < results->count(); ++i)
            titles << results->item(i)->text();
        QCOMPARE(titles, QStringList{"Reports"});
        emit results->itemActivated(results->item(0));
        QCOMPARE(w->currentTopic(), QStringLiteral("/topics/ReportsForm.htm"));

        words->clear();
        // Return runs the search as the button does. "zebra" is on no page, so pages holding only
        // "seeding" are left out and the list ends empty.
        QTest::keyClicks(words, QStringLiteral("seeding zebra"));
        QTest::keyClick(words, Qt::Key_Return);
        QCOMPARE(results->count(), 0);
    }

    // The help window opens within its screen's free area, frame and all, and stays so once the
    // window manager has placed it: at its usual size where that fits, else maximised. The run
    // has a screen of 800 x 600; its other runs other screens and scales.
    void opensWithinTheScreen() {
        HTMLHelp help;
        help.CHMFile = helpFile();
        help.HHTopicURL = QStringLiteral("topics\\RSForm.htm");
        help.HHDisplayTopicURL(0);
        HelpWindow* w = window(help.HHWndHandle());
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // QTRY waits for the window manager to place the window. The ten checks 100 ms apart then
        // catch a later move out of the area within about a second.
        QTRY_VERIFY2(outside(w).isEmpty(), qPrintable(outside(w)));
        for (int i = 0; i < 10; ++i) {
            QTest::qWait(100);
            QVERIFY2(outside(w).isEmpty(), qPrintable(outside(w)));
        }
        const QRect area = fixtures::availableArea(w);
        // The screen counts as roomy only when its free area beats 900 x 640 by 32 in width and 64
        // in height. On the usual 800 x 600 screen roomy is false, so the window must be maximised
        // and its size is not checked.
        const bool roomy = area.width() >= 900 + 32 && area.height() >= 640 + 64;
        QCOMPARE(w->isMaximized(), !roomy);
        if (roomy)
            QCOMPARE(w->size(), QSize(900, 640));
        // The topic wraps within the width that shows.
        auto* topic = w->findChild<QTextBrowser*>(QStringLiteral("topic"));
        // The viewport's rectangle in screen coordinates, so that it can be compared with the free
        // area.
        const QRect shown(topic->viewport()->mapToGlobal(QPoint(0, 0)), topic->viewport()->size());
        QVERIFY(area.contains(shown));
        // The document's text width must not pass the viewport's width, so lines wrap at what is
        // visible.
        QVERIFY(topic->document()->textWidth() <= topic->viewport()->width());
    }

    // One window per file: every command reaches the same window, and the handle tells when it
    // has gone.
    void oneWindowPerFileAndStaleHandles() {
        HTMLHelp help;
        help.CHMFile = helpFile();
        // Contents, then a topic, on the same object: the second command must reach the window the
        // first one opened.
        help.HHDisplayContents(0);
        help.HHTopicURL = QStringLiteral("topics\\TournyForm.htm");
        help.HHDisplayTopicURL(0);
        const qintptr handle = help.HHWndHandle();
        QVERIFY(htmlhelp::isWindow(handle));
        QCOMPARE(window(handle)->currentTopic(), QStringLiteral("/topics/TournyForm.htm"));
        const QWidgetList tops = QApplication::topLevelWidgets();
        // Exactly one visible HelpWindow among the top-level widgets.
        QCOMPARE(std::count_if(tops.begin(), tops.end(),
                               [](QWidget* w) { return qobject_cast<HelpWindow*>(w) && w->isVisible(); }),
                 1);

        help.HHKeyword = QStringLiteral("divisions");
        help.HHDisplayKeyword(0);
        // The same handle comes back, so the keyword command reused the window.
        QCOMPARE(help.HHWndHandle(), handle);
        QCOMPARE(window(handle)->currentTopic(), QStringLiteral("/topics/DivForm.htm"));

        // A keyword not in the index: the default address is shown.
        help.HHKeyword = QStringLiteral("no such word");
        // HHDefaultURL is shown because the keyword is not found in the index.
        help.HHDefaultURL = QStringLiteral("topics\\Import.htm");
        help.HHDisplayKeyword(0);
        QCOMPARE(window(handle)->currentTopic(), QStringLiteral("/topics/Import.htm"));

        help.HHClose();
        // The window is deleted through the event loop; sending DeferredDelete now makes the
        // handle stale at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!htmlhelp::isWindow(handle));
        // The answer is queued before HHWndHandle, which on the stale handle shows the
        // WindowClosed message and returns 0.
        script->answer(dialogs::Answer::Ok);
        QCOMPARE(help.HHWndHandle(), qintptr(0));
        QCOMPARE(script->messages(), QStringList{QString(help::msg::WindowClosed)});
        script->clear();

        // Closing the window by hand leaves a stale handle too.
        help.HHDisplayIndex(0);
        const qintptr again = help.HHWndHandle();
        // The new window's handle differs from the gone one, so the stale handle cannot be taken
        // for it.
        QVERIFY(again != handle);
        window(again)->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!htmlhelp::isWindow(again));
    }

    void unreadableFileWarnsOnceNamingIt() {
        folder->writeFile(QStringLiteral("Broken.chm"), "not a compiled help file at all");
        const QString broken = folder->file(QStringLiteral("Broken.chm"));
        // Only one answer is queued, because the two back-to-back requests must raise a single
        // warning.
        script->answer(dialogs::Answer::Ok);
        HTMLHelp help;
        help.CHMFile = broken;
        help.HHDisplayContents(0);
        help.HHDisplayContents(0); // the same request asks twice
        // The message is the head text, the full path, then the tail text.
        QCOMPARE(script->messages(),
                 QStringList{QString(htmlhelp::UnreadableHead) + broken + htmlhelp::UnreadableTail});
        QCOMPARE(script->shown()[0].caption, QString(htmlhelp::ViewerCaption));
        QCOMPARE(script->shown()[0].icon, dialogs::Icon::Warning);
        script->answer(dialogs::Answer::Ok);
        script->answer(dialogs::Answer::Ok);
        // The return value is not used; only the NoWindowHandle message the call raises is
        // checked.
        help.HHWndHandle(); // nothing opened
        QCOMPARE(script->messages().last(), QString(help::msg::NoWindowHandle));
        script->clear();
        // Letting the event loop turn once makes the next request count as new, so it is warned
        // again.
        QTest::qWait(1);
        // A later request is told again.
        help.HHDisplayContents(0);
        QCOMPARE(script->messages().size(), 1);
        script->clear();
    }

    // A help file cut in half opens no empty window: the same warning names it.
    void truncatedFileWarnsInsteadOfAnEmptyWindow() {
        QFile whole(helpFile());
        QVERIFY(whole.open(QIODevice::ReadOnly));
        const QByteArray bytes = whole.readAll();
        // Half of the built file, which ChmArchive refuses as cut short.
        folder->writeFile(QStringLiteral("Cut.chm"), bytes.left(bytes.size() / 2));
        const QString cut = folder->file(QStringLiteral("Cut.chm"));
        script->answer(dialogs::Answer::Ok);
        HTMLHelp help;
        help.CHMFile = cut;
        help.HHDisplayContents(0);
        QCOMPARE(script->messages(),
                 QStringList{QString(htmlhelp::UnreadableHead) + cut + htmlhelp::UnreadableTail});
        const QWidgetList shown = QApplication::topLevelWidgets();
        // No HelpWindow at all, visible or hidden.
        QVERIFY(std::none_of(shown.begin(), shown.end(),
                             [](QWidget* w) { return qobject_cast<HelpWindow*>(w); }));
        script->clear();
    }

    void popupsShowTheirText() {
        HTMLHelp help;
        help.CHMFile = helpFile();
        // Literal text from HHPopupText, shown in bold, with colours given as 0x00BBGGRR.
        help.HHPopupType = 4;
        help.HHPopupText = QStringLiteral("Literal text");
        help.HHPopupTextBold = true;
        help.HHPopupTextColor = 0x0000FF; // red, as 0x00BBGGRR
        help.HHPopupBackColor = 0xFFFFFF;
        help.HHDisplayPopup(0);
        // Collects the texts of visible top-level labels named HelpPopup, the widget the popups
        // are shown in.
        auto popups = [] {
            QStringList texts;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* l = qobject_cast<QLabel*>(w);
                    l && l->objectName() == QStringLiteral("HelpPopup") && l->isVisible())
                    texts << l->text();
            return texts;
        };
        QCOMPARE(popups(), QStringList{"Literal text"});
        QLabel* label = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("HelpPopup"))
                label = qobject_cast<QLabel*>(w);
        QVERIFY(label->font().bold());
        // 0x0000FF puts 0xFF in the low, red byte, so WindowText is QColor(255, 0, 0).
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        label->close();
        // The first popup is deleted here, so the next check counts only the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        help.HHPopupType = 1;
        help.HHPopupFile = QStringLiteral("popups.txt");
        // The text comes from entry 2 of HHPopupFile.
        help.HHPopupID = 2;
        help.HHDisplayPopup(0);
        QCOMPARE(popups(), QStringList{"Shows events dated before today as well."});
        // closeAll closes popups as well as windows.
        htmlhelp::closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(popups().isEmpty());
    }
};

int main(int argc, char** argv) {
    // A small screen of 800 x 600, unless the run names its own platform set-up.
    fixtures::useOffscreenScreen("screen800x600.json");
    QApplication app(argc, argv);
    HelpWindowTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "helpwindow_guitest.moc"
