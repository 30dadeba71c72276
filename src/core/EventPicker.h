#pragma once

#include <QLatin1StringView>
#include <QString>

class ListCombo;
class QCheckBox;
class QWidget;

// The event picker of a window that works on one chosen event (Reports, Create Time Sheets): a
// sorted event list and its "Show All Events" box, which lists past events too while ticked.
// The window places the two, connects the box's toggled signal to its own chkShowAll_Click and
// calls the routines below from its load, "Refresh List" and Show All handlers.
class EventPicker {
public:
    // The window's own texts for the two controls.
    struct Texts {
        QLatin1StringView listTip;
        QLatin1StringView showAllCaption;
        QLatin1StringView showPastTip; // the box's tip while clear
        QLatin1StringView hidePastTip; // and while ticked
    };

    // Makes cboEventNum and chkShowAll in parent, in the fonts of the event pickers.
    EventPicker(QWidget* parent, const Texts& texts);

    ListCombo* list() const { return list_; }
    QCheckBox* showAll() const { return showAll_; }

    // Fills the list (on load), choosing again the event chosen while it is still listed.
    void fill() const;
    // "Refresh List" for the window's lists: the picker refills its own for "event".
    void refreshList(const QString& context) const;
    // The box ticked or cleared: the list refilled as on load and the box's tip turned.
    void showAllChanged() const;

private:
    ListCombo* list_;
    QCheckBox* showAll_;
    Texts texts_;
};
