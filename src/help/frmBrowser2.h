#pragma once

#include "help/WebViewForm.h"

class QTimer;

namespace help {

// The association's forms, "VARO Forms": one form page at a time. When a page cannot be
// reached it offers the copy of the form kept in the program folder's VaroForms, or closes.
// It has no toolbar; a browser's keys go back, forward, stop and refresh as the general view's
// buttons do.
class frmBrowser2 : public WebViewForm {
    Q_OBJECT
public:
    frmBrowser2();

    QTimer* timTimer;

    // The opener's navigation: only web addresses are loaded; any other fails as an
    // unreachable page does.
    void Navigate(const QString& url) override;

    void Form_Load() override;
    void Form_Resize() override;

public slots:
    void brwWebBrowser_DownloadBegin();
    void brwWebBrowser_DocumentComplete();
    void brwWebBrowser_NavigateError(const QString& URL);
    void timTimer_Timer();

protected:
    // The window opens with the keyboard in the page: the arrows and Page Down move through the
    // form, Tab goes to its fields.
    QWidget* firstInput() const override;

private:
    // Offers the local copy of the form at url, once the failing load has been told.
    void offerLocalCopy(const QString& url);

    bool showingCopy_ = false; // the navigation under way is to a local copy
    bool questionPending_ = false;
};

} // namespace help
