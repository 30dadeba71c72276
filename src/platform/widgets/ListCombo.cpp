#include "platform/widgets/ListCombo.h"

#include "platform/widgets/ListKeys.h"

#include <QAbstractItemModel>

ListCombo::ListCombo(QWidget* parent) : QComboBox(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    // The drop-down opened with nothing chosen: Down chooses the first item, not the second.
    listkeys::downChoosesTheFirstRow(*view());
    connect(this, &QComboBox::currentIndexChanged, this, &ListCombo::onIndexChanged);
    // A choice that changes the item clicks through onIndexChanged; the same item chosen again
    // from the drop-down changes nothing and is told by activated alone.
    connect(this, &QComboBox::activated, this, [this](int index) {
        const bool again = index >= 0 && index == popupIndex_;
        popupIndex_ = -2;
        if (again && repeatClicks_ && quiet_ == 0)
            emit clicked();
    });

    // QComboBox reacts to its model's changes before we do (it connected first), so these
    // brackets hold the clicks back around its own reactions and then undo any choice it made.
    QAbstractItemModel* m = model();
    connect(m, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { beginQuiet(); });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] { endQuiet(); });
    connect(m, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                beginQuiet();
                // Removing the chosen item leaves nothing chosen.
                if (keptIndex_ >= first && keptIndex_ <= last)
                    keptIndex_ = -1;
            });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { endQuiet(); });
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        beginQuiet();
        keptIndex_ = -1;
    });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { endQuiet(); });
    connect(m, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginQuiet(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { endQuiet(); });
}

void ListCombo::showPopup() {
    popupIndex_ = currentIndex();
    QComboBox::showPopup();
}

void ListCombo::hidePopup() {
    QComboBox::hidePopup();
    // The choice made in the drop-down is told right after it closes; later keys are not choices
    // made in it.
    QMetaObject::invokeMethod(
        this, [this] { popupIndex_ = -2; }, Qt::QueuedConnection);
}

void ListCombo::beginQuiet() {
    if (quiet_++ == 0) {
        keptIndex_ = currentIndex();
        typed_ = isEditable() ? currentText() : QString();
    }
}

void ListCombo::endQuiet() {
    if (--quiet_ > 0)
        return;
    quiet_ = 1;
    if (keptIndex_ < 0 && currentIndex() >= 0) {
        // Qt chooses the first item of a list that was empty; the forms expect no choice.
        QComboBox::setCurrentIndex(-1);
        if (isEditable())
            setEditText(typed_);
    }
    quiet_ = 0;
}

void ListCombo::onIndexChanged(int index) {
    if (quiet_ > 0 || index < 0)
        return;
    emit clicked();
}

int ListCombo::ListIndex() const {
    const int index = currentIndex();
    if (index >= 0 && isEditable() && currentText() != itemText(index))
        return -1;
    return index;
}

void ListCombo::setListIndex(int index) {
    if (index < -1 || index >= count())
        index = -1;
    if (index == ListIndex())
        return;
    if (index >= 0 && index == currentIndex()) {
        // An editable list whose typed text hid the choice: choosing it again is a change.
        setEditText(itemText(index));
        emit clicked();
        return;
    }
    QComboBox::setCurrentIndex(index);
    if (index < 0 && isEditable())
        setEditText(QString());
}

QString ListCombo::List(int i) const {
    return i >= 0 && i < count() ? itemText(i) : QString();
}

QString ListCombo::Text() const {
    if (isEditable())
        return currentText();
    const int index = currentIndex();
    return index >= 0 ? itemText(index) : QString();
}

void ListCombo::setText(const QString& text) {
    if (isEditable()) {
        setEditText(text);
        return;
    }
    setListIndex(findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

namespace {
// Where a sorted list puts a new item: after every item that does not sort after it.
int sortedPosition(const QComboBox& combo, const QString& text) {
    int low = 0, high = combo.count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (QString::compare(combo.itemText(mid), text, Qt::CaseInsensitive) <= 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}
} // namespace

void ListCombo::AddItem(const QString& text) {
    insertItem(sorted_ ? sortedPosition(*this, text) : count(), text);
}

void ListCombo::setSorted(bool sorted) {
    if (sorted == sorted_)
        return;
    sorted_ = sorted;
    if (!sorted_ || count() < 2)
        return;
    // Put the items already there in order, keeping the choice on the same item.
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    const QString chosen = ListIndex() >= 0 ? itemText(currentIndex()) : QString();
    const bool hadChoice = ListIndex() >= 0;
    const QString typed = isEditable() ? currentText() : QString();
    ++quiet_;
    clear();
    for (const QString& item : items)
        AddItem(item);
    QComboBox::setCurrentIndex(hadChoice ? findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1);
    if (isEditable())
        setEditText(typed);
    --quiet_;
}
