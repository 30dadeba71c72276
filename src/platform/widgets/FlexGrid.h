#pragma once

#include "platform/widgets/FlexGridModel.h"

#include <QTableView>

// Shows a FlexGridModel: fixed rows are the column headings, fixed columns the row
// headings; widths and the font come from the model. The user's clicks, drags and arrow
// keys set the model's current cell and selection (Row, Col at the anchor; RowSel, ColSel
// where the selection ends); scrolling sets TopRow, and the model's changes from code move
// the view. The grid is read-only: cells change only from code. The model carries the
// grid's objectName, so routines given only the model can name the grid.
//
// The grid is one stop in its window's tab order: Tab and Shift+Tab move on to the next and
// previous control, the arrow keys move within the grid. Keys move only among the columns the
// grid shows whole (the extra columns that hold keys beyond its right edge stay out of the
// way), and the grid never scrolls sideways on its own, so the captions above it stay over
// their columns; only its scroll bar moves it sideways.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    // When the selection is drawn highlighted.
    enum HighLight { HighLightNever = 0, HighLightAlways = 1, HighLightWithFocus = 2 };

    explicit FlexGrid(QWidget* parent = nullptr);

    FlexGridModel& grid() { return *grid_; }
    const FlexGridModel& grid() const { return *grid_; }

    int highLight() const { return highLight_; }
    void setHighLight(int mode);
    // The colour of the highlighted selection (the system highlight when invalid).
    QColor backColorSel() const { return backColorSel_; }
    void setBackColorSel(const QColor& color);
    // True while the grid handles a key the user pressed: a window can tell the moves of the
    // keyboard from those of the mouse and of code.
    bool keyMoving() const { return keyMoving_; }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyAppearance();
    void showSelection();
    void takeSelection();
    void showTopRow();
    void applyHighlight();
    bool shownWhole(int column) const;

    FlexGridModel* grid_;
    int highLight_ = HighLightAlways;
    QColor backColorSel_;
    bool syncing_ = false; // the view and the model are being brought in line
    int structural_ = 0;   // > 0 while the model's rows change
    bool keyMoving_ = false;
};
