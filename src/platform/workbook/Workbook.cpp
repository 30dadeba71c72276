/*
 * Builds the in-memory sheets and workbook that callers fill cell by cell and range by range.
 * Sheet keeps its cells in a map ordered by (row, column), and `at` creates a cell the first time
 * it is written. Most address-taking operations parse the A1 text into areas, check the total cell
 * count, and then visit each cell through `eachCell`. Borders go from `setBorder` through
 * `sideOfArea` to `setSide`, which also clears the facing side of the neighbouring cell. Workbook
 * owns its sheets in order, checks names through `sheetNameProblem` before adding or renaming, and
 * keeps the active sheet as a 1-based index, with 0 meaning none.
 */
#include "platform/workbook/Workbook.h"

#include "platform/AppError.h"
#include "platform/workbook/Formula.h"
#include "platform/workbook/WorkbookMessages.h"

#include <algorithm>

namespace workbook {
namespace {

// Gives the side a neighbouring cell shows toward this one, so `setSide` can clear that
// neighbour's border. The final return is reached only for a value outside the four enumerators.
Side opposite(Side s) {
    switch (s) {
    case Side::Left:
        return Side::Right;
    case Side::Right:
        return Side::Left;
    case Side::Top:
        return Side::Bottom;
    case Side::Bottom:
        return Side::Top;
    }
    return s;
}

// Spans of rows (or columns) an address covers, merged per area.
std::vector<std::pair<int, int>> spans(const std::vector<Area>& areas, bool rows) {
    // Makes one (first, last) pair per area, in address order. For rows, "A1:B3,C2:C5" gives (1,3)
    // and (2,5), and overlapping pairs make callers visit rows 2 and 3 twice.
    std::vector<std::pair<int, int>> out;
    for (const Area& a : areas)
        out.emplace_back(rows ? a.firstRow : a.firstCol, rows ? a.lastRow : a.lastCol);
    return out;
}

[[noreturn]] void refuse(const QString& why) {
    // Every refusal in this file is AppError 1004. Being `[[noreturn]]` lets callers go on without
    // an else branch after a failed check.
    throw AppError(1004, why);
}

// Style work on a whole row or column of cells would create millions of cells; the
// program's sheets never ask for it, so it is refused instead of eating the memory.
void checkCellCount(const std::vector<Area>& areas, QStringView address) {
    // Sums rows times columns in 64 bits so that large areas cannot overflow int. Overlapping
    // areas are counted twice. "A1:J100000" gives 10 × 100000 = 1,000,000 and passes; one more row
    // is refused.
    qint64 total = 0;
    for (const Area& a : areas)
        total += qint64(a.rows()) * a.cols();
    if (total > 1'000'000)
        refuse(QStringLiteral("The range \"%1\" is too large to format cell by cell.").arg(address));
}

} // namespace

Sheet::Sheet(QString name) : name_(std::move(name)) {}

Cell& Sheet::at(int row, int col) {
    // `operator[]` default-constructs an Empty cell when the key is absent, so every call here
    // leaves an entry in `cells_`. The const `cell()` uses find instead.
    return cells_[{row, col}];
}

template <typename F> void Sheet::eachCell(QStringView address, F f) {
    // Parses and checks the size before visiting any cell, so an oversized address raises with
    // nothing changed. Cells are then visited area by area, row by row, and column by column
    // within a row.
    const std::vector<Area> areas = parseRange(address);
    checkCellCount(areas, address);
    for (const Area& a : areas)
        for (int r = a.firstRow; r <= a.lastRow; ++r)
            for (int c = a.firstCol; c <= a.lastCol; ++c)
                f(a, r, c);
}

void Sheet::writeNumber(int row, int col, double value) {
    Cell& cell = at(row, col);
    cell.kind = Cell::Kind::Number;
    cell.number = value;
    // Text and cached result are cleared so that a cell that held text or a formula keeps nothing
    // of it.
    cell.text.clear();
    cell.cached = {};
}

void Sheet::writeText(int row, int col, const QString& text) {
    Cell& cell = at(row, col);
    // Empty text is stored as Kind Empty, which `endDown` and `endRight` treat as unfilled. The
    // cell, and any style it has, stays in `cells_`.
    cell.kind = text.isEmpty() ? Cell::Kind::Empty : Cell::Kind::Text;
    cell.text = text;
    cell.number = 0;
    cell.cached = {};
}

void Sheet::writeFormula(int row, int col, const QString& formula, const Cached& cached) {
    // Checked before `at`, so a refused formula creates no cell.
    if (!formula.startsWith(u'='))
        refuse(QStringLiteral("\"%1\" is not a formula: it does not begin with \"=\".").arg(formula));
    Cell& cell = at(row, col);
    cell.kind = Cell::Kind::Formula;
    cell.text = formula;
    cell.number = 0;
    cell.cached = cached;
}

void Sheet::setNumber(QStringView address, double value) {
    eachCell(address, [&](const Area&, int r, int c) { writeNumber(r, c, value); });
}

void Sheet::setText(QStringView address, const QString& text) {
    eachCell(address, [&](const Area&, int r, int c) { writeText(r, c, text); });
}

void Sheet::setFormula(QStringView address, const QString& formula, const Cached& cached) {
    // Checked before the address is parsed, so a refused formula leaves the sheet untouched.
    if (!formula.startsWith(u'='))
        refuse(QStringLiteral("\"%1\" is not a formula: it does not begin with \"=\".").arg(formula));
    const std::vector<Area> areas = parseRange(address);
    // The anchor for shifting references is the top-left cell of the first area. With origin C22,
    // cell C23 gets a row offset of 1, and cell F22 of a second area gets a column offset of 3 (F
    // minus C).
    const Area origin = areas.front();
    eachCell(address, [&](const Area&, int r, int c) {
        writeFormula(r, c, shiftReferences(formula, r - origin.firstRow, c - origin.firstCol), cached);
    });
}

void Sheet::clearContents(QStringView address) {
    eachCell(address, [&](const Area&, int r, int c) {
        // Looks up with find, so a cell never set is not created just to be emptied. The cell's
        // style entry stays.
        auto it = cells_.find({r, c});
        if (it != cells_.end()) {
            it->second.kind = Cell::Kind::Empty;
            it->second.text.clear();
            it->second.cached = {};
        }
    });
}

// Uses find, not `at`, so reading never adds cells.
const Cell* Sheet::cell(int row, int col) const {
    auto it = cells_.find({row, col});
    return it == cells_.end() ? nullptr : &it->second;
}

const Cell* Sheet::cell(QStringView address) const {
    // An address that `parseCell` rejects raises from there.
    const CellRef ref = parseCell(address);
    return cell(ref.row, ref.col);
}

void Sheet::format(QStringView address, const Style& style) {
    // Goes through `at`, so formatting a blank range fills `cells_` with Empty cells that carry
    // the style.
    eachCell(address, [&](const Area&, int r, int c) { at(r, c).style.apply(style); });
}

// Each setter builds a default Style with only one member set and hands it to `format`, so the
// other members of each cell's style are left as they were.
#define HS_STYLE_SETTER(fn, member, type)                                                                    \
    void Sheet::fn(QStringView address, type value) {                                                        \
        Style s;                                                                                             \
        s.member = value;                                                                                    \
        format(address, s);                                                                                  \
    }
HS_STYLE_SETTER(setFontSize, fontSize, double)
HS_STYLE_SETTER(setFontName, fontName, const QString&)
HS_STYLE_SETTER(setBold, bold, bool)
HS_STYLE_SETTER(setItalic, italic, bool)
HS_STYLE_SETTER(setUnderline, underline, bool)
HS_STYLE_SETTER(setFontColor, fontColor, Rgb)
HS_STYLE_SETTER(setFill, fill, Rgb)
HS_STYLE_SETTER(setHorizontalAlignment, hAlign, HAlign)
HS_STYLE_SETTER(setVerticalAlignment, vAlign, VAlign)
HS_STYLE_SETTER(setWrap, wrap, bool)
HS_STYLE_SETTER(setNumberFormat, numberFormat, const QString&)
HS_STYLE_SETTER(setLocked, locked, bool)
#undef HS_STYLE_SETTER

void Sheet::setSide(int row, int col, Side side, const std::optional<Border>& border) {
    // The Side value is the index into the cell's borders array.
    at(row, col).style.borders[std::size_t(side)] = border;
    // The neighbour's facing side gives way, so the shared line is the one set last.
    int nr = row, nc = col;
    switch (side) {
    case Side::Left:
        --nc;
        break;
    case Side::Right:
        ++nc;
        break;
    case Side::Top:
        --nr;
        break;
    case Side::Bottom:
        ++nr;
        break;
    }
    // A neighbour off the sheet has nothing to clear. The bounds check stops the lookup from
    // asking for row 0 or a row past MaxRow.
    if (nr < 1 || nc < 1 || nr > MaxRow || nc > MaxCol)
        return;
    // Uses find, so drawing a border never creates the neighbouring cell. For example, setting
    // Right on B2 resets C2's Left only if C2 exists.
    auto it = cells_.find({nr, nc});
    if (it != cells_.end())
        it->second.style.borders[std::size_t(opposite(side))].reset();
}

// Outer edges touch only the boundary cells. Inside lines are drawn as Top on every row after the
// first, or Left on every column after the first, so each call also clears the Bottom or Right of
// the cell before it. InsideHorizontal on A1:C3 makes 6 calls (rows 2 to 3, three columns each).
void Sheet::sideOfArea(const Area& a, Edge edge, const Border& border) {
    switch (edge) {
    case Edge::Left:
        for (int r = a.firstRow; r <= a.lastRow; ++r)
            setSide(r, a.firstCol, Side::Left, border);
        break;
    case Edge::Right:
        for (int r = a.firstRow; r <= a.lastRow; ++r)
            setSide(r, a.lastCol, Side::Right, border);
        break;
    case Edge::Top:
        for (int c = a.firstCol; c <= a.lastCol; ++c)
            setSide(a.firstRow, c, Side::Top, border);
        break;
    case Edge::Bottom:
        for (int c = a.firstCol; c <= a.lastCol; ++c)
            setSide(a.lastRow, c, Side::Bottom, border);
        break;
    case Edge::InsideHorizontal:
        for (int r = a.firstRow + 1; r <= a.lastRow; ++r)
            for (int c = a.firstCol; c <= a.lastCol; ++c)
                setSide(r, c, Side::Top, border);
        break;
    case Edge::InsideVertical:
        for (int r = a.firstRow; r <= a.lastRow; ++r)
            for (int c = a.firstCol + 1; c <= a.lastCol; ++c)
                setSide(r, c, Side::Left, border);
        break;
    }
}

void Sheet::setBorder(QStringView address, Edge edge, LineStyle style, Weight weight) {
    const std::vector<Area> areas = parseRange(address);
    // The same cell-count limit as `eachCell` applies, even though an outer edge visits only the
    // perimeter.
    checkCellCount(areas, address);
    for (const Area& a : areas)
        sideOfArea(a, edge, Border{style, weight});
}

void Sheet::merge(QStringView address) {
    const std::vector<Area> areas = parseRange(address);
    checkCellCount(areas, address);
    for (const Area& a : areas) {
        // Any existing merge that overlaps the new area is removed first. A later area of the same
        // address can therefore replace an earlier one, and a one-cell area only removes merges.
        std::erase_if(merges_, [&](const Area& m) { return m.overlaps(a); });
        if (a.rows() > 1 || a.cols() > 1)
            merges_.push_back(a);
    }
}

void Sheet::unmerge(QStringView address) {
    // Removes every merge that touches any area, even partly; nothing is added.
    for (const Area& a : parseRange(address))
        std::erase_if(merges_, [&](const Area& m) { return m.overlaps(a); });
}

void Sheet::setColumnWidth(QStringView address, double width) {
    // Checked before any column changes.
    if (width < 0 || width > 255)
        refuse(QStringLiteral("A column width must be from 0 to 255, not %1.").arg(width));
    for (auto [first, last] : spans(parseRange(address), false)) {
        // Refuses a span that runs up to the last column from an earlier one, which would mean a
        // loop over the whole sheet's columns. A span that is only the last column (first == last)
        // passes.
        if (last == MaxCol && first < last)
            refuse(QStringLiteral("Widths are set on named columns, not to the sheet's last column."));
        for (int c = first; c <= last; ++c)
            cols_[c].first = width;
    }
}

void Sheet::setRowHeight(QStringView address, double points) {
    if (points < 0 || points > 409)
        refuse(QStringLiteral("A row height must be from 0 to 409 points, not %1.").arg(points));
    for (auto [first, last] : spans(parseRange(address), true)) {
        if (last == MaxRow && first < last)
            refuse(QStringLiteral("Heights are set on named rows, not to the sheet's last row."));
        for (int r = first; r <= last; ++r)
            rows_[r].first = points;
    }
}

// The pair's second member is the per-index hidden flag, and `hiddenFrom` is the start of an
// open-ended hidden block, 0 when there is none. Only a span ending at `maxIndex` changes the
// block. For example, with rows hidden from 100, showing "200" to the last row writes explicit
// true flags for rows 100 to 199, drops the block, and then resets the flags from row 200 on, so
// those rows show.
void Sheet::setHidden(std::map<int, std::pair<std::optional<double>, std::optional<bool>>>& map,
                      int& hiddenFrom, int first, int last, int maxIndex, bool hidden) {
    if (last == maxIndex) {
        // Everything from first on: one block instead of a million entries.
        if (hidden) {
            if (hiddenFrom == 0 || first < hiddenFrom)
                hiddenFrom = first;
        } else if (hiddenFrom != 0) {
            for (int i = hiddenFrom; i < first; ++i)
                map[i].second = true;
            hiddenFrom = 0;
        }
        // Flags from `first` on are reset so these indexes follow the block, or are shown when
        // there is no block.
        for (auto it = map.lower_bound(first); it != map.end(); ++it)
            it->second.second.reset();
        return;
    }
    // A bounded span sets one explicit flag per index, and `isRowHidden` lets that flag override
    // the block.
    for (int i = first; i <= last; ++i)
        map[i].second = hidden;
}

void Sheet::setRowsHidden(QStringView address, bool hidden) {
    for (auto [first, last] : spans(parseRange(address), true))
        setHidden(rows_, rowsHiddenFrom_, first, last, MaxRow, hidden);
}

void Sheet::setColumnsHidden(QStringView address, bool hidden) {
    for (auto [first, last] : spans(parseRange(address), false))
        setHidden(cols_, colsHiddenFrom_, first, last, MaxCol, hidden);
}

std::optional<double> Sheet::columnWidth(int col) const {
    auto it = cols_.find(col);
    return it == cols_.end() ? std::nullopt : it->second.first;
}

std::optional<double> Sheet::rowHeight(int row) const {
    auto it = rows_.find(row);
    return it == rows_.end() ? std::nullopt : it->second.first;
}

bool Sheet::isRowHidden(int row) const {
    auto it = rows_.find(row);
    // An entry that has only a size (flag unset) falls through to the open-ended block.
    if (it != rows_.end() && it->second.second)
        return *it->second.second;
    return rowsHiddenFrom_ != 0 && row >= rowsHiddenFrom_;
}

bool Sheet::isColumnHidden(int col) const {
    auto it = cols_.find(col);
    if (it != cols_.end() && it->second.second)
        return *it->second.second;
    return colsHiddenFrom_ != 0 && col >= colsHiddenFrom_;
}

// With rows 5, 6, 7 and 10 filled in a column, a start at 5 stops at 7, a start at 7 jumps to 10,
// and a start at 10 goes to MaxRow.
CellRef Sheet::endDown(int row, int col) const {
    auto filled = [&](int r) {
        const Cell* c = cell(r, col);
        return c && c->kind != Cell::Kind::Empty;
    };
    // The `row < MaxRow` guard keeps `filled(row + 1)` from looking past the last row.
    if (row < MaxRow && filled(row) && filled(row + 1)) {
        int r = row + 1;
        while (r < MaxRow && filled(r + 1))
            ++r;
        return {r, col};
    }
    // The next filled cell below, or the last row.
    int best = MaxRow;
    // Cells are ordered by row first, so one column's cells are not contiguous and the whole map
    // is scanned.
    for (const auto& [key, c] : cells_)
        if (key.second == col && key.first > row && c.kind != Cell::Kind::Empty)
            best = std::min(best, key.first);
    return {best, col};
}

CellRef Sheet::endRight(int row, int col) const {
    auto filled = [&](int c) {
        const Cell* cl = cell(row, c);
        return cl && cl->kind != Cell::Kind::Empty;
    };
    if (col < MaxCol && filled(col) && filled(col + 1)) {
        int c = col + 1;
        while (c < MaxCol && filled(c + 1))
            ++c;
        return {row, c};
    }
    // Keys are ordered by row, then column, so one row's cells are contiguous. The walk starts
    // just right of `col` and stops at the first key of another row.
    for (auto it = cells_.lower_bound({row, col + 1}); it != cells_.end() && it->first.first == row; ++it)
        if (it->second.kind != Cell::Kind::Empty)
            return {row, it->first.second};
    return {row, MaxCol};
}

void Sheet::addBetweenRule(QStringView address, const QString& min, const QString& max, const Style& style) {
    // Bounds are trimmed first, so whitespace-only text counts as missing. The bounds are stored
    // as text and not parsed here.
    if (min.trimmed().isEmpty() || max.trimmed().isEmpty())
        refuse(QStringLiteral("A \"between\" rule needs both bounds."));
    rules_.push_back(BetweenRule{parseRange(address), min, max, style});
}

void Sheet::protect(const QString& password) {
    // The password is stored as given. An empty one still protects the sheet.
    protected_ = true;
    password_ = password;
}

void Sheet::freezePanes() {
    // Panes freeze at whatever cell was last selected, so `select` must be called before this.
    view_.frozenAt = selection_;
}

void Sheet::setPrintArea(QStringView address) {
    const std::vector<Area> areas = parseRange(address);
    // An address with several areas is refused here. Parse errors raise from `parseRange`.
    if (areas.size() != 1)
        refuse(QStringLiteral("A print area is one range, not \"%1\".").arg(address));
    page_.printArea = areas.front();
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

// The checks run in this order and only the first problem found is reported. An empty return means
// the name is accepted.
QString Workbook::sheetNameProblem(const QString& name, const Sheet* except) const {
    if (name.isEmpty())
        return QString(msg::SheetNameEmpty);
    // Length is counted in QString's UTF-16 units.
    if (name.size() > 31)
        return QString(msg::SheetNameTooLong).arg(name);
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return forbidden.contains(c); }))
        return QString(msg::SheetNameBadCharacter).arg(name);
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        return QString(msg::SheetNameApostrophe).arg(name);
    // Control characters break the workbook's XML or show as nothing; the message shows each one
    // as its visible symbol.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; })) {
        // The message shows each control character as a visible symbol. Codes below 0x20 become
        // Unicode control pictures (tab 0x09 becomes U+2409), DEL becomes U+2421, and any other
        // control character becomes U+FFFD.
        QString shown = name;
        for (QChar& c : shown)
            if (c.unicode() < 0x20)
                c = QChar(0x2400 + c.unicode());
            else if (c.unicode() == 0x7f)
                c = QChar(0x2421);
            else if (c.category() == QChar::Other_Control)
                c = QChar(0xfffd);
        return QString(msg::SheetNameControlCharacter).arg(shown);
    }
    for (const auto& s : sheets_)
        if (s.get() != except && s->name().compare(name, Qt::CaseInsensitive) == 0)
            return QString(msg::SheetNameTaken).arg(name);
    return {};
}

