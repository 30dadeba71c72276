// A per-division enhanced time-sheet run of 200 teams in 20 divisions (9 or 10 races each),
// auto-saved, from the team reads to the saved books, against the same content written straight
// through libxlsxwriter in the same run: the cells, formats, merges and sizes of one sheet as
// the run lays it out, replayed for every team of every book. The counter "ratio" is our time
// over the direct writer's (aim: at most 1.5); "peak_rss_mb" is the process's peak memory.
#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/dialogs/Dialogs.h"
#include "timesheets/CreationRuns.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/mdlExcelCode.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <stdexcept>
#include <sys/resource.h>
#include <xlsxwriter.h>

namespace {

constexpr int Divisions = 20;
constexpr int TeamsPerDivision = 10;
const QString Event = QStringLiteral("20300101");

QString schema() {
    QFile file(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    return QString::fromUtf8(file.readAll());
}

// Answers every box: the run's success box is the only one.
class SilentDialogs : public dialogs::Dialogs {
public:
    dialogs::Answer message(const QString&, dialogs::Buttons, dialogs::Icon, const QString&) override {
        return dialogs::Answer::Ok;
    }
    std::optional<QString> openFile(const dialogs::FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const dialogs::FileRequest&) override { return std::nullopt; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QString> inputText(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    bool print(QPrinter&) override { return false; }
    int exec(QDialog&) override { return 0; }
};

struct Master {
    std::unique_ptr<QApplication> app;
    SilentDialogs silent;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("master.hxd"));
    QString ours = dir.filePath(QStringLiteral("ours"));
    QString direct = dir.filePath(QStringLiteral("direct"));

    Master() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "createsheets_bench";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        dialogs::install(&silent);
        QDir().mkpath(ours);
        QDir().mkpath(direct);
        db::createDatabase(path, schema());
        db::Connection& conn = mdlProgCode::MasterConn;
        conn.open(path);
        db::Transaction tx(conn);
        conn.execute(
            QStringLiteral("INSERT INTO Captains (capnum, capfname, caplname) VALUES (2, 'Ann', 'Lee')"));
        conn.execute(
            QStringLiteral("INSERT INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2)"));
        conn.execute(QStringLiteral("INSERT INTO Tournys (eventnum, eventname, clubnum, date, SepBooks) "
                                    "VALUES (?, 'Benchmark Open', '123', ?, 1)"),
                     {Event, QDate(2030, 1, 1)});
        for (int div = 1; div <= Divisions; ++div) {
            conn.execute(QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, ring) "
                                        "VALUES (?, ?, 0, 1, 1)"),
                         {Event, div});
            for (int t = 0; t < TeamsPerDivision; ++t) {
                const QString team = QStringLiteral("T%1_%2").arg(div).arg(t);
                conn.execute(
                    QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, "
                                   "capnum, class, divisionnum, dog1, dog2, dog3, dog4) VALUES "
                                   "(?, '123', ?, ?, ?, 2, 0, ?, '999999', '999999', '999999', "
                                   "'999999')"),
                    {Event, team, team, 16.0 + t * 0.25, div});
            }
            // A round robin of the division, and a second meeting of three pairs: 9 or 10 races a team.
            int race = 1;
            for (int a = 0; a < TeamsPerDivision; ++a)
                for (int b = a + 1; b < TeamsPerDivision; ++b)
                    for (int leg = 0; leg < (b == a + 1 && a % 2 == 0 && a < 6 ? 2 : 1); ++leg)
                        conn.execute(QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, "
                                                    "teamleft, teamright) VALUES (?, ?, 0, ?, ?, ?)"),
                                     {Event, race++, div, QStringLiteral("Rockets ~ T%1_%2").arg(div).arg(a),
                                      QStringLiteral("Rockets ~ T%1_%2").arg(div).arg(b)});
        }
        conn.execute(QStringLiteral("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"), {ours});
        tx.commit();
    }
};

Master& master() {
    static Master m;
    return m;
}

double peakRssMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// One enhanced sheet as the run lays it out, flattened for the direct writer.
struct FlatSheet {
    struct FlatCell {
        int row, col;
        workbook::Cell::Kind kind;
        double number;
        QByteArray text;
        int format;
    };
    std::vector<workbook::Style> styles;
    std::vector<FlatCell> cells;
    std::vector<workbook::Area> merges;
    std::vector<std::pair<int, double>> widths, heights;
};

FlatSheet flatSheet() {
    mdlProgCode::xlSheets.assign(2, nullptr);
    mdlExcelCode::AddBook();
    mdlExcelCode::AddSheet(1, QStringLiteral("Model"), true);
    using namespace mdlExcelCode;
    formatSheet(1, 0);
    FormatBorders(1, 0);
    FormatFonts(1, 0);
    FormatText(1, 0);
    FormatColors(1, 0, QStringLiteral("65535"), 2);
    SetFormulas(1, 0);
    SetValues(1, Event, 1, 15.0, 0, true, QStringLiteral("65535"), false, false);
    SetSheetFooter(1);
    const workbook::Sheet& sheet = *mdlProgCode::xlSheets[1];
    FlatSheet flat;
    QHash<QByteArray, int> keys;
    for (const auto& [at, cell] : sheet.cells()) {
        const QByteArray key = cell.style.key();
        int f = keys.value(key, -1);
        if (f < 0) {
            f = int(flat.styles.size());
            keys.insert(key, f);
            flat.styles.push_back(cell.style);
        }
        flat.cells.push_back({at.first, at.second, cell.kind, cell.number, cell.text.toUtf8(), f});
    }
    flat.merges = sheet.merges();
    for (const auto& [col, size] : sheet.columns())
        if (size.first)
            flat.widths.emplace_back(col, *size.first);
    for (const auto& [row, size] : sheet.rows())
        if (size.first)
            flat.heights.emplace_back(row, *size.first);
    mdlExcelCode::CloseBook(1, false);
    return flat;
}

