/*
 * A frameless, always-on-top splash window draws a picture or a plain title, then ticks every half
 * second: on the second tick it maximizes the main window unless start-up failed, and on the third
 * it stops its timer and closes itself. Closing hides it without deleting it, since
 * delete-on-close is off.
 */
#include "core/frmSplash2.h"

#include "core/mdimain.h"
#include "core/mdlProgCode.h"
#include "platform/system/Folders.h"
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

frmSplash2::frmSplash2() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash2"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(twips::toPixels(6750), twips::toPixels(3600));
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    setCursor(Qt::WaitCursor);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer1.setInterval(500);
    connect(&Timer1, &QTimer::timeout, this, &frmSplash2::Timer1_Timer);
    // The tick count is reset before the timer starts, so the first timeout counts as tick one.
    Form_Load();
    Timer1.start();
}

void frmSplash2::Form_Load() { TickCount = 0; }

void frmSplash2::Timer1_Timer() {
    // At 500 ms per tick, tick 2 comes about one second after start and tick 3 half a second
    // later.
    ++TickCount;
    if (TickCount == 2 && mdlProgCode::StartupFailed == 0) {
        if (mdimain* main = mdimain::instance())
            main->showMaximized();
    }
    if (TickCount >= 3) {
        Timer1.stop();
        close();
    }
}

void frmSplash2::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPixmap picture(sysfolders::programFile(QStringLiteral("hxsplash.hxi")));
    // A missing or unreadable picture file gives a null pixmap, which falls through to the drawn
    // title.
    if (!picture.isNull()) {
        p.drawPixmap(rect(), picture);
        return;
    }
    // No picture shipped beside the program: draw a plain one.
    p.fillRect(rect(), QColor(0, 51, 102));
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    p.drawText(rect().adjusted(0, 0, 0, -height() / 4), Qt::AlignCenter, QStringLiteral("Heatsmith"));
    QFont small = font();
    small.setPointSize(10);
    p.setFont(small);
    p.drawText(rect().adjusted(0, height() / 3, 0, 0), Qt::AlignCenter,
               QStringLiteral("Flyball tournament host program\nLoading..."));
}