QString Workbook::defaultSheetName() const {
    // `findSheet` ignores case, so an existing "sheet1" also rules out "Sheet1". The loop ends
    // because only finitely many names can be in use.
    for (int i = 1;; ++i) {
        const QString name = QStringLiteral("Sheet%1").arg(i);
        if (!findSheet(name))
            return name;
    }
}

Sheet& Workbook::addSheet(const QString& name) {
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        refuse(problem);
    sheets_.push_back(std::make_unique<Sheet>(name));
    // `active_` is 1-based, so the size after the push is the new sheet's index.
    active_ = int(sheets_.size());
    return *sheets_.back();
}

void Workbook::renameSheet(Sheet& sheet, const QString& name) {
    const QString problem = sheetNameProblem(name, &sheet);
    if (!problem.isEmpty())
        refuse(problem);
    sheet.name_ = name;
}

Sheet& Workbook::sheet(int index) {
    if (index < 1 || index > sheetCount())
        throw AppError(9, QStringLiteral("Subscript out of range"));
    return *sheets_[std::size_t(index - 1)];
}

const Sheet& Workbook::sheet(int index) const {
    // Forwards to the non-const overload so that the range check lives in one place.
    return const_cast<Workbook*>(this)->sheet(index);
}

Sheet* Workbook::findSheet(const QString& name) const {
    for (const auto& s : sheets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

int Workbook::indexOf(const Sheet& sheet) const {
    for (std::size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == &sheet)
            return int(i + 1);
    return 0;
}

Sheet* Workbook::activeSheet() const {
    // An `active_` of 0 means no sheet has been added or activated.
    return active_ > 0 ? sheets_[std::size_t(active_ - 1)].get() : nullptr;
}

void Workbook::activate(int index) {
    // Called only for its range check, so a bad index raises before `active_` changes.
    sheet(index);
    active_ = index;
}

void Workbook::protectStructure(const QString& password) {
    // The password is stored as given.
    structureProtected_ = true;
    structurePassword_ = password;
}

} // namespace workbook
