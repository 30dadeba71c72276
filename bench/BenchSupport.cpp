/*
 * Holds the state every bench shares in function-local statics (options, extra tables, teardowns,
 * the results table and a failure flag) and drives one bench process from start to end. run()
 * takes this module's flags off argv, picks the offscreen platform and tunes the allocator before
 * the QApplication exists, then hands the remaining flags to Google Benchmark. NotingReporter
 * records each run's time per iteration for the optional results table. After the benchmarks,
 * run() appends the ratio rows, prints every table and runs the teardowns last-registered first.
 * Tables, ratios and teardowns must be registered before run() reaches printing.
 */
#include "BenchSupport.h"

#include "platform/system/Memory.h"
#include "platform/system/SavedFile.h"

#include <QApplication>
#include <QFile>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace bench {
namespace {

// A function-local static is built on first use, so other translation units can read the options
// during their own static initialisation.
Options& mutableOptions() {
    static Options o;
    return o;
}

std::vector<Table>& tables() {
    static std::vector<Table> t;
    return t;
}

std::vector<std::function<void()>>& teardowns() {
    static std::vector<std::function<void()>> t;
    return t;
}

// The reporter fills msByName and the table rows; resultsTable sets wanted, and resultsRatio adds
// name triples that are resolved only after every benchmark has run.
struct Results {
    bool wanted = false;
    Table table;
    std::map<QString, double> msByName;
    std::vector<std::array<QString, 3>> ratios; // ours, baseline, aim
};
Results& results() {
    static Results r;
    return r;
}

// Google Benchmark's console output, each run also noted for the results table.
class NotingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            // Real seconds summed over iterations give the time per iteration: 0.5 s over 5
            // iterations is 0.1 s, stored as 100 ms. A second run with the same name overwrites
            // msByName but adds another row.
            const double perIteration =
                run.iterations > 0 ? run.real_accumulated_time / double(run.iterations) : 0;
            QStringList counters;
            for (const auto& [name, counter] : run.counters)
                counters << QStringLiteral("%1=%2")
                                .arg(QString::fromStdString(name))
                                .arg(double(counter), 0, 'g', 4);
            const QString name = QString::fromStdString(run.benchmark_name());
            results().msByName[name] = perIteration * 1e3;
            results().table.rows.push_back({name, ms(perIteration * 1e3), counters.join(u' ')});
        }
    }
};

bool& failed() {
    static bool f = false;
    return f;
}

// Takes our options off the command line; Google Benchmark sees the rest.
void takeOptions(int& argc, char** argv) {
    // kept starts at 1 so argv[0] stays, and unrecognised arguments move forward in their order.
    // toInt gives 0 for a bad --size, which means every size, and --runs is never below 1.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--smoke")
            mutableOptions().smoke = true;
        else if (arg == "--untuned")
            mutableOptions().untuned = true;
        else if (arg.startsWith("--size="))
            mutableOptions().size = arg.mid(7).toInt();
        else if (arg.startsWith("--runs="))
            mutableOptions().runs = std::max(1, arg.mid(7).toInt());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // kept never exceeds the original argc, so this slot exists and is already null in main's
    // argv.
    argv[argc] = nullptr;
    // Applied after the loop, so --smoke wins over --runs whichever comes first.
    if (mutableOptions().smoke)
        mutableOptions().runs = 1;
}

void printTables() {
    for (const Table& t : tables()) {
        std::printf("\n== %s ==\n", qPrintable(t.title));
        if (!t.compares.isEmpty())
            std::printf("%s\n", qPrintable(t.compares));
        // Cells beyond the header's count are neither measured nor printed, and row.value pads
        // short rows with empty cells.
        std::vector<qsizetype> width(std::size_t(t.header.size()), 0);
        const auto measure = [&](const QStringList& row) {
            for (qsizetype c = 0; c < row.size() && c < t.header.size(); ++c)
                width[std::size_t(c)] = std::max(width[std::size_t(c)], row[c].size());
        };
        measure(t.header);
        for (const QStringList& row : t.rows)
            measure(row);
        const auto print = [&](const QStringList& row) {
            QString line = QStringLiteral("|");
            for (qsizetype c = 0; c < t.header.size(); ++c)
                line += u' ' + row.value(c).leftJustified(width[std::size_t(c)]) + QStringLiteral(" |");
            std::printf("%s\n", qPrintable(line));
        };
        print(t.header);
        for (const QStringList& row : t.rows)
            print(row);
    }
    std::fflush(stdout);
}

} // namespace

