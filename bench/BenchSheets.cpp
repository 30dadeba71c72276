/*
 * Fills the master database with benchmark events, rebuilds in memory the books a creation run
 * makes of them, and writes those books straight through libxlsxwriter as a baseline for the
 * program's own saves. measureGrowth ties the pieces together. For each size it calls writeEvent,
 * then times the program's run. Outside any timing it calls modelBooks and then layOut, and
 * afterwards it times writeDirect and splits the program's save with timeSave. Everything reads
 * and writes the mdlProgCode globals (MasterConn, xlSheets, xlBook, Page2Built, CancelSheets), so
 * the shared SheetMaster must exist before any event is written or modelled. Format indexes in a
 * DirectBook are positions, and writeDirect rebuilds its lxw_format list in that same order.
 */
#include "BenchSheets.h"

#include "BenchSupport.h"
#include "core/mdlProgCode.h"
#include "official/mdExcelCodeOfficial.h"
#include "platform/db/Cursor.h"
#include "platform/db/Database.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxPageSetup.h"
#include "platform/workbook/XlsxWriter.h"
#include "timesheets/ColorCard.h"
#include "timesheets/CreationRuns.h"
#include "timesheets/EnhancedSheet.h"
#include "timesheets/EnhancedValues.h"
#include "timesheets/mdlExcelCode.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <stdexcept>
#include <unordered_map>
#include <xlsxwriter.h>

