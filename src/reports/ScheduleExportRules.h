#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <optional>

namespace workbook {
class Sheet;
}

// The racing schedule as a one-sheet workbook: what the Reports window's export writes, without
// the window.
namespace reports {

struct ScheduleExportEvent {
    QString name;
    QDate date;
};

// The chosen event's name and date; none when the event is not (or no longer) there.
std::optional<ScheduleExportEvent> scheduleExportEvent(db::Connection& conn, const QString& eventnum);

// "RS-" and the full weekday name of the date in the system's language ("RS-Saturday").
QString scheduleSheetName(const QDate& date);

// Fills the sheet: column widths and alignment, the title rows, the headings in row 3 and from
// row 4 every race saved under the event by race number. Texts are written as texts, so a name
// that looks like a formula or a date stays as typed; race numbers are numbers.
void fillScheduleSheet(db::Connection& conn, const QString& eventnum, const ScheduleExportEvent& event,
                       workbook::Sheet& sheet);

} // namespace reports
