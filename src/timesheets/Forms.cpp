/*
 * Registers the sheet-creation window with the program's form registry under its class name.
 */
#include "timesheets/Forms.h"

#include "core/FormRegistry.h"
#include "timesheets/frmCreateSheets.h"

namespace timesheets {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmCreateSheets"), [] { return new frmCreateSheets; });
}

} // namespace timesheets
