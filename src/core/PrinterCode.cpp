/*
 * Sets a print job's paper from a Windows paper number. pageSizeFor maps the numbers it knows to
 * Qt page sizes. SetPrinterPaper first checks that a named printer exists, then applies the size
 * to the job only.
 */
#include "core/PrinterCode.h"

#include "core/CoreMessages.h"
#include "platform/dialogs/Dialogs.h"

#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <optional>

namespace PrinterCode {
namespace {

std::optional<QPageSize::PageSizeId> pageSizeFor(std::int16_t paper) {
    // Numbers not listed give nullopt, and SetPrinterPaper then returns false with no message.
    switch (paper) {
    case 1:
        return QPageSize::Letter;
    case 3:
        return QPageSize::Tabloid;
    case 5:
        return QPageSize::Legal;
    case 8:
        return QPageSize::A3;
    case 9:
        return QPageSize::A4;
    case 11:
        return QPageSize::A5;
    default:
        return std::nullopt;
    }
}

} // namespace

bool SetPrinterPaper(QPrinter& job, const QString& printerName, int, std::int16_t paperSize) {
    // An empty name skips the existence check entirely.
    if (!printerName.isEmpty() && QPrinterInfo::printerInfo(printerName).isNull()) {
        dialogs::msgBox(QString::fromLatin1(msg::PrinterSettingsFailed), dialogs::Buttons::Ok,
                        dialogs::Icon::Warning);
        return false;
    }
    const std::optional<QPageSize::PageSizeId> size = pageSizeFor(paperSize);
    if (!size)
        return false;
    // The result of setPageSize is returned, so a size the job rejects also gives false.
    return job.setPageSize(QPageSize(*size));
}

} // namespace PrinterCode
