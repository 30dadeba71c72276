#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Exported for other subsystems: the previous-day and next-day events of two-day tournaments.
// The rules of events that need no window: the event number's typing and host-club fill,
// the event-name filter, the class boxes of the tournament form, and the previous-day and
// next-day events of two-day tournaments.
namespace events {

// Class codes as Teams, Divisions, RS and Temprs store them.
enum ClassCode : int { Regular = 0, Multibreed = 1, Open = 2, Veterans = 3 };
// The classes that may be offered or not, in the order every rule walks them.
inline constexpr std::array<int, 3> OptionalClasses{Multibreed, Open, Veterans};

// The Tournys columns of one optional class.
struct ClassColumns {
    const char* offered;       // multidiv
    const char* overBoth;      // multioverboth
    const char* first;         // multifirst
    const char* last;          // multilast
    const char* divisionCount; // nummultidiv
};
// The columns of class 1, 2 or 3; raises AppError for any other code.
const ClassColumns& classColumns(int classCode);

// The two-day flags of one optional class in an event's row. A stored flag counts as set
// only when it is 1.
struct ClassFlags {
    bool offered = false;
    bool overBoth = false;
    bool first = false;
    bool last = false;
    bool operator==(const ClassFlags&) const = default;
};

// An event as the two-day rules read it.
struct DayEvent {
    QString eventnum;
    QDate date;
    bool regdiv = true;
    std::array<ClassFlags, 3> classes{}; // Multibreed, Open, Veterans
    // The flags of class 1, 2 or 3.
    const ClassFlags& flags(int classCode) const { return classes.at(classCode - 1); }
};

// Dates are stored as TEXT YYYY-MM-DD.
QDate dateFromText(const QString& text);

// The event dated one day before, resp. after, the given day. One event per date is
// assumed; should two share a date, the lowest event number is taken, so the answer does
// not depend on how the database happens to return rows. Nothing when there is none.
std::optional<DayEvent> previousDayEvent(db::Connection& conn, const QDate& date);
std::optional<DayEvent> nextDayEvent(db::Connection& conn, const QDate& date);
// The event with exactly this number; nothing when there is none.
std::optional<DayEvent> findEvent(db::Connection& conn, const QString& eventnum);

// ---- Typing the event number ----------------------------------------------------------

inline constexpr int EventNumberLength = 8;

enum class KeyVerdict { Pass, NotADigit, TooLong };
// What happens to one typed key whose text is keyText (empty for keys that type nothing),
// in a box of textLength characters with or without selected text. Control characters
// (Backspace, Enter, Ctrl keys) and Delete pass; a digit that would make the number
// longer than eight digits is refused unless it replaces a selection.
KeyVerdict eventNumberKey(const QString& keyText, int textLength, bool hasSelection);

// The host club's number within an eight-digit event number (characters 4 to 6); empty
// for a text of any other length.
QString hostClubDigits(const QString& eventNumber);
// The first club item whose first three characters are those digits; -1 for none.
int findHostClubItem(const QStringList& items, const QString& digits);

// Where a club's owner lives.
struct HostPlace {
    QString city;
    QString prov;
};
// The city and province of the captain who owns the club with exactly that number;
// nothing when there is no such club.
std::optional<HostPlace> hostClubPlace(db::Connection& conn, const QString& clubnum);

// A key the event name refuses: comma, single quote, double quote or backquote.
bool eventNameKeyRefused(const QString& keyText);

// ---- The class boxes of the tournament form -------------------------------------------

// One optional class's row of boxes: the class box, its "Run over 2 days:", First and
// Last boxes (enabled and disabled together), and its carried-over notice.
struct ClassRow {
    bool offered = false;
    bool overBoth = false;
    bool first = false;
    bool last = false;
    bool classEnabled = true;
    bool optionsEnabled = false;
    bool noticeVisible = false;
    bool operator==(const ClassRow&) const = default;
};

// The class box now holds row.offered: checked enables its three boxes; unchecked
// disables and unchecks them.
ClassRow classBoxChanged(ClassRow row);
// The First box now holds row.first: checking it unchecks Last.
ClassRow firstBoxChanged(ClassRow row);
// The Last box now holds row.last: checking it unchecks First.
ClassRow lastBoxChanged(ClassRow row);
// The day-before carry-over of one class. previousDay is the class's flags on the event
// dated the day before (null when there is none). With no such event, or an empty event
// box, the row is unlocked and its boxes enabled as its class box says. A class the day
// before runs over both days is carried: class box unchecked, over-both checked, First and
// Last the day before's, all locked, notice shown. Any other class is unlocked with every
// box enabled. No other value changes.
ClassRow carryOver(ClassRow row, const ClassFlags* previousDay, bool eventBoxEmpty);

} // namespace events
