/*
 * Keeps the whole grid as a matrix of cells in grid coordinates and shows Qt only the part below
 * and right of the fixed rows and columns; the fixed cells are served as header text. Setters
 * check their ranges and throw AppError, then send the matching Qt notice (reset, row insert or
 * remove, dataChanged, headerDataChanged, layout change) so views follow. The current cell,
 * selection and top row change through setSelection and clampState, which emit RowColChange and
 * SelChange only when something moved. Every change of shape ends with clampState so that state
 * stays inside the grid.
 */
#include "platform/widgets/FlexGridModel.h"

#include "platform/AppError.h"

#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace {

// The leading number of a text, as the numeric sort reads it; no number reads as 0.
double leadingNumber(const QString& text) {
    // Optional spaces and sign, then digits with an optional decimal part or a bare fraction:
    // "12.5 kg" reads 12.5, "-.5x" reads -0.5, "abc" reads 0.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

bool asNumber(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    // The whole trimmed text must parse, so " 12 " is a number while "12 kg" is not.
    return ok && !text.trimmed().isEmpty();
}

// -1, 0, 1 for one key column under a sort code's comparison.
int compareKey(const QString& a, const QString& b, int order) {
    // Reduces a double or int difference to -1, 0 or 1 without narrowing it to int.
    auto sign = [](auto x) { return x < 0 ? -1 : x > 0 ? 1 : 0; };
    switch (order) {
    case FlexGridModel::SortGenericAscending:
    case FlexGridModel::SortGenericDescending: {
        // Numbers before texts keeps the order consistent when a column mixes both.
        double x, y;
        const bool numA = asNumber(a, x), numB = asNumber(b, y);
        if (numA && numB)
            return sign(x - y);
        // Exactly one side is a number: it sorts first, so "5" against "abc" gives -1.
        if (numA != numB)
            return numA ? -1 : 1;
        return sign(QString::compare(a, b, Qt::CaseInsensitive));
    }
    case FlexGridModel::SortNumericAscending:
    case FlexGridModel::SortNumericDescending:
        return sign(leadingNumber(a) - leadingNumber(b));
    case FlexGridModel::SortStringNoCaseAscending:
    case FlexGridModel::SortStringNoCaseDescending:
        return sign(QString::compare(a, b, Qt::CaseInsensitive));
    // The case-sensitive string codes land here; SortNone never reaches this, as sortColumns
    // returns before comparing.
    default:
        return sign(QString::compare(a, b, Qt::CaseSensitive));
    }
}

// Descending codes are the even ones, 2, 4, 6 and 8; SortNone is even too but is never sorted.
bool descending(int order) {
    return order % 2 == 0;
}

} // namespace

FlexGridModel::FlexGridModel(QObject* parent) : QAbstractTableModel(parent) {
    // The defaults give a 2 × 2 grid with one fixed row and column; resize builds the cells and
    // the per-row and per-column arrays to match.
    resize(rows_, cols_);
}

void FlexGridModel::checkRow(int row) const {
    if (row < 0 || row >= rows_)
        throw AppError(ErrBadRow, QStringLiteral("Invalid Row value"));
}

void FlexGridModel::checkCol(int col) const {
    if (col < 0 || col >= cols_)
        throw AppError(ErrBadCol, QStringLiteral("Invalid Col value"));
}

void FlexGridModel::resize(int rows, int cols) {
    // New cells are blank with invalid colours; new widths and heights are -1 (the default) and
    // new alignments AlignGeneral; entries past the new size are dropped.
    cells_.resize(rows);
    for (auto& line : cells_)
        line.resize(cols);
    colWidths_.resize(cols, -1);
    alignments_.resize(cols, AlignGeneral);
    rowHeights_.resize(rows, -1);
    rows_ = rows;
    cols_ = cols;
}

// Keeps the current cell, the selection and the top row inside the grid after a change of shape.
void FlexGridModel::clampState() {
    const int lastRow = rows_ - 1, lastCol = cols_ - 1;
    const int oldRow = row_, oldCol = col_, oldRowSel = rowSel_, oldColSel = colSel_;
    row_ = std::clamp(row_, 0, lastRow);
    rowSel_ = std::clamp(rowSel_, 0, lastRow);
    col_ = std::clamp(col_, 0, lastCol);
    colSel_ = std::clamp(colSel_, 0, lastCol);
    const int oldTop = topRow_;
    // If every row is fixed the lower bound falls to the last row: 3 rows all fixed clamp the top
    // row to 2.
    topRow_ = std::clamp(topRow_, std::min(fixedRows_, lastRow), lastRow);
    if (topRow_ != oldTop)
        emit topRowChanged(topRow_);
    if (row_ != oldRow || col_ != oldCol)
        emit RowColChange();
    if (row_ != oldRow || col_ != oldCol || rowSel_ != oldRowSel || colSel_ != oldColSel)
        emit SelChange();
}

