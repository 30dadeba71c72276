/*
 * Shows a frameless, fixed-size About dialog centred on the primary screen. It holds a picture
 * file from the program folder or, when that cannot be loaded, the caption as centred text. The
 * dialog filters its label's events itself: a left-button release on the picture runs
 * Image1_Click, which rejects the dialog and so closes it as a cancel.
 */
#include "app/frmAbout.h"

#include "core/CoreMessages.h"
#include "platform/system/Folders.h"
#include "platform/widgets/Twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), Image1(new QLabel(this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QString::fromLatin1(msg::Caption));
    setFixedSize(twips::toPixels(6750), twips::toPixels(3600));
    // Centred only when a primary screen exists; otherwise the dialog keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setAccessibleName(QString::fromLatin1(msg::Caption));
    const QPixmap picture(sysfolders::programFile(QStringLiteral("hxabout.hxi")));
    if (!picture.isNull()) {
        Image1->setPixmap(picture);
        Image1->setScaledContents(true);
    } else {
        Image1->setText(QString::fromLatin1(msg::Caption));
        Image1->setAlignment(Qt::AlignCenter);
    }
    // QLabel has no click signal, so the dialog watches the label's mouse events itself.
    Image1->installEventFilter(this);
}

void frmAbout::Image1_Click() {
    reject();
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1 && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Image1_Click();
        // Returning true consumes the release, so the label never sees it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
