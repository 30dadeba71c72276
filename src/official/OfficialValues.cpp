#include "official/mdExcelCodeOfficial.h"

// Stand-ins until the official sheet is filled: an official run makes laid-out sheets.
namespace mdExcelCodeOfficial {

void OSetValuesP1(int, const QString&, int, double, bool, bool, bool) {}
void SetRaceValues(int, const QString&, const QString&, int, int, const QString&, int, double, bool, bool,
                   int, bool, bool, int, int) {}
void OSetValuesP2(int, const QString&, int, double, int, int) {}
void OSetPermissionsP1(int) {}
void OSetPermissionsP2(int) {}

} // namespace mdExcelCodeOfficial
