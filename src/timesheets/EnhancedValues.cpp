#include "timesheets/EnhancedValues.h"

// Filled in with the enhanced sheet's values; until then a sheet keeps its layout only.
namespace mdlExcelCode {

void SetValues(int, const QString&, int, double, int, bool, const QString&, bool, bool) {}

void SetEnhancedRaceValues(int, const QString&, const QString&, int, int, const QString&, int, double, bool,
                           bool, int, const QString&, bool, bool) {}

} // namespace mdlExcelCode
