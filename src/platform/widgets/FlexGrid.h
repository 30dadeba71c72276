#pragma once

#include "platform/widgets/FlexGridModel.h"

#include <QTableView>

// Shows a FlexGridModel: fixed rows are the column headings, fixed columns the row
// headings; widths and the font come from the model. The user's clicks, drags and arrow
// keys set the model's current cell and selection (Row, Col at the anchor; RowSel, ColSel
// where the selection ends); scrolling sets TopRow, and the model's changes from code move
// the view. The grid is read-only: cells change only from code. The model carries the
// grid's objectName, so routines given only the model can name the grid.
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

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyAppearance();
    void showSelection();
    void takeSelection();
    void showTopRow();
    void applyHighlight();

    FlexGridModel* grid_;
    int highLight_ = HighLightAlways;
    QColor backColorSel_;
    bool syncing_ = false; // the view and the model are being brought in line
    int structural_ = 0;   // > 0 while the model's rows change
};
