#include "platform/web/WebEngineControl.h"

#include "platform/dialogs/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNavigationRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace web {
namespace {

constexpr int FirstHttpErrorStatus = 400;

bool failed(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        return true;
    return info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
           info.errorCode() >= FirstHttpErrorStatus;
}

// Keeps a page opened from disk inside its own folder: what it loads from the disk (pictures,
// style sheets, frames, pages its links lead to) must lie there, and its script reads no local
// file at all. Only the program's own navigation opens a local page.
class LocalFolderGuard : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl url = info.requestUrl();
        if (!url.isLocalFile())
            return;
        const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
        if (mainFrame && info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeTyped)
            return;
        const QUrl page = info.firstPartyUrl();
        const QString folder = page.isLocalFile() ? QFileInfo(page.toLocalFile()).canonicalPath() : QString();
        const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
        const bool inside = !folder.isEmpty() && path.startsWith(folder + u'/');
        if (!inside || info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr)
            info.block(true);
    }
};

} // namespace

WebEngineControl::WebEngineControl(QWidget* parent) : WebControl(parent) {
    disableSandboxForRoot();
    profile_ = new QWebEngineProfile(this); // no storage name: nothing is kept on disk
    page_ = new QWebEnginePage(profile_, this);
    view_ = new QWebEngineView(this);
    view_->setPage(page_);
    view_->setObjectName(QStringLiteral("view"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    QWebEngineSettings* settings = page_->settings();
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    settings->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    // A page opened from disk (a local copy of a form) reaches nothing off the machine, and on
    // the disk only its own folder (LocalFolderGuard); the engine's own switch for local files
    // stays on, or the page could not show its own pictures.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    profile_->setUrlRequestInterceptor(new LocalFolderGuard(profile_));

    connect(page_, &QWebEnginePage::loadingChanged, this, &WebEngineControl::loadingChanged);
    connect(page_, &QWebEnginePage::urlChanged, this,
            [this](const QUrl& url) { emit NavigateComplete2(url.toString()); });
    // A link or a page asking for a window of its own loads here instead.
    connect(page_, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { Navigate(request.requestedUrl().toString()); });
    // Pages the user reaches from a page (links, history) are what a failure then names;
    // a redirect still names the address first asked for.
    connect(page_, &QWebEnginePage::navigationRequested, this, [this](QWebEngineNavigationRequest& request) {
        const auto type = request.navigationType();
        if (request.isMainFrame() && type != QWebEngineNavigationRequest::TypedNavigation &&
            type != QWebEngineNavigationRequest::RedirectNavigation)
            requested_ = request.url().toString();
    });
    connect(profile_, &QWebEngineProfile::downloadRequested, this, &WebEngineControl::saveDownload);
}

WebEngineControl::~WebEngineControl() {
    // The page must go before its profile.
    view_->setPage(nullptr);
    delete page_;
}

void WebEngineControl::Navigate(const QString& url) {
    ++generation_;
    requested_ = url;
    const QUrl target(url, QUrl::StrictMode);
    if (url.isEmpty() || !target.isValid() || target.scheme().isEmpty()) {
        // Reported once the caller is done, as the engine reports its own failures.
        const unsigned generation = generation_;
        QTimer::singleShot(0, this, [this, generation, url] {
            if (generation == generation_)
                finishLoad(false, url);
        });
        return;
    }
    page_->load(target);
}

void WebEngineControl::GoBack() {
    page_->triggerAction(QWebEnginePage::Back);
}

void WebEngineControl::GoForward() {
    page_->triggerAction(QWebEnginePage::Forward);
}

void WebEngineControl::Stop() {
    ++generation_;
    page_->triggerAction(QWebEnginePage::Stop);
}

void WebEngineControl::Refresh() {
    page_->triggerAction(QWebEnginePage::Reload);
}

bool WebEngineControl::Busy() const {
    return loadsRunning_ > 0;
}

QString WebEngineControl::LocationURL() const {
    return page_->url().toString();
}

void WebEngineControl::loadingChanged(const QWebEngineLoadingInfo& info) {
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        ++loadsRunning_;
        emit DownloadBegin();
        return;
    }
    loadsRunning_ = qMax(0, loadsRunning_ - 1);
    // A load stopped by the user or replaced by a newer one reports nothing.
    if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus)
        return;
    if (failed(info))
        finishLoad(false, requested_.isEmpty() ? info.url().toString() : requested_);
    else
        finishLoad(true, QString());
}

void WebEngineControl::finishLoad(bool ok, const QString& failedUrl) {
    const unsigned generation = generation_;
    if (!ok) {
        emit NavigateError(failedUrl);
        // The window may have gone elsewhere in answer; this load's end is then old news.
        if (generation != generation_)
            return;
    }
    emit DocumentComplete();
}

void WebEngineControl::saveDownload(QWebEngineDownloadRequest* download) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    dialogs::FileRequest request;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("All Files (*.*)|*.*");
    request.fileName = download->suggestedFileName();
    request.initialDir = folder;
    const std::optional<QString> path = dialogs::current().saveFile(request);
    if (!path || path->isEmpty()) {
        download->cancel();
        return;
    }
    const QFileInfo target(*path);
    download->setDownloadDirectory(target.absolutePath());
    download->setDownloadFileName(target.fileName());
    download->accept();
}

} // namespace web
