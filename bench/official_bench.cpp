// 200 official time sheets laid out, filled from the database and saved, against libxlsxwriter
// writing the same cells, sizes and formats directly (what the workbook model adds on top).
#include "core/mdlProgCode.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/db/Database.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

using namespace workbook;
using namespace mdExcelCodeOfficial;

constexpr int Sheets = 200;
const QString Event = QStringLiteral("20000001");

// A master database with one event of 200 Regular teams of four dogs, seven races each.
struct Tournament {
    QTemporaryDir dir;
    std::vector<int> teams;
    Tournament() {
        QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("cannot read data/master.sql");
        const QString path = dir.filePath(QStringLiteral("master.hxd"));
        db::createDatabase(path, QString::fromUtf8(file.readAll()));
        db::Connection& c = mdlProgCode::MasterConn;
        c.open(path);
        db::Transaction rows(c);
        c.execute(QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname, capphone) "
                                 "VALUES (3, 'Bea', 'Quinn', '(902)555-0101')"));
        c.execute(
            QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('045', 'Jumpers', 3)"));
        for (int d = 1; d <= 4; ++d)
            c.execute(QStringLiteral("INSERT INTO Dogs (crn, dogname, dogbreed, dogjumpheight, handlername, "
                                     "clubnum) VALUES (?, ?, 'Mix', '12\"', 'Al Quinn', '045')"),
                      {QStringLiteral("10000%1").arg(d), QStringLiteral("Dog %1").arg(d)});
        c.execute(
            QStringLiteral("INSERT INTO Tournys (eventnum, eventname, city, prov, judge, date, numrings) "
                           "VALUES (?, 'Spring Fling', 'Halifax', 'NS', 'Jo Judge', ?, 2)"),
            {Event, QDate(2027, 5, 1).toString(Qt::ISODate)});
        c.execute(QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, ring) "
                                 "VALUES (?, 1, 0, 1, 2)"),
                  {Event});
        for (int t = 1; t <= Sheets; ++t) {
            const QString name = QStringLiteral("Team %1").arg(t);
            c.execute(QStringLiteral(
                          "INSERT INTO Teams (eventnum, clubnum, teamname, dog1, dog2, dog3, dog4, "
                          "teamalias, seedtime, capnum, class, divisionnum) "
                          "VALUES (?, '045', ?, '100001', '100002', '100003', '100004', ?, 18.5, 3, 0, 1)"),
                      {Event, name, QStringLiteral("T%1").arg(t)});
            teams.push_back(int(c.lastInsertRowId()));
            for (int r = 0; r < 7; ++r)
                c.execute(QStringLiteral(
                              "INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, teamright) "
                              "VALUES (?, ?, 0, 1, ?, 'Other ~ Opp')"),
                          {Event, t * 10 + r, QStringLiteral("Jumpers ~ ") + name});
        }
        rows.commit();
    }
};

Tournament& tournament() {
    static Tournament t;
    return t;
}

// One official sheet as the creation run makes it.
void makeSheet(Workbook& book, int t) {
    mdlProgCode::xlSheets[1] = &book.addSheet(QStringLiteral("T%1").arg(t + 1));
    mdlProgCode::Page2Built = false;
    OFormatSheetP1(1);
    OFormatBordersP1(1);
    OFormatFontsP1(1);
    OSetFormulasP1(1);
    OFormatTextP1(1);
    OSetValuesP1(1, Event, tournament().teams[std::size_t(t)], 3.2, true, false, false);
    if (!mdlProgCode::Page2Built)
        OSetPermissionsP1(1);
    if (mdlProgCode::CancelSheets)
        throw std::runtime_error("a sheet routine failed");
}

