#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The embedded web browser the web-view windows show pages in: it navigates, goes back and
// forward, stops, refreshes, tells whether it is loading and which address it shows, and
// reports the start of a load, the address it arrived at, the end of a load and a failure.
namespace web {

class WebControl : public QWidget {
    Q_OBJECT
public:
    explicit WebControl(QWidget* parent = nullptr) : QWidget(parent) {}

    // Starts loading the address. An address the control cannot load fails as an unreachable
    // page would: NavigateError, then DocumentComplete, after the caller has returned.
    virtual void Navigate(const QString& url) = 0;
    // Going back or forward with no page to go to does nothing.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual void Refresh() = 0;
    // A page is loading.
    virtual bool Busy() const = 0;
    // The address of the page shown; empty before the first page.
    virtual QString LocationURL() const = 0;

signals:
    // A page starts to load.
    void DownloadBegin();
    // The view arrived at an address (the page may still be loading).
    void NavigateComplete2(const QString& url);
    // A load ended, well or not; after a failure it follows NavigateError.
    void DocumentComplete();
    // A load failed: the page could not be reached, its certificate was refused or the server
    // answered with an error status. url is the address that was asked for.
    void NavigateError(const QString& url);
};

// Makes the browser control of a window. Tests install a factory of their own.
using Factory = std::function<WebControl*(QWidget* parent)>;
WebControl* createControl(QWidget* parent);
// Installs a factory; an empty one restores the real browser.
void setFactory(Factory factory);

// Set before the application object is made: the web engine shares graphics contexts with the
// windows, and its sandbox, which cannot start for the root user, is turned off only then.
void prepareApplication();

} // namespace web
