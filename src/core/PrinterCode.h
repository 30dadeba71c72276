#pragma once

#include <QString>
#include <cstdint>

class QPrinter;

namespace PrinterCode {

// Paper sizes by their Windows numbers.
inline constexpr std::int16_t PaperLetter = 1;

// Sets the paper size of a print job meant for the named printer; the printer's own stored
// settings are never changed. An empty name means the job's own printer. A named printer
// that does not exist is told ("Unable to set printer settings...") and gives false; a paper
// number we do not know gives false silently. The second argument is not read.
bool SetPrinterPaper(QPrinter& job, const QString& printerName, int unused, std::int16_t paperSize);

} // namespace PrinterCode
