#pragma once

#include "platform/workbook/CellSink.h"
#include "platform/workbook/Range.h"
#include "platform/workbook/Style.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

// The in-memory workbook: what a sheet routine builds, cell by cell and range by range, and
// what saveXlsx (XlsxWriter.h) writes to a file. It stands in for the hidden spreadsheet
// application's Workbook and Worksheet objects, so the range operations act as the
// spreadsheet's do:
//
//  - Addresses are A1 text, several areas joined by commas ("b21:b67,e21:e67"); every
//    operation taking an address applies to each area (Range.h).
//  - Formats accumulate per cell: each call sets only what it names, a later call wins.
//  - Borders: an edge (Left, Top, Bottom, Right) is drawn on the outer cells of each area only;
//    InsideHorizontal on the lines between the area's rows, InsideVertical between its
//    columns. Drawing a side clears the facing side of the neighbouring cell, so the line
//    two cells share is whatever was set last.
//  - Colours are RGB (Style.h): convert Windows BGR values with Rgb::fromBgr and palette
//    indexes with Rgb::fromPalette.
//  - Values are typed (CellSink.h): text stays text ("01234" is never a number); a formula is
//    kept with a cached result for readers that do not recalculate.
//
// Rows and columns count from 1. Errors are AppError 1004 with a description saying what was
// refused; nothing is changed by a call that raises.
namespace workbook {

class Workbook;
void storeFormulaResults(Workbook& book); // Formula.h

// A value or a formula with its cached result.
struct Cell {
    enum class Kind { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;  // the text, or the formula as written ("=if(c21<>"",c21,"")")
    Cached cached; // formulas only
    Style style;
};

// Conditional format of type "cell value between min and max" (both ends included).
// min and max are formulas or numbers as text ("0.001", "=$K$1-0.001").
struct BetweenRule {
    std::vector<Area> areas;
    QString min;
    QString max;
    Style style; // fill, font colour and bold are written; other members are ignored
};

struct View {
    bool gridlines = true;
    bool headings = true;            // row and column headers
    int zoom = 100;                  // per cent
    std::optional<CellRef> frozenAt; // panes frozen above and left of this cell
};

// Page set-up. Margins are in points (72 to the inch), as the spreadsheet's PageSetup has them.
struct PageSetup {
    std::optional<Area> printArea;
    int zoom = 100;                                // print scale, per cent; ignored when fitting to pages
    std::optional<std::pair<int, int>> fitToPages; // wide, tall
    bool centerHorizontally = false;
    bool centerVertically = false;
    double leftMargin = 50.4, rightMargin = 50.4, topMargin = 54, bottomMargin = 54;
    double headerMargin = 21.6, footerMargin = 21.6;
    bool landscape = false;
    int paperSize = 0;          // 0 the printer's default, 1 Letter, 9 A4 (the spreadsheet's codes)
    std::vector<int> rowBreaks; // manual page breaks, each before the row given
};

// One worksheet. It is also a CellSink, so value routines written against CellSink fill it.
class Sheet : public CellSink {
public:
    explicit Sheet(QString name);

    const QString& name() const { return name_; }

    // --- values -------------------------------------------------------------------------
    void writeNumber(int row, int col, double value) override;
    void writeText(int row, int col, const QString& text) override;
    void writeFormula(int row, int col, const QString& formula, const Cached& cached = {}) override;
    // The same value in every cell of the address.
    void setNumber(QStringView address, double value);
    void setText(QStringView address, const QString& text);
    // formula is written for the top-left cell of the first area; every other cell gets it
    // with its relative references moved by the cell's distance from that cell, as a formula
    // assigned to a range fills it ("=if(c21<>"",c21,"")" on c22:c25 reads the cell above in
    // each, and on "c22:c25,f22:f25" the F cells read column F). The cached result is the
    // same for every cell.
    void setFormula(QStringView address, const QString& formula, const Cached& cached = {});
    // Empties the values of the address; formats stay.
    void clearContents(QStringView address);
    // The cell, or null when nothing was ever set on it.
    const Cell* cell(int row, int col) const;
    const Cell* cell(QStringView address) const;
    // Every cell set, by (row, column).
    const std::map<std::pair<int, int>, Cell>& cells() const { return cells_; }

    // --- formats ------------------------------------------------------------------------
    // Applies every member the style sets to each cell of the address.
    void format(QStringView address, const Style& style);
    // Shorthands for one member.
    void setFontSize(QStringView address, double points);
    void setFontName(QStringView address, const QString& name);
    void setBold(QStringView address, bool on = true);
    void setItalic(QStringView address, bool on = true);
    void setUnderline(QStringView address, bool on = true);
    void setFontColor(QStringView address, Rgb color);
    void setFill(QStringView address, Rgb color);
    void setHorizontalAlignment(QStringView address, HAlign align);
    void setVerticalAlignment(QStringView address, VAlign align);
    void setWrap(QStringView address, bool on = true);
    void setNumberFormat(QStringView address, const QString& format);
    void setLocked(QStringView address, bool locked);
    // Draws one edge (or the inside lines) of each area; see the rules above.
    void setBorder(QStringView address, Edge edge, LineStyle style, Weight weight = Weight::Thin);

    // --- merges -------------------------------------------------------------------------
    // Merges each area into one cell. A merge overlapping an earlier one replaces it, as the
    // spreadsheet's Merge does; a one-cell area merges nothing.
    void merge(QStringView address);
    void unmerge(QStringView address);
    const std::vector<Area>& merges() const { return merges_; }

