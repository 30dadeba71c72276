/*
 * Writes an event's racing schedule into one workbook sheet. The caller first fetches the event's
 * name and date (none ends the export), names the sheet after the date's weekday, then hands the
 * sheet to fillScheduleSheet. That function sets widths and title rows, writes headings in row 3
 * and one row per race from row 4, then centres and merges the title area.
 */
#include "reports/ScheduleExportRules.h"

#include "events/EventRules.h"
#include "platform/workbook/Workbook.h"
#include "reports/ReportDefinitions.h"

#include <QLocale>

namespace reports {

std::optional<ScheduleExportEvent> scheduleExportEvent(db::Connection& conn, const QString& eventnum) {
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT eventname, date FROM Tournys WHERE eventnum = ?"), {eventnum});
    if (rs.eof())
        return std::nullopt;
    return ScheduleExportEvent{rs.text(QStringLiteral("eventname")),
                               events::dateFromText(rs.text(QStringLiteral("date")))};
}

QString scheduleSheetName(const QDate& date) {
    // The weekday name comes from the system locale, so the same date gives a different sheet name
    // on a machine set to another language.
    return QStringLiteral("RS-") + QLocale::system().toString(date, QStringLiteral("dddd"));
}

void fillScheduleSheet(db::Connection& conn, const QString& eventnum, const ScheduleExportEvent& event,
                       workbook::Sheet& sheet) {
    sheet.setColumnWidth(u"A:A", 5);
    sheet.setColumnWidth(u"B:B", 4);
    sheet.setColumnWidth(u"C:C", 38.57);
    sheet.setColumnWidth(u"D:D", 38.57);
    const auto heading = [&](QStringView address, const QString& text, double points) {
        sheet.setText(address, text);
        sheet.setBold(address);
        sheet.setFontSize(address, points);
    };
    heading(u"A1", event.name, 14);
    heading(u"A2", longDate(event.date), 14);
    heading(u"A3", QStringLiteral("Race"), 12);
    heading(u"B3", QStringLiteral("Div"), 12);
    heading(u"C3", QStringLiteral("Left"), 12);
    heading(u"D3", QStringLiteral("Right"), 12);
    sheet.setHorizontalAlignment(u"C3", workbook::HAlign::Center);
    sheet.setHorizontalAlignment(u"D3", workbook::HAlign::Center);

    // Class values 0 to 3 pick the letter at that position; any other value gives no letter, so
    // the Div cell holds only the division number. For example class 1 with division 5 gives "M5".
    static const QString classLetters = QStringLiteral("RMOV");
    db::Recordset rs =
        conn.query(QStringLiteral("SELECT racenum, divisionnum, class, teamleft, teamright FROM RS"
                                  " WHERE eventnum = ? ORDER BY racenum"),
                   {eventnum});
    // row is advanced with each record, so after the loop it is one past the last race written;
    // with no races it stays 4 and the centring range is A1:B3.
    int row = 4;
    for (; !rs.eof(); rs.moveNext(), ++row) {
        const int cls = rs.value(QStringLiteral("class")).toInt();
        const QString letter = cls >= 0 && cls < classLetters.size() ? classLetters.mid(cls, 1) : QString();
        sheet.writeNumber(row, 1, rs.value(QStringLiteral("racenum")).toDouble());
        sheet.writeText(row, 2, letter + rs.text(QStringLiteral("divisionnum")));
        sheet.writeText(row, 3, rs.text(QStringLiteral("teamleft")));
        sheet.writeText(row, 4, rs.text(QStringLiteral("teamright")));
    }
    // Columns A and B centred over the rows written (the sheet model styles cells, not whole
    // columns); the merged title rows take column A's centring.
    sheet.setHorizontalAlignment(QStringLiteral("A1:B%1").arg(row - 1), workbook::HAlign::Center);
    // The title cells A1 and A2 are spread across all four schedule columns.
    sheet.merge(u"A1:D1");
    sheet.merge(u"A2:D2");
}

} // namespace reports
