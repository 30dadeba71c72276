// Enhanced time-sheet creation with a book per division of ten teams (9 or 10 races a team, so
// every sheet has two pages), auto-saved: the whole run as the Create button starts it (team
// reads, progress dialog, layout, values, saves with flush and rename), against the baseline of
// BenchSheets.h: the same books, cell for cell and format for format, written straight through
// libxlsxwriter and flushed and renamed the same way. 50, 100, 200 and 400 teams; the 200-team
// row is the figure to watch. Aims: ours at most 1.5 times the direct write, the time per team
// flat as the event grows. The last columns split the program's save of the same books into
// libxlsxwriter's write and the post-write pass (with flush and rename).
#include "BenchSheets.h"
#include "BenchSupport.h"
#include "core/mdlProgCode.h"

#include <benchmark/benchmark.h>

namespace {

std::vector<benchsheets::RunSize> sizes() {
    std::vector<benchsheets::RunSize> out;
    for (int teams : bench::sizes({50, 100, 200, 400}))
        out.push_back({teams,
                       {QStringLiteral("30100%1").arg(teams, 3, 10, QLatin1Char('0')), teams, true,
                        benchsheets::Races::RoundRobinsOfTen}});
    return out;
}

benchsheets::SheetMaster& master() {
    static benchsheets::SheetMaster* m = [] {
        auto* made = new benchsheets::SheetMaster;
        bench::atTeardown([made] { delete made; });
        return made;
    }();
    return *m;
}

void BM_CreateEnhancedPerDivision(benchmark::State& state) {
    benchsheets::SheetMaster& m = master();
    const auto all = sizes();
    for (const auto& size : all)
        benchsheets::writeEvent(mdlProgCode::MasterConn, size.shape);
    benchsheets::measureGrowth(
        state, m, timesheets::RunKind::Enhanced, all,
        QStringLiteral("Enhanced time sheets, a book per division of ten teams"),
        QStringLiteral("ours: the creation run, auto-saved; direct: the same books through libxlsxwriter, "
                       "flushed and renamed.\nAim: ours/direct at most 1.5; ours ms/team flat. Medians of "
                       "%1 run(s).")
            .arg(bench::options().runs));
}
BENCHMARK(BM_CreateEnhancedPerDivision)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
