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

#include <benchmark/benchmark.h>

namespace {

void BM_CreateEnhancedPerDivision(benchmark::State& state) {
    benchsheets::measureGrowth(
        state, timesheets::RunKind::Enhanced, QStringLiteral("30100"), true,
        benchsheets::Races::RoundRobinsOfTen,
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
