#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// The schedule templates of rslayout: reading them, checking them, and measuring how much
// rest a round robin gives. A template is the races of one kind for one exact team count;
// its rows are taken in roworder, and a row's 1-based position is its template row number.
namespace schedule {

// rslayout.ftype: a division's elimination kind (elimnum) + 1 for the elimination ones.
enum TemplateKind : int { RoundRobin = 0, SingleElimination = 1, DoubleElimination = 2 };

// The team counts the shipped templates serve: 2 to 16, double elimination from 3.
inline constexpr int MaxTeams = 16;
int minTeams(int kind);
// The race rows of a time sheet: the official layout holds the fewest.
inline constexpr int SheetRaceRows = 15;

// One race: the first entry (rslayout column position 3) and the second (position 4).
struct TemplateRow {
    int roworder = 0; // as stored; a sound template numbers its rows 1, 2, ...
    QString first;
    QString second;
};

struct Template {
    int kind = RoundRobin;
    int numteams = 0;
    std::vector<TemplateRow> rows;
};

// An entry as the schedule reads it. Only the shipped forms count as sound: a seed is
// digits alone, a winner "w" and digits, a loser "l" and digits.
struct Entry {
    enum class Kind { Seed, Winner, Loser, Malformed };
    Kind kind = Kind::Malformed;
    int number = 0;
};
Entry readEntry(const QString& text);

// The rows of one template in template-row order (empty when there is none). Entries are
// taken by column position, as the schedule reads them.
std::vector<TemplateRow> readTemplateRows(db::Connection& conn, int kind, int numteams);
// Every template in the table, by kind, then team count.
std::vector<Template> readTemplates(db::Connection& conn);

// What is wrong with a template, one text per fault; empty when it is sound. Round robin:
// seeds in range, every pair exactly once. Elimination: seeds in range and each placed
// once, references to earlier rows only, each winner and loser taken at most once, and
// for every outcome of the races exactly one champion, every other team leaving after one
// loss (single) or two (double; the last race's loser may leave after one, as there is no
// deciding extra race). No team may run more races than a time sheet holds.
QStringList templateProblems(const Template& t);
// The problems of every template in the database, each prefixed with the template's name,
// and a line for every template the program needs that is missing.
QStringList databaseTemplateProblems(db::Connection& conn);

// Outcome of one elimination run: the winner of each race, by the race's first entry
// winning (true) or its second (false).
struct RunResult {
    bool sound = false;
    QString fault;                          // why not, when not sound
    int champion = 0;                       // seed number
    std::vector<int> losses;                // per seed (index 0 unused)
    std::vector<std::pair<int, int>> races; // seeds of each race: first, second
};
RunResult runElimination(const Template& t, const std::vector<bool>& firstWins);

// The rows of a double elimination where a team first races after losing in the winners'
// bracket (the winners' bracket: rows taking only seeds and winners of its own rows).
std::vector<bool> droppedLoserRows(const Template& t);

// A race as the schedule runs it: seed numbers in the left and right lanes.
struct LaneRace {
    int left = 0;
    int right = 0;
};
// The round-robin races of the given number of rounds, lanes as generation places them:
// rounds 1 and 3 put a row's second entry in the left lane, rounds 2 and 4 its first.
std::vector<LaneRace> roundRobinRaces(const Template& t, int rounds);

// How much rest each team gets in a running order (teams numbered 1..teams).
struct TeamRest {
    int races = 0;
    int minGap = 0;     // smallest distance between consecutive races, 0 with fewer than 2
    int backToBack = 0; // consecutive races with a distance of 1
};
std::vector<TeamRest> teamRest(const std::vector<std::pair<int, int>>& order, int teams);

// The quality of a round-robin template, with the lanes of round 1 and the rounds run one
// after the other (the wrap from a round's last race into the next round's first counts).
struct RoundRobinQuality {
    int laneImbalance = 0;     // largest |left - right| of a team within a round
    int minGapInRound = 0;     // smallest distance between a team's races within a round
    int minGapWrapped = 0;     // the same, the rounds repeated
    int backToBackInRound = 0; // distances of 1 within a round, over all teams
    int backToBackWrap = 0;    // distances of 1 across the wrap
    int sameLaneRepeats = 0;   // a team's consecutive races (wrap included) in one lane
};
RoundRobinQuality roundRobinQuality(const Template& t);

// The rest an elimination gives a team moving on: the distance from the race it comes from
// to its next one, within the template's own order.
struct EliminationQuality {
    int minRest = 0;    // smallest such distance, 0 when no race takes a team from another
    int backToBack = 0; // entries with a distance of 1
    int mostRaces = 0;  // the most races one team can run
};
EliminationQuality eliminationQuality(const Template& t);

// The rest every shipped round robin must reach or beat. 0 where nothing is asked.
struct RestTarget {
    int wrapped = 0;
    int inRound = 0;
};
RestTarget restTarget(int numteams);

} // namespace schedule
