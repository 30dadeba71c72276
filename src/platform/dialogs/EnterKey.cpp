#include "platform/dialogs/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace dialogs {
namespace {

bool isEnter(const QKeyEvent& key) {
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    return mods == Qt::NoModifier && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter);
}

// Qt lets a dialog's button take Enter only as the dialog's default button, and an auto-default
// button becomes that default whenever the dialog shows, wherever the focus is. So no button
// here is a default, and this filter presses the focused one itself.
class PressOnEnter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !isEnter(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button || !button->hasFocus())
            return false;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
};

} // namespace

void enterPressesTheFocusedButton(QWidget& window) {
    // One filter a window, however often the window calls this.
    const QString name = QStringLiteral("hsPressOnEnter");
    QObject* filter = window.findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    if (!filter) {
        filter = new PressOnEnter(&window);
        filter->setObjectName(name);
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
        button->removeEventFilter(filter);
        button->installEventFilter(filter);
    }
}

} // namespace dialogs
