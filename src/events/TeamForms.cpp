/*
 * Picks the form by its exact name and returns it new and unloaded; unknown names give null.
 */
#include "events/TeamForms.h"

#include "events/frmTeams.h"
#include "records/frmDogs.h"

namespace teams {

DataForm* makeTeamForm(const QString& name) {
    if (name == QLatin1String("frmTeams"))
        return new frmTeams();
    if (name == QLatin1String("frmDogs"))
        return new frmDogs();
    return nullptr;
}

} // namespace teams
