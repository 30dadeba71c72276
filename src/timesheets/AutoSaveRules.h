#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <array>

// How an automatically saved workbook is named: the stored pattern of Autonamedata and the
// rule that turns it and a book's values into a path. Exported for other subsystems: the Auto
// Save dialog previews names with it.
namespace timesheets {

// Field codes: 0 none, 1 event number, 2 event name, 3 class and division, 4 sheet type.
// Delimiter codes: 0 " ", 1 " - ", 2 "_", any other nothing.
struct AutoNamePattern {
    std::array<int, 4> fields{};
    int delimiter = 0;
    QString folder; // the save folder; empty until the user picks one
};

// The values a pattern names, by field code 1 to 4.
struct AutoNameValues {
    QString eventNum;
    QString eventName;
    QString classDivision;
    QString sheetType;
};

// Reads the pattern: the field and delimiter codes of the first row of Autonamedata and the
// folder of the third, rows taken in the table's order. Raises AppError when the table or a
// row is missing.
AutoNamePattern readAutoNamePattern(db::Connection& conn);

// The text a value contributes to a file name: "/" and control characters become "-", so a
// value can neither leave the folder nor make a name the file system refuses.
QString cleanNamePart(const QString& value);

// The file name of the pattern: the fields up to the last one whose code is not 0, joined by
// the delimiter, a code 0 before a used field reading "None", then "." and the extension.
// Codes outside 0 to 4 count as 0. Empty when every code is 0.
QString autoSaveFileName(const AutoNamePattern& pattern, const AutoNameValues& values,
                         const QString& extension);

// The folder and the file name joined by one "/"; empty when either is empty.
QString autoSavePath(const AutoNamePattern& pattern, const AutoNameValues& values, const QString& extension);

} // namespace timesheets
