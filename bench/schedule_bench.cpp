// Generating a large event's racing schedule without a window: 300 teams in 40 divisions over
// two rings, every division with a round robin and an elimination, mixed and ordered by class.
// The target is well under 50 ms a generation; made again and saved, where each race is followed
// to its race of the schedule made again, well under half a second.
#include "BenchSupport.h"
#include "platform/db/Database.h"
#include "platform/widgets/FlexGridModel.h"
#include "schedule/ScheduleRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <stdexcept>

namespace {

struct BigEvent {
    QTemporaryDir dir;
    db::Connection conn;
    const QString event = QStringLiteral("BIG");

    BigEvent() {
        QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read data/master.sql");
        const QString path = dir.filePath(QStringLiteral("master.hxd"));
        db::createDatabase(path, QString::fromUtf8(file.readAll()));
        conn.open(path);
        db::Transaction tx(conn);
        conn.execute(
            QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'A', 'B')"));
        conn.execute(QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('1', 'Club', 2)"));
        conn.execute(
            QStringLiteral("INSERT INTO Tournys (eventnum, eventname, clubnum, date, multidiv, opendiv, "
                           "vetsdiv, numrings, multifirst, vetslast) "
                           "VALUES (?, 'Big', '1', '2026-06-06', 1, 1, 1, 2, 1, 1)"),
            {event});
        // 40 divisions, 10 of each class, of 6 to 9 teams: 300 teams.
        int team = 0;
        for (int d = 0; d < 40; ++d) {
            const int cls = d % 4, division = d / 4 + 1, size = 6 + d % 4;
            conn.execute(
                QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, elim, cons, rrnum, "
                               "elimnum, ring) VALUES (?, ?, ?, 1, 1, ?, ?, ?, ?)"),
                {event, division, cls, d % 3 == 0, d % 2, d % 2, 1 + d % 2});
            for (int t = 0; t < size && team < 300; ++t, ++team)
                conn.execute(
                    QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, seedtime, capnum, class, "
                                   "divisionnum) VALUES (?, '1', ?, ?, 2, ?, ?)"),
                    {event, QStringLiteral("T%1").arg(team), 18 + (team * 37) % 11, cls, division});
        }
        tx.commit();
    }
};

void BM_GenerateTwoRings(benchmark::State& state) {
    BigEvent big;
    FlexGridModel one, two;
    schedule::SplitStep noSplit;
    int races = 0;
    for (auto _ : state) {
        const schedule::Generation g =
            schedule::createSchedule(big.conn, big.event, {one, two, true}, noSplit);
        if (!g.built || !g.noRaces.isEmpty())
            bench::fail(state, QStringLiteral("the schedule was not built whole"));
        races = g.races;
    }
    state.counters["races"] = races;
}
BENCHMARK(BM_GenerateTwoRings)->Unit(benchmark::kMillisecond);

// The same schedule made again and saved, each time: every race of the event taken out and made anew,
// each followed to its pair's race of the same meeting (what the save records for typed results).
void BM_SaveMadeAgain(benchmark::State& state) {
    BigEvent big;
    FlexGridModel one, two;
    schedule::SplitStep noSplit;
    for (auto _ : state) {
        if (!schedule::createSchedule(big.conn, big.event, {one, two, true}, noSplit).built ||
            !schedule::saveSchedule(big.conn, big.event, {one, two, true}))
            bench::fail(state, QStringLiteral("the schedule was not saved"));
    }
    state.counters["followed"] =
        big.conn.scalar(QStringLiteral("SELECT count(*) FROM RaceSuccession WHERE newid IS NOT NULL"))
            .toDouble();
}
BENCHMARK(BM_SaveMadeAgain)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(QStringLiteral("Racing schedule generation, 300 teams"),
                        QStringLiteral("Time of one generation; aim: well under 50 ms. Made again and saved, "
                                       "every race followed; aim: well under half a second."));
    return bench::run(argc, argv);
}
