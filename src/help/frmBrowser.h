#pragma once

#include "help/WebViewForm.h"

class QAction;
class QComboBox;
class QLineEdit;
class QTimer;
class QToolBar;

namespace help {

// The general web view "Web Browser": a toolbar (Back, Forward, Stop, Refresh, Home, Search),
// the address box whose list is the history of pages shown, the browser, and a status bar
// that animates "Loading" and then says "Complete", "Error" or "Stopped".
class frmBrowser : public WebViewForm {
    Q_OBJECT
public:
    frmBrowser();

    QToolBar* tbToolBar;
    QLineEdit* Text1;
    QComboBox* cboAddress;
    QTimer* Timer1;

    // The opener's navigation: only web addresses are loaded; any other fails at once.
    void Navigate(const QString& url) override;

    void Form_Load() override;
    void Form_Resize() override;

public slots:
    void brwWebBrowser_DownloadBegin();
    void brwWebBrowser_NavigateComplete2(const QString& url);
    void brwWebBrowser_NavigateError(const QString& url);
    void brwWebBrowser_DocumentComplete();
    void Timer1_Timer();
    void cboAddress_Click();
    void tbToolBar_ButtonClick(QAction* button);
    void ShowNavigationResult();

protected:
    // The window opens with the keyboard in the address box, for an address typed at once.
    QWidget* firstInput() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A key typed in the address box (13 Enter, 10 Ctrl+Enter); true when it was used.
    bool cboAddress_KeyPress(int KeyAscii);
    // Loads a web address, or fails the navigation when it is none.
    void goTo(const std::optional<QString>& url);
    // Shows text in the address box, unless the user is typing an address there that has not
    // been opened yet: a page that arrives meanwhile leaves it.
    void showAddress(const QString& text);

    bool suppressClick_ = false;
    bool clickSeen_ = false; // the user's choice already ran cboAddress_Click
};

} // namespace help
