#pragma once

#include "help/UrlCard.h"

#include <QString>
#include <optional>

// The openers of the two web views: the general one (frmBrowser) and the association's forms
// (frmBrowser2), each at the address the web-address settings give for a key.
namespace help {

// What the openers need of a web-view window: its browser control goes to an address.
class WebView {
public:
    virtual ~WebView() = default;
    // Tells the window's brwWebBrowser to navigate to the address.
    virtual void Navigate(const QString& url) = 0;
};

// The address of the first row whose key equals key exactly (letter case counts, nothing
// trimmed); nothing when no row has it.
std::optional<QString> lookupUrl(const UrlRowTable& table, const QString& key);

// Opens frmBrowser at the key's address and remembers it as BrowserHomeUrl. An unknown key
// shows "The VARO form you requested could not be found." and opens nothing; so does an
// address that is neither http nor https, which the settings file must not smuggle in.
void InitBrowser(const QString& key);
// Opens frmBrowser2 at the key's address; an unknown key is told as by InitBrowser.
void InitBrowser2(const QString& key);

} // namespace help