namespace benchsheets {

using namespace workbook;

void writeEvent(db::Connection& c, const EventShape& shape) {
    // Every insert below runs inside this one transaction, which is committed only after all
    // divisions, teams and races are written.
    db::Transaction tx(c);
    // The captain, club and four dogs use INSERT OR IGNORE, so calling this once per size adds
    // them only on the first call.
    c.execute(QStringLiteral("INSERT OR IGNORE INTO Captains (capnum, capfname, caplname, capphone) "
                             "VALUES (2, 'Ann', 'Lee', '(902)555-0101')"));
    c.execute(QStringLiteral(
        "INSERT OR IGNORE INTO Clubs (clubnum, clubname, capnum) VALUES ('123', 'Rockets', 2)"));
    for (int d = 1; d <= 4; ++d)
        c.execute(QStringLiteral("INSERT OR IGNORE INTO Dogs (crn, dogname, dogbreed, dogjumpheight, "
                                 "handlername, clubnum) VALUES (?, ?, 'Mix', '12\"', 'Al Lee', '123')"),
                  {QStringLiteral("10000%1").arg(d), QStringLiteral("Dog %1").arg(d)});
    // The event date is a fixed base moved forward by the last three digits of the event number. A
    // number ending in 050 lands 50 days later, so each size gets its own date. SepBooks takes the
    // shape's perDivision flag.
    c.execute(
        QStringLiteral("INSERT INTO Tournys (eventnum, eventname, clubnum, city, prov, judge, date, "
                       "SepBooks, numrings) VALUES (?, 'Benchmark Open', '123', 'Halifax', 'NS', "
                       "'Jo Judge', ?, ?, 2)"),
        {shape.eventnum, QDate(2030, 1, 1).addDays(shape.eventnum.right(3).toInt()), shape.perDivision});
    const bool tens = shape.races == Races::RoundRobinsOfTen;
    const int perDivision = tens ? 10 : shape.teams;
    // This is a ceiling division. With round robins of ten, 45 teams give (45 + 9) / 10 = 5
    // divisions. For any other shape perDivision equals the team count, so there is one division.
    const int divisions = (shape.teams + perDivision - 1) / perDivision;
    // Both cursors are prepared once and run again for every team and race row. racenum keeps
    // counting across divisions, so race numbers stay unique in the event.
    db::Cursor team(c, QStringLiteral("INSERT INTO Teams (eventnum, clubnum, teamname, teamalias, seedtime, "
                                      "capnum, class, divisionnum, dog1, dog2, dog3, dog4) VALUES "
                                      "(?, '123', ?, ?, ?, 2, 0, ?, ?, ?, ?, ?)"));
    db::Cursor race(c, QStringLiteral("INSERT INTO RS (eventnum, racenum, class, divisionnum, teamleft, "
                                      "teamright) VALUES (?, ?, 0, ?, ?, ?)"));
    int racenum = 1;
    for (int div = 1; div <= divisions; ++div) {
        c.execute(QStringLiteral("INSERT INTO Divisions (eventnum, divisionnum, class, rr, ring) "
                                 "VALUES (?, ?, 0, 1, ?)"),
                  {shape.eventnum, div, 1 + div % 2});
        // Only the last division can be short. For 45 teams, division 5 gets min(10, 45 - 40) = 5
        // teams.
        const int size = std::min(perDivision, shape.teams - (div - 1) * perDivision);
        // Names are T<division>_<index>, and each name serves as both team name and alias. Race
        // sides prefix it with "Rockets ~ ".
        const auto name = [&](int t) { return QStringLiteral("T%1_%2").arg(div).arg(t); };
        for (int t = 0; t < size; ++t) {
            const QString dog = QStringLiteral("999999");
            // Seed times rise by a quarter second per place, starting at 16.0. Round-robin rosters
            // hold 999999 in every dog place, while SevenEach rosters use the four dogs inserted
            // above.
            team.execute({shape.eventnum, name(t), name(t), 16.0 + t * 0.25, div,
                          tens ? dog : QStringLiteral("100001"), tens ? dog : QStringLiteral("100002"),
                          tens ? dog : QStringLiteral("100003"), tens ? dog : QStringLiteral("100004")});
            // In SevenEach every team gets seven races against the same placeholder side, so 400
            // teams give 2800 races.
            if (!tens)
                for (int r = 0; r < 7; ++r)
                    race.execute({shape.eventnum, racenum++, div, QStringLiteral("Rockets ~ ") + name(t),
                                  QStringLiteral("Other ~ Opp")});
        }
        if (tens)
            for (int a = 0; a < size; ++a)
                for (int b = a + 1; b < size; ++b)
                    for (int leg = 0; leg < (b == a + 1 && a % 2 == 0 && a < 6 ? 2 : 1); ++leg)
                        race.execute({shape.eventnum, racenum++, div, QStringLiteral("Rockets ~ ") + name(a),
                                      QStringLiteral("Rockets ~ ") + name(b)});
    }
    tx.commit();
}

// Reads the event's teams and books from MasterConn, then replays a creation run sheet by sheet
// into the global xlBook. After each book, ownership of xlBook moves into the result.
std::vector<std::unique_ptr<Workbook>> modelBooks(const QString& eventnum, timesheets::RunKind kind) {
    using namespace timesheets;
    db::Connection& conn = mdlProgCode::MasterConn;
    const std::vector<TeamRow> teams = GetTeams(conn, eventnum);
    const RunBooks books = GetDivs(conn, eventnum, teams);
    // The overall flag is worked out once for the whole event and handed to every sheet's value
    // routine.
    const bool overall = progressShape(books).overall;
    const BandTables bands = currentBands();
    std::vector<std::unique_ptr<Workbook>> made;
    double breakOut = 0;
    std::optional<TeamRow> previous;
    for (std::size_t b = 0; b < books.books.size(); ++b) {
        const BookRow& book = books.books[b];
        const int n = int(book.teams.size());
        // Sheet numbers start at 1, so the list gets n + 1 null slots and sheet s lives at slot s.
        // Slot 0 stays empty.
        mdlProgCode::xlSheets.assign(std::size_t(n) + 1, nullptr);
        mdlExcelCode::AddBook();
        for (int s = 1; s <= n; ++s) {
            const TeamRow& team = book.teams[std::size_t(s - 1)];
            // Each break-out time builds on the previous team and the previous time. Neither is
            // reset between books, so the chain runs across book boundaries in the order teams
            // appear.
            breakOut = breakOutTime(team, previous ? &*previous : nullptr, breakOut);
            previous = team;
            // Page2Built is cleared before each sheet. The format and value routines may set it,
            // and it is read afterwards to pick the permissions.
            mdlProgCode::Page2Built = false;
            const int teamNum = team.teamnum.toInt();
            // Only the first sheet of a book passes true as the third argument.
            mdlExcelCode::AddSheet(s, team.teamalias, s == 1);
            if (kind == RunKind::Enhanced) {
                using namespace mdlExcelCode;
                formatSheet(s, 0);
                FormatBorders(s, 0);
                FormatFonts(s, 0);
                FormatText(s, 0);
                // The colour band depends on the book's index as well as on the team, so the same
                // team can get a different band in a different book.
                const QString band = chooseBand(bands, int(b), team);
                FormatColors(s, 0, band, int(leadingNumber(team.divisionnum)));
                SetFormulas(s, 0);
                SetValues(s, eventnum, teamNum, breakOut, 0, true, band, overall, false);
                SetSheetFooter(s);
                SetPermissions(s, 0, mdlProgCode::Page2Built);
                FreezeSheetPanes();
                SetDisplay();
                // The enhanced sheet is protected with an empty password.
                mdlProgCode::xlSheets[std::size_t(s)]->protect(QString());
            } else {
                using namespace mdExcelCodeOfficial;
                OFormatSheetP1(s);
                OFormatBordersP1(s);
                OFormatFontsP1(s);
                OSetFormulasP1(s);
                OFormatTextP1(s);
                OSetValuesP1(s, eventnum, teamNum, breakOut, true, overall, false);
                // The official sheet gets its page-one permissions only when no second page was
                // built.
                if (!mdlProgCode::Page2Built)
                    OSetPermissionsP1(s);
                mdlExcelCode::SetDisplay();
            }
            // The sheet routines report failure through the CancelSheets flag. It is checked after
            // each sheet and turned into an exception, so a failed sheet ends the whole modelling.
            if (mdlProgCode::CancelSheets)
                throw std::runtime_error("a sheet routine failed");
        }
        // xlBook is moved out, and the slot list is then cleared so it holds no pointers into the
        // book that now belongs to the result.
        made.push_back(std::move(mdlProgCode::xlBook));
        mdlProgCode::xlSheets.clear();
    }
    return made;
}

// --- the baseline's books --------------------------------------------------------------------

namespace {

// A cell format with every setting resolved, as the writer gives libxlsxwriter.
struct Format {
    // Every value is resolved against the book's defaults, so make() never needs the source Style.
    QByteArray font, numberFormat;
    double size = 10;
    bool bold = false, italic = false, underline = false, wrap = false, unlocked = false;
    std::optional<uint32_t> fontColor, fill;
    // LXW_ALIGN_NONE means no horizontal alignment call is made.
    uint8_t hAlign = LXW_ALIGN_NONE;
    std::optional<uint8_t> vAlign;
    std::array<uint8_t, 4> borders{}; // left, top, right, bottom

