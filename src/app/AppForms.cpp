#include "app/AppForms.h"

#include "app/Placeholders.h"
#include "core/FormRegistry.h"
#include "events/Forms.h"
#include "records/Forms.h"
#include "reports/Forms.h"

namespace app {
namespace {

void registerPlaceholders(FormRegistry& registry) {
    auto plain = [&registry](const char* name, const char* caption) {
        registry.add(QLatin1String(name), [name, caption] {
            return new forms::PlaceholderForm(QLatin1String(name), QLatin1String(caption));
        });
    };
    auto web = [&registry](const char* name, const char* caption) {
        registry.add(QLatin1String(name), [name, caption] {
            return new forms::PlaceholderWebView(QLatin1String(name), QLatin1String(caption));
        });
    };
    plain("frmDivisions", "Divisions Setup");
    plain("frmRS", "Racing Schedule");
    plain("frmCreateSheets", "Create Time Sheets");
    plain("frmUpdateTS", "Update Time Sheets");
    web("frmBrowser", "Web Browser");
    web("frmBrowser2", "VARO Forms");
}

} // namespace

void registerAllForms(FormRegistry& registry) {
    registry.clear();
    registerPlaceholders(registry);
    records::registerForms(registry);
    events::registerForms(registry);
    reports::registerForms(registry);
}

} // namespace app
