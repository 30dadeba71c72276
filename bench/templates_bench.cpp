// The schedule templates' quality, printed as a table before the timings, and the cost of
// checking every shipped template.
//
// Round robins, lanes of round 1, rounds run one after the other: lane imbalance, smallest
// distance between a team's races within a round and across the wrap, back-to-back races.
// Eliminations: the rest of a team moving on within the template's own order. Then a few
// rings as they run after the divisions are interleaved: each team's smallest distance
// and back-to-back count.
#include "BenchSupport.h"
#include "platform/db/Database.h"
#include "schedule/MixRules.h"
#include "schedule/TemplateRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

using schedule::Template;

// Built at most once per process: the shipped SQL script is turned into a database in a temporary
// folder, kept open, and every template is read from it. Member order matters because members are
// destroyed in reverse order: the connection closes before the temporary folder is removed.
struct Shipped {
    QTemporaryDir dir;
    db::Connection conn;
    std::vector<Template> all;
    Shipped() {
        QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
        // Throws when the script cannot be read, so nothing is measured without the shipped data.
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read data/master.sql");
        const QString path = dir.filePath(QStringLiteral("master.hxd"));
        db::createDatabase(path, QString::fromUtf8(file.readAll()));
        conn.open(path);
        all = schedule::readTemplates(conn);
    }
    // A linear search for the first template of this kind and team count; it throws instead of
    // returning a default, so a missing template stops the run.
    const Template& get(int kind, int n) const {
        for (const Template& t : all)
            if (t.kind == kind && t.numteams == n)
                return t;
        throw std::runtime_error("template missing");
    }
};

Shipped& shipped() {
    // A function-local static: the database is built on the first call only, then shared by the
    // tables and both benchmarks.
    static Shipped s;
    return s;
}

// A division in a ring: its races as seeds of the division, teams numbered across the ring.
struct Division {
    const char* name;
    std::vector<std::pair<int, int>> races; // division seeds
    int teams;
};

// Interleaves the divisions' races as a ring runs them and prints each team's smallest gap and
// back-to-back count. offset[d] is the number of teams before division d, which turns seeds into
// ring-wide numbers. For divisions of 4, 5 and 6 teams, offset is 0, 4, 9, 15: seed 2 of the
// second division becomes team 6, and 15 teams go to teamRest.
void printRing(const char* title, const std::vector<Division>& divisions) {
    std::vector<int> counts;
    for (const Division& d : divisions)
        counts.push_back(int(d.races.size()));
    std::vector<std::pair<int, int>> running;
    std::vector<int> offset{0};
    for (const Division& d : divisions)
        offset.push_back(offset.back() + d.teams);
    // mixOrder yields the interleaved order as pairs of division index and race index within that
    // division.
    for (const auto& [segment, index] : schedule::mixOrder(counts)) {
        const auto& race = divisions[size_t(segment)].races[size_t(index)];
        running.emplace_back(race.first + offset[size_t(segment)], race.second + offset[size_t(segment)]);
    }
    const auto rest = schedule::teamRest(running, offset.back());
    std::printf("\n%s: %zu races\n", title, running.size());
    for (size_t d = 0; d < divisions.size(); ++d) {
        std::printf("  %-22s", divisions[d].name);
        for (int t = 1; t <= divisions[d].teams; ++t) {
            // rest is indexed by ring-wide team number, starting at 1.
            const auto& r = rest[size_t(offset[d] + t)];
            std::printf(" %d:%d/%d", t, r.minGap, r.backToBack);
        }
        std::printf("\n");
    }
}

// Flattens the template's races for the given number of rounds into left/right seed pairs.
std::vector<std::pair<int, int>> roundRobin(const Template& t, int rounds) {
    std::vector<std::pair<int, int>> out;
    for (const auto& race : schedule::roundRobinRaces(t, rounds))
        out.emplace_back(race.left, race.right);
    return out;
}