const Options& options() {
    return mutableOptions();
}

std::vector<int> sizes(const std::vector<int>& offered) {
    // offered must not be empty in a smoke run, because min_element is dereferenced.
    if (options().smoke)
        return {*std::min_element(offered.begin(), offered.end())};
    if (options().size > 0)
        return {options().size};
    return offered;
}

int run(int argc, char** argv) {
    takeOptions(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!options().untuned)
        sysmemory::tuneAllocator();
    QApplication app(argc, argv);
    // A smoke run measures nothing: each automatically timed benchmark runs briefly.
    std::vector<char*> args(argv, argv + argc);
    static char shortRuns[] = "--benchmark_min_time=0.001";
    if (options().smoke)
        args.push_back(shortRuns);
    int count = int(args.size());
    args.push_back(nullptr);
    // Initialize removes the flags it knows from count and args; anything left is reported and the
    // bench ends with 1.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    NotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (results().wanted) {
        Table& t = results().table;
        for (const auto& [ours, baseline, aim] : results().ratios) {
            const auto o = results().msByName.find(ours), b = results().msByName.find(baseline);
            // A ratio row appears only when both names were reported and the baseline is above 0:
            // 30 ms over 20 ms prints "1.50".
            if (o != results().msByName.end() && b != results().msByName.end() && b->second > 0)
                t.rows.push_back({ours + QStringLiteral(" / ") + baseline, ratio(o->second / b->second),
                                  aim.isEmpty() ? QString() : QStringLiteral("aim ") + aim});
        }
        // Inserted at the front, so the results table prints before tables added by the
        // benchmarks.
        tables().insert(tables().begin(), t);
    }
    printTables();
    // Fixtures go while the application still stands.
    for (auto it = teardowns().rbegin(); it != teardowns().rend(); ++it)
        (*it)();
    // Emptied so the teardowns cannot run a second time.
    teardowns().clear();
    return failed() ? 1 : 0;
}

void resultsTable(const QString& title, const QString& compares) {
    results().wanted = true;
    results().table.title = title;
    results().table.compares = compares;
    results().table.header = {QStringLiteral("benchmark"), QStringLiteral("ms per iteration, or ratio"),
                              QStringLiteral("counters")};
}

void resultsRatio(const QString& ours, const QString& baseline, const QString& aim) {
    results().ratios.push_back({ours, baseline, aim});
}

void atTeardown(std::function<void()> teardown) {
    teardowns().push_back(std::move(teardown));
}

void fail(benchmark::State& state, const QString& why) {
    failed() = true;
    state.SkipWithError(why.toUtf8().constData());
}

// Takes its own copy, so sorting leaves the caller's values alone. An even count averages the
// middle two: {1,4,2,3} gives 2.5.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

namespace {

// A figure of the process's status in MB ("VmHWM:", "VmRSS:"), 0 when it cannot be read.
double statusMb(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

} // namespace

double peakRssMb() {
    return statusMb("VmHWM:");
}

double currentRssMb() {
    return statusMb("VmRSS:");
}

void resetPeakRss() {
    // malloc_trim hands free heap back first. Writing "5" to clear_refs makes Linux reset VmHWM to
    // the current resident size.
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void flushAndRename(const QString& temp, const QString& target) {
    const QByteArray from = QFile::encodeName(temp);
    // A nonzero return is an errno value. Either failure throws, and the temporary file stays
    // where it is.
    if (const int err = files::syncPath(temp))
        throw std::runtime_error("cannot flush " + temp.toStdString() + ": " + std::strerror(err));
    if (std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        throw std::runtime_error("cannot rename over " + target.toStdString());
}

void addTable(Table table) {
    tables().push_back(std::move(table));
}

QString ms(double milliseconds) {
    // Two decimals below 10 ms, otherwise one: 3.456 gives "3.46" and 123.47 gives "123.5".
    return QString::number(milliseconds, 'f', milliseconds < 10 ? 2 : 1);
}

QString ratio(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace bench
