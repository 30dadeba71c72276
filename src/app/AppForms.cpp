/*
 * Empties the form registry, then has each subsystem add its own windows in a fixed order, records
 * first and officials last, so the registry holds only what these calls add.
 */
#include "app/AppForms.h"

#include "core/FormRegistry.h"
#include "divisions/Forms.h"
#include "events/Forms.h"
#include "help/Forms.h"
#include "official/Forms.h"
#include "records/Forms.h"
#include "reports/Forms.h"
#include "schedule/Forms.h"
#include "timesheets/Forms.h"

namespace app {

void registerAllForms(FormRegistry& registry) {
    // Clearing first lets a second call start over instead of adding to what an earlier call left.
    registry.clear();
    records::registerForms(registry);
    events::registerForms(registry);
    help::registerForms(registry);
    divisions::registerForms(registry);
    reports::registerForms(registry);
    schedule::registerForms(registry);
    timesheets::registerForms(registry);
    official::registerForms(registry);
}

} // namespace app
