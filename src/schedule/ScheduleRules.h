#pragma once

#include "platform/db/Database.h"
#include "schedule/LaneRules.h"
#include "schedule/TemplateRules.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class FlexGridModel;

// The racing schedule without its window: the ring grids' race rows, reading an event's
// options, divisions and teams, building each division's races from the templates,
// renumbering, interleaving, class order, and saving and loading RS.
//
// A race row has eight text columns: 0 race number, 1 division code ("R2"), 2 and 3 the
// left and right lanes, 4 the elimination template row (blank or 0 for a round robin),
// 5 and 6 the raw template entries, and 7, never shown, the race's id (core/RaceLineage.h),
// empty for a race made but not saved yet. An empty ring grid is one blank row.
namespace schedule {

inline constexpr int RaceCols = 8;
inline constexpr int RaceIdCol = 7;

using Race = std::array<QString, RaceCols>;

// The number a text's leading characters form; 0 when it begins with none.
int leadingNumber(const QString& text);
// R, M, O or V for class 0 to 3.
QChar classLetter(int classCode);
int classCode(QChar letter); // -1 for anything else
QString divisionCode(int classCode, int division);

// Ring grids: the race row's columns, the id's hidden, no fixed rows or columns.
void resetGrid(FlexGridModel& grid);
// No race: one row whose division code is blank.
bool gridEmpty(const FlexGridModel& grid);
// Into the first row of an empty grid, else as a new row at the bottom.
void appendRace(FlexGridModel& grid, const Race& race);
Race raceAt(const FlexGridModel& grid, int row);
std::vector<Race> races(const FlexGridModel& grid);
int raceCount(const FlexGridModel& grid);

// The event's options as generation uses them.
struct Options {
    bool multiOverBoth = false, multiFirst = false, multiLast = false;
    bool openOverBoth = false, openFirst = false, openLast = false;
    bool vetsOverBoth = false, vetsFirst = false, vetsLast = false;
    bool noMix = false;
    int numRings = 1;
    int numMultiDivs = 0, numOpenDivs = 0, numVetsDivs = 0;
};
Options getOptions(db::Connection& conn, const QString& eventnum);

// One division of the event (Formats).
struct FormatRow {
    int division = 0;
    int classCode = 0;
    bool rr = false;
    bool elim = false;
    bool seededByRR = false;
    int rrnum = 0;   // rounds less one
    int elimnum = 0; // 0 single, 1 double
    int ring = 1;
};
// Sorted by ring, class, division.
std::vector<FormatRow> getFormats(db::Connection& conn, const QString& eventnum);

// One placed team (AllTeams).
struct TeamRow {
    QString name; // club name, " ~ ", team name
    double seed = 0;
    int division = 0;
    int classCode = 0;
    int ring = 1;
};
// Sorted by ring, class, division, seed time, then name by character codes; stable.
std::vector<TeamRow> getAllTeams(db::Connection& conn, const QString& eventnum);

// A division's teams in seed order.
QStringList divisionTeams(const std::vector<TeamRow>& all, int classCode, int division);

// The round-robin races of one division, numbered on from raceCount (which rises by one a race).
std::vector<Race> CreateRR(const QStringList& teams, int classCode, int division, int rounds,
                           const std::vector<TemplateRow>& layout, int& raceCount);
// The elimination races of one division, numbered on from raceCount.
std::vector<Race> CreateElim(const QStringList& teams, int classCode, int division, bool seededByRR,
                             const std::vector<TemplateRow>& layout, int& raceCount);
// The division-local number of the race built from a template row; empty when none.
QString GetArrayRaceNum(const std::vector<Race>& built, QChar letter, int division, int templateRow);

// The number of the first row with this division code and template row; empty when none.
QString GetFLGRaceNum(const FlexGridModel& grid, const QString& code, int templateRow);
// Numbers the rows 1 to N from the top, then points every Winner/Loser lane at the new number
// of the race it refers to (the bare prefix when that race is not in the grid). A grid without
// races is left alone.
void renumberGrid(FlexGridModel& grid);

// A run of rows of one division (DivS).
struct Segment {
    QString label;
    int count = 0;
    int chunk = 0;
    int start = 0;
};
// The segments of the grid as it stands, with their chunks.
std::vector<Segment> PopDivS(const FlexGridModel& grid);
// Gives the rows their running-order numbers (column 0 only; no row moves).
void MixRS(FlexGridModel& grid, const std::vector<Segment>& segments);
// Orders the rows by race number, equal numbers keeping their order.
void SortFlg(FlexGridModel& grid);
// Moves every race of the class to the top (bottom), keeping the order on both sides.
void SortMultiToTop(FlexGridModel& grid, QChar letter);
void SortMultiToBottom(FlexGridModel& grid, QChar letter);

// The two rings of the schedule being built or shown.
struct Rings {
    FlexGridModel& ring1;
    FlexGridModel& ring2;
    bool twoRings = false;
};

// The two-day steps of generation: the races carried over from the previous day, and the
// split of a class run over both days. The default does neither.
class SplitStep {
public:
    virtual ~SplitStep() = default;
    virtual void carryOver(db::Connection&, const QString& /*eventnum*/, Rings&) {}
    // Called once before the first class is split, when a class run over both days has a
    // division; false splits none of them.
    virtual bool beginSplits(db::Connection&, const QString& /*eventnum*/) { return true; }
    virtual void splitClass(db::Connection&, const QString& /*eventnum*/, int /*classCode*/, int /*numDivs*/,
                            const std::vector<FormatRow>&, Rings&) {}
};

struct Generation {
    bool built = false;  // false: the grids were not touched
    QStringList refused; // template faults that stopped the build
    QStringList noRaces; // codes of divisions that got no race
    int races = 0;       // races in the shown grids
    Options options;
};

// The whole build: reads the event afresh (rings included: a one-ring event puts every race in
// ring 1), checks every template it needs, empties the grids and builds, carries over, splits,
// interleaves and orders the classes, renumbering after each step.
Generation createSchedule(db::Connection& conn, const QString& eventnum, Rings rings, SplitStep& split);

// Renumbers both rings (the second only in two rings). False when neither holds a race.
bool renumber(Rings rings);

// Writes the event's RS rows afresh from the grids in one transaction: ring 1 top to bottom,
// then ring 2 in two rings. Renumbers first. False (nothing written) when no grid has a race.
// A race keeps its id; one made since the last save gets a new one (written into its row once
// the save has committed), and where a division was made again, what became of each race it
// held is recorded (schedule/LineageRules.h).
bool saveSchedule(db::Connection& conn, const QString& eventnum, Rings rings);

struct Loaded {
    std::vector<Race> ring1, ring2;
    QStringList orphans; // "R3" style codes of saved races whose division is gone
};
// The event's saved races by ring (every race in ring 1 unless twoRings), each once.
Loaded loadSchedule(db::Connection& conn, const QString& eventnum, bool twoRings);
// The previous day's event whose classes run over both days; empty when none.
QString previousDayEvent(db::Connection& conn, const QString& eventnum);

} // namespace schedule
