/*
 * Registers each window name with a lambda that builds a new form on every call, so no form is
 * shared.
 */
#include "events/Forms.h"

#include "core/FormRegistry.h"
#include "events/frmTeams.h"
#include "events/frmTourny.h"

namespace events {

void registerForms(FormRegistry& registry) {
    registry.add(QStringLiteral("frmTourny"), [] { return new frmTourny; });
    registry.add(QStringLiteral("frmTeams"), [] { return new frmTeams; });
}

} // namespace events
