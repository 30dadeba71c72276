#pragma once

#include "platform/web/WebControl.h"

#include <QStringList>

namespace web {

// A browser control for tests: it records what it is told and sends the events a test asks
// for, so a window can be driven through a load without a network or a web engine.
class FakeWebControl : public WebControl {
    Q_OBJECT
public:
    explicit FakeWebControl(QWidget* parent = nullptr);

    void Navigate(const QString& url) override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    void Refresh() override;
    bool Busy() const override { return busy_; }
    QString LocationURL() const override { return location_; }

    // Every address Navigate was given, in order.
    const QStringList& navigated() const { return navigated_; }
    // Every operation called, by name ("Navigate url", "GoBack", "Stop", ...), in order.
    const QStringList& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    void setBusy(bool busy) { busy_ = busy; }
    // A load starts: Busy, then DownloadBegin.
    void begin();
    // A load ends at url: the control shows it, NavigateComplete2, DocumentComplete.
    void arrive(const QString& url);
    // A load of url fails: NavigateError, DocumentComplete; the page shown stays.
    void fail(const QString& url);

private:
    bool busy_ = false;
    QString location_;
    QStringList navigated_;
    QStringList calls_;
};

// Makes the web-view windows use fake controls while it lives.
class FakeWebControls {
public:
    FakeWebControls();
    ~FakeWebControls();
    FakeWebControls(const FakeWebControls&) = delete;
    FakeWebControls& operator=(const FakeWebControls&) = delete;
};

} // namespace web