    // Adds a new format to wb on every call. writeDirect calls this exactly once per entry, so
    // each pointer's position equals that format's index in DirectBook.
    lxw_format* make(lxw_workbook* wb) const {
        lxw_format* f = workbook_add_format(wb);
        format_set_font_name(f, font.constData());
        format_set_font_size(f, size);
        if (bold)
            format_set_bold(f);
        if (italic)
            format_set_italic(f);
        if (underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (fontColor)
            format_set_font_color(f, *fontColor);
        if (fill) {
            // The solid pattern makes the background colour show as the cell fill.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *fill);
        }
        if (hAlign != LXW_ALIGN_NONE)
            format_set_align(f, hAlign);
        // Vertical alignment goes through the same format_set_align call, since libxlsxwriter
        // takes horizontal and vertical constants there alike.
        if (vAlign)
            format_set_align(f, *vAlign);
        if (wrap)
            format_set_text_wrap(f);
        // A null array means there is no number format. Only then is the call skipped.
        if (!numberFormat.isNull())
            format_set_num_format(f, numberFormat.constData());
        if (unlocked)
            format_set_unlocked(f);
        // All four borders are always set, and a zero value means no border.
        format_set_left(f, borders[0]);
        format_set_top(f, borders[1]);
        format_set_right(f, borders[2]);
        format_set_bottom(f, borders[3]);
        return f;
    }
};

Format formatOf(const Style& s, const Workbook& book) {
    Format f;
    // Font name and size fall back to the book's defaults, and every flag falls back to false.
    f.font = s.fontName.value_or(book.defaultFontName).toUtf8();
    f.size = s.fontSize.value_or(book.defaultFontSize);
    f.bold = s.bold.value_or(false);
    f.italic = s.italic.value_or(false);
    f.underline = s.underline.value_or(false);
    if (s.fontColor)
        f.fontColor = s.fontColor->rgb();
    if (s.fill)
        f.fill = s.fill->rgb();
    // Both tables are indexed by the enum's value. The horizontal enum must run none, left,
    // centre, right, and the vertical one bottom, centre, top.
    static constexpr uint8_t h[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT, LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
    static constexpr uint8_t v[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_CENTER,
                                    LXW_ALIGN_VERTICAL_TOP};
    if (s.hAlign)
        f.hAlign = h[int(*s.hAlign)];
    if (s.vAlign)
        f.vAlign = v[int(*s.vAlign)];
    f.wrap = s.wrap.value_or(false);
    if (s.numberFormat)
        f.numberFormat = s.numberFormat->toUtf8();
    // Cells are locked unless the style explicitly says otherwise. Only locked == false produces
    // an unlocked format.
    f.unlocked = !s.locked.value_or(true);
    // Each side's value goes into its own index, so the Side values must be 0 to 3 in the order
    // left, top, right, bottom that make() reads.
    for (Side side : {Side::Left, Side::Top, Side::Right, Side::Bottom})
        f.borders[std::size_t(side)] = lxwBorder(s.borders[std::size_t(side)]);
    return f;
}

// Row and column are zero-based, as libxlsxwriter wants them, and format is an index into
// DirectBook::formats.
struct DirectCell {
    lxw_row_t row;
    lxw_col_t col;
    Cell::Kind kind;
    double number;
    QByteArray text; // the text, or the formula as written
    // At most one of the two cached values is set. writeSheet prefers a cached number, and with
    // neither set the formula is written without a result.
    std::optional<double> cachedNumber;
    std::optional<QByteArray> cachedText;
    int format;
};

// first is the range handed to libxlsxwriter. multi lists every area, space-separated, and is
// filled only when there is more than one. min and max are bounds already stripped of '='.
struct DirectRule {
    Area first;
    QByteArray min, max, multi;
    std::optional<uint32_t> fill, fontColor;
    bool bold = false;
};

// Columns, rows and merges keep the workbook's 1-based numbers and are converted when written.
// Cells and blanks are already zero-based.
struct DirectSheet {
    QByteArray name;
    struct Span {
        int first, last;
        double width;
        bool hidden;
    };
    std::vector<Span> columns;
    struct Row {
        int row;
        double height;
        bool hidden;
    };
    std::vector<Row> rows;
    bool unusedRowsHidden = false;
    std::vector<std::pair<Area, int>> merges; // area, format of its first cell
    struct Blank {
        lxw_row_t row;
        lxw_col_t col;
    };
    std::vector<Blank> mergeBlanks; // merges whose first cell holds nothing
    // Set only when mergeBlanks is non-empty. It is then the index of the default style.
    int emptyFormat = 0;
    std::vector<DirectCell> cells;
    std::vector<DirectRule> rules;
    View view;
    CellRef selection;
    PageSetup page;
    bool protectedSheet = false;
    QByteArray password;
    bool active = false;
};

} // namespace

// formats holds each distinct Style once, in order of first use. sheets follows the workbook's
// sheet order.
struct DirectBook {
    std::vector<Format> formats;
    std::vector<DirectSheet> sheets;
};

// Defined here, where DirectBook is complete, because the header only declares it. DirectBookPtr
// can therefore be destroyed in code that never sees the type.
void DirectBookDeleter::operator()(DirectBook* book) const {
    delete book;
}

namespace {

// Trims the bound, drops one leading '=' and sends the rest through upperOutsideStrings, as layOut
// does with formula text. " =10" becomes "10".
QByteArray ruleBound(const QString& bound) {
    QString b = bound.trimmed();
    if (b.startsWith(u'='))
        b.remove(0, 1);
    return upperOutsideStrings(b).toUtf8();
}

void layOutSizes(DirectSheet& out, const Sheet& sheet) {
    constexpr double DefaultRowHeight = LXW_DEF_ROW_HEIGHT;
    constexpr double DefaultColumnWidth = LXW_DEF_COL_WIDTH;
    // from is the first column hidden to the right edge, and 0 means no such column. gap is the
    // first column at or past from that no span covers yet. This relies on columns() yielding
    // columns in ascending order.
    const int from = sheet.columnsHiddenFrom();
    int gap = from;
    for (const auto& [col, size] : sheet.columns()) {
        if (from != 0 && col >= from) {
            // Unsized columns between spans past from are filled with a hidden span at default
            // width. With from = 20 and a sized column 22, the span 20..21 is hidden and gap moves
            // to 23.
            if (col > gap)
                out.columns.push_back({gap, col - 1, DefaultColumnWidth, true});
            gap = col + 1;
        }
        out.columns.push_back({col, col, size.first.value_or(DefaultColumnWidth), sheet.isColumnHidden(col)});
    }
    // The rest of the sheet to MaxCol becomes one hidden span. In the example above that is
    // 23..MaxCol.
    if (from != 0 && gap <= MaxCol)
        out.columns.push_back({gap, MaxCol, DefaultColumnWidth, true});

    const int rowsFrom = sheet.rowsHiddenFrom();
    // When rows are hidden from some row on, unused rows are hidden by default. Every row above
    // rowsFrom therefore needs an explicit entry to stay visible, and rows at or past it are
    // listed only if they have their own entry.
    if (rowsFrom != 0) {
        out.unusedRowsHidden = true;
        for (int r = 1; r < rowsFrom; ++r)
            out.rows.push_back({r, sheet.rowHeight(r).value_or(DefaultRowHeight), sheet.isRowHidden(r)});
        for (auto it = sheet.rows().lower_bound(rowsFrom); it != sheet.rows().end(); ++it)
            out.rows.push_back(
                {it->first, it->second.first.value_or(DefaultRowHeight), sheet.isRowHidden(it->first)});
        return;
    }
    // With no hidden tail, only rows whose size entry has either part set are listed. All others
    // keep the default.
    for (const auto& [row, size] : sheet.rows())
        if (size.first || size.second)
            out.rows.push_back({row, size.first.value_or(DefaultRowHeight), sheet.isRowHidden(row)});
}

} // namespace

DirectBookPtr layOut(const Workbook& book) {
    DirectBookPtr out(new DirectBook);
    std::unordered_map<Style, int, StyleHash> index;
    // Looks a style up in the hash map and appends it on first sight, so two cells with the same
    // style share one index and one lxw_format.
    const auto formatIndex = [&](const Style& s) {
        if (const auto it = index.find(s); it != index.end())
            return it->second;
        index.emplace(s, int(out->formats.size()));
        out->formats.push_back(formatOf(s, book));
        return int(out->formats.size()) - 1;
    };
    for (int i = 1; i <= book.sheetCount(); ++i) {
        const Sheet& sheet = book.sheet(i);
        DirectSheet d;
        d.name = sheet.name().toUtf8();
        layOutSizes(d, sheet);
        for (const Area& m : sheet.merges()) {
            const Cell* first = sheet.cell(m.firstRow, m.firstCol);
            // A merge takes its first cell's style. If that cell does not exist, the default style
            // is used and a blank is queued so the top-left cell still carries a format.
            d.merges.emplace_back(m, formatIndex(first ? first->style : Style{}));
            if (!first)
                d.mergeBlanks.push_back({lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1)});
        }
        if (!d.mergeBlanks.empty())
            d.emptyFormat = formatIndex(Style{});
        for (const auto& [at, cell] : sheet.cells()) {
            DirectCell c{
                lxw_row_t(at.first - 1), lxw_col_t(at.second - 1), cell.kind, cell.number, {}, {}, {},
                formatIndex(cell.style)};
            if (cell.kind == Cell::Kind::Text)
                c.text = cell.text.toUtf8();
            if (cell.kind == Cell::Kind::Formula) {
                c.text = upperOutsideStrings(cell.text).toUtf8();
                // The cached variant decides which cached field is filled. An error keeps its code
                // as cached text, and any other alternative leaves both unset.
                if (const double* n = std::get_if<double>(&cell.cached))
                    c.cachedNumber = *n;
                else if (const QString* t = std::get_if<QString>(&cell.cached))
                    c.cachedText = t->toUtf8();
                else if (const CachedError* e = std::get_if<CachedError>(&cell.cached))
                    c.cachedText = e->code.toUtf8(); // as the program's write pass stores it
            }
            d.cells.push_back(std::move(c));
        }
        for (const BetweenRule& rule : sheet.betweenRules()) {
            // A rule with no areas has no range to attach to and is dropped.
            if (rule.areas.empty())
                continue;
            DirectRule r;
            r.first = rule.areas.front();
            r.min = ruleBound(rule.min);
            r.max = ruleBound(rule.max);
            QStringList all;
            for (const Area& a : rule.areas)
                all << areaAddress(a);
            if (rule.areas.size() > 1)
                r.multi = all.join(u' ').toUtf8();
            if (rule.style.fill)
                r.fill = rule.style.fill->rgb();
            if (rule.style.fontColor)
                r.fontColor = rule.style.fontColor->rgb();
            r.bold = rule.style.bold.value_or(false);
            d.rules.push_back(std::move(r));
        }
        d.view = sheet.view();
        d.selection = sheet.selection();
        d.page = sheet.pageSetup();
        d.protectedSheet = sheet.isProtected();
        d.password = sheet.password().toUtf8();
        // A sheet is active when its address is the book's active sheet, so at most one
        // DirectSheet gets the flag.
        d.active = book.activeSheet() == &sheet;
        out->sheets.push_back(std::move(d));
    }
    return out;
}

namespace {

// Any libxlsxwriter error becomes an exception carrying the library's own message.
void check(lxw_error err) {
    if (err != LXW_NO_ERROR)
        throw std::runtime_error(lxw_strerror(err));
}

// The order of writes matters. Cells come after merges, so a cell's content replaces the empty
// string that merge_range puts in the top-left cell. The rows' hidden flags are applied after the
// default row that hides unused rows.
void writeSheet(lxw_workbook* wb, lxw_worksheet* ws, const DirectSheet& s,
                const std::vector<lxw_format*>& formats) {
    for (const auto& c : s.columns) {
        lxw_row_col_options opt{};
        opt.hidden = c.hidden;
        check(worksheet_set_column_opt(ws, lxw_col_t(c.first - 1), lxw_col_t(c.last - 1), c.width, nullptr,
                                       &opt));
    }
    // Hides every row without its own entry, which is why layOutSizes lists the visible rows above
    // the hidden tail.
    if (s.unusedRowsHidden)
        worksheet_set_default_row(ws, LXW_DEF_ROW_HEIGHT, LXW_TRUE);
    for (const auto& r : s.rows) {
        lxw_row_col_options opt{};
        opt.hidden = r.hidden;
        check(worksheet_set_row_opt(ws, lxw_row_t(r.row - 1), r.height, nullptr, &opt));
    }
    for (const auto& [m, f] : s.merges)
        check(worksheet_merge_range(ws, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstCol - 1),
                                    lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastCol - 1), "",
                                    formats[std::size_t(f)]));
    for (const DirectSheet::Blank& blank : s.mergeBlanks)
        check(worksheet_write_blank(ws, blank.row, blank.col, formats[std::size_t(s.emptyFormat)]));
    for (const DirectCell& c : s.cells) {
        lxw_format* f = formats[std::size_t(c.format)];
        switch (c.kind) {
        case Cell::Kind::Number:
            check(worksheet_write_number(ws, c.row, c.col, c.number, f));
            break;
        case Cell::Kind::Text:
            check(worksheet_write_string(ws, c.row, c.col, c.text.constData(), f));
            break;
        case Cell::Kind::Formula:
            if (c.cachedNumber)
                check(worksheet_write_formula_num(ws, c.row, c.col, c.text.constData(), f, *c.cachedNumber));
            else if (c.cachedText)
                check(worksheet_write_formula_str(ws, c.row, c.col, c.text.constData(), f,
                                                  c.cachedText->constData()));
            else
                check(worksheet_write_formula(ws, c.row, c.col, c.text.constData(), f));
            break;
        case Cell::Kind::Empty:
            check(worksheet_write_blank(ws, c.row, c.col, f));
            break;
        }
    }
    for (const DirectRule& r : s.rules) {
        // Each rule gets its own format, which is not shared with the cell formats. It carries
        // only fill, font colour and bold.
        lxw_format* f = workbook_add_format(wb);
        if (r.fill)
            format_set_bg_color(f, *r.fill);
        if (r.fontColor)
            format_set_font_color(f, *r.fontColor);
        if (r.bold)
            format_set_bold(f);
        lxw_conditional_format cf{};
        cf.type = LXW_CONDITIONAL_TYPE_CELL;
        cf.criteria = LXW_CONDITIONAL_CRITERIA_BETWEEN;
        // The struct's fields are non-const char pointers. The pointed-to bytes belong to r and
        // outlive the call that copies them.
        cf.min_value_string = const_cast<char*>(r.min.constData());
        cf.max_value_string = const_cast<char*>(r.max.constData());
        cf.format = f;
        // With several areas, the first still goes in as the range, and multi_range names them
        // all.
        if (!r.multi.isEmpty())
            cf.multi_range = const_cast<char*>(r.multi.constData());
        check(worksheet_conditional_format_range(
            ws, lxw_row_t(r.first.firstRow - 1), lxw_col_t(r.first.firstCol - 1),
            lxw_row_t(r.first.lastRow - 1), lxw_col_t(r.first.lastCol - 1), &cf));
    }
    if (!s.view.gridlines)
        worksheet_gridlines(ws, LXW_HIDE_ALL_GRIDLINES);
    // 100 is the default zoom, so nothing is written for it.
    if (s.view.zoom != 100)
        worksheet_set_zoom(ws, uint16_t(s.view.zoom));
    // frozenAt is 1-based, and freezing at A1 means nothing. A value of row 2, column 1 freezes
    // the top row.
    if (s.view.frozenAt && (s.view.frozenAt->row > 1 || s.view.frozenAt->col > 1))
        worksheet_freeze_panes(ws, lxw_row_t(s.view.frozenAt->row - 1), lxw_col_t(s.view.frozenAt->col - 1));
    // The selection is the single cell at the stored position.
    worksheet_set_selection(ws, lxw_row_t(s.selection.row - 1), lxw_col_t(s.selection.col - 1),
                            lxw_row_t(s.selection.row - 1), lxw_col_t(s.selection.col - 1));
    check(writePageSetup(ws, s.page, nullptr));
    if (s.protectedSheet)
        worksheet_protect(ws, s.password.isEmpty() ? nullptr : s.password.constData(), nullptr);
    if (s.active)
        worksheet_activate(ws);
}

} // namespace

