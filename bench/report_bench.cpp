// A 500-race racing schedule over two rings (50 in a smoke run), from the query to a PDF on
// Letter pages, against a bare QPdfWriter drawing the same strings at the same places in the
// same run. The table gives our time over the bare writer's; the aim is well under 1 s for the
// whole road.
#include "BenchSupport.h"
#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/report/Paginator.h"
#include "platform/report/ReportPainter.h"
#include "reports/ReportCommands.h"
#include "reports/ReportRules.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>

namespace {

// Returns the number of RS rows seeded, 50 in a smoke run and 500 otherwise; seeding and the
// table's races column both call it, so they report the same count.
int races() {
    return bench::options().smoke ? 50 : 500;
}
const QString Event = QStringLiteral("20300101");

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

// The members are initialised in declaration order, so dir must stay first: path, pdf and barePdf
// are built from dir.filePath and would be empty paths without it.
struct Master {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.hxd"));
    QString pdf = dir.filePath(QStringLiteral("schedule.pdf"));
    QString barePdf = dir.filePath(QStringLiteral("bare.pdf"));

    // Creates the schema, opens it on the shared MasterConn that schedule() and the other
    // benchmarks query, and seeds everything in one transaction that is committed at the end.
    Master() {
        db::createDatabase(path, schema());
        db::Connection& conn = mdlProgCode::MasterConn;
        conn.open(path);
        db::Transaction tx(conn);
        conn.execute(
            QStringLiteral("INSERT INTO Tournys (eventnum, eventname, date, numrings) VALUES (?, ?, ?, 2)"),
            {Event, QStringLiteral("Benchmark Open"), QDate(2030, 1, 1)});
        // Ten divisions: 1 to 5 run in ring 1 and 6 to 10 in ring 2, with bo set to div * 1.5
        // (division 4 gets 6.0).
        for (int div = 1; div <= 10; ++div)
            conn.execute(QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, ring, bo)"
                                        " VALUES (?, ?, 0, 1, ?, ?)"),
                         {Event, div, div <= 5 ? 1 : 2, div * 1.5});
        // Row r goes to division r % 10 + 1 and race number r / 2 + 1, so rows 0 and 1 both belong
        // to race 1. Every seventh row names its right team after an earlier race; for example, r
        // = 14 gives "Winner of Race 5".
        for (int r = 0; r < races(); ++r) {
            const int div = r % 10 + 1;
            conn.execute(
                QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright)"
                               " VALUES (?, ?, 0, ?, ?, ?)"),
                {Event, r / 2 + 1, div, QStringLiteral("Flyball Club %1 ~ Team %2").arg(r % 37).arg(r % 11),
                 r % 7 == 0 ? QStringLiteral("Winner of Race %1").arg(r / 3 + 1)
                            : QStringLiteral("Rocket Dogs %1 ~ Speedsters").arg(r % 23)});
        }
        tx.commit();
    }
    // The destructor body runs before the members are destroyed, so the connection closes before
    // dir removes the database file.
    ~Master() { mdlProgCode::MasterConn.close(); }
};

// Built on the first call. The object is deleted through bench::atTeardown rather than by static
// destruction, so the connection closes and the directory goes during the harness's teardown.
Master& master() {
    static Master* m = [] {
        auto* made = new Master;
        bench::atTeardown([made] { delete made; });
        return made;
    }();
    return *m;
}

report::DisplayList schedule() {
    db::Connection& conn = mdlProgCode::MasterConn;
    const reports::Branch branch = *reports::chooseBranch({reports::ReportOption::GenRS, false, 0, 2});
    return reports::buildReport(conn, branch, Event, reports::GetPrevEnum(conn, Event), 0);
}

// The same strings at the same places, drawn straight onto a QPdfWriter.
void bareWrite(const report::DisplayList& list, const QString& path) {
    // At 1440 dots per inch one point is 20 units. Zero margins make the items' rects page
    // coordinates, and font sizes are scaled by the same factor (10 pt becomes 200 px).
    QPdfWriter writer(path);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&writer);
    QFont font(report::reportFontFamily());
    for (int p = 0; p < list.pages.size(); ++p) {
        if (p > 0)
            writer.newPage();
        for (const report::DisplayItem& item : list.pages[p].items) {
            // A line item is drawn only along the top edge of its rect.
            if (item.kind == report::DisplayItem::Kind::Line) {
                painter.drawLine(item.rect.topLeft(), item.rect.topRight());
                continue;
            }
            font.setPixelSize(int(item.font.points * 20));
            font.setBold(item.font.bold);
            painter.setFont(font);
            painter.drawText(item.rect, int(item.align | Qt::AlignTop), item.text);
        }
    }
}

void BM_ScheduleQueryToPdf(benchmark::State& state) {
    Master& m = master();
    // Built once before the loop so that list always holds a report for bareWrite; each iteration
    // then rebuilds it inside the timed part.
    report::DisplayList list = schedule();
    qint64 oursNs = 0, bareNs = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        list = schedule();
        report::writePdf(list, m.pdf);
        oursNs += clock.nsecsElapsed();
        // The bare write is timed by clock alone while the harness is paused. The harness's own
        // time therefore covers only the query, the layout and our PDF.
        state.PauseTiming();
        clock.start();
        bareWrite(list, m.barePdf);
        bareNs += clock.nsecsElapsed();
        state.ResumeTiming();
    }
    // Totals are divided by the iteration count, so with Iterations(5) each figure is the mean of
    // five runs.
    const double ours = double(oursNs) / 1e6 / double(state.iterations());
    const double bare = double(bareNs) / 1e6 / double(state.iterations());
    state.counters["pages"] = double(list.pages.size());
    state.counters["ours_ms"] = ours;
    state.counters["bare_ms"] = bare;
    // A bare time of zero reports a ratio of 0 instead of dividing by it.
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    bench::addTable(
        {QStringLiteral("Racing schedule report to PDF"),
         QStringLiteral("ours: the query, the report layout and our PDF painting; bare: a QPdfWriter "
                        "drawing the same strings at the same places. Mean of %1 runs.")
             .arg(state.iterations()),
         {QStringLiteral("races"), QStringLiteral("pages"), QStringLiteral("ours ms"),
          QStringLiteral("bare ms"), QStringLiteral("ours/bare")},
         {{QString::number(races()), QString::number(list.pages.size()), bench::ms(ours), bench::ms(bare),
           bench::ratio(bare > 0 ? ours / bare : 0)}}});
}
BENCHMARK(BM_ScheduleQueryToPdf)->Unit(benchmark::kMillisecond)->Iterations(5);

// The parts on their own: query, layout, PDF.
void BM_ScheduleQuery(benchmark::State& state) {
    // Called for its effect alone, so the master is built and seeded before the timed loop starts.
    master();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            reports::decmdRS_Grouping(mdlProgCode::MasterConn, Event, QStringLiteral("NotFound")));
}
BENCHMARK(BM_ScheduleQuery)->Unit(benchmark::kMillisecond);

void BM_ScheduleLayout(benchmark::State& state) {
    master();
    for (auto _ : state)
        benchmark::DoNotOptimize(schedule());
}
BENCHMARK(BM_ScheduleLayout)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
