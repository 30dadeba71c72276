#include "platform/web/WebEngineControl.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileMessages.h"
#include "platform/system/SavedFile.h"
#include "platform/web/WebControlMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QStandardPaths>
#include <QTemporaryDir>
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
// What the engine's folder for a download holds: the download, under this name, and its own
// file of the part received so far.
const QString ReceivedName = QStringLiteral("download");
constexpr qint64 CopyChunk = 1 << 20;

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

// Writes what the engine received into the file being saved and puts it in its target's place;
// the reason it could not (the file is then gone), empty when it was saved.
QString saveReceived(const QString& received, files::PendingFile& file) {
    // Marked read-only while the download ran: the file stays the user's.
    if (const QString why = files::whyReadOnly(file.target()); !why.isEmpty())
        return why;
    QFile in(received);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    try {
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(CopyChunk);
            if (in.error() != QFileDevice::NoError)
                return in.errorString();
            file.write(chunk.constData(), chunk.size());
        }
        file.commit();
    } catch (const files::SaveError& e) {
        return e.why();
    }
    return QString();
}

// Why a download the engine gave up was not received. Its words where it names the reason; it
// names some of its reasons wrongly (a server that sent less than it said is "canceled by the
// user"), and no one here cancels a download once it is accepted.
QString whyNotReceived(const QWebEngineDownloadRequest& request) {
    using Request = QWebEngineDownloadRequest;
    const Request::DownloadInterruptReason reason = request.interruptReason();
    const bool named = QMetaEnum::fromType<Request::DownloadInterruptReason>().valueToKey(reason) != nullptr;
    if (!named || reason == Request::NoReason || reason == Request::UserCanceled)
        return QString(msg::DownloadBrokenOff);
    return request.interruptReasonString();
}

} // namespace

// A download accepted: the file it replaces, the program's temporary file beside it, and the
// engine's folder for it. The temporary file and the folder go with it, whatever its end.
struct WebEngineControl::Download {
    QString target;
    std::unique_ptr<files::PendingFile> file;
    std::unique_ptr<QTemporaryDir> received;
};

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
    // A download still under way ends with the control, untold; its files go with downloads_.
    for (QWebEngineDownloadRequest* request : profile_->findChildren<QWebEngineDownloadRequest*>())
        request->disconnect(this);
    // The page must go before its profile, and the profile, which ends its downloads, before the
    // folders they are written in.
    view_->setPage(nullptr);
    delete page_;
    delete profile_;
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

void WebEngineControl::saveDownload(QWebEngineDownloadRequest* request) {
    // The engine asks again where a download goes when it starts it over after a network
    // failure: where the user chose the first time.
    if (const auto known = downloads_.constFind(request->id()); known != downloads_.cend()) {
        receive(request, *known);
        return;
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    dialogs::FileRequest fileRequest;
    fileRequest.title = QStringLiteral("Save As");
    fileRequest.filter = QStringLiteral("All Files (*.*)|*.*");
    fileRequest.fileName = request->suggestedFileName();
    fileRequest.initialDir = folder;
    const std::optional<QString> path = dialogs::current().saveFile(fileRequest);
    if (!path || path->isEmpty()) {
        request->cancel();
        return;
    }
    auto download = std::make_shared<Download>();
    download->target = QFileInfo(*path).absoluteFilePath();
    // A file or folder that cannot be written is told before anything is received.
    QString why = files::whyReadOnly(download->target);
    try {
        if (why.isEmpty())
            download->file = std::make_unique<files::PendingFile>(download->target);
    } catch (const files::SaveError& e) {
        why = e.why();
    }
    if (why.isEmpty()) {
        download->received = std::make_unique<QTemporaryDir>(
            QDir(QDir::tempPath()).filePath(QStringLiteral("heatsmith-download-XXXXXX")));
        if (!download->received->isValid())
            why = download->received->errorString();
    }
    if (!why.isEmpty()) {
        request->cancel();
        tellNotSaved(download->target, why);
        return;
    }
    downloads_.insert(request->id(), download);
    receive(request, download);
}

void WebEngineControl::receive(QWebEngineDownloadRequest* request,
                               const std::shared_ptr<Download>& download) {
    request->setDownloadDirectory(download->received->path());
    request->setDownloadFileName(ReceivedName);
    const quint32 id = request->id();
    connect(request, &QWebEngineDownloadRequest::stateChanged, this,
            [this, id, request] { downloadStateChanged(id, request); });
    request->accept();
}

void WebEngineControl::downloadStateChanged(quint32 id, QWebEngineDownloadRequest* request) {
    const QWebEngineDownloadRequest::DownloadState state = request->state();
    if (state == QWebEngineDownloadRequest::DownloadRequested ||
        state == QWebEngineDownloadRequest::DownloadInProgress)
        return;
    // Taken once: its temporary file and the engine's folder go when it ends here.
    const std::shared_ptr<Download> download = downloads_.take(id);
    if (!download)
        return;
    const QString why =
        state == QWebEngineDownloadRequest::DownloadCompleted
            ? saveReceived(QDir(request->downloadDirectory()).filePath(request->downloadFileName()),
                           *download->file)
            : whyNotReceived(*request);
    if (!why.isEmpty())
        tellNotSaved(download->target, why);
}

void WebEngineControl::tellNotSaved(const QString& path, const QString& why) {
    QTimer::singleShot(0, this, [path, why] {
        dialogs::msgBox(QString(files::msg::NotSaved).arg(path, why), dialogs::Buttons::Ok,
                        dialogs::Icon::Critical);
    });
}

} // namespace web
