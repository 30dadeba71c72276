#pragma once

#include "platform/workbook/PartXml.h"
#include "platform/workbook/Range.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

// The walk of a sheet's rows and cells, as the patcher's parsed sheet and its view of a sheet
// only read both take them: each row and cell with its place, and what has none refused.
namespace workbook::sheetwalk {

// A row, a cell or a column that has no place on the sheet, or not the place it is given, and
// where it was met.
struct Misplaced {
    enum Kind {
        PastTheEnd,
        RowNotNumbered,
        CellNotACell,
        CellInAnotherRow,
        RowTwice,
        RowOutOfOrder,
        CellTwice,
        CellOutOfOrder,
        ColumnsNotColumns,
        ColumnTwice
    } kind;
    int row = 0;
    // The cell another row's reference names, or the cell met twice or out of order; the
    // column described twice.
    int cellRow = 0, cellCol = 0;
    int before = 0; // the row, or the cell's column, that came before one out of order
};

// The number a row's "r" or a column range's "min" and "max" give, as XML writes an unsigned
// number (blanks around it and a plus sign allowed): nothing when the text is no number above 0,
// and max + 1 for any larger than max, however many digits it has (they are counted, never
// converted past it).
std::optional<int> numberUpTo(std::string_view text, int max);

// Where a cell's "r" places it. The one reader of references takes what lies on the sheet; what
// it refuses that is written as a reference ([$]letters[$]digits) naming a column past XFD or a
// row past 1,048,576, however long, lies past the sheet's end; anything else names no cell.
CellRef cellPlace(std::string_view ref, int row);

// Walks the cells of a sheet's data in order, each with its row and column; rows and cells a
// writer left without their reference take the next one's (and, when fix, are given it). Raises
// Misplaced for a row or a cell that has no place on the sheet: one past its end, with or
// without its reference, a reference that is none, a cell whose reference is another row's; and
// for one that is not where the sheet must hold it: rows come in order, each once, and so do the
// cells of a row (so a row or a cell without its reference may take the place of the next one
// written, which is then met twice). The writes keep the order by putting a new row or cell
// before the next one; a sheet out of order would be saved as it came, a row or a cell met twice
// written in one of its places and read from another. Answers the references given.
template <class OnRow, class OnCell>
std::uint64_t walkCells(pugi::xml_node sheetData, bool fix, OnRow onRow, OnCell onCell) {
    using partxml::localName;
    using partxml::made;
    std::uint64_t given = 0;
    int lastRow = 0;
    for (pugi::xml_node r = sheetData.first_child(); r; r = r.next_sibling()) {
        if (localName(r.name()) != "row")
            continue;
        int row = 0;
        if (const pugi::xml_attribute number = r.attribute("r")) {
            const std::optional<int> n = numberUpTo(number.value(), MaxRow);
            if (!n)
                throw Misplaced{Misplaced::RowNotNumbered};
            if (*n > MaxRow)
                throw Misplaced{Misplaced::PastTheEnd};
            row = *n;
            if (row <= lastRow)
                throw Misplaced{row == lastRow ? Misplaced::RowTwice : Misplaced::RowOutOfOrder, row, 0, 0,
                                lastRow};
        } else {
            if (lastRow >= MaxRow)
                throw Misplaced{Misplaced::PastTheEnd};
            row = lastRow + 1;
            if (fix) {
                made(r.prepend_attribute("r")) = row;
                ++given;
            }
        }
        lastRow = row;
        onRow(row, r);
        int lastCol = 0;
        for (pugi::xml_node c = r.first_child(); c; c = c.next_sibling()) {
            if (localName(c.name()) != "c")
                continue;
            int col = 0;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                const CellRef at = cellPlace(ref.value(), row);
                if (at.row != row)
                    throw Misplaced{Misplaced::CellInAnotherRow, row, at.row, at.col};
                col = at.col;
                if (col <= lastCol)
                    throw Misplaced{col == lastCol ? Misplaced::CellTwice : Misplaced::CellOutOfOrder, row,
                                    row, col, lastCol};
            } else {
                if (lastCol >= MaxCol)
                    throw Misplaced{Misplaced::PastTheEnd, row};
                col = lastCol + 1;
                if (fix) {
                    made(c.prepend_attribute("r")) = partxml::cellRef(row, col).c_str();
                    ++given;
                }
            }
            lastCol = col;
            onCell(row, col, c);
        }
    }
    return given;
}

// Why a sheet is refused for what Misplaced met.
QString misplacedReason(const Misplaced& m, const QString& sheet);

// The columns a <col> gives a style to.
struct ColumnStyle {
    int min, max;
    std::string style;
};
// The column styles of a sheet (its worksheet element), from every <cols> it has. Raises Misplaced
// for a <col> whose range is not columns of the sheet (from min up to max, A to XFD), and for a
// column two of them describe: its style would depend on which was taken.
std::vector<ColumnStyle> columnStyles(pugi::xml_node worksheet);

} // namespace workbook::sheetwalk
