#pragma once

#include "platform/db/Database.h"
#include "schedule/ScheduleRules.h"

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class FlexGridModel;

// Classes run over two days: the split of a division's races between the two days, and the
// second day's taking up of the races carried to it in Temprs.
//
// The split dialog lists one division's races with nine text columns: 0 the race's position
// among the division's races ("1", "2", ...), 1 to 6 the race row's columns 1 to 6 (division
// code, lanes, template row, raw entries), 7 the race's number in its ring, and 8, never shown,
// the race's id (empty for a race not saved yet).
namespace schedule {

inline constexpr int SplitCols = 9;
inline constexpr int SplitIdCol = 8;
using SplitRow = std::array<QString, SplitCols>;

// What the split dialog shows for a class letter; nothing for a letter of no class.
struct SplitTexts {
    QLatin1StringView caption;
    QLatin1StringView frame;
    QLatin1StringView instruction;
    QLatin1StringView classText; // the class code, "0" to "3"
};
std::optional<SplitTexts> splitTexts(QChar letter);

// The event dated the day after eventnum: the first such row stored. Empty when there is none
// (or eventnum itself is not there).
QString nextDayEvent(db::Connection& conn, const QString& eventnum);

// The division's ring in Formats; 0 when it has none.
int GetDivRing(const std::vector<FormatRow>& formats, int division, int classCode);
// The ring whose grid holds the races of a division of that ring: in one ring every race is
// in ring 1; in two, ring 1 or else ring 2 (a division with no ring, 0, included).
int splitRing(int ring, bool twoRings);

// Fills the list (nine columns, no fixed rows) with the division's races in source, in the
// source's order; one blank row when it has none.
void PopMultiFlg(const FlexGridModel& source, QChar letter, int division, FlexGridModel& list);
// The races a list holds; none when its first row is blank.
std::vector<SplitRow> splitRows(const FlexGridModel& list);

enum class SplitResult { Split, NoNextDay, NothingListed };

struct SplitRequest {
    QString eventnum; // the schedule's event
    int classCode = 0;
    int ring = 1;     // stored with the carried races
    int startRow = 0; // the list row of the first race of the second day
};

// Makes the split: the listed races from startRow on replace, in one transaction, the Temprs
// rows of the next day's event for this class and division (of both rings), each with its id (a
// new one for a race not saved yet) and the teams its lanes name; once that has committed they
// leave the ring grid. Without a next-day event or a listed race nothing changes.
SplitResult makeSplit(db::Connection& conn, const SplitRequest& request, const std::vector<SplitRow>& list,
                      FlexGridModel& grid);

// Takes each moved race out of the grid: of the rows with its number, division code and lanes,
// the one nearest the bottom. The last race leaves the grid as one blank row.
void removeSplitRaces(FlexGridModel& grid, const std::vector<SplitRow>& moved);

// Appends the races carried to eventnum in Temprs, in the order they were stored, to the ring
// grid of their ring (every one to ring 1 in one ring). Answers how many were appended.
int PopFromTepmRS(db::Connection& conn, const QString& eventnum, Rings& rings);

} // namespace schedule
