#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What a time-sheet creation run prepares before it makes a sheet: the event's teams in team
// order, the books it makes and which teams go into each, the captions, the break-out time and
// the band colour of each sheet, and the progress dialog's shape.
namespace timesheets {

// One team as the run reads it; every value is the database value's text.
struct TeamRow {
    QString teamnum;
    QString teamalias; // the sheet's name
    QString seedtime;
    QString divisionnum;
    QString classCode;
};

// One workbook of a run. In one-book mode the single book is (0, 0) and takes every team.
struct BookRow {
    int division = 0;
    int classCode = 0;
    std::vector<TeamRow> teams; // in team order
};

struct RunBooks {
    QString eventName;
    bool oneBook = true;
    std::vector<BookRow> books;
    // Teams no book takes (not yet placed, or in a division the event does not list), in team
    // order; only in per-division mode.
    std::vector<TeamRow> unplaced;

    int teamsMade() const;
};

// The leading number of a text, as the sheets read numbers kept as text: "4.5" 4.5, "10abc" 10,
// "" and "abc" 0.
double leadingNumber(const QString& text);

// Sorts teams into team order: class, then division, then seed time (numerically, fastest
// first), then alias by character code (upper case before lower, "10" before "9"); teams equal
// on all four keep the order they came in.
void SortTeamNumArray(std::vector<TeamRow>& teams);

// The event's teams, read in teamnum order, then sorted by SortTeamNumArray. A value the
// database holds as Null in a column read raises AppError.
std::vector<TeamRow> GetTeams(db::Connection& conn, const QString& eventNum);

// The event's name and books: SepBooks 1 gives a book per division holding teams, ordered by
// class then division; anything else one book for all teams. Each book takes exactly the teams
// of its class and division; the others are listed as unplaced. Raises AppError when the
// event is missing.
RunBooks GetDivs(db::Connection& conn, const QString& eventNum, const std::vector<TeamRow>& teams);

// The progress dialog for a run: three bars (with the all-books maximum) when it makes more
// than one book, else two.
struct ProgressShape {
    bool overall = false;
    int overallMaximum = 0;
};
ProgressShape progressShape(const RunBooks& books);
// A book's steps: 17 a sheet and 2 for the book.
int bookSteps(int sheets);

enum class RunKind { Official, Enhanced };

// The class word of a caption: the enhanced run's book captions say "Multibreed", the official
// run's and every sheet caption "MultiBreed". Empty for a class outside 0 to 3.
QString classWord(int classCode, bool multibreedCapitalB);

// The book's caption ("Initiallizing" for the one book of the event) and the suffix of its
// proposed file name (" - " and the caption; empty for the one book).
struct BookCaption {
    QString caption;
    QString saveSuffix;
};
BookCaption bookCaption(const BookRow& book, bool oneBook, RunKind kind);
// The caption of a team's sheet: the class word and the division number text.
QString sheetCaption(const TeamRow& team);

// The break-out time of a team's sheet: none in division 1; the first team of a class and
// division gets its seed time less one second (its division's fastest, in team order); the
// others keep the time carried from the team before them.
double breakOutTime(const TeamRow& team, const TeamRow* previous, double carried);

// The four classes' band tables, indexed by class code.
using BandTables = std::array<std::array<QString, 15>, 4>;
BandTables currentBands();

// The band colour of a sheet: "None" in the sixteenth book or later and for a division outside
// 1 to 15; else the band of the team's class and division (in a per-division book these are
// the book's).
QString chooseBand(const BandTables& bands, int bookIndex, const TeamRow& team);

// The information box naming the teams no book took; empty when there are none.
QString unplacedTeamsText(const std::vector<TeamRow>& unplaced);

} // namespace timesheets
