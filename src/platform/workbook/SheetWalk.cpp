/*
 * Turns the text of row numbers, cell references and column ranges into places on the sheet,
 * refusing with Misplaced whatever has no place, and words each refusal for the user. numberUpTo
 * is the parser of plain numbers that cellPlace and the column ranges share. cellPlace tries the
 * shared reference reader first and reparses only to decide which refusal to raise. columnStyles
 * reads every <col> of a worksheet and refuses ranges that overlap.
 */
#include "platform/workbook/SheetWalk.h"

#include "platform/workbook/WorkbookMessages.h"

#include <algorithm>
#include <utility>

namespace workbook::sheetwalk {

namespace {

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<int> numberUpTo(std::string_view text, int max) {
    while (!text.empty() && isXmlBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isXmlBlank(text.back()))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    int n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        // Clamping at max + 1 keeps n from overflowing however many digits follow: with max 16384,
        // "99999" goes 9, 99, 999, 9999, then 16385.
        n = std::min(n * 10 + (c - '0'), max + 1);
    }
    // Zero, whether written as "0" or "000", is no row or column number.
    if (n == 0)
        return std::nullopt;
    return n;
}

CellRef cellPlace(std::string_view ref, int row) {
    // The reference reader's answer stands only when it used the whole text and gave both a row
    // and a column. Everything after this only chooses which refusal to raise.
    if (const std::optional<Reference> r = readReference(ref);
        r && r->end == ref.size() && r->row != 0 && r->col != 0)
        return {r->row, r->col};
    std::size_t at = 0;
    const auto skip = [&](auto is) {
        const std::size_t from = at;
        while (at < ref.size() && is(ref[at]))
            ++at;
        return ref.substr(from, at - from);
    };
    const auto anchor = [&] {
        if (at < ref.size() && ref[at] == '$')
            ++at;
    };
    anchor();
    const std::string_view letters = skip([](char c) { return isLetter(QChar::fromLatin1(c)); });
    anchor();
    const std::string_view digits = skip([](char c) { return c >= '0' && c <= '9'; });
    // Text not shaped as [$]letters[$]digits names no cell.
    if (at != ref.size() || letters.empty() || digits.empty())
        throw Misplaced{Misplaced::CellNotACell, row};
    int col = 0;
    for (const char c : letters)
        col = std::min(col * 26 + (QChar::fromLatin1(c).toUpper().unicode() - u'A' + 1), MaxCol + 1);
    const std::optional<int> cellRow = numberUpTo(digits, MaxRow);
    if (col > MaxCol || (cellRow && *cellRow > MaxRow))
        throw Misplaced{Misplaced::PastTheEnd, row};
    // Within the sheet's bounds but still refused by the reference reader, or with no row number
    // at all, as in "A0": the text names no cell.
    throw Misplaced{Misplaced::CellNotACell, row};
}

QString misplacedReason(const Misplaced& m, const QString& sheet) {
    switch (m.kind) {
    case Misplaced::PastTheEnd:
        // Its message is the one after the switch.
        break;
    case Misplaced::RowNotNumbered:
        return QString(msg::SheetRowNotNumbered).arg(sheet);
    case Misplaced::CellNotACell:
        return QString(msg::SheetCellNotACell).arg(sheet).arg(m.row);
    case Misplaced::CellInAnotherRow:
        return QString(msg::SheetCellInAnotherRow)
            .arg(sheet)
            .arg(m.row)
            .arg(cellAddress(m.cellRow, m.cellCol));
    case Misplaced::RowTwice:
        return QString(msg::SheetRowTwice).arg(sheet).arg(m.row);
    case Misplaced::RowOutOfOrder:
        return QString(msg::SheetRowsOutOfOrder).arg(sheet).arg(m.row).arg(m.before);
    case Misplaced::CellTwice:
        return QString(msg::SheetCellTwice).arg(sheet, cellAddress(m.cellRow, m.cellCol));
    case Misplaced::CellOutOfOrder:
        // Names the cell that was met and the cell before it in the same row, at column before.
        return QString(msg::SheetCellsOutOfOrder)
            .arg(sheet, cellAddress(m.cellRow, m.cellCol), cellAddress(m.cellRow, m.before));
    case Misplaced::ColumnsNotColumns:
        return QString(msg::SheetColumnsNotColumns).arg(sheet);
    case Misplaced::ColumnTwice:
        return QString(msg::SheetColumnTwice).arg(sheet, columnName(m.cellCol));
    }
    return QString(msg::SheetPastItsEnd).arg(sheet);
}

namespace {

// The columns a <col> describes: each number a column of the sheet, the first not after the last.
std::pair<int, int> columnRange(pugi::xml_node col) {
    const std::optional<int> min = numberUpTo(col.attribute("min").value(), MaxCol);
    const std::optional<int> max = numberUpTo(col.attribute("max").value(), MaxCol);
    // numberUpTo answers MaxCol + 1 for a number too large, so these checks catch that case as
    // well as a range written backwards.
    if (!min || !max || *min > MaxCol || *max > MaxCol || *min > *max)
        throw Misplaced{Misplaced::ColumnsNotColumns};
    return {*min, *max};
}

} // namespace

std::vector<ColumnStyle> columnStyles(pugi::xml_node worksheet) {
    using partxml::localName;
    std::vector<std::pair<int, int>> ranges;
    std::vector<ColumnStyle> styles;
    // Every <cols> child of the worksheet counts, not only the first, so overlaps across separate
    // <cols> are caught too.
    for (pugi::xml_node cols = worksheet.first_child(); cols; cols = cols.next_sibling()) {
        if (cols.type() != pugi::node_element || localName(cols.name()) != "cols")
            continue;
        for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
            if (localName(c.name()) != "col")
                continue;
            const auto [min, max] = columnRange(c);
            // Every range is kept for the overlap check, styled or not; only the styled ones are
            // answered.
            ranges.emplace_back(min, max);
            if (c.attribute("style"))
                styles.push_back({min, max, c.attribute("style").value()});
        }
    }
    // Once sorted by first column, any overlap shows between neighbours: (1, 3) followed by (3, 5)
    // is refused with column 3.
    std::sort(ranges.begin(), ranges.end());
    for (std::size_t i = 1; i < ranges.size(); ++i)
        if (ranges[i].first <= ranges[i - 1].second)
            throw Misplaced{Misplaced::ColumnTwice, 0, 0, ranges[i].first};
    return styles;
}

} // namespace workbook::sheetwalk
