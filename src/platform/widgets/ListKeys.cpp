/*
 * Makes Down in a list with nothing chosen choose the first row that can be chosen, rather than
 * letting Qt step past the row the focus made current. downChoosesTheFirstRow installs a filter
 * object parented to the list, so the filter goes when the list goes. The filter asks firstRow for
 * the first shown, enabled and selectable row, selects it, and swallows the key only when it did
 * so.
 */
#include "platform/widgets/ListKeys.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QKeyEvent>
#include <QListView>

namespace listkeys {
namespace {

// The first row a list shows that can be chosen; invalid when there is none.
QModelIndex firstRow(const QAbstractItemView& list) {
    const QAbstractItemModel* model = list.model();
    if (!model)
        return {};
    const auto* listView = qobject_cast<const QListView*>(&list);
    const int column = listView ? listView->modelColumn() : 0;
    // Rows are counted under the list's root index, so a list that shows a subtree searches only
    // that subtree; only a QListView can hide rows, so other views skip none.
    for (int row = 0; row < model->rowCount(list.rootIndex()); ++row) {
        if (listView && listView->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, column, list.rootIndex());
        if ((index.flags() & Qt::ItemIsEnabled) && (index.flags() & Qt::ItemIsSelectable))
            return index;
    }
    return {};
}

class DownFromNothing : public QObject {
public:
    DownFromNothing(QAbstractItemView& list) : QObject(&list), list_(list) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keypad Down counts too, since only the keypad flag is ignored; Shift+Down or Ctrl+Down
        // is left to Qt.
        if (key->key() != Qt::Key_Down || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        QItemSelectionModel* selection = list_.selectionModel();
        if (!selection || selection->hasSelection())
            return false;
        // Nothing chosen: the current row, if any, is the one the focus put there, or none.
        const QModelIndex first = firstRow(list_);
        const QModelIndex current = list_.currentIndex();
        // Any other current row means the user has already moved, so Qt's own Down is kept.
        if (!first.isValid() || (current.isValid() && current.row() != first.row()))
            return false;
        const auto rows = list_.selectionBehavior() == QAbstractItemView::SelectRows
                              ? QItemSelectionModel::Rows
                              : QItemSelectionModel::NoUpdate;
        selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | rows);
        list_.scrollTo(first);
        return true;
    }

private:
    QAbstractItemView& list_;
};

} // namespace

void downChoosesTheFirstRow(QAbstractItemView& list) {
    list.installEventFilter(new DownFromNothing(list));
}

} // namespace listkeys
