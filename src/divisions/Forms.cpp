/*
 * Registers frmDivisions with the window registry under its own name, with a factory that builds a
 * new window on each call.
 */
#include "divisions/Forms.h"

#include "core/FormRegistry.h"
#include "divisions/frmDivisions.h"

namespace divisions {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmDivisions"), [] { return new frmDivisions; });
}

} // namespace divisions
