#pragma once

#include <QDate>
#include <QDateEdit>
#include <QPointer>

class QCalendarWidget;

// The program's date box: a date shown and typed as yyyy-MM-dd, with a calendar that drops down.
//
// A date is typed as the box shows it, separators included ("2027-03-05"), or as digits alone
// ("20270305"). A section that is full moves on to the next by itself; the separator (or Right)
// pressed right after it is then taken as that step, so it does not skip the section that follows.
// Two year digits followed by anything but another digit are a year of this century ("27-3-5" is
// 2027-03-05). Up and Down step the section; Left and Right move to the section before or after,
// as a date picker's fields do; Tab and Shift+Tab leave the box as they leave every other control;
// the box is entered on its first section from the keyboard, so a whole date can be typed from
// either side.
//
// Alt+Down or F4 (or a click on the arrow) drops the calendar down on the date shown. Its arrows
// and page keys browse without touching the box; Return, a click on a day, or Alt+Up, Alt+Down
// or F4 again choose the day browsed to, and Escape (or a click elsewhere) closes it leaving the
// date the box had.
//
// The date the box holds is chosen once the host is done with it: the box left, Enter, a day
// chosen in the calendar, or a shortcut key (a button's Alt key acts on the date shown, not on a
// half-typed one). dateCommitted() tells each new date so chosen, and each date set from code at
// once; the dates passed through on the way (typed, stepped) are never told. A date left
// incomplete gives way to the date the box held; one that no calendar has (a key the box refused,
// or the 30th of February) is told, and the box goes back to the date it showed before the
// typing began. Looking into a menu, a pop-up or another window and coming back, or the window
// arranged by Cascade or Tile, is no leaving: the typing goes on where it was.
class DateBox : public QDateEdit {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr);

    // Drops the calendar down on the date shown (settling any typing first).
    void showCalendar();
    // The calendar while it is dropped down; null when it is not.
    QCalendarWidget* shownCalendar() const;

    void stepBy(int steps) override;

signals:
    void dateCommitted(const QDate& date);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Ends any typing: what the box shows becomes its date, the date it held comes back for an
    // incomplete one, and for one no calendar has the host is told and the date shown before the
    // typing comes back (false).
    bool settle();
    // Settles, then tells the date held when it is new; false when the typed date was refused.
    bool commit();
    // The box takes the date without telling it: it is a date on the way.
    void setDateOnTheWay(const QDate& date);
    void dateMoved(const QDate& date);
    void announce(const QDate& date);
    void chooseInCalendar(const QDate& date);
    void buildCalendar();
    void placeCalendar();
    bool onArrow(const QPoint& pos) const;
    bool isSeparator(const QKeyEvent& key) const;
    // A year of two digits in the year section becomes 20yy; true when it did.
    bool completeYear();
    // Makes a digit about to be typed go where a date picker would take it.
    void placeDigit();
    // Moves to the section before (-1) or after (+1) the one the cursor is in, selecting it.
    void moveSection(int by);

    QDate announced_;
    QDate beforeTyping_;                // the date shown when the typing began
    bool onTheWay_ = false;             // the box is changing its date on the way to the host's
    bool typedSince_ = false;           // keys typed since the box last settled
    bool refused_ = false;              // a digit typed since then was refused
    int swallow_ = 0;                   // a key whose press the box takes and drops
    Section movedOnTo_ = NoSection;     // where a full section moved on to by itself
    Section digitSection_ = NoSection;  // the section the digits typed in a row went into
    int digitsInSection_ = 0;           // how many of them
    Section paddedSection_ = NoSection; // written out whole by the box from one digit, not left
    int keptStart_ = -1;                // the selection kept while the focus is away for a moment
    int keptLength_ = 0;
    QPointer<QWidget> calendarPopup_; // the drop-down window, made when first shown
    QPointer<QCalendarWidget> calendar_;
};
