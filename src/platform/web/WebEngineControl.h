#pragma once

#include "platform/web/WebControl.h"

#include <QHash>
#include <memory>

class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace web {

// Turns the engine's sandbox off when the program runs as root, where it cannot start.
void disableSandboxForRoot();

// The browser control on the web engine. It keeps nothing between runs (an off-the-record
// profile), shows PDF files itself, opens pages that ask for a new window in the same view and
// saves a download only where the user chose in the save dialog, never opening it. A download
// is saved as every file of the program is (files::PendingFile): the engine receives it beside
// the file chosen, on that file's disk, under the temporary file's hidden name, and only a
// download received whole is renamed over the file chosen. (What arrives while the Save As is
// open the engine keeps in a folder of its own, the user's data folder or the temporary folder,
// and moves beside the file itself.) One that cannot be saved (the file or its folder cannot be
// written, the disk is full, the network or the server failed) is told with the file and the
// reason, naming the engine's folder where that is what failed, and leaves nothing behind; what
// a killed run left is removed.
class WebEngineControl : public WebControl {
    Q_OBJECT
public:
    explicit WebEngineControl(QWidget* parent = nullptr);
    ~WebEngineControl() override;

    void Navigate(const QString& url) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    bool Busy() const override;
    QString LocationURL() const override;

private:
    void loadingChanged(const QWebEngineLoadingInfo& info);
    // Ends a load: a failure names the address asked for, then the load's end follows.
    void finishLoad(bool ok, const QString& failedUrl);
    struct Download;
    void saveDownload(QWebEngineDownloadRequest* request);
    // Lets the engine write the download into its temporary file, following how it goes.
    void receive(QWebEngineDownloadRequest* request, const std::shared_ptr<Download>& download);
    void downloadStateChanged(quint32 id, QWebEngineDownloadRequest* request);
    // Tells, once the engine's call has returned, that the file at path was not saved and why.
    void tellNotSaved(const QString& path, const QString& why);

    QWebEngineProfile* profile_;
    QWebEnginePage* page_;
    QWebEngineView* view_;
    QString requested_; // the address asked for by the navigation under way
    int loadsRunning_ = 0;
    // Counts navigations, so the events of one that a newer one replaced are dropped.
    unsigned generation_ = 0;
    // The downloads accepted and not yet ended, by the engine's number.
    QHash<quint32, std::shared_ptr<Download>> downloads_;
};

} // namespace web
