#pragma once

#include "core/mdlProgCode.h"

#include <cstdint>

class FlexGrid;
class FlexGridModel;

// Grid helpers for the schedule, split and divisions grids (no fixed rows or columns).
// Each routine works on the grid's model; the FlexGrid overloads pass the grid's model.
namespace mdlProgCode {

// The flat cell index of (row, col): row × Cols + col.
std::int32_t GetCell(std::int16_t row, std::int16_t col, FlexGridModel& grid);

// Moves the selected row (RowSel) one place up (up true) or down: swaps
// the texts of columns 0 to 6 with the neighbouring row, scrolls when the row would leave
// the view, and leaves the moved row current and selected through column 6. Nothing
// happens on the first row (up) or the last row (down). Only texts move; colours stay.
void MoveRow(FlexGridModel& grid, bool up);
void MoveRow(FlexGrid& grid, bool up);

// Column layouts (widths in twips, alignments) and fonts of the three grids.
void FormatDoubleRSFlexGrid(FlexGridModel& grid);
void FormatDoubleRSFlexGrid(FlexGrid& grid);
void FormatSingleRSFlexGrid(FlexGridModel& grid);
void FormatSingleRSFlexGrid(FlexGrid& grid);
void FormatDivFlexGrid(FlexGridModel& grid);
void FormatDivFlexGrid(FlexGrid& grid);

} // namespace mdlProgCode
