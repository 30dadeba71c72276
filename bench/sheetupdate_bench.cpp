// Updating time sheets in place: one and all sheets of a 200-sheet workbook (opening it,
// refilling the sheets, saving it), against a copy of the same file saved as the update saves:
// written beside the target, flushed to disk and renamed over it (the least any safe rewrite
// costs). The aim: one sheet within 3 times the copy.
#include "BenchSupport.h"
#include "platform/system/SavedFile.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPatcher.h"
#include "platform/workbook/XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int SheetCount = 200;

// A book shaped like an official one: a header, a roster, 46 race rows with carry-down
// formulas and typed results, on each of 200 sheets.
struct Book {
    QTemporaryDir dir;
    QString original;
    Book() {
        original = dir.filePath(QStringLiteral("book.xlsx"));
        workbook::Workbook book;
        for (int s = 1; s <= SheetCount; ++s) {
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
    static Book& get() {
        static Book b;
        return b;
    }
};

QString freshCopy(const QString& name) {
    Book& b = Book::get();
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

void BM_FlushedCopy(benchmark::State& state) {
    Book& b = Book::get();
    const QString target = b.dir.filePath(QStringLiteral("copy.xlsx"));
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(QStringLiteral("copy.xlsx"));
        state.ResumeTiming();
        const QByteArray bytes = contents(b.original);
        files::PendingFile out(path);
        out.write(bytes.constData(), bytes.size());
        out.commit();
    }
    benchmark::DoNotOptimize(target);
}
BENCHMARK(BM_FlushedCopy)->Unit(benchmark::kMillisecond);

void BM_UpdateSheets(benchmark::State& state) {
    const int sheets = int(state.range(0));
    int seed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(QStringLiteral("work.xlsx"));
        state.ResumeTiming();
        workbook::XlsxPatcher book(path);
        for (int s = 1; s <= sheets; ++s)
            refill(book.sheet(s * SheetCount / sheets), ++seed);
        benchmark::DoNotOptimize(book.save());
    }
}
BENCHMARK(BM_UpdateSheets)->Arg(1)->Arg(SheetCount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::resultsTable(QStringLiteral("Update of time sheets in place"),
                        QStringLiteral("BM_FlushedCopy is the baseline (written beside, flushed, renamed). "
                                       "Aim: BM_UpdateSheets/1 within 3 times it."));
    bench::resultsRatio(QStringLiteral("BM_UpdateSheets/1"), QStringLiteral("BM_FlushedCopy"),
                        QStringLiteral("<= 3"));
    return bench::run(argc, argv);
}