    // --- rows and columns ---------------------------------------------------------------
    // Widths in the spreadsheet's character units, heights in points, on the columns or rows
    // the address spans ("A:A", "A:N", "a21:a25", "O1"; a lone letter is no address).
    void setColumnWidth(QStringView address, double width);
    void setRowHeight(QStringView address, double points);
    // Hides or shows the whole rows or columns the address spans. Hiding down to the last
    // row (or across to the last column) is kept as "hidden from here on", not row by row.
    void setRowsHidden(QStringView address, bool hidden);
    void setColumnsHidden(QStringView address, bool hidden);
    std::optional<double> columnWidth(int col) const;
    std::optional<double> rowHeight(int row) const;
    bool isRowHidden(int row) const;
    bool isColumnHidden(int col) const;
    // The first row (column) of the "hidden from here on" block; 0 when there is none.
    int rowsHiddenFrom() const { return rowsHiddenFrom_; }
    int columnsHiddenFrom() const { return colsHiddenFrom_; }
    // Rows and columns with a size or a hidden flag of their own.
    const std::map<int, std::pair<std::optional<double>, std::optional<bool>>>& rows() const { return rows_; }
    const std::map<int, std::pair<std::optional<double>, std::optional<bool>>>& columns() const {
        return cols_;
    }

    // The spreadsheet's End: from a cell, the last filled cell before an empty one when the
    // next cell is filled, else the next filled cell, else the sheet's edge. Down or right.
    CellRef endDown(int row, int col) const;
    CellRef endRight(int row, int col) const;

    // --- conditional formats ------------------------------------------------------------
    void addBetweenRule(QStringView address, const QString& min, const QString& max, const Style& style);
    const std::vector<BetweenRule>& betweenRules() const { return rules_; }

    // --- protection, view, page set-up --------------------------------------------------
    // Protects the sheet: locked cells cannot be changed. An empty password protects
    // without one.
    void protect(const QString& password = {});
    void unprotect() {
        protected_ = false;
        password_.clear();
    }
    bool isProtected() const { return protected_; }
    const QString& password() const { return password_; }

    void select(int row, int col) { selection_ = {row, col}; }
    void select(QStringView cellAddress) { selection_ = parseCell(cellAddress); }
    CellRef selection() const { return selection_; }
    // Freezes the panes above and left of the selected cell (nothing when it is A1).
    void freezePanes();
    View& view() { return view_; }
    const View& view() const { return view_; }

    PageSetup& pageSetup() { return page_; }
    const PageSetup& pageSetup() const { return page_; }
    // One area ("$a$1:$m$74").
    void setPrintArea(QStringView address);
    // Kept for callers that set it; the file format has no place for it, so it is not saved.
    void setScrollArea(QStringView address) { scrollArea_ = parseRange(address); }
    const std::vector<Area>& scrollArea() const { return scrollArea_; }

private:
    friend class Workbook;
    friend void storeFormulaResults(Workbook& book); // stores every result in one walk of the cells
    Cell& at(int row, int col);
    void setSide(int row, int col, Side side, const std::optional<Border>& border);
    void sideOfArea(const Area& a, Edge edge, const Border& border);
    template <typename F> void eachCell(QStringView address, F f);
    void setHidden(std::map<int, std::pair<std::optional<double>, std::optional<bool>>>& map, int& hiddenFrom,
                   int first, int last, int maxIndex, bool hidden);

    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::vector<Area> merges_;
    std::map<int, std::pair<std::optional<double>, std::optional<bool>>> rows_, cols_;
    int rowsHiddenFrom_ = 0, colsHiddenFrom_ = 0;
    std::vector<BetweenRule> rules_;
    bool protected_ = false;
    QString password_;
    CellRef selection_;
    View view_;
    PageSetup page_;
    std::vector<Area> scrollArea_;
};

// A workbook: its sheets in order, the active one, structure protection and the default font.
class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Why the spreadsheet refuses name for a new sheet of this workbook, or an empty text
    // when it takes it: empty, longer than 31 characters, holding any of [ ] : * ? / \,
    // starting or ending with an apostrophe, or already used (in any case) by another sheet.
    // except is a sheet being renamed, whose own name does not count.
    QString sheetNameProblem(const QString& name, const Sheet* except = nullptr) const;
    // The first of "Sheet1", "Sheet2", ... not in use, as a new sheet is called.
    QString defaultSheetName() const;

    // Adds a sheet after the last one and makes it active; raises AppError 1004 with
    // sheetNameProblem's text when the name is refused.
    Sheet& addSheet(const QString& name);
    void renameSheet(Sheet& sheet, const QString& name);

    int sheetCount() const { return int(sheets_.size()); }
    // Sheets 1 to sheetCount(); raises AppError 9 "Subscript out of range" for others.
    Sheet& sheet(int index);
    const Sheet& sheet(int index) const;
    // The sheet of that name in any case, or null.
    Sheet* findSheet(const QString& name) const;
    int indexOf(const Sheet& sheet) const; // 1-based, 0 when not here

    // The active sheet (the last one added, or the one activated); null when there is none.
    Sheet* activeSheet() const;
    void activate(int index);

    // Protects the structure (no sheet added, removed, renamed or moved) with a password.
    void protectStructure(const QString& password);
    bool isStructureProtected() const { return structureProtected_; }
    const QString& structurePassword() const { return structurePassword_; }

    // The font every cell uses where its style sets none (the spreadsheet of the time sheets
    // used Arial 10).
    QString defaultFontName = QStringLiteral("Arial");
    double defaultFontSize = 10;

private:
    std::vector<std::unique_ptr<Sheet>> sheets_;
    int active_ = 0;
    bool structureProtected_ = false;
    QString structurePassword_;
};

} // namespace workbook
