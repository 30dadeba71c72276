#pragma once

#include "platform/web/WebControl.h"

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
// saves a download only where the user chose in the save dialog, never opening it.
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
    void saveDownload(QWebEngineDownloadRequest* download);

    QWebEngineProfile* profile_;
    QWebEnginePage* page_;
    QWebEngineView* view_;
    QString requested_; // the address asked for by the navigation under way
    int loadsRunning_ = 0;
    // Counts navigations, so the events of one that a newer one replaced are dropped.
    unsigned generation_ = 0;
};

} // namespace web
