/*
 * Builds a new, unloaded tournament form by its exact name, and returns null for any other name.
 */
#include "events/EventForms.h"

#include "events/frmTourny.h"

namespace events {

DataForm* makeEventForm(const QString& name) {
    if (name == QLatin1String("frmTourny"))
        return new frmTourny();
    return nullptr;
}

} // namespace events