// How often a team dropping from the winners' bracket meets a team it has raced before.
double immediateRematchShare(const Template& t, int runs) {
    std::vector<bool> drop = schedule::droppedLoserRows(t);
    // The last row's second entry names the losers' final by its race number, counting from 1; a
    // rematch there is expected, so it is not counted.
    drop[size_t(schedule::readEntry(t.rows.back().second).number - 1)] = false; // the losers' final
    // A fixed seed, so every run of the benchmark draws the same outcomes.
    std::uint64_t lcg = 3;
    int hit = 0;
    for (int run = 0; run < runs; ++run) {
        std::vector<bool> firstWins;
        for (size_t i = 0; i < t.rows.size(); ++i) {
            lcg = lcg * 6364136223846793005ull + 1442695040888963407ull;
            // Each template row gets one winner bit, taken from the generator's high bits.
            firstWins.push_back((lcg >> 40) & 1);
        }
        const auto result = schedule::runElimination(t, firstWins);
        std::set<std::pair<int, int>> met;
        bool again = false;
        for (size_t i = 0; i < result.races.size(); ++i) {
            const auto [a, b] = result.races[i];
            // A race counts only when its pair has met before and it is a drop into the losers'
            // bracket. The insert comes first so it runs for every race, and the pair is stored
            // smallest first so (3, 5) and (5, 3) match.
            again = (!met.insert({std::min(a, b), std::max(a, b)}).second && drop[i]) || again;
        }
        // A run counts once, however many rematches it holds.
        hit += again;
    }
    return double(hit) / runs;
}

