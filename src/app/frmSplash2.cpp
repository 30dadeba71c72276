#include "app/frmSplash2.h"

#include "app/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/system/Folders.h"
#include "platform/widgets/Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

// The splash picture beside the program; when none is there, a plain one drawn here.
QPixmap splashPicture(const QSize& size) {
    QPixmap picture(sysfolders::programFile(QStringLiteral("hxsplash.hxi")));
    if (!picture.isNull())
        return picture;
    picture = QPixmap(size);
    picture.fill(QColor(0, 51, 102));
    QPainter p(&picture);
    const QRect area(QPoint(0, 0), size);
    p.setPen(Qt::white);
    QFont title;
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    // The title is centred in the top three quarters; the smaller text is centred in the area
    // starting a third of the way down.
    p.drawText(area.adjusted(0, 0, 0, -size.height() / 4), Qt::AlignCenter, QStringLiteral("Heatsmith"));
    QFont small;
    small.setPointSize(10);
    p.setFont(small);
    p.drawText(area.adjusted(0, size.height() / 3, 0, 0), Qt::AlignCenter,
               QStringLiteral("Flyball tournament host program\nLoading..."));
    return picture;
}

} // namespace

frmSplash2::frmSplash2()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Image1(new QLabel(this)) {
    setObjectName(QStringLiteral("frmSplash2"));
    // With delete-on-close off, close() only hides the window, and the object stays alive for
    // start-up's unload to delete.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(twips::toPixels(6750), twips::toPixels(3600));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    setCursor(Qt::WaitCursor);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(splashPicture(size()));
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash2::Timer1_Timer);
    // The count starts at zero before the timer runs, so the first timeout is tick 1.
    Form_Load();
    Timer1.start();
    // Installed on the application, the filter sees show and hide events for every widget, not
    // only its own children.
    qApp->installEventFilter(this);
}

bool frmSplash2::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() && watched != this) {
        auto* window = static_cast<QWidget*>(watched);
        const bool listed = boxes_.contains(window);
        // Only modal top-level windows not yet listed are tracked, so a repeated Show event never
        // lists the same box twice.
        if (type == QEvent::Show && !listed && window->isWindow() && window->isModal()) {
            boxes_.append(window);
            if (isVisible()) {
                standingAside_ = true;
                hide();
            }
        } else if (type == QEvent::Hide && listed) {
            boxes_.removeAll(window);
            // The QPointer entries of windows already destroyed have turned null; this clears them
            // so they cannot keep the list from emptying.
            boxes_.removeAll(nullptr);
            // Back until the timer closes it, unless start-up is ending.
            if (boxes_.isEmpty() && std::exchange(standingAside_, false) && Timer1.isActive() &&
                mdlProgCode::StartupFailed == 0)
                show();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmSplash2::Form_Load() {
    TickCount = 0;
}

void frmSplash2::Timer1_Timer() {
    ++TickCount;
    if (TickCount == 2 && mdlProgCode::StartupFailed == 0) {
        // A box opened by start-up runs the event loop, so ticks can arrive before the main window
        // exists.
        mdimain* main = mdimain::instance();
        if (!main) {
            // Start-up is still running (a box of its own runs the event loop): count again
            // from here, so the splash never closes on a program without a window.
            TickCount = 1;
            return;
        }
        main->showMaximized();
    }
    // With ">=" the splash also closes on the third tick after a failed start-up, even though the
    // main window was never shown.
    if (TickCount >= 3) {
        Timer1.stop();
        qApp->removeEventFilter(this);
        close();
    }
}
