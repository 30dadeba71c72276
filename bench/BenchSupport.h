#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace benchmark {
class State;
}

// What every bench shares: its main (which owns the QApplication and lets the fixtures go
// before it), the command line, medians, peak memory, the saved-file ending the baselines share
// with the program, and the tables each bench prints after its timings.
//
// Command line, before Google Benchmark's own flags:
//   --smoke    one run at the smallest size, for CI: the bench must end with status 0 and
//              print its tables; the figures mean nothing there.
//   --runs=N   runs per measured size (default 5; medians are printed).
//   --untuned  leaves the allocator as glibc sets it (to measure what the tuning gains).
//   --size=N   only the size N of a bench that measures several (teams, sheets).
namespace bench {

struct Options {
    bool smoke = false;
    int runs = 5;
    bool untuned = false;
    int size = 0; // 0: every size
};
// The sizes to measure of those a bench offers: the smallest in a smoke run, the one asked
// for with --size, else all.
std::vector<int> sizes(const std::vector<int>& offered);
const Options& options();

// The bench's main: parses the options, makes a QApplication (offscreen unless a platform is
// set), tunes the allocator as the program does, runs the benchmarks, prints the tables, then
// runs the teardowns (fixtures holding windows, connections or files) before the application
// goes. Ends with 1 when a benchmark failed.
int run(int argc, char** argv);

// Runs before the QApplication is destroyed, in the reverse order of registration.
void atTeardown(std::function<void()> teardown);

// Marks the run failed (the bench ends with 1) and skips the benchmark.
void fail(benchmark::State& state, const QString& why);

double median(std::vector<double> values);

// The process's peak resident memory since the last reset, in MB. The reset first hands freed
// memory back, so a size measured after a smaller one starts from what it needs itself.
double peakRssMb();
void resetPeakRss();
// The process's resident memory now, in MB.
double currentRssMb();

// A saved file's ending, as the program's own saves do it: flushed to disk, then renamed
// over the target.
void flushAndRename(const QString& temp, const QString& target);

// One table of results, printed after the timings as
//   == Title ==
//   what it compares (one or more lines)
//   | col | col | ...
//   | val | val | ...
struct Table {
    QString title;
    QString compares;
    QStringList header;
    std::vector<QStringList> rows;
};
void addTable(Table table);

// Asks for a table of every benchmark's time per iteration (ms) and its counters, printed
// with the others; for benches whose timings speak for themselves.
void resultsTable(const QString& title, const QString& compares);
// Adds to that table the ratio of one benchmark's time over another's (full names, as printed).
void resultsRatio(const QString& ours, const QString& baseline, const QString& aim);

// "12.3" style numbers for the tables.
QString ms(double milliseconds);
QString ratio(double value);

} // namespace bench
