#pragma once

#include "platform/workbook/CellSink.h"
#include "platform/workbook/XlsxPatcher.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <vector>

namespace workbook {

// The cell as a read finds it.
struct PatchedSheet::Read {
    Cached value;
    bool formula = false;
};

// What reads need of a sheet not written: its cells that hold something, packed small, and its
// protection. A sheet only read is parsed, read into its view and let go.
struct PatchedSheet::View {
    // A cell that holds a value or a formula, in 16 bytes.
    struct Cell {
        enum Kind : std::uint8_t { Nothing, Number, Shared, Text, Boolean, Error };
        std::uint32_t row = 0;
        std::uint16_t col = 0;
        Kind kind = Nothing;
        bool formula = false;
        // Number: the double's bits; Boolean: 0 or 1; Shared: the string's index; Text and
        // Error: where in texts (high 32 bits) and how long.
        std::uint64_t data = 0;
        std::uint64_t key() const { return (std::uint64_t(row) << 16) | col; }
    };
    std::vector<Cell> cells;       // in order of row, then column
    QString texts;                 // the texts of Text and Error cells, one after another
    pugi::xml_document protection; // a copy of the sheet's protection, if it has one

    // The view of a parsed sheet (its worksheet element and the sheetData in it). Raises
    // sheetwalk::Misplaced for what the walk refuses.
    static std::unique_ptr<View> of(pugi::xml_node worksheet, pugi::xml_node sheetData);
    // The cell at (row, col); strings gives the book's shared strings, asked only for a cell
    // that holds one.
    Read read(int row, int col, const std::function<const std::vector<QString>&()>& strings) const;
};

} // namespace workbook