void FlexGridModel::setRows(int rows) {
    if (rows < std::max(1, fixedRows_))
        throw AppError(ErrBadRow, QStringLiteral("Invalid Row value"));
    if (rows == rows_)
        return;
    // A reset rather than row or column notices, so views rebuild from the new counts.
    beginResetModel();
    resize(rows, cols_);
    endResetModel();
    // After endResetModel, so listeners of the selection signals already see the new shape.
    clampState();
}

void FlexGridModel::setCols(int cols) {
    if (cols < std::max(1, fixedCols_))
        throw AppError(ErrBadCol, QStringLiteral("Invalid Col value"));
    if (cols == cols_)
        return;
    beginResetModel();
    resize(rows_, cols);
    endResetModel();
    clampState();
    emit appearanceChanged();
}

void FlexGridModel::setFixedRows(int fixedRows) {
    if (fixedRows < 0 || fixedRows > rows_)
        throw AppError(ErrBadRow, QStringLiteral("Invalid Row value"));
    beginResetModel();
    fixedRows_ = fixedRows;
    endResetModel();
    // A current row now inside the fixed rows moves to the first row below them, as a single-cell
    // selection: fixed rows raised from 1 to 3 with Row 2 gives Row and RowSel 3.
    if (fixedRows_ < rows_ && row_ < fixedRows_)
        setSelection(fixedRows_, col_, fixedRows_, col_);
    clampState();
    emit appearanceChanged();
}

void FlexGridModel::setFixedCols(int fixedCols) {
    if (fixedCols < 0 || fixedCols > cols_)
        throw AppError(ErrBadCol, QStringLiteral("Invalid Col value"));
    beginResetModel();
    fixedCols_ = fixedCols;
    endResetModel();
    if (fixedCols_ < cols_ && col_ < fixedCols_)
        setSelection(row_, fixedCols_, row_, fixedCols_);
    clampState();
    emit appearanceChanged();
}

QString FlexGridModel::TextMatrix(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return cell(row, col).text;
}

void FlexGridModel::setTextMatrix(int row, int col, const QString& text) {
    checkRow(row);
    checkCol(col);
    if (cell(row, col).text == text)
        return;
    cell(row, col).text = text;
    cellChanged(row, col);
}

QString FlexGridModel::TextArray(int index) const {
    // Row-major: with 4 columns, index 9 is row 2, column 1.
    if (index < 0 || index >= rows_ * cols_)
        throw AppError(ErrBadRow, QStringLiteral("Subscript out of range"));
    return TextMatrix(index / cols_, index % cols_);
}

void FlexGridModel::setTextArray(int index, const QString& text) {
    if (index < 0 || index >= rows_ * cols_)
        throw AppError(ErrBadRow, QStringLiteral("Subscript out of range"));
    setTextMatrix(index / cols_, index % cols_, text);
}

void FlexGridModel::cellChanged(int row, int col) {
    // Fixed cells are headers, so a change there refreshes a header section; a corner cell, fixed
    // both ways, belongs to no section and sends nothing.
    if (row < fixedRows_ || col < fixedCols_) {
        if (row < fixedRows_ && col >= fixedCols_)
            emit headerDataChanged(Qt::Horizontal, col - fixedCols_, col - fixedCols_);
        if (col < fixedCols_ && row >= fixedRows_)
            emit headerDataChanged(Qt::Vertical, row - fixedRows_, row - fixedRows_);
        return;
    }
    // With one fixed row and column, grid cell (3, 2) is model index (2, 1).
    const QModelIndex at = index(row - fixedRows_, col - fixedCols_);
    emit dataChanged(at, at);
}

void FlexGridModel::setSelection(int row, int col, int rowSel, int colSel) {
    // No range checks here: the public setters check before calling. Both flags are taken before
    // the fields are overwritten.
    const bool current = row != row_ || col != col_;
    const bool any = current || rowSel != rowSel_ || colSel != colSel_;
    row_ = row;
    col_ = col;
    rowSel_ = rowSel;
    colSel_ = colSel;
    if (current)
        emit RowColChange();
    if (any)
        emit SelChange();
}

void FlexGridModel::setRow(int row) {
    checkRow(row);
    // RowSel follows Row, but ColSel is kept, so a selection spanning columns keeps its width.
    setSelection(row, col_, row, colSel_);
}

void FlexGridModel::setCol(int col) {
    checkCol(col);
    setSelection(row_, col, rowSel_, col);
}

void FlexGridModel::setRowSel(int row) {
    checkRow(row);
    setSelection(row_, col_, row, colSel_);
}

void FlexGridModel::setColSel(int col) {
    checkCol(col);
    setSelection(row_, col_, rowSel_, col);
}

