// Hostile texts in a time sheet's race rows through the update's reading and placement of typed
// results (official::planSheet), at the sizes they were met at: a book of 20 official sheets,
// every block's hidden identity cell pointing at one shared string "HSRACE1|" followed by 1.5
// million fields (3 MB), the same with 15 million (30 MB), and every block's opponent a name
// followed by 30 million blanks, each with results typed in every block. Each row gives the time
// to plan every sheet (the book opened beforehand) and the process's peak resident memory.
// Aim: well under a second a book; memory that does not grow with the texts.
#include "BenchSupport.h"
#include "HandMadeZip.h"
#include "official/UpdateReaders.h"
#include "official/UpdateRules.h"
#include "platform/workbook/XlsxPatcher.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <string>

namespace {

using Parts = std::map<std::string, std::string>;

const std::string& Main = handzip::MainNs;
constexpr int Sheets = 20;
constexpr int Blocks = 15;

std::string cell(const std::string& ref, const std::string& body, const char* type = nullptr) {
    return "<c r=\"" + ref + "\"" + (type ? std::string(" t=\"") + type + "\"" : std::string()) + ">" + body +
           "</c>";
}

// An official sheet's race blocks: race number k in C, the opponent in F, results in I of the
// heat rows below; F and P of every race row hold the given shared strings (-1: F holds "Team k").
std::string sheetXml(int opponentString, int hiddenString) {
    // Rows in order, as every sheet has them: page 1's blocks, row 70, page 2's blocks.
    std::string rows = "<row r=\"3\">" + cell("A3", "<v>0</v>", "s") + "</row>";
    std::string page2;
    for (int k = 0; k < Blocks; ++k) {
        const int r = k < 7 ? 21 + 6 * k : 86 + 6 * (k - 7);
        const std::string n = std::to_string(r);
        const std::string opponent =
            opponentString >= 0
                ? cell("F" + n, "<v>" + std::to_string(opponentString) + "</v>", "s")
                : cell("F" + n, "<is><t>Team " + std::to_string(k) + "</t></is>", "inlineStr");
        std::string& page = k < 7 ? rows : page2;
        page += "<row r=\"" + n + "\">" + cell("C" + n, "<v>" + std::to_string(k + 1) + "</v>") + opponent +
                cell("P" + n, "<v>" + std::to_string(hiddenString) + "</v>", "s") + "</row>";
        page += "<row r=\"" + std::to_string(r + 1) + "\">" +
                cell("I" + std::to_string(r + 1), "<v>21.5</v>") + "</row>";
    }
    rows += "<row r=\"70\">" + cell("A70", "<v>0</v>", "s") + "</row>" + page2;
    return "<worksheet xmlns=\"" + Main + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

Parts book(const std::string& sheet, const std::vector<std::string>& strings) {
    std::string sst = "<sst xmlns=\"" + Main + "\">";
    for (const std::string& s : strings)
        sst += "<si><t xml:space=\"preserve\">" + s + "</t></si>";
    return handzip::bookParts(std::vector<std::string>(Sheets, sheet), sst + "</sst>");
}

std::string manyFields(std::size_t fields) {
    std::string text = "HSRACE1";
    text.reserve(fields * 2 + 8);
    for (std::size_t i = 0; i < fields; ++i)
        text += "|x";
    return text;
}

void BM_HostileRaceRows(benchmark::State& state) {
    const int scale = bench::options().smoke ? 100 : 1;
    const std::vector<std::pair<QString, std::function<Parts()>>> books{
        {QStringLiteral("every hidden cell a 3 MB text of 1,500,000 fields"),
         [=] {
             return book(sheetXml(-1, 1), {"C.2", manyFields(1'500'000 / scale)});
         }},
        {QStringLiteral("every hidden cell a 30 MB text of 15,000,000 fields"),
         [=] {
             return book(sheetXml(-1, 1), {"C.2", manyFields(15'000'000 / scale)});
         }},
        {QStringLiteral("every opponent a name and 30,000,000 blanks"),
         [=] {
             return book(sheetXml(1, 2),
                         {"C.2", "Team 1" + std::string(30'000'000 / scale, ' '), "HSRACE1|E1|0|1|E|1"});
         }},
    };
    // The team's list: the blocks' own numbers against their usual opponents.
    std::vector<official::ListedRace> races;
    for (int k = 0; k < Blocks; ++k)
        races.push_back({QString::number(k + 1), QStringLiteral("Team %1").arg(k)});
    QTemporaryDir dir;
    bench::Table table{QStringLiteral("Hostile race rows through the placement"),
                       QStringLiteral("A book of %1 official sheets of %2 blocks, each with results; every "
                                      "sheet read and planned once (the book opened beforehand).\nAim: well "
                                      "under a second; memory that does not grow with the texts.")
                           .arg(Sheets)
                           .arg(Blocks),
                       {QStringLiteral("book"), QStringLiteral("plan ms"), QStringLiteral("RSS before MB"),
                        QStringLiteral("peak RSS MB"), QStringLiteral("sheets left alone")},
                       {}};
    for (auto _ : state) {
        for (const auto& [name, make] : books) {
            const QString path = dir.filePath(QStringLiteral("hostile.xlsx"));
            handzip::writeParts(path, make());
            workbook::XlsxPatcher patcher(path);
            for (int s = 1; s <= patcher.sheetCount(); ++s)
                (void)patcher.sheet(s).text(3, 1); // opened and its strings read beforehand
            bench::resetPeakRss();
            const double before = bench::currentRssMb();
            QElapsedTimer timer;
            timer.start();
            int refused = 0;
            for (int s = 1; s <= patcher.sheetCount(); ++s)
                refused +=
                    official::planSheet(patcher.sheet(s), official::SheetKind::Official, races).races.kind ==
                    official::RacePlan::Kind::Refuse;
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            table.rows.push_back({name, bench::ms(ms), QString::number(before, 'f', 1),
                                  QString::number(bench::peakRssMb(), 'f', 1), QString::number(refused)});
        }
    }
    bench::addTable(std::move(table));
}
BENCHMARK(BM_HostileRaceRows)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return bench::run(argc, argv);
}
