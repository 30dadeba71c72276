#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace workbook {

class Workbook;

// Writes the workbook to path as an .xlsx file.
//
// The file is built beside the target under a temporary name: libxlsxwriter writes the
// package (merges first, then every cell with its format; rows below a "hidden from here
// on" block hidden by default with every visible row recorded; formulas upper-cased outside
// their string literals, with their cached results), then a patch step adds what
// libxlsxwriter cannot write (workbook structure protection, hidden row and column
// headings, header and footer margins, error results and formulas stored without a result),
// and only then is it renamed over path. Any failure
// of the write, the patch or the rename raises AppError 1004 naming the path and the cause;
// the temporary file is removed and an existing file at path stays as it was.
void saveXlsx(const Workbook& book, const QString& path);

// The 16-bit hash the xlsx format stores for a protection password, as four hex digits.
QString passwordHash(const QString& password);

// For tests: runs on the temporary file between the write and the patch step, so a test can
// damage it and see the patch fail. Null removes it.
void setBeforePatchHook(std::function<void(const QString& tempPath)> hook);

} // namespace workbook
