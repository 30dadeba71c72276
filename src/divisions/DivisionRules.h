#pragma once

#include "platform/db/Database.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>
#include <variant>

// The rules of divisions that need no window: division codes and long names, the readiness
// checks, the formats table of the Divisions Setup window and its rebuild, the removed-
// division check, breakout times, and the save plan with its one-transaction write.
namespace divisions {

inline constexpr int ClassCount = 4;
inline constexpr int MaxDivisions = 99;

// ---- Division codes and names -----------------------------------------------------------

// R, M, O, V for the class codes 0 to 3; a null character for any other code.
QChar classLetter(int classCode);
// The class code of a letter (R, M, O or V, exact case); -1 for any other character.
int classOfLetter(QChar letter);
// "R2": the class letter followed by the division number.
QString divisionCode(int classCode, int division);
// "Regular Division 2".
QString longDivisionName(int classCode, int division);
// The code of a division list entry (a long name): its first character followed by every
// digit in it, in order; empty for an empty text.
QString codeOfEntry(const QString& text);
// The division number of a code: the number after its first character (0 for a bare letter).
int divisionOfCode(const QString& code);

// The number a text begins with ("07" gives 7, "4.5x" 4.5), 0 when it begins with none.
double numericValue(const QString& text);
// The whole number a text begins with, 0 when none.
int wholeValue(const QString& text);
// A seed time as the team grid shows it: at least one digit before the point, three after.
QString seedText(double seconds);

// ---- Readiness ----------------------------------------------------------------------------

// Whether an event may have its divisions set up, and if not, which message says why.
enum class DivGate { Ready, NoTeams, NoRegularTeams, NoMultibreedTeams };
// Raises AppError on a database error or when the event has no row.
DivGate divisionsGate(db::Connection& conn, const QString& eventnum);
// True when every class the event offers has as many Divisions rows as its count (and at
// least one) and at least one team. Raises AppError on a database error or a missing event.
bool scheduleReady(db::Connection& conn, const QString& eventnum);

// ---- The event as the window loads it -----------------------------------------------------

struct Counts {
    std::array<int, ClassCount> divisions{}; // Regular, Multibreed, Open, Veterans
    int total() const;
    bool operator==(const Counts&) const = default;
};

struct EventSetup {
    std::array<bool, ClassCount> offered{};
    Counts counts;
    int rings = 1;
};
// The event's class flags, counts and rings; AppError when the event has no row.
EventSetup readEventSetup(db::Connection& conn, const QString& eventnum);

// One row of the team grid: the division code (a bare class letter while unplaced), the seed
// time as shown, the team name and the team number.
struct TeamRow {
    QString code, seed, name, teamnum;
    bool isBlank() const { return code.isEmpty() && seed.isEmpty() && name.isEmpty() && teamnum.isEmpty(); }
    bool operator==(const TeamRow&) const = default;
};
// Every team of the event, in the order the database keeps them.
QVector<TeamRow> readTeams(db::Connection& conn, const QString& eventnum);

// One saved (or to be saved) Divisions row.
struct DivisionRecord {
    int classCode = 0;
    int division = 0;
    int rr = 0, elim = 0, cons = 0, rrnum = 0, elimnum = 0;
    int ring = 1;
    double bo = 0;
    bool operator==(const DivisionRecord&) const = default;
};
// The event's Divisions rows, in the order the database keeps them.
QVector<DivisionRecord> readDivisions(db::Connection& conn, const QString& eventnum);

// ---- The formats table --------------------------------------------------------------------

// Columns: 0 code, 1 rr, 2 elim, 3 cons, 4 rrnum, 5 elimnum, 6 ring; all text.
using FormatRow = std::array<QString, 7>;
using Formats = QVector<FormatRow>;

// A row that holds no division: its code is empty, "0", or a class letter followed by "0".
bool isFreeRow(const FormatRow& row);
Formats emptyFormats(int rows);
// The table after an event load: one row per saved division in the order read, then empty
// rows up to the total count plus one spare (none when the saved rows are at least as many).
Formats loadedFormats(const QVector<DivisionRecord>& saved, int total);
// The table after a count changed: the rows of divisions that still exist (division number
// not above its class's count), in their order, then free rows reading "0", total rows in
// all; one empty row when the total is 0. A removed division's format is gone for good.
Formats rebuildFormats(const Formats& current, const Counts& counts);
// The row of a division: the row holding its code, else the first free row (code empty,
// "0" or the division's letter followed by "0"); nothing when neither exists.
std::optional<int> formatRowFor(const Formats& formats, const QString& code);

// ---- Placements ---------------------------------------------------------------------------

// The largest division number of the class among the codes; 0 when no team is placed.
int highestDivision(const QStringList& codes, QChar letter);
// A code after the class's count fell to count: a division of the class above it becomes
// the bare letter; every other code stays.
QString codeAfterCountFell(const QString& code, QChar letter, int count);
// The index of the row of that team number, limited to the rows whose code is code when
// code is not empty; -1 when none.
int rowOfTeam(const QVector<TeamRow>& rows, const QString& teamnum, const QString& code = {});
// The breakout time of a division: 0 for division 1, else the fastest seed time among its
// teams less one second; -1 when the division has no team.
double breakoutTime(const QString& code, const QVector<TeamRow>& rows);

// ---- Saving -------------------------------------------------------------------------------

// What the window holds when Save is pressed.
struct SaveInput {
    QString eventnum;
    QVector<TeamRow> teams; // every team, grid order
    Counts counts;
    int rings = 1;
    QStringList divisionCodes; // the division list's codes, in list order
    Formats formats;
};

// The Divisions row of one listed division: its format row (a division without one takes
// every format value 0), made consistent: Seed by RR only with both round robin and
// elimination, no rounds without round robin, no kind without elimination, ring 1 unless
// the event has two rings and ring 2 was chosen.
DivisionRecord divisionRecord(const QString& code, const FormatRow* row, int rings, double bo);

struct Placement {
    qint64 teamnum = 0;
    int division = 0;
    QString name;
};
struct SavePlan {
    QString eventnum;
    QVector<Placement> placements;
    Counts counts;
    int rings = 1;
    QVector<DivisionRecord> divisions;
};
// The refusal of the first team that cannot be saved: the first unplaced team in grid order,
// else the first team placed in a division above its class's count.
std::optional<QString> saveRefusal(const QVector<TeamRow>& teams, const Counts& counts);
// The plan of a save, or the message refusing it.
std::variant<SavePlan, QString> planSave(const SaveInput& in);
// Writes the plan in one transaction: the teams' division numbers, the event's counts and
// rings, then the event's Divisions rows afresh. On any failure nothing has changed; a team
// or an event no longer in the database is a failure.
void applySave(db::Connection& conn, const SavePlan& plan);

} // namespace divisions
