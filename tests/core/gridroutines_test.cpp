/*
 * Tests the grid routines of mdlProgCode: the cell index, MoveRow's swap of the selected row with
 * its neighbour along with scrolling and reselecting, the three column formats, and the error
 * report. Each test fills a FlexGridModel through makeScheduleGrid, whose cells name their own row
 * and column, so rowText compared with originalRow shows where every row ended up. The error test
 * scripts the dialogs the report raises and reads the log file it writes.
 */
#include "core/GridRoutines.h"

#include "TestProgramFolder.h"
#include "core/mdlProgCode.h"
#include "platform/dialogs/ScriptedDialogs.h"
#include "platform/widgets/FlexGridModel.h"

#include <QFile>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using dialogs::Answer;
namespace m = mdlProgCode;

namespace {

// A schedule grid: no fixed rows or columns, seven columns, cells "r<row>c<col>".
void makeScheduleGrid(FlexGridModel& grid, int rows) {
    // No fixed rows or columns, so row 0 is a data row and the cell index counts from the grid's
    // first cell.
    grid.setFixedRows(0);
    grid.setFixedCols(0);
    grid.setCols(7);
    grid.setRows(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 7; ++c)
            grid.setTextMatrix(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
}

// Joins a row's cells with commas so a whole row compares as one string.
QString rowText(const FlexGridModel& grid, int r) {
    QStringList cells;
    for (int c = 0; c < grid.Cols(); ++c)
        cells << grid.TextMatrix(r, c);
    return cells.join(QLatin1Char(','));
}

// The text row r held before any move, as makeScheduleGrid wrote it; always seven columns.
QString originalRow(int r) {
    QStringList cells;
    for (int c = 0; c < 7; ++c)
        cells << QStringLiteral("r%1c%2").arg(r).arg(c);
    return cells.join(QLatin1Char(','));
}

TEST(GetCell, IsRowTimesColsPlusColumn) {
    FlexGridModel grid;
    makeScheduleGrid(grid, 3);
    // Row 2, column 3 of a seven-column grid: 2 * 7 + 3 = 17, and the text at index 17 is "r2c3".
    EXPECT_EQ(m::GetCell(2, 3, grid), 17);
    EXPECT_EQ(grid.TextArray(m::GetCell(2, 3, grid)), "r2c3");
}

struct MoveCase {
    const char* name;
    int rows, selected, topRow;
    bool up;
    int swappedWith; // -1: nothing changes
    int topAfter;
};

// The expected TopRow values fix the scroll rule case by case: moving row 20 down scrolls a top of
// 3 to 4 but leaves a top of 4 alone, and a row out of view pulls the top to it.
TEST(MoveRow, SwapsScrollsAndSelects) {
    const MoveCase cases[] = {
        {"up on the first row", 10, 0, 0, true, -1, 0},
        {"down on the last row", 10, 9, 5, false, -1, 5},
        {"one-row grid, up", 1, 0, 0, true, -1, 0},
        {"one-row grid, down", 1, 0, 0, false, -1, 0},
        {"up from the top visible row scrolls", 30, 5, 5, true, 4, 4},
        {"up below the top visible row", 30, 5, 3, true, 4, 3},
        {"down more than 16 below the top scrolls", 30, 20, 3, false, 21, 4},
        {"down exactly 16 below the top stays", 30, 20, 4, false, 21, 4},
        {"down from a middle row", 30, 2, 0, false, 3, 0},
        // A race the grid was scrolled away from comes back into view with its move.
        {"up on a row above the view", 30, 3, 10, true, 2, 2},
        {"down on a row below the view", 40, 30, 3, false, 31, 14},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGridModel grid;
        makeScheduleGrid(grid, c.rows);
        grid.setTopRow(c.topRow);
        // A single cell in column 2 is selected, so a swap shows by the selection being rewritten
        // across the whole row, ending in column 6.
        grid.select(c.selected, 2, c.selected, 2);
        int selChanges = 0;
        // A move that changes nothing must emit no SelChange.
        QObject::connect(&grid, &FlexGridModel::SelChange, [&] { ++selChanges; });

        m::MoveRow(grid, c.up);

        // Nothing swapped: every row keeps its text and the selection stays on column 2.
        if (c.swappedWith < 0) {
            for (int r = 0; r < c.rows; ++r)
                EXPECT_EQ(rowText(grid, r), originalRow(r));
            EXPECT_EQ(grid.Row(), c.selected);
            EXPECT_EQ(grid.RowSel(), c.selected);
            EXPECT_EQ(grid.ColSel(), 2);
            EXPECT_EQ(selChanges, 0);
        } else {
            EXPECT_EQ(rowText(grid, c.swappedWith), originalRow(c.selected));
            EXPECT_EQ(rowText(grid, c.selected), originalRow(c.swappedWith));
            EXPECT_EQ(grid.Row(), c.swappedWith);
            EXPECT_EQ(grid.RowSel(), c.swappedWith);
            EXPECT_EQ(grid.ColSel(), 6);
        }
        EXPECT_EQ(grid.TopRow(), c.topAfter);
    }
}

TEST(MoveRow, PressedAgainMovesTheSameRace) {
    FlexGridModel grid;
    makeScheduleGrid(grid, 5);
    // The whole of row 1 is selected; the two moves carry that same race from row 1 to row 3, and
    // rows 2 and 3 each shift up by one.
    grid.select(1, 0, 1, 6);
    m::MoveRow(grid, false);
    m::MoveRow(grid, false);
    EXPECT_EQ(rowText(grid, 3), originalRow(1));
    EXPECT_EQ(rowText(grid, 1), originalRow(2));
    EXPECT_EQ(rowText(grid, 2), originalRow(3));
}

TEST(MoveRow, ColoursStayWithTheirPositions) {
    FlexGridModel grid;
    makeScheduleGrid(grid, 3);
    grid.setCellBackColor(0, 1, Qt::yellow);
    grid.select(0, 0, 0, 0);
    // Back colours belong to positions: yellow stays at (0,1) while the text r0c1 moves down to
    // (1,1), which has no colour.
    m::MoveRow(grid, false);
    EXPECT_EQ(grid.CellBackColor(0, 1), QColor(Qt::yellow));
    EXPECT_FALSE(grid.CellBackColor(1, 1).isValid());
    EXPECT_EQ(grid.TextMatrix(1, 1), "r0c1");
}

TEST(GridFormats, SetTheirColumnsAndFont) {
    struct Case {
        const char* name;
        void (*format)(FlexGridModel&);
        std::vector<int> widths, alignments;
        bool fontChanged, bold;
        double size;
    };
    const Case cases[] = {
        {"double", m::FormatDoubleRSFlexGrid, {360, 370, 2200, 2200}, {4, 4, 1, 1}, true, false, 8},
        {"single", m::FormatSingleRSFlexGrid, {650, 850, 3100, 3100}, {4, 4, 1, 1}, true, true, 9.25},
        {"divisions", m::FormatDivFlexGrid, {820, 840, 2640}, {4, 4, 1}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlexGridModel grid;
        makeScheduleGrid(grid, 1);
        // Starts from an 11-point bold font, so the test sees whether a format replaces it; the
        // divisions format leaves it untouched.
        QFont before = grid.font();
        before.setPointSizeF(11);
        before.setBold(true);
        grid.setFont(before);
        c.format(grid);
        // Columns beyond those a format lists keep the default width and general alignment.
        for (int col = 0; col < 7; ++col) {
            const bool named = col < int(c.widths.size());
            EXPECT_EQ(grid.ColWidth(col), named ? c.widths[col] : FlexGridModel::DefaultColWidth) << col;
            EXPECT_EQ(grid.ColAlignment(col), named ? c.alignments[col] : FlexGridModel::AlignGeneral) << col;
        }
        EXPECT_EQ(grid.font().bold(), c.fontChanged ? c.bold : true);
        EXPECT_DOUBLE_EQ(grid.font().pointSizeF(), c.fontChanged ? c.size : 11.0);
    }
}

// A failure inside a grid routine goes to the minor reporter under its own name.
TEST(GridRoutineErrors, AreMinorErrorsNamingTheGrid) {
    // Reset before and after, so the state the routines keep does not carry into other tests.
    m::resetState();
    TestProgramFolder folder;
    dialogs::ScriptedDialogs script;
    const QString log = folder.file("grid.hxe");

    struct Case {
        const char* procedure;
        std::function<void(FlexGridModel&)> run;
    };
    const Case cases[] = {
        {"FormatDivFlexGrid", [](FlexGridModel& g) { m::FormatDivFlexGrid(g); }},
        {"FormatSingleRSFlexGrid", [](FlexGridModel& g) { m::FormatSingleRSFlexGrid(g); }},
        // Two columns cannot hold a race row: the swap runs off the grid's last cell.
        {"MoveRow(flgRS, False)",
         [](FlexGridModel& g) {
             g.select(0, 0, 0, 0);
             m::MoveRow(g, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.procedure);
        FlexGridModel grid;
        // The report names the grid by this object name, as the procedure "MoveRow(flgRS, False)"
        // shows.
        grid.setObjectName("flgRS");
        grid.setFixedRows(0);
        grid.setFixedCols(0);
        script.clear();
        QFile::remove(log);
        // The answers in order: Yes, then the log file's path, then Ok; any dialog outside this
        // script shows in unexpected().
        script.answer(Answer::Yes).answerFile(log).answer(Answer::Ok);
        c.run(grid);
        EXPECT_TRUE(script.unexpected().isEmpty());
        QFile f(log);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The log must hold the quoted line "Procedure: " followed by the case's procedure name.
        EXPECT_TRUE(f.readAll().contains(QByteArray("\"Procedure: ") + c.procedure + "\""));
    }
    m::resetState();
}

} // namespace
