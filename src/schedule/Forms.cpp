/*
 * Registers frmRS under its name, with a factory that creates a new window.
 */
#include "schedule/Forms.h"

#include "core/FormRegistry.h"
#include "schedule/frmRS.h"

namespace schedule {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmRS"), [] { return new frmRS; });
}

} // namespace schedule
