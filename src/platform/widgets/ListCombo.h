#pragma once

#include <QComboBox>
#include <QString>

// A drop-down list whose selection behaves like the forms expect: choosing an item, by the
// user or from code (setListIndex, setCurrentIndex, setText), raises clicked() exactly once
// per change of the chosen item. Filling and emptying the list (addItem, AddItem, clear,
// Clear, removeItem) never raises it and never chooses an item by itself: after a refill
// nothing is chosen until someone chooses. Moving to "nothing chosen" (-1) raises no click.
//
// Sorted lists keep their items ordered by text, letter case ignored, as items are added.
// An editable list (setEditable(true)) is the typing kind: its Text() is what stands in
// its box, and its ListIndex() is -1 whenever that text is not the chosen item's text.
class ListCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ListCombo(QWidget* parent = nullptr);

    // The chosen item, -1 for none.
    int ListIndex() const;
    // Chooses an item (-1 for none); raises clicked() when the choice changes to an item.
    void setListIndex(int index);
    int ListCount() const { return count(); }
    // The text of item i; "" outside the list.
    QString List(int i) const;

    // The chosen item's text, or what stands in the box of an editable list.
    QString Text() const;
    // Editable list: puts the text in its box (no item is chosen, no click).
    // Drop-down list: chooses the first item of exactly that text, or none when no item has it.
    void setText(const QString& text);

    // When set, the user choosing from the drop-down the item already chosen raises clicked()
    // too, as a list whose choice does something each time it is made needs.
    bool repeatClicks() const { return repeatClicks_; }
    void setRepeatClicks(bool repeat) { repeatClicks_ = repeat; }

    bool Sorted() const { return sorted_; }
    void setSorted(bool sorted);

    // Adds an item: at its place in the order when Sorted, else at the end. Chooses nothing.
    void AddItem(const QString& text);
    // Same as AddItem, so code written against QComboBox keeps the list's rules.
    void addItem(const QString& text) { AddItem(text); }
    // Removes every item; nothing is chosen afterwards; no click.
    void Clear() { clear(); }

    void showPopup() override;
    void hidePopup() override;

signals:
    // The chosen item changed to an item (by the user or from code): the list's click handler.
    void clicked();

private:
    void onIndexChanged(int index);
    void beginQuiet();
    void endQuiet();

    bool sorted_ = false;
    bool repeatClicks_ = false;
    int popupIndex_ = -2; // the choice when the drop-down opened; -2 while it is closed
    int quiet_ = 0;       // > 0 while the list's items change: no clicks then
    int keptIndex_ = -1;  // the choice before items were added, restored after
    QString typed_;       // an editable list's text before items were added
};