void FlexGridModel::select(int row, int col, int rowSel, int colSel) {
    checkRow(row);
    checkRow(rowSel);
    checkCol(col);
    checkCol(colSel);
    setSelection(row, col, rowSel, colSel);
}

void FlexGridModel::setTopRow(int row) {
    // Clamps rather than throwing: with 10 rows and 1 fixed, 0 becomes 1 and 20 becomes 9.
    row = std::clamp(row, std::min(fixedRows_, rows_ - 1), rows_ - 1);
    if (row == topRow_)
        return;
    topRow_ = row;
    emit topRowChanged(topRow_);
}

int FlexGridModel::ColWidth(int col) const {
    checkCol(col);
    return colWidths_[col] < 0 ? DefaultColWidth : colWidths_[col];
}

void FlexGridModel::setColWidth(int col, int twips) {
    checkCol(col);
    // Any negative width is stored as -1, which ColWidth reads as DefaultColWidth.
    colWidths_[col] = twips < 0 ? -1 : twips;
    emit appearanceChanged();
}

int FlexGridModel::RowHeight(int row) const {
    checkRow(row);
    return rowHeights_[row] < 0 ? DefaultRowHeight : rowHeights_[row];
}

void FlexGridModel::setRowHeight(int row, int twips) {
    checkRow(row);
    rowHeights_[row] = twips < 0 ? -1 : twips;
    emit appearanceChanged();
}

int FlexGridModel::ColAlignment(int col) const {
    checkCol(col);
    return alignments_[col];
}

void FlexGridModel::setColAlignment(int col, int alignment) {
    checkCol(col);
    if (alignment < AlignLeftTop || alignment > AlignGeneral)
        throw AppError(380, QStringLiteral("Invalid property value"));
    alignments_[col] = alignment;
    // Only non-fixed columns hold model data, and only when some row lies below the fixed rows;
    // every data row is told its alignment changed.
    if (rows_ > fixedRows_ && col >= fixedCols_)
        emit dataChanged(index(0, col - fixedCols_), index(rows_ - fixedRows_ - 1, col - fixedCols_),
                         {Qt::TextAlignmentRole});
    emit appearanceChanged();
}

QColor FlexGridModel::CellBackColor(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return cell(row, col).back;
}

void FlexGridModel::setCellBackColor(int row, int col, const QColor& color) {
    checkRow(row);
    checkCol(col);
    // No equality check, so every call sends a change notice.
    cell(row, col).back = color;
    cellChanged(row, col);
}

QColor FlexGridModel::CellForeColor(int row, int col) const {
    checkRow(row);
    checkCol(col);
    return cell(row, col).fore;
}

void FlexGridModel::setCellForeColor(int row, int col, const QColor& color) {
    checkRow(row);
    checkCol(col);
    cell(row, col).fore = color;
    cellChanged(row, col);
}

void FlexGridModel::setSort(int order) {
    // The key columns run left to right whichever corner of the selection is the anchor.
    sortColumns(order, std::min(col_, colSel_), std::max(col_, colSel_));
}

void FlexGridModel::sortColumns(int order, int first, int last) {
    if (order < SortNone || order > SortStringDescending)
        throw AppError(380, QStringLiteral("Invalid property value"));
    checkCol(first);
    checkCol(last);
    // The code and columns are checked first, so bad input throws even when there is nothing to
    // sort.
    if (order == SortNone || rows_ - fixedRows_ < 2)
        return;
    // Compares key columns in order and lets the first difference decide; equal keys return false,
    // which lets stable_sort keep their order.
    auto less = [&](const QVector<Cell>& a, const QVector<Cell>& b) {
        for (int c = first; c <= last; ++c) {
            const int k = compareKey(a[c].text, b[c].text, order);
            if (k != 0)
                return descending(order) ? k > 0 : k < 0;
        }
        return false;
    };
    // The row count does not change, so the layout signals frame the reorder.
    emit layoutAboutToBeChanged();
    // The data-row heights are copied before the loop below overwrites them in place.
    QVector<int> heights(rowHeights_.begin() + fixedRows_, rowHeights_.end());
    QVector<int> order_(rows_ - fixedRows_);
    // Holds grid row numbers from the first data row: with 1 fixed row and 4 rows it starts as {1,
    // 2, 3}.
    std::iota(order_.begin(), order_.end(), fixedRows_);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return less(cells_[a], cells_[b]); });
    QVector<QVector<Cell>> sorted;
    for (int r = 0; r < fixedRows_; ++r)
        sorted << cells_[r];
    for (int i = 0; i < order_.size(); ++i) {
        sorted << cells_[order_[i]];
        // The copied heights are indexed from the first data row, hence the subtraction.
        rowHeights_[fixedRows_ + i] = heights[order_[i] - fixedRows_];
    }
    cells_ = std::move(sorted);
    emit layoutChanged();
}

