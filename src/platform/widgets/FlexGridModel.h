#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

// The grid's data and state: rows × columns of text, fixed (heading) rows and columns,
// column widths in twips and alignments, the current cell and the selection, the top
// visible row, per-cell colours, sorting and a font. The schedule, division and pick-list
// algorithms run on this model alone; FlexGrid shows it.
//
// Coordinates are the grid's own: row 0 and column 0 are the first rows and columns,
// fixed or not. The grid always keeps at least one row below its fixed rows: removing the
// last such row is refused (callers empty its cells instead), so an empty grid is one row
// of blank cells, told apart from a one-row grid by its texts, not by its row count.
//
// Setting Row, Col, RowSel or ColSel from code raises SelChange (and RowColChange for the
// current cell) just as the user's moves do.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Column alignment codes.
    enum Alignment {
        AlignLeftTop = 0,
        AlignLeftCenter = 1,
        AlignLeftBottom = 2,
        AlignCenterTop = 3,
        AlignCenterCenter = 4,
        AlignCenterBottom = 5,
        AlignRightTop = 6,
        AlignRightCenter = 7,
        AlignRightBottom = 8,
        AlignGeneral = 9 // text left, numbers right, vertically centred
    };
    // Sort codes: rows below the fixed rows, keyed on columns Col to ColSel.
    enum Sort {
        SortNone = 0,
        SortGenericAscending = 1, // numbers as numbers, ahead of texts; texts ignoring case
        SortGenericDescending = 2,
        SortNumericAscending = 3, // each text's leading number; none reads as 0
        SortNumericDescending = 4,
        SortStringNoCaseAscending = 5,
        SortStringNoCaseDescending = 6,
        SortStringAscending = 7,
        SortStringDescending = 8
    };
    static constexpr int DefaultColWidth = 960;  // twips
    static constexpr int DefaultRowHeight = 240; // twips

    // Errors the grid raises as AppError.
    static constexpr int ErrBadRow = 30009;
    static constexpr int ErrBadCol = 30010;
    static constexpr int ErrLastRow = 30015;

    explicit FlexGridModel(QObject* parent = nullptr);

    int Rows() const { return rows_; }
    // At least one row and at least FixedRows; new rows are blank, cut rows are dropped.
    void setRows(int rows);
    int Cols() const { return cols_; }
    void setCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void setFixedRows(int fixedRows); // at most Rows
    int FixedCols() const { return fixedCols_; }
    void setFixedCols(int fixedCols); // at most Cols

    QString TextMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString& text);
    // A cell by its flat index, row × Cols + column.
    QString TextArray(int index) const;
    void setTextArray(int index, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(row_, col_); }
    void setText(const QString& text) { setTextMatrix(row_, col_, text); }

    // The current cell; setting Row also makes RowSel the same row, Col also ColSel.
    int Row() const { return row_; }
    void setRow(int row);
    int Col() const { return col_; }
    void setCol(int col);
    // The other corner of the selection.
    int RowSel() const { return rowSel_; }
    void setRowSel(int row);
    int ColSel() const { return colSel_; }
    void setColSel(int col);
    // All four at once (one SelChange).
    void select(int row, int col, int rowSel, int colSel);

    // The top visible row: kept between FixedRows and Rows - 1.
    int TopRow() const { return topRow_; }
    void setTopRow(int row);

    // Twips; a negative width restores the default.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    int RowHeight(int row) const;
    void setRowHeight(int row, int twips);
    int ColAlignment(int col) const;
    void setColAlignment(int col, int alignment);

    // An invalid colour means the grid's own colour. Colours stay with their positions
    // when texts are rewritten; AddItem, RemoveItem and Sort move them with their rows.
    QColor CellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor& color);

    // Sorts the rows below the fixed rows, keyed on the columns from Col to ColSel. Equal
    // keys keep their order.
    void setSort(int order);
    // The same sort keyed on the columns from first to last, whatever the selection.
    void sortColumns(int order, int first, int last);

    // Adds a row whose cells are the tab-separated texts, at index (at the end when -1).
    void AddItem(const QString& item, int index = -1);
    // Removes a row; the last row below the fixed rows cannot go.
    void RemoveItem(int index);
    // Empties every cell and removes every cell colour; rows and columns stay.
    void Clear();

    const QFont& font() const { return font_; }
    void setFont(const QFont& font);
    void setFontBold(bool bold);
    void setFontSize(double points);

    // Qt model: the rows and columns below and right of the fixed ones; fixed rows and
    // columns are the headers.
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void SelChange();
    void RowColChange();
    void topRowChanged(int topRow);
    // Widths, heights, alignments or font changed.
    void appearanceChanged();

private:
    struct Cell {
        QString text;
        QColor back, fore;
    };
    void checkRow(int row) const;
    void checkCol(int col) const;
    Cell& cell(int row, int col) { return cells_[row][col]; }
    const Cell& cell(int row, int col) const { return cells_[row][col]; }
    void resize(int rows, int cols);
    void clampState();
    void cellChanged(int row, int col);
    void setSelection(int row, int col, int rowSel, int colSel);
    Qt::Alignment qtAlignment(int col, const QString& text) const;

    int rows_ = 2, cols_ = 2, fixedRows_ = 1, fixedCols_ = 1;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1, topRow_ = 1;
    QVector<QVector<Cell>> cells_;
    QVector<int> colWidths_, rowHeights_, alignments_;
    QFont font_;
};