// Writes to path plus ".tmp", then hands it to flushAndRename so it ends at path, as the program's
// saves do.
void writeDirect(const DirectBook& book, const QString& path) {
    const QString temp = path + QStringLiteral(".tmp");
    const QByteArray file = QFile::encodeName(temp);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb)
        throw std::runtime_error("libxlsxwriter: no workbook");
    std::vector<lxw_format*> formats;
    formats.reserve(book.formats.size());
    // Formats are created in DirectBook order before any sheet, so each cell's format index picks
    // the matching pointer.
    for (const Format& f : book.formats)
        formats.push_back(f.make(wb));
    for (const DirectSheet& s : book.sheets)
        writeSheet(wb, workbook_add_worksheet(wb, s.name.constData()), s, formats);
    // The file is produced only when the workbook is closed, so this close belongs inside the
    // timed direct write.
    check(workbook_close(wb));
    bench::flushAndRename(temp, path);
}

// The hook fires once, before the post-write pass, and records the elapsed milliseconds at that
// moment. The write is the time up to the hook and the rest is the post-write pass. If the hook
// never fires, the whole save counts as post-write.
SaveSplit timeSave(const Workbook& book, const QString& path) {
    QElapsedTimer clock;
    double written = 0;
    setBeforePatchHook([&](const QString&) { written = double(clock.nsecsElapsed()) / 1e6; });
    clock.start();
    saveXlsx(book, path);
    const double all = double(clock.nsecsElapsed()) / 1e6;
    // The hook is cleared afterwards, so later saves outside this function are not timed into a
    // dead reference.
    setBeforePatchHook(nullptr);
    return {written, all - written};
}