void printTables() {
    const Shipped& s = shipped();
    std::printf("Round robins (target: wrapped gap / gap within a round)\n");
    std::printf("%5s %9s %6s %7s %8s %6s %9s %10s\n", "teams", "imbalance", "gap", "wrapped", "target", "b2b",
                "b2b wrap", "same lane");
    // One row per team count; a missing round robin for any count from 2 to MaxTeams makes get
    // throw.
    for (int n = 2; n <= schedule::MaxTeams; ++n) {
        const auto q = schedule::roundRobinQuality(s.get(schedule::RoundRobin, n));
        const auto target = schedule::restTarget(n);
        std::printf("%5d %9d %6d %7d %5d/%-2d %6d %9d %10d\n", n, q.laneImbalance, q.minGapInRound,
                    q.minGapWrapped, target.wrapped, target.inRound, q.backToBackInRound, q.backToBackWrap,
                    q.sameLaneRepeats);
    }
    std::printf("\nEliminations: smallest rest of a team moving on, back-to-back entries, most races;\n"
                "double also: share of 1000 random outcomes with a team meeting again, on its drop into\n"
                "the losers' bracket, a team it raced before (the losers' final excepted)\n");
    std::printf("%5s %14s %22s\n", "teams", "single", "double");
    for (int n = 2; n <= schedule::MaxTeams; ++n) {
        const auto single = schedule::eliminationQuality(s.get(schedule::SingleElimination, n));
        std::printf("%5d %6d %3d %3d", n, single.minRest, single.backToBack, single.mostRaces);
        // Double eliminations are read only from 3 teams on.
        if (n >= 3) {
            const Template& t = s.get(schedule::DoubleElimination, n);
            const auto dbl = schedule::eliminationQuality(t);
            std::printf("    %6d %3d %3d %6.1f%%", dbl.minRest, dbl.backToBack, dbl.mostRaces,
                        100.0 * immediateRematchShare(t, 1000));
        }
        std::printf("\n");
    }

    std::printf("\nRings after interleaving; each team as seed:smallest gap/back-to-back races\n");
    printRing("Double round robins of 4, 5 and 6 teams",
              {{"4 teams, 2 rounds", roundRobin(s.get(schedule::RoundRobin, 4), 2), 4},
               {"5 teams, 2 rounds", roundRobin(s.get(schedule::RoundRobin, 5), 2), 5},
               {"6 teams, 2 rounds", roundRobin(s.get(schedule::RoundRobin, 6), 2), 6}});

    // Round robin then single elimination: the elimination's teams depend on the results, so
    // each team's figures are its worst over every outcome of the elimination.
    const Template& rr = s.get(schedule::RoundRobin, 6);
    const Template& se = s.get(schedule::SingleElimination, 6);
    const size_t eliminationRaces = se.rows.size();
    // Indexed by team 1 to 12 across both divisions; entry 0 is unused.
    std::vector<schedule::TeamRest> worst(13);
    bool firstOutcome = true;
    // Each bit of outcome decides one elimination race, so the loop visits every combination of
    // winners.
    for (unsigned outcome = 0; outcome < (1u << eliminationRaces); ++outcome) {
        std::vector<bool> firstWins;
        for (size_t i = 0; i < eliminationRaces; ++i)
            firstWins.push_back((outcome >> i) & 1);
        const auto run = schedule::runElimination(se, firstWins);
        // For each outcome, the single round robin is followed by the elimination as it ran.
        auto races = roundRobin(rr, 1);
        races.insert(races.end(), run.races.begin(), run.races.end());
        // Both divisions run the same races: two equal segments, the second numbered 6 teams
        // higher, so division 2 holds teams 7 to 12.
        std::vector<int> counts{int(races.size()), int(races.size())};
        std::vector<std::pair<int, int>> running;
        for (const auto& [segment, index] : schedule::mixOrder(counts)) {
            const auto& race = races[size_t(index)];
            running.emplace_back(race.first + 6 * segment, race.second + 6 * segment);
        }
        const auto rest = schedule::teamRest(running, 12);
        for (int t = 1; t <= 12; ++t) {
            auto& w = worst[size_t(t)];
            // The first outcome sets minGap outright; later outcomes keep the smallest, and
            // backToBack keeps the largest, so each figure is the team's worst.
            w.minGap = firstOutcome ? rest[size_t(t)].minGap : std::min(w.minGap, rest[size_t(t)].minGap);
            w.backToBack = std::max(w.backToBack, rest[size_t(t)].backToBack);
        }
        firstOutcome = false;
    }
    std::printf("\nTwo divisions of 6 teams, single round robin then single elimination (worst outcome): "
                "%zu races\n",
                2 * (rr.rows.size() + eliminationRaces));
    for (int d = 0; d < 2; ++d) {
        std::printf("  division %d            ", d + 1);
        for (int t = 1; t <= 6; ++t)
            std::printf(" %d:%d/%d", t, worst[size_t(6 * d + t)].minGap, worst[size_t(6 * d + t)].backToBack);
        std::printf("\n");
    }
    std::printf("\n");
    std::fflush(stdout);
}

void BM_CheckShippedTemplates(benchmark::State& state) {
    // The static's initializer runs once per process, so the tables print the first time this
    // benchmark is entered, before its timed loop, and never again.
    static const bool printed = (printTables(), true);
    (void)printed;
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule::databaseTemplateProblems(shipped().conn));
}
BENCHMARK(BM_CheckShippedTemplates)->Unit(benchmark::kMillisecond);

void BM_RoundRobinQuality16(benchmark::State& state) {
    // Looked up before the loop, so only the quality measure is timed.
    const Template& t = shipped().get(schedule::RoundRobin, 16);
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule::roundRobinQuality(t));
}
BENCHMARK(BM_RoundRobinQuality16);

} // namespace

int main(int argc, char** argv) {
    // Sets the heading and note for the results, then hands the arguments to the benchmark runner.
    bench::resultsTable(QStringLiteral("Schedule templates"),
                        QStringLiteral("The quality tables are printed above the timings; here the cost of "
                                       "checking the shipped templates."));
    return bench::run(argc, argv);
}
