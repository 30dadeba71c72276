// Official time sheets, every team in one book (one division, seven races a team, one page a
// sheet, four dogs on each roster), auto-saved: the whole run as the Create button starts it,
// against the baseline of BenchSheets.h: the same book, cell for cell and format for format,
// written straight through libxlsxwriter and flushed and renamed the same way. 50, 100, 200 and
// 400 sheets in the book; the 200-sheet row is the figure to watch. Aims: ours at most 1.5 times
// the direct write; the time per sheet flat within 20 % from 50 to 400 and the peak memory
// flat. The last columns split the program's save of the same book into libxlsxwriter's write
// and the post-write pass (with flush and rename).
#include "BenchSheets.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

void BM_CreateOfficialOneBook(benchmark::State& state) {
    benchsheets::measureGrowth(
        state, timesheets::RunKind::Official, QStringLiteral("30200"), false, benchsheets::Races::SevenEach,
        QStringLiteral("Official time sheets, one book"),
        QStringLiteral("ours: the creation run, auto-saved; direct: the same book through libxlsxwriter, "
                       "flushed and renamed.\nAim: ours/direct at most 1.5; ours ms/team flat within 20 % "
                       "and peak MB flat from 50 to 400. Medians of %1 run(s).")
            .arg(bench::options().runs));
}
BENCHMARK(BM_CreateOfficialOneBook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
