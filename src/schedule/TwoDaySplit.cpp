/*
 * Carries out the two-day steps of schedule generation. carryOver brings back the races carried
 * from the previous day. beginSplits checks that a next-day event exists before any dialog is
 * made. splitClass shows one frmMultiSplit per division of the class, each filled from the grid of
 * that division's ring. While the dialogs run, the mouse wheel is taken from the window and handed
 * back to form_ at the end.
 */
#include "schedule/TwoDaySplit.h"

#include "core/FormHelpers.h"
#include "core/Handlers.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/FlexGrid.h"
#include "platform/widgets/MouseWheel.h"
#include "schedule/ScheduleMessages.h"
#include "schedule/SplitRules.h"
#include "schedule/frmMultiSplit.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>

using handlers::Reporter;

namespace schedule {

void TwoDaySplit::carryOver(db::Connection& conn, const QString& eventnum, Rings& rings) {
    // Without the carried races the schedule would be built short of them: after the failure is
    // told, the build stops.
    handlers::runChecked("PopFromTepmRS", Reporter::Critical, [&] { PopFromTepmRS(conn, eventnum, rings); });
}

// Only whether a next-day event exists matters here; its number is not kept, and the dialog works
// from eventnum.
bool TwoDaySplit::beginSplits(db::Connection& conn, const QString& eventnum) {
    if (!nextDayEvent(conn, eventnum).isEmpty())
        return true;
    formhelpers::tellError(QString(msg::schedule::NoNextDayEvent));
    return false;
}

void TwoDaySplit::splitClass(db::Connection& conn, const QString& eventnum, int classCode, int numDivs,
                             const std::vector<FormatRow>& formats, Rings& rings) {
    // Each dialog takes the wheel while it is up; the window has it back afterwards.
    mdlMouseWheel::WheelUnHook();
    for (int division = 1; division <= numDivs; ++division) {
        // splitRing turns the ring GetDivRing gives for the division into the ring used here,
        // given rings.twoRings. That number fills lblRing and chooses between ring1 and ring2 in
        // GetMultiSplit.
        const int ring = splitRing(GetDivRing(formats, division, classCode), rings.twoRings);
        GetMultiSplit(conn, eventnum, division, ring, classLetter(classCode), rings);
    }
    // With a null form_ the wheel stays unhooked after the dialogs.
    if (form_)
        mdlMouseWheel::WheelHook(form_);
}

void TwoDaySplit::GetMultiSplit(db::Connection& conn, const QString& eventnum, int division, int ring,
                                QChar letter, Rings& rings) {
    // The whole dialog runs inside runGuarded, so its reports carry GetMultiSplit's name, and the
    // filling of the list carries PopMultiFlg's.
    handlers::runGuarded("GetMultiSplit", Reporter::Critical, [&] {
        frmMultiSplit dialog(conn, eventnum, rings, form_ ? form_->window() : nullptr);
        dialog.lblRing->setText(QString::number(ring));
        // For a letter splitTexts has no texts for, the titles buildWindow set stay, and lblclass
        // stays empty.
        if (const std::optional<SplitTexts> texts = splitTexts(letter)) {
            dialog.setWindowTitle(QString(texts->caption));
            dialog.fraMultiSplit->setTitle(QString(texts->frame));
            dialog.lblMultiSplit->setText(QString(texts->instruction));
            dialog.flgRS->setAccessibleName(QString(texts->instruction));
            dialog.lblclass->setText(QString(texts->classText));
        }
        // The dialog is shown only when its list was filled without failure; otherwise it is
        // dropped unseen.
        const bool listed = handlers::runGuarded("PopMultiFlg", Reporter::Critical, [&] {
            PopMultiFlg(ring == 1 ? rings.ring1 : rings.ring2, letter, division, dialog.flgRS->grid());
        });
        if (listed)
            dialogs::current().exec(dialog);
    });
    // Pending events, such as repaints after the dialog closed, run before the next division's
    // dialog is built.
    QCoreApplication::processEvents();
}

} // namespace schedule
