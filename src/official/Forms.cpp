/*
 * Registers frmUpdateTS under its own name, with a new window built per request.
 */
#include "official/Forms.h"

#include "core/FormRegistry.h"
#include "official/frmUpdateTS.h"

namespace official {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmUpdateTS"), [] { return new frmUpdateTS; });
}

} // namespace official
