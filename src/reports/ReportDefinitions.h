#pragma once

#include "platform/db/Database.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QString>

// The nine report definitions and their start-up step. The footers print the maker's texts of
// core/ProgramTexts.h, shared with the time sheets.
namespace reports {

// A fresh copy of the named definition (drRS, drRSSingle, drRSRing, drRSTeam, drFormats,
// drSeedList, drAllOwners, drPostTime, drPostTimeLabels). Raises AppError for another name.
report::ReportDefinition definition(const QString& reportName);

// The start-up step of a report, run on a fresh copy at every generation: reads the chosen
// event's row (the event number bound as a parameter) and sets the captions and visibility
// its report asks for. ring: the ring parameter the dispatcher passes (drRSRing's "Ring n").
// Raises AppError when the event has no row.
void configure(report::ReportDefinition& def, db::Connection& conn, const QString& eventnum, int ring);

// A date the way the reports print it: the system's long date format.
QString longDate(const QDate& date);

} // namespace reports
