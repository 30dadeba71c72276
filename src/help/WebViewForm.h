#pragma once

#include "core/DataForm.h"
#include "help/Browser.h"

#include <QString>
#include <array>

class QAction;
class QLabel;
class QStatusBar;
class QTimer;

namespace web {
class WebControl;
}

namespace help {

// What the two web views share: a plain child window (no frame, bars or wheel) holding the
// browser control brwWebBrowser and a status bar StatusBar1 whose panel 1 tells the state of
// the load and panel 2 the address; the navigation-error flag and the "Loading" animation step.
class WebViewForm : public DataForm, public WebView {
    Q_OBJECT
public:
    web::WebControl* brwWebBrowser;
    QStatusBar* StatusBar1;

    // Panel 1 or 2 of the status bar.
    QString panelText(int panel) const;

protected:
    WebViewForm(const QString& name, const QString& caption);

    void setPanels(const QString& state, const QString& address);
    void setPanel(int panel, const QString& text);
    // Shows the next "Loading" step; true when the tick ended a cycle.
    bool animate();
    // Places the status bar along the bottom; answers its height in twips.
    int placeStatusBar();
    // The 500 ms clock of the "Loading" animation, not running.
    QTimer* makeClock(const QString& name);
    // Places the browser at its designed left edge and at top, as wide as the window less
    // 50 twips.
    void placeBrowser(int topTwips, int heightTwips);
    // Unloads the window once the running handler has returned.
    void unloadLater();
    // Where the page takes the keyboard: the view inside the browser control where it has one
    // (it hands the keys on to the page shown), else the control itself.
    QWidget* pageView() const;
    // Gives action, a browser button keyed key ("Back", "Forward", "Stop", "Refresh", "Home",
    // "Search"), its name and the key a browser user knows for it (Alt+Left, Alt+Right, Escape,
    // F5; Alt+Home, Ctrl+E), which works wherever the keyboard is in this window and in no other.
    void keyButton(QAction* action, const QString& key);
    // The browser button keyed key pressed, by its key or on the toolbar: "Back", "Forward" and
    // "Refresh" go to the browser; "Stop" stops a page loading, and clock, the window's "Loading"
    // animation, with it. False for any other key, which is the window's own.
    bool browserButton(const QString& key, QTimer* clock);

    bool navError = false;
    int step = 0;

private:
    std::array<QLabel*, 2> panels_{};
};

} // namespace help
