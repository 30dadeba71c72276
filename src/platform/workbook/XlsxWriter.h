#pragma once

#include "Style.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace workbook {

class Workbook;

// Writes the workbook to path as an .xlsx file.
//
// The file is built beside the target under a temporary name: libxlsxwriter writes the
// package (merges first, then every cell with its format; rows below a "hidden from here
// on" block hidden by default with every visible row recorded; formulas upper-cased outside
// their string literals, with their cached results), then a finishing pass writes it again
// beside the target with what libxlsxwriter cannot write (workbook structure protection,
// hidden row and column headings, error results and formulas stored without a result),
// editing only the parts concerned, and only then is it renamed over path. Any failure
// of the write, the finishing pass or the rename raises AppError 1004 naming the path and the
// cause; the temporary files are removed and an existing file at path stays as it was.
void saveXlsx(const Workbook& book, const QString& path);

// libxlsxwriter's border style for a cell edge (LXW_BORDER_NONE when it has none).
uint8_t lxwBorder(const std::optional<Border>& border);

// The 16-bit hash the xlsx format stores for a protection password, as four hex digits.
QString passwordHash(const QString& password);

// For tests: runs on libxlsxwriter's file between the write and the finishing pass, so a test
// can damage it and see the pass fail. Null removes it.
void setBeforePatchHook(std::function<void(const QString& tempPath)> hook);

} // namespace workbook
