#pragma once

#include <QString>

class DataForm;

namespace teams {

// Makes the team form ("frmTeams") or the dog form ("frmDogs"), not loaded yet; null for
// any other name. For the opener's table of windows.
DataForm* makeTeamForm(const QString& name);

} // namespace teams
