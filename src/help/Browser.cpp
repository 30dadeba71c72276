#include "help/Browser.h"

#include "core/CoreMessages.h"
#include "core/DataForm.h"
#include "core/FormOpener.h"
#include "core/mdlProgCode.h"
#include "help/WebRules.h"
#include "platform/dialogs/Dialogs.h"

namespace help {
namespace {

// Both openers: look up, open through the form opener, navigate. remember is BrowserHomeUrl
// for the general view, null for the forms view.
void openAt(const QString& procedure, const QString& formName, const QString& key, QString* remember) {
    try {
        const std::optional<QString> url = lookupUrl(mdlProgCode::UrlTable, key);
        // An empty address opens the window, whose navigation then fails.
        if (!url || (!url->isEmpty() && !isWebAddress(*url))) {
            dialogs::msgBox(QString::fromLatin1(msg::FormNotFound), dialogs::Buttons::Ok,
                            dialogs::Icon::Critical);
            return;
        }
        mdlProgCode::Form_Load(formName);
        if (remember)
            *remember = *url;
        auto* view = dynamic_cast<WebView*>(forms::find(formName));
        if (!view)
            throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
        view->Navigate(*url);
    } catch (const AppError& e) {
        mdlProgCode::ReportMinorError(procedure + QLatin1Char('(') + key + QLatin1Char(')'), e.description(),
                                      e.number());
    }
}

} // namespace

std::optional<QString> lookupUrl(const UrlRowTable& table, const QString& key) {
    for (const auto& row : table)
        if (row[0] == key)
            return row[1];
    return std::nullopt;
}

void InitBrowser(const QString& key) {
    openAt(QStringLiteral("InitBrowser"), QStringLiteral("frmBrowser"), key, &mdlProgCode::BrowserHomeUrl);
}

void InitBrowser2(const QString& key) {
    openAt(QStringLiteral("InitBrowser2"), QStringLiteral("frmBrowser2"), key, nullptr);
}

} // namespace help
