/*
 * Builds a window's event picker, a sorted event list and its Show All box, and fills them through
 * the shared event-list routines. Every fill passes the box's state, so past events are listed
 * only while it is ticked, and the list's current text, so the event chosen before is chosen
 * again.
 */
#include "core/EventPicker.h"

#include "core/FormHelpers.h"
#include "core/ListRoutines.h"
#include "platform/widgets/ListCombo.h"
#include "platform/widgets/PushCheckBox.h"

EventPicker::EventPicker(QWidget* parent, const Texts& texts)
    : list_(new ListCombo(parent)), showAll_(new PushCheckBox(texts.showAllCaption, parent)), texts_(texts) {
    list_->setObjectName(QStringLiteral("cboEventNum"));
    list_->setSorted(true);
    list_->setToolTip(texts.listTip);
    // The list's font is bold, while the box below uses a smaller, plain face.
    formhelpers::setArial(list_, 9.75, true);
    showAll_->setObjectName(QStringLiteral("chkShowAll"));
    showAll_->setToolTip(texts.showPastTip);
    // Right to left puts the box's caption before its tick mark.
    showAll_->setLayoutDirection(Qt::RightToLeft);
    formhelpers::setArial(showAll_, 8.25, false);
}

void EventPicker::fill() const {
    mdlProgCode::PopEventNumCbo(list_, showAll_->isChecked(), list_->Text());
}

void EventPicker::refreshList(const QString& context) const {
    // Any other context names another list of the window, which this picker leaves alone.
    if (context == QLatin1String("event"))
        mdlProgCode::RefreshEventList(list_, showAll_->isChecked(), list_->Text());
}

void EventPicker::showAllChanged() const {
    fill();
    showAll_->setToolTip(showAll_->isChecked() ? texts_.hidePastTip : texts_.showPastTip);
}
