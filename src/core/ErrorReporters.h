#pragma once

#include <QString>
#include <QStringList>

// Pieces of the error reporters that tests and other callers use directly.
namespace errlog {

enum class Kind { Critical, Minor, Sheet };

// The six lines of an error log, without quotes or line ends.
QStringList logLines(Kind kind, int number, const QString& description, const QString& procedure,
                     const QString& context);
// Writes the log: each line in double quotes (inner quotes kept as they stand), CRLF ends.
// Writes to a temp file beside the target and renames it over, so a failure leaves no half log.
// Returns an empty string on success, else why it failed.
QString writeLog(const QString& path, const QStringList& lines);

// The question each reporter asks.
QString question(Kind kind, const QString& address);
// The thank-you box after a saved log.
QString thankYou(Kind kind, const QString& address);

// Where problem reports go; a setting (Heatsmith.ini in the config folder), with a default.
QString problemReportAddress();

} // namespace errlog
