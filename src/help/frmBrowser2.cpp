/*
 * Drives one form page in a web control. Navigate loads web addresses and sends any other address
 * through the same error and completion handlers a failed load uses. DownloadBegin starts the
 * status animation and clears the error flag. NavigateError sets that flag and defers one offer of
 * the local copy to the next turn of the event loop, and DocumentComplete then shows Complete or
 * Error. showingCopy_ marks a navigation to the file under the program folder, so a failure there
 * ends on Error instead of a second offer. Declining the offer, or having no copy, closes the
 * window.
 */
#include "help/frmBrowser2.h"

#include "help/WebMessages.h"
#include "help/WebRules.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/system/Folders.h"
#include "platform/web/WebControl.h"
#include "platform/widgets/Twips.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace help {

namespace {

// The least status-bar height, in twips, kept below the browser when placeStatusBar reports less.
constexpr int StatusBarTwips = 250;

} // namespace

frmBrowser2::frmBrowser2()
    : WebViewForm(QStringLiteral("frmBrowser2"), webmsg::FormsCaption),
      timTimer(makeClock(QStringLiteral("timTimer"))) {
    connect(timTimer, &QTimer::timeout, this, &frmBrowser2::timTimer_Timer);
    // There are four actions, one per key name; each trigger passes the action's objectName and
    // the timer to browserButton.
    for (const char* key : {"Back", "Forward", "Stop", "Refresh"}) {
        auto* action = new QAction(this);
        keyButton(action, QString::fromLatin1(key));
        connect(action, &QAction::triggered, this,
                [this, action] { browserButton(action->objectName(), timTimer); });
    }
    connect(brwWebBrowser, &web::WebControl::DownloadBegin, this, &frmBrowser2::brwWebBrowser_DownloadBegin);
    connect(brwWebBrowser, &web::WebControl::NavigateError, this, &frmBrowser2::brwWebBrowser_NavigateError);
    connect(brwWebBrowser, &web::WebControl::DocumentComplete, this,
            &frmBrowser2::brwWebBrowser_DocumentComplete);
}

void frmBrowser2::Navigate(const QString& url) {
    // This is cleared first because an opener's navigation is never to the local copy, so a
    // failure here may lead to the copy offer again.
    showingCopy_ = false;
    if (isWebAddress(url)) {
        brwWebBrowser->Navigate(url);
        return;
    }
    // A non-web address runs the same sequence as a failed load: the error handler queues the copy
    // offer, then DocumentComplete shows Error and leaves the timer running while the offer waits.
    brwWebBrowser_NavigateError(url);
    brwWebBrowser_DocumentComplete();
}

void frmBrowser2::Form_Load() {
    navError = false;
    step = 0;
}

void frmBrowser2::Form_Resize() {
    // Example: if placeStatusBar returns 200, 250 twips are still reserved, and the browser is
    // given the window height in twips less 250.
    const int statusTwips = qMax(StatusBarTwips, placeStatusBar());
    placeBrowser(0, twips::fromPixels(height()) - statusTwips);
}

QWidget* frmBrowser2::firstInput() const {
    return pageView();
}

void frmBrowser2::brwWebBrowser_DownloadBegin() {
    // The animation starts and both panels are blanked; resetting navError lets each new load be
    // judged on its own.
    timTimer->start();
    setPanels(QString(), QString());
    navError = false;
}

void frmBrowser2::brwWebBrowser_DocumentComplete() {
    // On error the timer keeps running unless this load was the local copy, so the animation goes
    // on while the copy offer is pending.
    if (navError) {
        setPanels(webmsg::Error, QString());
        // A local copy that fails too is the end of the road: the state stays on "Error".
        if (showingCopy_)
            timTimer->stop();
        return;
    }
    setPanels(webmsg::Complete, brwWebBrowser->LocationURL());
    timTimer->stop();
}

void frmBrowser2::brwWebBrowser_NavigateError(const QString& URL) {
    navError = true;
    // A failing local copy gets no second offer, and repeated errors before the queued question
    // runs add no further question.
    if (showingCopy_ || questionPending_)
        return;
    // Asked once the control has finished telling of the failure, so no box opens inside it.
    questionPending_ = true;
    // This is a zero-delay single shot with this as context, so it is dropped if the form is
    // destroyed; isLoaded skips the offer if the form was unloaded meanwhile.
    QTimer::singleShot(0, this, [this, URL] {
        questionPending_ = false;
        if (isLoaded())
            offerLocalCopy(URL);
    });
}

void frmBrowser2::offerLocalCopy(const QString& url) {
    const std::optional<QString> name = localCopyName(url);
    const QString copy =
        name ? QDir(sysfolders::programFolder()).filePath(webmsg::FormsFolder + QLatin1Char('/') + *name)
             : QString();
    // An address with no known name, or a name with no file under FormsFolder, ends with the
    // critical box, a stopped timer and unloadLater.
    if (copy.isEmpty() || !QFileInfo(copy).isFile()) {
        dialogs::msgBox(webmsg::NoLocalCopy, dialogs::Buttons::Ok, dialogs::Icon::Critical);
        timTimer->stop();
        unloadLater();
        return;
    }
    const QString question = webmsg::LocalCopyQuestion;
    if (dialogs::msgBox(question, dialogs::Buttons::YesNo, dialogs::Icon::Warning) == dialogs::Answer::Yes) {
        // showingCopy_ is set before Navigate so that any error from the copy stops at Error;
        // navError is reset so the copy's own load decides the final state.
        showingCopy_ = true;
        brwWebBrowser->Navigate(QUrl::fromLocalFile(copy).toString());
        navError = false;
    } else {
        timTimer->stop();
        unloadLater();
    }
}

// Each tick calls animate for the Loading display that DownloadBegin started.
void frmBrowser2::timTimer_Timer() {
    animate();
}

} // namespace help
