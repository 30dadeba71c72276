/*
 * Paints a check box as a push button, sunken and on while checked or pressed and raised
 * otherwise, and lets its whole rectangle take the click.
 */
#include "platform/widgets/PushCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void PushCheckBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    option.state |= isChecked() || isDown() ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButton, option);
}

bool PushCheckBox::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}
