#include "official/mdExcelCodeOfficial.h"

// Stand-ins until the official sheet is laid out and filled: an official run makes a book of
// empty sheets named by team.
namespace mdExcelCodeOfficial {

void OFormatSheetP1(int) {}
void OFormatBordersP1(int) {}
void OFormatFontsP1(int) {}
void OSetFormulasP1(int) {}
void OFormatTextP1(int) {}
void OFormatSheetP2(int) {}
void OFormatBordersP2(int) {}
void OFormatFontsP2(int) {}
void OFormatTextP2(int) {}
void OSetFormulasP2(int) {}
void OSetValuesP1(int, const QString&, int, double, bool, bool, bool) {}
void SetRaceValues(int, const QString&, const QString&, int, int, const QString&, int, double, bool, bool,
                   int, bool, bool, int, int) {}
void OSetValuesP2(int, const QString&, int, double, int, int) {}
void OSetPermissionsP1(int) {}
void OSetPermissionsP2(int) {}

} // namespace mdExcelCodeOfficial
