/*
 * Fits windows to the free area of their screen before they are first shown. placeWithinScreen
 * either sizes and centres a window or maximises it. scrollWithinScreen moves an oversized
 * dialog's direct child controls onto a fixed-size page inside a new scroll area. It then shrinks
 * the dialog to the room, centres it, and scrolls each focused control into view. shownSize adds
 * room for the scroll bars the page then needs.
 */
#include "platform/widgets/ScreenFit.h"

#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace screenfit {
namespace {

const QScreen* screenOf(const QWidget* window) {
    const QWidget* parent = window->parentWidget();
    return parent ? parent->screen() : QGuiApplication::primaryScreen();
}

// The size a window of inside size design shows within room, with the bars it then needs.
QSize shownSize(QSize design, QSize room, int bar) {
    QSize shown = design;
    // A vertical bar takes width, which can force a horizontal bar, whose height can in turn force
    // the vertical one. Design 800x600 in room 780x700 with bar 16 needs no vertical bar; width
    // 800 > 780 adds height, giving 616 < 700, so the result is 780x616.
    const bool down = shown.height() > room.height();
    if (down)
        shown.rwidth() += bar;
    if (shown.width() > room.width()) {
        shown.rheight() += bar;
        if (!down && shown.height() > room.height())
            shown.rwidth() += bar;
    }
    return shown.boundedTo(room);
}

} // namespace

void placeWithinScreen(QWidget* window, QSize usual) {
    const QScreen* screen = screenOf(window);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize needed = usual + FrameAllowance;
    if (area.isValid() && (area.width() < needed.width() || area.height() < needed.height())) {
        // The minimised flag is cleared so the maximised state shows; the other state flags are
        // kept.
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    window->resize(usual);
    if (area.isValid())
        window->move(area.center() - window->rect().center());
}

bool scrollWithinScreen(QWidget* dialog) {
    const QScreen* screen = screenOf(dialog);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QSize design = dialog->size();
    const QSize room = area.size() - FrameAllowance;
    if (!area.isValid() || (design.width() <= room.width() && design.height() <= room.height()))
        return false;

    // The controls move, as they stand, onto a page of the dialog's size inside the scroll area.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("screenFitPage"));
    page->setFixedSize(design);
    for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isWindow())
            continue;
        // Reparenting hides a widget, so each child's own hidden state is put back and shown
        // controls stay shown.
        const bool hidden = child->isHidden();
        child->setParent(page);
        child->setHidden(hidden);
    }
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("screenFit"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(page);

    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    const QSize shown = shownSize(design, room, bar);
    // Limits are cleared first, so an earlier fixed size cannot clamp the smaller shown size.
    dialog->setMinimumSize(0, 0);
    dialog->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog->setFixedSize(shown);
    scroll->setGeometry(QRect(QPoint(0, 0), shown));
    dialog->move(area.center() - dialog->rect().center());

    // Tab scrolls the area to the control it reaches; an access key or a click elsewhere, too.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, page](QWidget*, QWidget* now) {
        if (now && page->isAncestorOf(now))
            scroll->ensureWidgetVisible(now);
    });
    return true;
}

} // namespace screenfit
