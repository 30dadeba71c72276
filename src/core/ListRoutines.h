#pragma once

#include "core/mdlProgCode.h"

#include <QDate>
#include <QString>
#include <functional>

class ListCombo;

// The shared list fillers, the key cutters for list items and the parsers of masked fields.
// List items join a record's key and description with " - ":
//   events   "<eventnum> - <eventname>"
//   clubs    "<clubnum> - <clubname>"
//   captains "<capfname> <caplname> - <capnum>"
namespace mdlProgCode {

// The day the event list counts back from. Tests fix it; null restores the system clock.
using TodayFunction = std::function<QDate()>;
void setTodayFunction(TodayFunction today);
QDate Today();

// Refills the combo with the events dated after Today() less two days (every event when
// showAll is not 0), then chooses the first item equal to keep (exact case), which runs the
// combo's click handler once; no equal item leaves nothing chosen and runs no handler.
void PopEventNumCbo(ListCombo* combo, bool showAll, const QString& keep);
// The event chosen in an event list is still in the database: another window may have deleted
// it since the list was filled. A window that acts on its chosen event treats a deleted one as
// none chosen.
bool EventStillThere(const QString& eventnum);
// Refills the combo with the clubs; the system club "000" only when systemClub is -1.
void PopClubNumCbo(ListCombo* combo, bool systemClub);
// Refills the combo with every captain but the system captain 1.
void PopCaptainCbo(ListCombo* combo);

// The key of an event or club item: the text before the first hyphen, less the blank before it.
QString LeftOfDash(const QString& text);
// The key of a captain item: the text after the last hyphen, less the blank after it.
QString RightOfDash(const QString& text);

// The typed part of a phone box: from the first digit to the first blank after it.
QString ParsePhone(const QString& text);
// The digits typed at the start of the first 4 characters (leading non-digits skipped).
QString ParseClubNum(const QString& text);
// The same over the first 6 characters.
QString ParseCRN(const QString& text);
// Every digit among the first 2 characters.
QString ParseJumpHt(const QString& text);

// Chooses the first item whose text equals text exactly (its click handler runs); none equal
// leaves the choice as it is.
void chooseListText(ListCombo* combo, const QString& text);

// "Refresh List" on a window's pop-up, one per list: refill the list and choose again what was
// chosen (keep for the event list, which the tournament form shows as number and name).
void RefreshEventList(ListCombo* combo, bool showAll, const QString& keep);
// The club list refills without the system club, whatever the window's own fill lists.
void RefreshClubList(ListCombo* combo);
void RefreshCaptainList(ListCombo* combo);

// An ASCII digit 0 to 9 (typed keys and stored keys are plain digits, whatever the locale).
inline bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace mdlProgCode