void FlexGridModel::AddItem(const QString& item, int index) {
    if (index == -1)
        index = rows_;
    // A row cannot go among the fixed rows; index equal to Rows appends.
    if (index < fixedRows_ || index > rows_)
        throw AppError(ErrBadRow, QStringLiteral("Invalid Row value"));
    QVector<Cell> line(cols_);
    // Extra texts are ignored and missing ones leave blank cells: "a\tb" in 3 columns gives "a",
    // "b", "".
    const QStringList texts = item.split(QLatin1Char('\t'));
    for (int c = 0; c < cols_ && c < texts.size(); ++c)
        line[c].text = texts[c];
    // The Qt row is the grid row less the fixed rows.
    beginInsertRows({}, index - fixedRows_, index - fixedRows_);
    cells_.insert(index, line);
    rowHeights_.insert(index, -1);
    ++rows_;
    endInsertRows();
}

void FlexGridModel::RemoveItem(int index) {
    if (index < fixedRows_ || index >= rows_)
        throw AppError(ErrBadRow, QStringLiteral("Invalid Row value"));
    // Keeps at least one row below the fixed rows.
    if (rows_ - fixedRows_ <= 1)
        throw AppError(ErrLastRow, QStringLiteral("Cannot remove last non-fixed row"));
    beginRemoveRows({}, index - fixedRows_, index - fixedRows_);
    cells_.remove(index);
    rowHeights_.remove(index);
    --rows_;
    endRemoveRows();
    // Pulls the current cell, selection and top row back inside the smaller grid.
    clampState();
}

void FlexGridModel::Clear() {
    beginResetModel();
    // Fixed cells are emptied too; widths, heights and alignments stay.
    for (auto& line : cells_)
        for (Cell& c : line)
            c = Cell{};
    endResetModel();
}

void FlexGridModel::setFont(const QFont& font) {
    font_ = font;
    emit appearanceChanged();
}

void FlexGridModel::setFontBold(bool bold) {
    font_.setBold(bold);
    emit appearanceChanged();
}

void FlexGridModel::setFontSize(double points) {
    font_.setPointSizeF(points);
    emit appearanceChanged();
}

int FlexGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : rows_ - fixedRows_;
}

int FlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : cols_ - fixedCols_;
}

Qt::Alignment FlexGridModel::qtAlignment(int col, const QString& text) const {
    // The column is not checked here; data passes one it has already bounded.
    switch (alignments_[col]) {
    case AlignLeftTop:
        return Qt::AlignLeft | Qt::AlignTop;
    case AlignLeftCenter:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case AlignLeftBottom:
        return Qt::AlignLeft | Qt::AlignBottom;
    case AlignCenterTop:
        return Qt::AlignHCenter | Qt::AlignTop;
    case AlignCenterCenter:
        return Qt::AlignCenter;
    case AlignCenterBottom:
        return Qt::AlignHCenter | Qt::AlignBottom;
    case AlignRightTop:
        return Qt::AlignRight | Qt::AlignTop;
    case AlignRightCenter:
        return Qt::AlignRight | Qt::AlignVCenter;
    case AlignRightBottom:
        return Qt::AlignRight | Qt::AlignBottom;
    default: {
        double ignored;
        // AlignGeneral: "3.5" goes right, "3.5 kg" left, both vertically centred.
        return (asNumber(text, ignored) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

QVariant FlexGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int row = index.row() + fixedRows_, col = index.column() + fixedCols_;
    // An index left over from a larger grid returns nothing instead of reading past the cells.
    if (row >= rows_ || col >= cols_)
        return {};
    const Cell& c = cell(row, col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return c.text;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(qtAlignment(col, c.text));
    case Qt::BackgroundRole:
        return c.back.isValid() ? QVariant(c.back) : QVariant();
    case Qt::ForegroundRole:
        return c.fore.isValid() ? QVariant(c.fore) : QVariant();
    default:
        return {};
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    QStringList lines;
    if (orientation == Qt::Horizontal) {
        // A column heading joins its fixed rows' texts by line breaks, so "Qty" over "kg" shows on
        // two lines; a row heading joins its fixed columns' texts with spaces.
        const int col = section + fixedCols_;
        if (col < cols_)
            for (int r = 0; r < fixedRows_; ++r)
                lines << cell(r, col).text;
    } else {
        const int row = section + fixedRows_;
        if (row < rows_)
            for (int c = 0; c < fixedCols_; ++c)
                lines << cell(row, c).text;
    }
    return lines.join(orientation == Qt::Horizontal ? QStringLiteral("\n") : QStringLiteral(" "));
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex& index) const {
    // Cells can be selected but not edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
