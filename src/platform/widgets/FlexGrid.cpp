#include "platform/widgets/FlexGrid.h"

#include "platform/widgets/Twips.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <algorithm>

FlexGrid::FlexGrid(QWidget* parent) : QTableView(parent), grid_(new FlexGridModel(this)) {
    setModel(grid_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    horizontalHeader()->setSectionsClickable(false);
    verticalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setHighlightSections(false);
    setWordWrap(false);
    // Tab leaves the grid for the next control, as in every other control of a window.
    setTabKeyNavigation(false);

    // Routines that work on the model name the grid in their error reports.
    connect(this, &QObject::objectNameChanged, grid_,
            [this](const QString& name) { grid_->setObjectName(name); });
    connect(grid_, &FlexGridModel::appearanceChanged, this, &FlexGrid::applyAppearance);
    connect(grid_, &FlexGridModel::SelChange, this, &FlexGrid::showSelection);
    connect(grid_, &FlexGridModel::topRowChanged, this, &FlexGrid::showTopRow);
    connect(grid_, &QAbstractItemModel::modelReset, this, [this] {
        --structural_;
        applyAppearance();
        showSelection();
        showTopRow();
    });
    // While rows come and go the view's selection shifts on its own; the model's Row and
    // RowSel keep their numbers, so the view takes them again afterwards.
    for (auto about : {&QAbstractItemModel::rowsAboutToBeInserted, &QAbstractItemModel::rowsAboutToBeRemoved})
        connect(grid_, about, this, [this] { ++structural_; });
    for (auto done : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(grid_, done, this, [this] {
            --structural_;
            showSelection();
        });
    connect(grid_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { ++structural_; });
    connect(grid_, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { ++structural_; });
    connect(grid_, &QAbstractItemModel::layoutChanged, this, [this] {
        --structural_;
        showSelection();
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &FlexGrid::takeSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &FlexGrid::takeSelection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_)
            grid_->setTopRow(value + grid_->FixedRows());
    });
    applyAppearance();
    applyHighlight();
    showSelection();
}

void FlexGrid::applyAppearance() {
    const FlexGridModel& g = *grid_;
    QTableView::setFont(g.font());
    horizontalHeader()->setVisible(g.FixedRows() > 0);
    verticalHeader()->setVisible(g.FixedCols() > 0);
    int fixedWidth = 0;
    for (int c = 0; c < g.Cols(); ++c) {
        const int px = twips::toPixels(g.ColWidth(c));
        if (c < g.FixedCols()) {
            fixedWidth += px;
        } else {
            // A column of no width is the grid's own, as in the control it stands in for: the
            // keyboard never goes there either.
            setColumnHidden(c - g.FixedCols(), px == 0);
            if (px > 0)
                setColumnWidth(c - g.FixedCols(), px);
        }
    }
    if (g.FixedCols() > 0)
        verticalHeader()->setFixedWidth(fixedWidth);
    verticalHeader()->setDefaultSectionSize(twips::toPixels(FlexGridModel::DefaultRowHeight));
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.RowHeight(r) != FlexGridModel::DefaultRowHeight)
            setRowHeight(r - g.FixedRows(), twips::toPixels(g.RowHeight(r)));
}

// The model's selection from code into the view. A selection set from code scrolls nothing:
// what shows is the model's TopRow, as code that moves rows sets it, and the columns the user
// scrolled to. (Left to the view, making the selection's far end current would bring the last
// selected column into view and push the first ones out.)
void FlexGrid::showSelection() {
    if (syncing_ || structural_ > 0)
        return;
    const FlexGridModel& g = *grid_;
    const int fr = g.FixedRows(), fc = g.FixedCols();
    syncing_ = true;
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    selectionModel()->clearSelection();
    if (g.Row() >= fr && g.RowSel() >= fr && g.Col() >= fc && g.ColSel() >= fc) {
        const QModelIndex anchor = grid_->index(g.Row() - fr, g.Col() - fc);
        const QModelIndex end = grid_->index(g.RowSel() - fr, g.ColSel() - fc);
        selectionModel()->setCurrentIndex(end, QItemSelectionModel::NoUpdate);
        selectionModel()->select(QItemSelection(anchor, end), QItemSelectionModel::Select);
    }
    setAutoScroll(scrolls);
    syncing_ = false;
}

// The user's selection into the model: the current index is where the selection ends,
// the opposite corner of the selected block is the anchor.
void FlexGrid::takeSelection() {
    if (syncing_ || structural_ > 0)
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    int top = current.row(), bottom = current.row(), left = current.column(), right = current.column();
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (!range.contains(current))
            continue;
        top = range.top();
        bottom = range.bottom();
        left = range.left();
        right = range.right();
    }
    const int anchorRow = current.row() == top ? bottom : top;
    const int anchorCol = current.column() == left ? right : left;
    const int fr = grid_->FixedRows(), fc = grid_->FixedCols();
    const int row = anchorRow + fr, col = anchorCol + fc, rowSel = current.row() + fr,
              colSel = current.column() + fc;
    syncing_ = true;
    grid_->select(row, col, rowSel, colSel);
    syncing_ = false;
    // A SelChange handler may have set another selection (one row only, say): show it.
    if (grid_->Row() != row || grid_->Col() != col || grid_->RowSel() != rowSel || grid_->ColSel() != colSel)
        showSelection();
}

void FlexGrid::showTopRow() {
    syncing_ = true;
    verticalScrollBar()->setValue(grid_->TopRow() - grid_->FixedRows());
    syncing_ = false;
}

void FlexGrid::setHighLight(int mode) {
    highLight_ = mode;
    applyHighlight();
}

void FlexGrid::setBackColorSel(const QColor& color) {
    backColorSel_ = color;
    applyHighlight();
}

void FlexGrid::applyHighlight() {
    QPalette p = palette();
    const QColor highlight = backColorSel_.isValid() ? backColorSel_ : QPalette().color(QPalette::Highlight);
    const QColor text = QPalette().color(QPalette::HighlightedText);
    const bool shown = highLight_ == HighLightAlways || (highLight_ == HighLightWithFocus && hasFocus());
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, shown ? highlight : p.color(group, QPalette::Base));
        p.setColor(group, QPalette::HighlightedText, shown ? text : p.color(group, QPalette::Text));
    }
    setPalette(p);
}

bool FlexGrid::shownWhole(int column) const {
    const int left = columnViewportPosition(column);
    return left >= 0 && left + columnWidth(column) <= viewport()->width();
}

// A key that would take the current cell into a column not shown whole stops at the last
// column shown whole on its way; the current column is always a place to stay.
QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    if (!current.isValid() || !next.isValid() || next.column() == current.column())
        return next;
    const int step = next.column() > current.column() ? -1 : 1;
    int column = next.column();
    while (column != current.column() && !shownWhole(column))
        column += step;
    return model()->index(next.row(), column);
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    const bool outer = keyMoving_;
    keyMoving_ = true;
    QTableView::keyPressEvent(event);
    keyMoving_ = outer;
}

// Rows scroll into view; columns only by the user's own scrolling.
void FlexGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    horizontalScrollBar()->setValue(sideways);
}

void FlexGrid::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    applyHighlight();
}

void FlexGrid::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    applyHighlight();
}
