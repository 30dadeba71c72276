// Updating time sheets in place: one and all sheets of a 200- and a 400-sheet workbook (opening
// it, refilling the sheets, saving it), against a copy of the same file saved as the update saves:
// written beside the target, flushed to disk and renamed over it (the least any safe rewrite
// costs). The aim: one sheet within 3 times the copy. Apart, where the update's time goes beside
// its own work: the check of every part of the book against its header and of every XML part to
// be well-formed, as the update runs it beside its work (on the background thread and the
// helpers), and the check of the XML alone on one core.
#include "BenchSupport.h"
#include "platform/system/SavedFile.h"
#include "platform/workbook/Archive.h"
#include "platform/workbook/EntryCheck.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"
#include "platform/workbook/XmlCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <numeric>

namespace {

const std::vector<int> SheetCounts{200, 400};

// A book shaped like an official one: a header, a roster, 46 race rows with carry-down
// formulas and typed results, on each sheet.
struct Book {
    QTemporaryDir dir;
    QString original;
    explicit Book(int sheets) {
        original = dir.filePath(QStringLiteral("book.xlsx"));
        workbook::Workbook book;
        for (int s = 1; s <= sheets; ++s) {
            workbook::Sheet& sh = book.addSheet(QStringLiteral("Team %1").arg(s));
            sh.writeText(3, 1, QStringLiteral("C.2"));
            sh.writeText(5, 3, QStringLiteral("Team %1").arg(s));
            sh.setBold(u"A1:M20");
            for (int r = 8; r <= 13; ++r)
                sh.writeText(r, 2, QStringLiteral("Dog %1").arg(r));
            for (int r = 22; r <= 67; ++r) {
                sh.writeNumber(r, 1, r - 21);
                sh.writeText(r, 2, QStringLiteral("Opponent %1").arg(r));
                sh.writeFormula(r, 3, QStringLiteral("=A%1").arg(r), double(r - 21));
                sh.writeNumber(r, 9, 20 + r / 100.0);
            }
            sh.protect();
        }
        workbook::saveXlsx(book, original);
    }
    static Book& of(int sheets) {
        static std::map<int, std::unique_ptr<Book>> books;
        std::unique_ptr<Book>& b = books[sheets];
        if (!b)
            b = std::make_unique<Book>(sheets);
        return *b;
    }
};

// A size this run does not measure (a smoke run measures the smallest only) is passed over.
bool passedOver(benchmark::State& state, int sheets) {
    const std::vector<int> wanted = bench::sizes(SheetCounts);
    if (std::find(wanted.begin(), wanted.end(), sheets) != wanted.end())
        return false;
    for (auto _ : state) {
    }
    return true;
}

QString freshCopy(int sheets, const QString& name) {
    Book& b = Book::of(sheets);
    const QString path = b.dir.filePath(name);
    QFile::remove(path);
    QFile::copy(b.original, path);
    return path;
}

void refill(workbook::PatchedSheet& sh, int seed) {
    sh.writeText(5, 3, QStringLiteral("Renamed %1").arg(seed));
    for (int r = 8; r <= 13; ++r)
        sh.writeText(r, 2, QStringLiteral("Dog %1 %2").arg(r).arg(seed));
    for (int r = 22; r <= 67; ++r) {
        sh.writeNumber(r, 1, r - 20 + seed);
        sh.writeText(r, 2, QStringLiteral("Rival %1").arg(r));
    }
    sh.protect(QStringLiteral("hxw"));
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A book's file held in memory and read as the update reads it.
struct HeldBook {
    QByteArray file;
    workbook::package::Archive archive;
    explicit HeldBook(int sheets)
        : file(contents(Book::of(sheets).original)),
          archive(std::string_view(file.constData(), std::size_t(file.size()))) {}
};

void BM_FlushedCopy(benchmark::State& state) {
    const int sheets = int(state.range(0));
    if (passedOver(state, sheets))
        return;
    Book& b = Book::of(sheets);
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(sheets, QStringLiteral("copy.xlsx"));
        state.ResumeTiming();
        const QByteArray bytes = contents(b.original);
        files::PendingFile out(path);
        out.write(bytes.constData(), bytes.size());
        out.commit();
    }
}
BENCHMARK(BM_FlushedCopy)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// Arguments: the sheets updated, the sheets in the book.
void BM_UpdateSheets(benchmark::State& state) {
    const int updated = int(state.range(0));
    const int sheets = int(state.range(1));
    if (passedOver(state, sheets))
        return;
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(sheets, QStringLiteral("work.xlsx"));
        state.ResumeTiming();
        workbook::XlsxPatcher book(path);
        for (int s = 1; s <= updated; ++s)
            refill(book.sheet(s * sheets / updated), ++seed);
        benchmark::DoNotOptimize(book.save());
    }
}
BENCHMARK(BM_UpdateSheets)
    ->Args({1, 200})
    ->Args({200, 200})
    ->Args({1, 400})
    ->Args({400, 400})
    ->Unit(benchmark::kMillisecond);

// The check of every part, as the update runs it from opening to its save: each part unpacked
// and checked against its header, each XML part checked well-formed, on the background thread
// and the helpers. The update waits for what of it its own work has not covered.
void BM_CheckEveryPart(benchmark::State& state) {
    const int sheets = int(state.range(0));
    if (passedOver(state, sheets))
        return;
    const HeldBook book(sheets);
    const workbook::package::Archive& archive = book.archive;
    for (auto _ : state) {
        std::vector<std::size_t> every(archive.count());
        std::iota(every.begin(), every.end(), std::size_t(0));
        workbook::package::EntryCheck check(archive, std::move(every));
        check.start();
        benchmark::DoNotOptimize(check.finish());
    }
}
BENCHMARK(BM_CheckEveryPart)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

// The XML check alone, every XML part of the book one after the other on one core, as it comes
// unpacked: what the check costs the machine.
void BM_XmlCheckOneCore(benchmark::State& state) {
    const int sheets = int(state.range(0));
    if (passedOver(state, sheets))
        return;
    const HeldBook book(sheets);
    const workbook::package::Archive& archive = book.archive;
    std::vector<std::string> parts;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < archive.count(); ++i) {
        const std::string name(archive.name(i));
        if (workbook::package::isXmlPart(name)) {
            parts.push_back(archive.read(name));
            bytes += parts.back().size();
        }
    }
    for (auto _ : state)
        for (const std::string& part : parts) {
            workbook::package::XmlCheck check;
            check.feed(part, true);
            benchmark::DoNotOptimize(check.fault());
        }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    state.counters["MB of XML"] = double(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_XmlCheckOneCore)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(QStringLiteral("Update of time sheets in place"),
                        QStringLiteral("BM_FlushedCopy is the baseline (written beside, flushed, renamed). "
                                       "Aim: BM_UpdateSheets/1 within 3 times it, at 200 and 400 sheets."));
    for (const int sheets : SheetCounts)
        bench::resultsRatio(QStringLiteral("BM_UpdateSheets/1/%1").arg(sheets),
                            QStringLiteral("BM_FlushedCopy/%1").arg(sheets), QStringLiteral("<= 3"));
    return bench::run(argc, argv);
}
