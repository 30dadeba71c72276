#pragma once

#include <QDate>
#include <QDateEdit>

// The program's date box: a date shown and typed as yyyy-MM-dd, with a calendar pop-up.
//
// A date is typed as the box shows it, separators included ("2027-03-05"), or as digits alone
// ("20270305"). A section that is full moves on to the next by itself; the separator typed right
// after it is then taken as already made, so it does not skip the section that follows. Two year
// digits followed by anything but another digit are a year of this century ("27-3-5" is
// 2027-03-05). Up and Down step the section, Left and Right move between sections, and Tab and
// Shift+Tab leave the box as they leave every other control; the box is entered on its first
// section from the keyboard, so a whole date can be typed from either side.
//
// What the box holds is what it shows once the typing ends: the focus leaving, Enter, a shortcut
// key (a button's Alt key acts on the date shown, not on a half-typed one) or a step by the
// arrows. A date left incomplete or impossible then gives way to the date the box held, shown
// again. dateCommitted() tells each new date the box holds: at once when set from code, picked
// in the calendar or stepped; when typed, once the typing ends, so that the dates passed through
// on the way to the one typed are never acted on.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

signals:
    void dateCommitted(const QDate& date);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // Ends any typing: what the box shows becomes its date, or the date it held comes back.
    void commit();
    void dateMoved(const QDate& date);
    void announce(const QDate& date);
    bool isSeparator(const QKeyEvent& key) const;
    // A year of two digits in the year section becomes 20yy; true when it did.
    bool completeYear();
    // Makes a digit about to be typed go where a date picker would take it.
    void placeDigit();

    QDate announced_;
    bool typing_ = false;           // a typed key is being handled
    bool typedSince_ = false;       // keys typed since the box last settled
    bool pending_ = false;          // a typed date not yet announced
    Section movedOnTo_ = NoSection; // where a full section moved on to by itself
};