lxw_format* lxwFormat(lxw_workbook* book, const workbook::Style& s, std::vector<QByteArray>& keep) {
    lxw_format* f = workbook_add_format(book);
    if (s.fontName) {
        keep.push_back(s.fontName->toUtf8());
        format_set_font_name(f, keep.back().constData());
    }
    if (s.fontSize)
        format_set_font_size(f, *s.fontSize);
    if (s.bold && *s.bold)
        format_set_bold(f);
    if (s.italic && *s.italic)
        format_set_italic(f);
    if (s.underline && *s.underline)
        format_set_underline(f, LXW_UNDERLINE_SINGLE);
    if (s.fontColor)
        format_set_font_color(f, s.fontColor->rgb());
    if (s.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, s.fill->rgb());
    }
    if (s.numberFormat) {
        keep.push_back(s.numberFormat->toUtf8());
        format_set_num_format(f, keep.back().constData());
    }
    if (s.locked && !*s.locked)
        format_set_unlocked(f);
    if (s.hAlign == workbook::HAlign::Center)
        format_set_align(f, LXW_ALIGN_CENTER);
    if (s.wrap && *s.wrap)
        format_set_text_wrap(f);
    const auto line = [](const std::optional<workbook::Border>& b) -> uint8_t {
        if (!b || b->style == workbook::LineStyle::None)
            return LXW_BORDER_NONE;
        if (b->style == workbook::LineStyle::Double)
            return LXW_BORDER_DOUBLE;
        return b->weight == workbook::Weight::Medium ? LXW_BORDER_MEDIUM : LXW_BORDER_THIN;
    };
    format_set_left(f, line(s.borders[0]));
    format_set_top(f, line(s.borders[1]));
    format_set_right(f, line(s.borders[2]));
    format_set_bottom(f, line(s.borders[3]));
    return f;
}

// The same books straight through libxlsxwriter: one book per division, a sheet per team.
void writeDirect(const FlatSheet& flat, const QString& folder) {
    for (int div = 1; div <= Divisions; ++div) {
        const QByteArray file = QStringLiteral("%1/%2 - Regular Division %3 - Enhanced.xlsx")
                                    .arg(folder, Event)
                                    .arg(div)
                                    .toUtf8();
        lxw_workbook* book = workbook_new(file.constData());
        std::vector<QByteArray> keep;
        keep.reserve(flat.styles.size() * 2 + 16);
        std::vector<lxw_format*> formats;
        for (const workbook::Style& s : flat.styles)
            formats.push_back(lxwFormat(book, s, keep));
        for (int t = 0; t < TeamsPerDivision; ++t) {
            const QByteArray name = QStringLiteral("T%1_%2").arg(div).arg(t).toUtf8();
            lxw_worksheet* ws = workbook_add_worksheet(book, name.constData());
            for (const auto& [col, width] : flat.widths)
                worksheet_set_column(ws, lxw_col_t(col - 1), lxw_col_t(col - 1), width, nullptr);
            for (const auto& [row, height] : flat.heights)
                worksheet_set_row(ws, lxw_row_t(row - 1), height, nullptr);
            for (const auto& c : flat.cells) {
                lxw_format* f = formats[std::size_t(c.format)];
                const auto r = lxw_row_t(c.row - 1);
                const auto col = lxw_col_t(c.col - 1);
                switch (c.kind) {
                case workbook::Cell::Kind::Number:
                    worksheet_write_number(ws, r, col, c.number, f);
                    break;
                case workbook::Cell::Kind::Text:
                    worksheet_write_string(ws, r, col, c.text.constData(), f);
                    break;
                case workbook::Cell::Kind::Formula:
                    worksheet_write_formula(ws, r, col, c.text.constData(), f);
                    break;
                case workbook::Cell::Kind::Empty:
                    worksheet_write_blank(ws, r, col, f);
                    break;
                }
            }
            for (const workbook::Area& m : flat.merges)
                worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                      lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "", nullptr);
            worksheet_freeze_panes(ws, 19, 0);
            worksheet_protect(ws, nullptr, nullptr);
        }
        if (workbook_close(book) != LXW_NO_ERROR)
            throw std::runtime_error("direct write failed");
    }
}

void BM_CreateEnhancedPerDivision(benchmark::State& state) {
    Master& m = master();
    const FlatSheet flat = flatSheet();
    timesheets::RunOptions options;
    options.eventNum = Event;
    options.autoSave = true;
    double oursNs = 0, directNs = 0;
    for (auto _ : state) {
        // Each run saves into an empty folder: over the last run's books it would keep copies.
        state.PauseTiming();
        for (const QString& f : QDir(m.ours).entryList(QDir::Files))
            QFile::remove(QDir(m.ours).filePath(f));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        timesheets::CreateEnhanced(options);
        oursNs += double(t.nsecsElapsed());
        state.PauseTiming();
        QElapsedTimer d;
        d.start();
        writeDirect(flat, m.direct);
        directNs += double(d.nsecsElapsed());
        state.ResumeTiming();
    }
    if (QDir(m.ours).entryList(QDir::Files).size() != Divisions)
        state.SkipWithError("the run did not save a book per division");
    state.counters["ours_ms"] = oursNs / 1e6 / double(state.iterations());
    state.counters["direct_ms"] = directNs / 1e6 / double(state.iterations());
    state.counters["ratio"] = directNs > 0 ? oursNs / directNs : 0;
    state.counters["sheet_cells"] = double(flat.cells.size());
    state.counters["peak_rss_mb"] = peakRssMb();
}
BENCHMARK(BM_CreateEnhancedPerDivision)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
