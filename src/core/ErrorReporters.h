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

// What the user is told when the disk failed to read the master: that it could not be read (and,
// saving, that nothing was saved), what the system reported, and the advice not to restore a
// backup over a file that may be whole. The reporters, start-up and the Tools commands all say it so.
QString unreadableMaster(const QString& reported, bool saving);

} // namespace errlog

namespace mdlProgCode {

// Tells a failure of the database or of the disk under it as what it is, in a box, and answers
// true: the master held by another program, the disk full, the file that could not be read or
// written, a value too large, a master damaged or not the program's (a table or column it lacks,
// a rule the program's schema lacks). False, telling nothing, for any other error. saving: the
// work that failed was to save something, and the box says that nothing was. Every reporter
// tells these so first; a handler that answers its own errors (the import) does the same.
bool TellDatabaseFault(const QString& description, int number, bool saving);

} // namespace mdlProgCode
