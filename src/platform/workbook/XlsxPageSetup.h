#pragma once

#include "platform/workbook/Workbook.h"

#include <xlsxwriter.h>

namespace workbook {

// Gives a libxlsxwriter worksheet the sheet's print set-up (print area, fit or scale, centring,
// margins with the header and footer ones, orientation, paper, page breaks). Returns
// LXW_NO_ERROR, or the first error with what failed in *failed.
lxw_error writePageSetup(lxw_worksheet* ws, const PageSetup& p, const char** failed);

} // namespace workbook
