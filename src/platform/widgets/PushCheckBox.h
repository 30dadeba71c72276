#pragma once

#include <QCheckBox>

// A check box drawn as a push button that stays down while it is ticked (the graphical style
// of a check box). It is a QCheckBox in every other way: toggled() fires, from code too.
class PushCheckBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The whole button face takes the click, as a push button's does.
    bool hitButton(const QPoint& pos) const override;
};
