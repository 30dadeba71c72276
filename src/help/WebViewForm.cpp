/*
 * Builds what both web views share on top of DataForm: the browser control, a two-panel status
 * bar, the Loading clock and step, the navigation-error flag and the browser buttons with their
 * shortcuts. A derived view creates its clock with makeClock and calls animate on each tick. On
 * resize it calls placeStatusBar before placeBrowser. Toolbar presses go to browserButton, and the
 * view handles any key that answers false. Sizes are worked in twips and converted to pixels
 * through twips.
 */
#include "help/WebViewForm.h"

#include "help/WebMessages.h"
#include "help/WebRules.h"
#include "platform/web/WebControl.h"
#include "platform/widgets/Twips.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace help {

namespace {

// Panel 1's width; panel 2 takes the rest of the bar.
constexpr int StatePanelTwips = 1440;
// Interval of the animation clock; a cycle of seven ticks lasts 3.5 seconds.
constexpr int TickMs = 500;
// The browser's left edge and the amount it is kept narrower than the window, both in twips.
constexpr int BrowserLeft = 45;
constexpr int BrowserMargin = 50;

// None takes a letter: Alt with a letter opens the main window's menus.
QKeySequence browserKey(const QString& key) {
    // Looked up by the button's name; any other name gets an empty sequence and so no shortcut.
    static const struct {
        const char* key;
        QKeyCombination keys;
    } known[] = {
        {"Back", Qt::ALT | Qt::Key_Left},          {"Forward", Qt::ALT | Qt::Key_Right},
        {"Stop", QKeyCombination(Qt::Key_Escape)}, {"Refresh", QKeyCombination(Qt::Key_F5)},
        {"Home", Qt::ALT | Qt::Key_Home},          {"Search", Qt::CTRL | Qt::Key_E},
    };
    for (const auto& k : known)
        if (key == QLatin1String(k.key))
            return QKeySequence(k.keys);
    return QKeySequence();
}

} // namespace

WebViewForm::WebViewForm(const QString& name, const QString& caption)
    : DataForm(name, caption, Shell::Plain), brwWebBrowser(web::createControl(this)),
      StatusBar1(new QStatusBar(this)) {
    brwWebBrowser->setObjectName(QStringLiteral("brwWebBrowser"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Two label panels whose text the mouse can select and copy.
    for (int i = 0; i < 2; ++i) {
        panels_[i] = new QLabel(StatusBar1);
        panels_[i]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        panels_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    panels_[0]->setMinimumWidth(twips::toPixels(StatePanelTwips));
    StatusBar1->addWidget(panels_[0]);
    StatusBar1->addWidget(panels_[1], 1);
    StatusBar1->setAccessibleName(caption + QStringLiteral(" status"));
}

QString WebViewForm::panelText(int panel) const {
    // Numbers other than 1 and 2 answer an empty text; setPanel has no such check and needs 1 or
    // 2.
    return panel >= 1 && panel <= 2 ? panels_[panel - 1]->text() : QString();
}

void WebViewForm::setPanel(int panel, const QString& text) {
    panels_[panel - 1]->setText(text);
}

void WebViewForm::setPanels(const QString& state, const QString& address) {
    setPanel(1, state);
    setPanel(2, address);
}

bool WebViewForm::animate() {
    // Draws the tick for the current step and stores the next, so successive calls cycle step
    // through 0 to 6.
    const AnimationTick tick = animationTick(step);
    setPanel(1, tick.text);
    step = tick.next;
    return tick.cycleEnd;
}

int WebViewForm::placeStatusBar() {
    const int height = StatusBar1->sizeHint().height();
    // Puts the bar at its preferred height along the form's bottom and raises it above the browser
    // so the browser cannot cover it.
    StatusBar1->setGeometry(0, this->height() - height, width(), height);
    StatusBar1->raise();
    return twips::fromPixels(height);
}

QTimer* WebViewForm::makeClock(const QString& name) {
    auto* clock = new QTimer(this);
    clock->setObjectName(name);
    clock->setInterval(TickMs);
    return clock;
}

void WebViewForm::placeBrowser(int topTwips, int heightTwips) {
    // Width is the form's width in twips less 50, never negative: a 6000-twip form gives a
    // 5950-twip browser starting 45 twips in.
    placeTwips(brwWebBrowser, BrowserLeft, topTwips, qMax(0, twips::fromPixels(width()) - BrowserMargin),
               qMax(0, heightTwips));
}

void WebViewForm::keyButton(QAction* action, const QString& key) {
    action->setObjectName(key);
    action->setText(key);
    action->setShortcut(browserKey(key));
    // The key of the window the keyboard is in, with both web views open.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setToolTip(
        QStringLiteral("%1 (%2)").arg(key, action->shortcut().toString(QKeySequence::NativeText)));
    addAction(action);
}

bool WebViewForm::browserButton(const QString& key, QTimer* clock) {
    if (key == QLatin1String("Back")) {
        brwWebBrowser->GoBack();
    } else if (key == QLatin1String("Forward")) {
        brwWebBrowser->GoForward();
    } else if (key == QLatin1String("Refresh")) {
        brwWebBrowser->Refresh();
    } else if (key == QLatin1String("Stop")) {
        // A stopped load tells nothing more: the animation would otherwise run on. Idle, the
        // running animation shows the result at the end of its cycle.
        if (brwWebBrowser->Busy()) {
            clock->stop();
            brwWebBrowser->Stop();
            setPanels(webmsg::Stopped, QString());
        }
    } else {
        return false;
    }
    return true;
}

QWidget* WebViewForm::pageView() const {
    // Takes the control's first direct child widget; without one the control itself gets the keys.
    if (auto* view = brwWebBrowser->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        return view;
    return brwWebBrowser;
}

void WebViewForm::unloadLater() {
    // A zero-delay single shot runs after the current handler returns; the isLoaded check skips
    // the unload when the form was already unloaded in between.
    QTimer::singleShot(0, this, [this] {
        if (isLoaded())
            Unload();
    });
}

} // namespace help
