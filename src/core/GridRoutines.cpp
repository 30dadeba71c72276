#include "core/GridRoutines.h"

#include "platform/widgets/FlexGrid.h"

#include <algorithm>
#include <initializer_list>

namespace mdlProgCode {
namespace {

constexpr int LastMovedCol = 6; // a race row shows columns 0 to 6

// How far below the top visible row the moved row may stand before a move down scrolls.
constexpr int RowsInView = 16;

struct Layout {
    std::initializer_list<int> widths;
    std::initializer_list<int> alignments;
};

void applyLayout(FlexGridModel& grid, const Layout& layout) {
    int col = 0;
    for (int width : layout.widths)
        grid.setColWidth(col++, width);
    col = 0;
    for (int alignment : layout.alignments)
        grid.setColAlignment(col++, alignment);
}

} // namespace

std::int32_t GetCell(std::int16_t row, std::int16_t col, FlexGridModel& grid) {
    try {
        return std::int32_t(row) * grid.Cols() + col;
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("GetCell(%1, %2, %3)").arg(row).arg(col).arg(grid.objectName()),
                         e.description(), e.number());
        return 0;
    }
}

void MoveRow(FlexGridModel& grid, bool moveUp) {
    try {
        const int r = grid.RowSel();
        const int other = moveUp ? r - 1 : r + 1;
        if (moveUp ? r <= 0 : r >= grid.Rows() - 1)
            return;
        // The shown columns, and any the grid keeps beside them (a race's id) go with their row.
        for (int c = 0; c <= std::max(LastMovedCol, grid.Cols() - 1); ++c) {
            const std::int32_t a = GetCell(std::int16_t(other), std::int16_t(c), grid);
            const std::int32_t b = GetCell(std::int16_t(r), std::int16_t(c), grid);
            const QString text = grid.TextArray(a);
            grid.setTextArray(a, grid.TextArray(b));
            grid.setTextArray(b, text);
        }
        // Keep the moved row in view: a row's scroll as it reaches an edge of the view, or as far
        // as it takes when the row stood out of view (the grid was scrolled away from it).
        const int top = grid.TopRow();
        if (other < top)
            grid.setTopRow(other);
        else if (other > top + RowsInView + 1)
            grid.setTopRow(other - RowsInView - 1);
        // Current and selected across the row, so a further press moves it again.
        grid.setRow(other);
        grid.setColSel(LastMovedCol);
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("MoveRow(") + grid.objectName() + QStringLiteral(", ") +
                             (moveUp ? QStringLiteral("True") : QStringLiteral("False")) + QLatin1Char(')'),
                         e.description(), e.number());
    }
}

void FormatDoubleRSFlexGrid(FlexGridModel& grid) {
    try {
        applyLayout(grid, {{360, 370, 2200, 2200}, {4, 4, 1, 1}});
        grid.setFontBold(false);
        grid.setFontSize(8);
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("FormatDoubleRSFlexGrid"), e.description(), e.number());
    }
}

void FormatSingleRSFlexGrid(FlexGridModel& grid) {
    try {
        applyLayout(grid, {{650, 850, 3100, 3100}, {4, 4, 1, 1}});
        grid.setFontBold(true);
        grid.setFontSize(9.25);
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("FormatSingleRSFlexGrid"), e.description(), e.number());
    }
}

void FormatDivFlexGrid(FlexGridModel& grid) {
    try {
        applyLayout(grid, {{820, 840, 2640}, {4, 4, 1}});
    } catch (const AppError& e) {
        ReportMinorError(QStringLiteral("FormatDivFlexGrid"), e.description(), e.number());
    }
}

void MoveRow(FlexGrid& grid, bool up) {
    MoveRow(grid.grid(), up);
}
void FormatDoubleRSFlexGrid(FlexGrid& grid) {
    FormatDoubleRSFlexGrid(grid.grid());
}
void FormatSingleRSFlexGrid(FlexGrid& grid) {
    FormatSingleRSFlexGrid(grid.grid());
}
void FormatDivFlexGrid(FlexGrid& grid) {
    FormatDivFlexGrid(grid.grid());
}

} // namespace mdlProgCode
