#include "platform/web/WebEngineControl.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/system/FileMessages.h"
#include "platform/system/SavedFile.h"
#include "platform/web/WebControlMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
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

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace web {
namespace {

constexpr int FirstHttpErrorStatus = 400;
// The engine receives a download under the name it is given with this added, and renames it to
// that name once it has it whole; every temporary file's name leaves room for it.
const QString PartSuffix = QStringLiteral(".download");
// The folders among the temporary files that the program once had the engine receive downloads
// in, and the names of what it wrote there: the download, and its part received so far.
const QRegularExpression OldDownloadFolder(QStringLiteral("^heatsmith-download-[A-Za-z0-9]{6}$"));
const QString OldReceivedName = QStringLiteral("download");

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

// Puts a download the engine has received whole in its target's place; the reason it could not
// (it is then gone), empty when it was saved.
QString saveReceived(files::PendingFile& file) {
    // Marked read-only while the download ran: the file stays the user's.
    if (const QString why = files::whyReadOnly(file.target()); !why.isEmpty())
        return why;
    try {
        file.commit();
    } catch (const files::SaveError& e) {
        return e.why();
    }
    return QString();
}

// Removes what a run killed while the engine received a download among the temporary files left
// there, when older than the running program: the download and its part, and their folder when
// it then holds nothing else.
void removeOldDownloadFolders() {
    const QDir temporaries(QDir::tempPath());
    for (const QFileInfo& folder :
         temporaries.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!OldDownloadFolder.match(folder.fileName()).hasMatch() || !files::leftByEarlierRun(folder))
            continue;
        const QDir dir(folder.absoluteFilePath());
        for (const QString& name : {OldReceivedName, OldReceivedName + PartSuffix}) {
            const QFileInfo file(dir.filePath(name));
            if (file.isFile() && !file.isSymLink())
                QFile::remove(file.absoluteFilePath());
        }
        temporaries.rmdir(folder.fileName());
    }
}

QString systemReason(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

// Why no file can be made in folder (the system's reason: it is missing, no folder, or may not be
// written); empty when one can.
QString whyNoFileIn(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return systemReason(errno);
    if (!S_ISDIR(st.st_mode))
        return systemReason(ENOTDIR);
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return systemReason(errno);
    return QString();
}

// The folder the engine receives the start of a download in, while the program is still asking
// where the download goes: the user's data folder, or where it can make no file there, the
// temporary folder. Once it is told, it moves what it has received beside the file chosen.
QString receivedFirstFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return whyNoFileIn(data).isEmpty() ? data : QDir::tempPath();
}

// The room left on the disk of folder, in bytes; -1 where it cannot be told.
qint64 roomIn(const QString& folder) {
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return -1;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize);
}

bool sameDisk(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

// Why a download the engine gave up on could not be received when the folder it receives the
// start in failed and the file's own folder did not, naming that folder: it is full and the file's
// disk has room for the whole download, or the engine can make no file in it and can in the
// file's folder. Empty where the file's own folder may be the one that failed (the engine names
// no folder itself, and calls any full disk "the target drive").
QString whyNotReceivedFirst(const QWebEngineDownloadRequest& request, const QString& fileFolder) {
    using Request = QWebEngineDownloadRequest;
    const QString first = receivedFirstFolder();
    if (sameDisk(first, fileFolder))
        return QString();
    QString why;
    if (request.interruptReason() == Request::FileNoSpace) {
        const qint64 needed = qMax<qint64>(request.totalBytes(), 1);
        const qint64 roomFirst = roomIn(first);
        if (roomIn(fileFolder) >= needed && roomFirst >= 0 && roomFirst < needed)
            why = systemReason(ENOSPC);
    } else if (request.interruptReason() == Request::FileFailed ||
               request.interruptReason() == Request::FileAccessDenied) {
        if (whyNoFileIn(fileFolder).isEmpty())
            why = whyNoFileIn(first);
    }
    return why.isEmpty() ? QString()
                         : QString(msg::ReceivedFirstIn).arg(why, QDir::toNativeSeparators(first));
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
    // A full disk in the system's words, as every other file the program cannot save there.
    if (reason == Request::FileNoSpace)
        return systemReason(ENOSPC);
    return request.interruptReasonString();
}

} // namespace

// A download accepted: the file it replaces, and the program's temporary file beside it, which
// the engine writes by its name. The temporary file, and the engine's part of it if any is left,
// go with it whatever its end.
struct WebEngineControl::Download {
    explicit Download(const QString& target) : file(target) { file.releaseToLibrary(); }
    ~Download() { removePart(); }
    void removePart() const { QFile::remove(file.tempPath() + PartSuffix); }
    Download(const Download&) = delete;
    Download& operator=(const Download&) = delete;

    files::PendingFile file;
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
    // files they are written in.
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
    const QString target = QFileInfo(*path).absoluteFilePath();
    // What a killed run left among the temporary files goes first; beside the file, the
    // temporary file's own making clears it.
    removeOldDownloadFolders();
    // A file or folder that cannot be written is told before anything is received.
    QString why = files::whyReadOnly(target);
    std::shared_ptr<Download> download;
    try {
        if (why.isEmpty())
            download = std::make_shared<Download>(target);
    } catch (const files::SaveError& e) {
        why = e.why();
    }
    if (!why.isEmpty()) {
        request->cancel();
        tellNotSaved(target, why);
        return;
    }
    downloads_.insert(request->id(), download);
    receive(request, download);
}

void WebEngineControl::receive(QWebEngineDownloadRequest* request,
                               const std::shared_ptr<Download>& download) {
    // Received on the target's own disk, beside it, so that it takes the target's place by a
    // rename and never takes room elsewhere.
    const QFileInfo temporary(download->file.tempPath());
    request->setDownloadDirectory(temporary.absolutePath());
    request->setDownloadFileName(temporary.fileName());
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
    // Taken once: its temporary file goes when it ends here.
    const std::shared_ptr<Download> download = downloads_.take(id);
    if (!download)
        return;
    QString why;
    if (state == QWebEngineDownloadRequest::DownloadCompleted) {
        why = saveReceived(download->file);
    } else {
        // The part received goes first: the room on the file's disk is then as it was before.
        download->removePart();
        why = whyNotReceivedFirst(*request, QFileInfo(download->file.target()).absolutePath());
        if (why.isEmpty())
            why = whyNotReceived(*request);
    }
    if (!why.isEmpty())
        tellNotSaved(download->file.target(), why);
}

void WebEngineControl::tellNotSaved(const QString& path, const QString& why) {
    QTimer::singleShot(0, this, [path, why] {
        dialogs::msgBox(QString(files::msg::NotSaved).arg(path, why), dialogs::Buttons::Ok,
                        dialogs::Icon::Critical);
    });
}

} // namespace web