// --- the growth measurement -------------------------------------------------------------------

struct SheetMaster::Impl {
    // The temporary folder is removed together with Impl, after the destructor has restored the
    // environment.
    QTemporaryDir dir;
    SilentDialogs silent;
    // Holds the earlier HEATSMITH_HOME so the destructor can put it back.
    QByteArray oldHome;
};

// Points HEATSMITH_HOME at the temporary folder and copies the shipped colour file there before
// InitColorCard runs. It then builds a fresh master from master.sql and opens it on MasterConn. A
// missing schema throws before any database is made.
SheetMaster::SheetMaster() : d(std::make_unique<Impl>()) {
    d->oldHome = qgetenv("HEATSMITH_HOME");
    qputenv("HEATSMITH_HOME", QFile::encodeName(d->dir.path()));
    QFile::copy(QStringLiteral(HEATSMITH_DATA_DIR "/hsmcolor.hxt"),
                d->dir.filePath(QStringLiteral("hsmcolor.hxt")));
    timesheets::InitColorCard();
    dialogs::install(&d->silent);
    QFile schema(QStringLiteral(HEATSMITH_DATA_DIR "/master.sql"));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read data/master.sql");
    const QString path = d->dir.filePath(QStringLiteral("master.hxd"));
    db::createDatabase(path, QString::fromUtf8(schema.readAll()));
    mdlProgCode::MasterConn.open(path);
}

