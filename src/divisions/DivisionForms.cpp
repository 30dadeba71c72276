/*
 * Matches the name exactly, case included, against the one form this subsystem makes.
 */
#include "divisions/DivisionForms.h"

#include "divisions/frmDivisions.h"

namespace divisions {

DataForm* makeDivisionForm(const QString& name) {
    if (name == QLatin1String("frmDivisions"))
        return new frmDivisions();
    return nullptr;
}

} // namespace divisions
