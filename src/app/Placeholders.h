#pragma once

#include "core/DataForm.h"
#include "help/Browser.h"

#include <QStringList>

class QLabel;

// Stand-ins for windows whose subsystems are not in yet. Each opens, lists, activates and
// closes like a real data window, with the real name and caption, and holds no fields.
namespace forms {

class PlaceholderForm : public DataForm {
    Q_OBJECT
public:
    PlaceholderForm(const QString& name, const QString& caption);
};

// A web view that only shows the address it was sent to.
class PlaceholderWebView : public DataForm, public help::WebView {
    Q_OBJECT
public:
    PlaceholderWebView(const QString& name, const QString& caption);
    void Navigate(const QString& url) override;
    // Every address it was sent to, in order.
    const QStringList& visited() const { return visited_; }

private:
    QLabel* brwWebBrowser;
    QStringList visited_;
};

} // namespace forms
