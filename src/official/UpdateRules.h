#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <optional>
#include <vector>

// What the time-sheet update reads of the database and of a workbook, without a window.
namespace official {

// "Regular", "Multibreed", "Open" or "Veterans" for class 0 to 3.
QString classWord(int classCode);

// One division of an event, as the division list shows it ("Regular 2").
struct DivisionItem {
    int classCode = 0;
    int divisionNum = 0;
    QString text;
};
// The event's divisions in the order of their texts.
std::vector<DivisionItem> eventDivisions(db::Connection& conn, const QString& eventNum);

struct TeamItem {
    int teamNum = 0;
    QString teamName;
};
// The teams of one class and division of the event, in the order of their names.
std::vector<TeamItem> divisionTeams(db::Connection& conn, const QString& eventNum, int classCode,
                                    int divisionNum);

// What the update needs of a chosen team: its number, its sheet's name and its division's
// break-out time.
struct UpdateTeam {
    int teamNum = 0;
    QString alias;
    double breakOut = 0;
};
// The team by its number, joined to its division; nothing when it is gone.
std::optional<UpdateTeam> updateTeam(db::Connection& conn, const QString& eventNum, int teamNum);

// The kind of a time sheet by its cell A3: "C.2" official, "Judge" enhanced.
enum class SheetKind { Unknown, Official, Enhanced };
SheetKind sheetKind(const QString& a3);

// The rows a one-page sheet ends before and where a second page shows its kind: a sheet that
// was written at or below firstPage2Row without its second page's kind cell needs re-creating.
struct PageTwo {
    int firstRow;
    int kindRow;
    const char* kindText;
};
PageTwo pageTwoOf(SheetKind kind);

} // namespace official