// Undoes the constructor: closes the connection, removes the silent dialogs and restores the
// variable.
SheetMaster::~SheetMaster() {
    mdlProgCode::MasterConn.close();
    dialogs::install(nullptr);
    qputenv("HEATSMITH_HOME", d->oldHome);
}

QString SheetMaster::folder(const QString& name) const {
    const QString path = d->dir.filePath(name);
    // mkpath also succeeds when the folder already exists, so repeated calls return the same ready
    // folder.
    QDir().mkpath(path);
    return path;
}

namespace {

double msSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Removes only files, hidden ones included. Subfolders are left in place.
void emptyFolder(const QString& path) {
    QDir dir(path);
    for (const QString& f : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(f);
}

} // namespace

namespace {

struct RunSize {
    int teams;
    EventShape shape;
};

// Built once on first use and deleted at bench teardown. Every growth bench shares this one
// master, so their event numbers must differ by prefix.
SheetMaster& sharedMaster() {
    static SheetMaster* m = [] {
        auto* made = new SheetMaster;
        bench::atTeardown([made] { delete made; });
        return made;
    }();
    return *m;
}

} // namespace

void measureGrowth(benchmark::State& state, timesheets::RunKind kind, const QString& eventPrefix,
                   bool perDivision, Races races, const QString& title, const QString& compares) {
    using timesheets::RunKind;
    SheetMaster& master = sharedMaster();
    std::vector<RunSize> sizes;
    for (int teams : bench::sizes({50, 100, 200, 400})) {
        // The event number is the prefix plus the team count padded to three digits, so 50 gives
        // "050". writeEvent reads those three digits back for the date.
        sizes.push_back({teams,
                         {eventPrefix + QStringLiteral("%1").arg(teams, 3, 10, QLatin1Char('0')), teams,
                          perDivision, races}});
        // Events are written once, before the benchmark loop, so no insert is ever timed.
        writeEvent(mdlProgCode::MasterConn, sizes.back().shape);
    }
    const bool enhanced = kind == RunKind::Enhanced;
    const int runs = bench::options().runs;
    bench::Table growth{title,
                        compares,
                        {QStringLiteral("teams"), QStringLiteral("books"), QStringLiteral("ours ms"),
                         QStringLiteral("direct ms"), QStringLiteral("ours/direct"),
                         QStringLiteral("ours ms/team"), QStringLiteral("ours peak MB"),
                         QStringLiteral("direct peak MB")},
                        {}};
    bench::Table saves{
        title + QStringLiteral(": where the save goes"),
        QStringLiteral("The same books saved by the program (libxlsxwriter's write, then the "
                       "post-write pass with flush and rename) and written directly; medians of "
                       "%1 run(s). The share is of the whole run above.")
            .arg(runs),
        {QStringLiteral("teams"), QStringLiteral("direct ms"), QStringLiteral("our write pass ms"),
         QStringLiteral("write pass/direct"), QStringLiteral("post-write pass ms"),
         QStringLiteral("post-write share of the run")},
        {}};
    for (auto _ : state) {
        for (const RunSize& size : sizes) {
            const QString tag =
                QStringLiteral("%1_%2").arg(enhanced ? u"enhanced" : u"official").arg(size.teams);
            const QString ours = master.folder(QStringLiteral("ours_") + tag);
            const QString direct = master.folder(QStringLiteral("direct_") + tag);
            const QString split = master.folder(QStringLiteral("split_") + tag);
            // Record 3's save path is pointed at this size's folder so the run's auto-save lands
            // where the books are later counted.
            mdlProgCode::MasterConn.execute(
                QStringLiteral("UPDATE Autonamedata SET SavePath = ? WHERE RecNum = 3"), {ours});
            timesheets::RunOptions options;
            options.eventNum = size.shape.eventnum;
            options.autoSave = true;
            std::vector<double> oursMs, directMs, ratios, writeMs, afterMs;
            std::vector<DirectBookPtr> books;
            const auto runOurs = [&] {
                // The folder is emptied first, so the count after the runs sees only the last
                // run's books.
                emptyFolder(ours);
                QElapsedTimer clock;
                clock.start();
                const timesheets::RunEnd end =
                    enhanced ? timesheets::CreateEnhanced(options) : timesheets::CreateOfficial(options);
                oursMs.push_back(msSince(clock));
                if (end != timesheets::RunEnd::Made)
                    throw std::runtime_error("the run did not end as made");
            };
            const auto runDirect = [&] {
                emptyFolder(direct);
                QElapsedTimer clock;
                clock.start();
                for (std::size_t b = 0; b < books.size(); ++b)
                    writeDirect(*books[b], QStringLiteral("%1/book%2.xlsx").arg(direct).arg(b + 1));
                directMs.push_back(msSince(clock));
                // Each ratio pairs a direct time with the most recent time of ours.
                ratios.push_back(oursMs.back() / directMs.back());
            };
            // The first run of ours alone in memory, for its peak.
            bench::resetPeakRss();
            runOurs();
            const double peak = bench::peakRssMb();
            {
                // The models live only inside this block and are freed before the direct peak is
                // taken. The laid-out books they produced stay for runDirect.
                const auto models = modelBooks(size.shape.eventnum, kind);
                for (const auto& model : models)
                    books.push_back(layOut(*model));
                for (int run = 0; run < runs; ++run) {
                    SaveSplit sum;
                    for (std::size_t b = 0; b < models.size(); ++b) {
                        const SaveSplit s =
                            timeSave(*models[b], QStringLiteral("%1/book%2.xlsx").arg(split).arg(b + 1));
                        sum.writeMs += s.writeMs;
                        sum.afterMs += s.afterMs;
                    }
                    writeMs.push_back(sum.writeMs);
                    afterMs.push_back(sum.afterMs);
                    // The split folder is emptied after every set of saves so the next set writes
                    // into a clean folder.
                    emptyFolder(split);
                }
            }
            // The direct write's peak, its laid-out cells included, as ours includes its model.
            bench::resetPeakRss();
            runDirect();
            const double directPeak = bench::peakRssMb();
            // The first run of each side happened above, so with runs = 3 there are three runs of
            // ours, three direct writes and three split saves. Even runs = 0 still leaves one of
            // each.
            for (int run = 1; run < runs; ++run) {
                runOurs();
                runDirect();
            }
            // The saved books must number the same as the modelled books. Otherwise the bench is
            // marked failed, but its rows are still added.
            const qsizetype made = QDir(ours).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size();
            if (made != qsizetype(books.size()))
                bench::fail(state, QStringLiteral("%1 books saved, %2 expected").arg(made).arg(books.size()));
            const double o = bench::median(oursMs), d = bench::median(directMs);
            const double w = bench::median(writeMs), a = bench::median(afterMs);
            growth.rows.push_back({QString::number(size.teams), QString::number(books.size()), bench::ms(o),
                                   bench::ms(d), bench::ratio(bench::median(ratios)),
                                   bench::ms(o / size.teams), QString::number(peak, 'f', 0),
                                   QString::number(directPeak, 'f', 0)});
            saves.rows.push_back({QString::number(size.teams), bench::ms(d), bench::ms(w),
                                  bench::ratio(w / d), bench::ms(a),
                                  QStringLiteral("%1 %").arg(100.0 * a / o, 0, 'f', 0)});
            emptyFolder(ours);
            emptyFolder(direct);
        }
    }
    // The tables are added once, after the whole loop, with one row per size for each pass the
    // loop made.
    bench::addTable(std::move(growth));
    bench::addTable(std::move(saves));
}

} // namespace benchsheets
