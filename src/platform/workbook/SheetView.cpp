/*
 * Builds a compact, read-only copy of a worksheet's cells and answers single-cell reads from it.
 * View::of walks the parsed sheetData once and packs each cell that has a value or a formula into
 * a 16-byte Cell through viewCell, keeping all their texts in one shared QString. read then finds
 * a cell by binary search on its row and column key and unpacks it. A shared-string cell keeps
 * only its index, which read turns into text through the caller's strings callback.
 */
#include "platform/workbook/SheetView.h"

#include "platform/workbook/PartXml.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/SheetWalk.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string_view>

namespace workbook {

using namespace partxml;

namespace {

// A cell's value packed for a view; Nothing when it holds none.
PatchedSheet::View::Cell viewCell(pugi::xml_node c, QString& texts) {
    using Cell = PatchedSheet::View::Cell;
    Cell out;
    out.formula = bool(child(c, "f"));
    const auto text = [&](Cell::Kind kind, const QString& t) {
        out.kind = kind;
        // The offset into texts goes in the high half and the length in the low half. Both are
        // taken before the append, so the offset is where the text starts: with 10 characters
        // already held, "abc" gives (10 << 32) | 3.
        out.data = (std::uint64_t(texts.size()) << 32) | std::uint32_t(t.size());
        texts += t;
    };
    const std::string_view t = c.attribute("t").value();
    const pugi::xml_node v = child(c, "v");
    // Tested before the check for <v>, since an inline string keeps its text in <is>, not in <v>.
    if (t == "inlineStr") {
        text(Cell::Text, stringItemText(child(c, "is")));
    } else if (!v) {
        out.kind = Cell::Nothing;
    } else if (t == "s") {
        out.kind = Cell::Shared;
        out.data = std::strtoul(v.child_value(), nullptr, 10);
    } else if (t == "b") {
        const std::string_view b = v.child_value();
        out.kind = Cell::Boolean;
        // Only "1" or "true" count as true; any other text is false.
        out.data = b == "1" || b == "true";
    } else if (t == "e") {
        text(Cell::Error, qs(v.child_value()));
    } else if (t == "str") {
        text(Cell::Text, qs(v.child_value()));
    } else {
        out.kind = Cell::Number;
        out.data = std::bit_cast<std::uint64_t>(QString::fromUtf8(v.child_value()).trimmed().toDouble());
    }
    return out;
}

} // namespace

std::unique_ptr<PatchedSheet::View> PatchedSheet::View::of(pugi::xml_node worksheet,
                                                           pugi::xml_node sheetData) {
    // The columns are checked as the sheet's first write checks them, so a sheet that could not
    // be written is refused as it is read.
    sheetwalk::columnStyles(worksheet);
    auto v = std::make_unique<View>();
    // The walk gives the cells in order, each once.
    sheetwalk::walkCells(
        sheetData, false, [](int, pugi::xml_node) {},
        [&](int row, int col, pugi::xml_node c) {
            View::Cell cell = viewCell(c, v->texts);
            cell.row = std::uint32_t(row);
            cell.col = std::uint16_t(col);
            // A formula with no cached value is still kept, so a read reports its formula.
            if (cell.kind == View::Cell::Nothing && !cell.formula)
                return; // empty cells cost the view nothing
            v->cells.push_back(cell);
        });
    v->cells.shrink_to_fit();
    if (const pugi::xml_node p = child(worksheet, "sheetProtection"))
        made(v->protection.append_copy(p));
    return v;
}

PatchedSheet::Read
PatchedSheet::View::read(int row, int col,
                         const std::function<const std::vector<QString>&()>& strings) const {
    if (row < 1 || col < 1 || row > MaxRow || col > MaxCol)
        return {};
    View::Cell key;
    key.row = std::uint32_t(row);
    key.col = std::uint16_t(col);
    // The binary search relies on cells being sorted by key, which the walk's row-then-column
    // order gives. Row 3, column 2 has key (3 << 16) | 2 = 196610.
    const auto it =
        std::lower_bound(cells.begin(), cells.end(), key,
                         [](const View::Cell& a, const View::Cell& b) { return a.key() < b.key(); });
    // A cell that is not stored reads as an empty Read with no formula.
    if (it == cells.end() || it->key() != key.key())
        return {};
    const auto text = [&] { return texts.mid(qsizetype(it->data >> 32), qsizetype(it->data & 0xffffffffu)); };
    Read out;
    out.formula = it->formula;
    switch (it->kind) {
    case View::Cell::Nothing:
        break;
    case View::Cell::Number:
        out.value = std::bit_cast<double>(it->data);
        break;
    case View::Cell::Shared: {
        const std::vector<QString>& shared = strings();
        // An index past the end of the shared strings reads as an empty string rather than
        // failing.
        out.value = it->data < shared.size() ? shared[std::size_t(it->data)] : QString();
        break;
    }
    case View::Cell::Text:
        out.value = text();
        break;
    case View::Cell::Boolean:
        out.value = QString::fromLatin1(it->data ? "TRUE" : "FALSE");
        break;
    case View::Cell::Error:
        out.value = CachedError{text()};
        break;
    }
    return out;
}

} // namespace workbook
