#include "app/AppForms.h"

#include "app/Placeholders.h"
#include "core/FormRegistry.h"
#include "divisions/Forms.h"
#include "events/Forms.h"
#include "help/Forms.h"
#include "records/Forms.h"
#include "reports/Forms.h"
#include "schedule/Forms.h"
#include "timesheets/Forms.h"

namespace app {
namespace {

void registerPlaceholders(FormRegistry& registry) {
    auto plain = [&registry](const char* name, const char* caption) {
        registry.add(QLatin1String(name), [name, caption] {
            return new forms::PlaceholderForm(QLatin1String(name), QLatin1String(caption));
        });
    };
    plain("frmUpdateTS", "Update Time Sheets");
}

} // namespace

void registerAllForms(FormRegistry& registry) {
    registry.clear();
    registerPlaceholders(registry);
    records::registerForms(registry);
    events::registerForms(registry);
    help::registerForms(registry);
    divisions::registerForms(registry);
    reports::registerForms(registry);
    schedule::registerForms(registry);
    timesheets::registerForms(registry);
}

} // namespace app
