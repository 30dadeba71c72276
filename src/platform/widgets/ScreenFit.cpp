#include "platform/widgets/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace screenfit {

void placeWithinScreen(QWidget* window, QSize usual) {
    const QWidget* parent = window->parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize needed = usual + FrameAllowance;
    if (area.isValid() && (area.width() < needed.width() || area.height() < needed.height())) {
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    window->resize(usual);
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

} // namespace screenfit