void BM_OfficialSheets(benchmark::State& state) {
    Tournament& tour = tournament();
    mdlProgCode::xlSheets.assign(2, nullptr);
    const QString path = tour.dir.filePath(QStringLiteral("official.xlsx"));
    for (auto _ : state) {
        Workbook book;
        for (int t = 0; t < Sheets; ++t)
            makeSheet(book, t);
        saveXlsx(book, path);
    }
    mdlProgCode::xlSheets.clear();
    state.counters["sheets/s"] =
        benchmark::Counter(double(Sheets) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OfficialSheets)->Unit(benchmark::kMillisecond);

// The same without saving: what the layout and the database reads cost.
void BM_OfficialSheetsUnsaved(benchmark::State& state) {
    tournament();
    mdlProgCode::xlSheets.assign(2, nullptr);
    for (auto _ : state) {
        Workbook book;
        for (int t = 0; t < Sheets; ++t)
            makeSheet(book, t);
        benchmark::DoNotOptimize(book.sheetCount());
    }
    mdlProgCode::xlSheets.clear();
}
BENCHMARK(BM_OfficialSheetsUnsaved)->Unit(benchmark::kMillisecond);

// What one finished sheet holds, flattened for libxlsxwriter: the baseline writes this for
// every team, with no model, no database and no address parsing.
struct Flat {
    struct Format {
        double size = 0;
        bool bold = false;
        uint8_t align = LXW_ALIGN_NONE;
        std::string numberFormat;
        std::array<uint8_t, 4> borders{}; // left, top, right, bottom
    };
    struct Entry {
        int row, col, format;
        Cell::Kind kind;
        double number;
        std::string text;
    };
    std::vector<Format> formats;
    std::vector<Entry> cells;
    std::vector<std::pair<int, double>> columns, rows;
    std::vector<Area> merges;
};

uint8_t lxwBorder(const std::optional<Border>& b) {
    if (!b || b->style == LineStyle::None)
        return LXW_BORDER_NONE;
    if (b->style == LineStyle::Double)
        return LXW_BORDER_DOUBLE;
    return b->weight == Weight::Medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
}

Flat flatten(const Sheet& s) {
    Flat f;
    std::map<QByteArray, int> index;
    for (const auto& [at, cell] : s.cells()) {
        const QByteArray key = cell.style.key();
        auto it = index.find(key);
        if (it == index.end()) {
            Flat::Format fmt;
            fmt.size = cell.style.fontSize.value_or(10);
            fmt.bold = cell.style.bold.value_or(false);
            const HAlign a = cell.style.hAlign.value_or(HAlign::General);
            fmt.align = a == HAlign::Center  ? LXW_ALIGN_CENTER
                        : a == HAlign::Right ? LXW_ALIGN_RIGHT
                                             : LXW_ALIGN_NONE;
            fmt.numberFormat = cell.style.numberFormat.value_or(QString()).toStdString();
            for (int side = 0; side < 4; ++side)
                fmt.borders[std::size_t(side)] = lxwBorder(cell.style.borders[std::size_t(side)]);
            it = index.emplace(key, int(f.formats.size())).first;
            f.formats.push_back(fmt);
        }
        f.cells.push_back({at.first - 1, at.second - 1, it->second, cell.kind, cell.number,
                           cell.text.mid(cell.kind == Cell::Kind::Formula ? 1 : 0).toStdString()});
    }
    for (const auto& [col, size] : s.columns())
        if (size.first)
            f.columns.emplace_back(col - 1, *size.first);
    for (const auto& [row, size] : s.rows())
        if (size.first)
            f.rows.emplace_back(row - 1, *size.first);
    f.merges = s.merges();
    return f;
}

void BM_LibxlsxwriterDirect(benchmark::State& state) {
    Tournament& tour = tournament();
    Flat flat;
    {
        Workbook book;
        mdlProgCode::xlSheets.assign(2, nullptr);
        makeSheet(book, 0);
        mdlProgCode::xlSheets.clear();
        flat = flatten(book.sheet(1));
    }
    const QByteArray path = QFile::encodeName(tour.dir.filePath(QStringLiteral("direct.xlsx")));
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(path.constData());
        std::vector<lxw_format*> formats;
        for (const Flat::Format& fmt : flat.formats) {
            lxw_format* x = workbook_add_format(wb);
            format_set_font_name(x, "Arial");
            format_set_font_size(x, fmt.size);
            if (fmt.bold)
                format_set_bold(x);
            if (fmt.align != LXW_ALIGN_NONE)
                format_set_align(x, fmt.align);
            if (!fmt.numberFormat.empty())
                format_set_num_format(x, fmt.numberFormat.c_str());
            format_set_left(x, fmt.borders[0]);
            format_set_top(x, fmt.borders[1]);
            format_set_right(x, fmt.borders[2]);
            format_set_bottom(x, fmt.borders[3]);
            formats.push_back(x);
        }
        for (int t = 0; t < Sheets; ++t) {
            const std::string name = "T" + std::to_string(t + 1);
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.c_str());
            for (const auto& [col, width] : flat.columns)
                worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);
            lxw_row_col_options hidden{};
            hidden.hidden = LXW_TRUE;
            worksheet_set_column_opt(ws, 14, 16383, 8.43, nullptr, &hidden);
            for (const auto& [row, height] : flat.rows)
                worksheet_set_row(ws, lxw_row_t(row), height, nullptr);
            worksheet_set_default_row(ws, 12.75, LXW_TRUE);
            for (const Area& m : flat.merges)
                worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                      lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                      formats[std::size_t(flat.cells.front().format)]);
            for (const Flat::Entry& c : flat.cells) {
                lxw_format* fmt = formats[std::size_t(c.format)];
                switch (c.kind) {
                case Cell::Kind::Number:
                    worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.number, fmt);
                    break;
                case Cell::Kind::Text:
                    worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.c_str(), fmt);
                    break;
                case Cell::Kind::Formula:
                    worksheet_write_formula_str(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.text.c_str(), fmt,
                                                "");
                    break;
                case Cell::Kind::Empty:
                    worksheet_write_blank(ws, lxw_row_t(c.row), lxw_col_t(c.col), fmt);
                    break;
                }
            }
            worksheet_print_area(ws, 0, 0, 65, 12);
            worksheet_set_print_scale(ws, 69);
            worksheet_center_horizontally(ws);
            worksheet_center_vertically(ws);
            worksheet_set_margins(ws, 0, 0, 0.3 / 72, 0);
            worksheet_set_selection(ws, 19, 0, 19, 0);
        }
        if (workbook_close(wb) != LXW_NO_ERROR)
            throw std::runtime_error("libxlsxwriter failed");
    }
    state.counters["sheets/s"] =
        benchmark::Counter(double(Sheets) * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibxlsxwriterDirect)->Unit(benchmark::kMillisecond);

} // namespace
