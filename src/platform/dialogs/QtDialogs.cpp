#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

namespace dialogs {
namespace {

QWidget* parentWindow() {
    return QApplication::activeWindow();
}

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(Buttons buttons) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case Buttons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case Buttons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

Answer fromQt(int button) {
    switch (button) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Retry:
        return Answer::Retry;
    case QMessageBox::Abort:
        return Answer::Abort;
    case QMessageBox::Ignore:
        return Answer::Ignore;
    default:
        return Answer::Ok;
    }
}

QString startPath(const FileRequest& r) {
    if (r.fileName.isEmpty())
        return r.initialDir;
    if (QFileInfo(r.fileName).isAbsolute() || r.initialDir.isEmpty())
        return r.fileName;
    return QDir(r.initialDir).filePath(r.fileName);
}

QString selectedFilter(const FileRequest& r) {
    const QStringList filters = toQtFilter(r.filter).split(QStringLiteral(";;"));
    const int i = r.filterIndex - 1;
    return i >= 0 && i < filters.size() ? filters[i] : QString();
}

// The room a message box on a screen of that size gives its text, so that the box, with its
// buttons and its details opened, stays on the screen.
QSize messageTextRoom(const QSize& screen, const QFont& font) {
    const int line = QFontMetrics(font).lineSpacing();
    // The box wraps its text no narrower than half the screen (at most 500 pixels) less its icon;
    // beside the text come the title bar, the margins, the buttons and, opened, the details box.
    return {std::max(std::min(screen.width() / 2, 500) - 5 * line, 10 * line),
            std::max(screen.height() - 24 * line, 3 * line)};
}

// text when it fits room (wrapped to its width); else its longest beginning that does, ended at a
// line or a word, and a last line saying there is more.
QString textThatFits(const QString& text, const QFont& font, const QSize& room) {
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc.setDefaultTextOption(wrap);
    doc.setTextWidth(room.width());
    const auto fits = [&](const QString& t) {
        doc.setPlainText(t);
        return doc.size().height() <= room.height();
    };
    // More characters than the room holds at two pixels each never fit: a huge text is not laid
    // out whole.
    const QFontMetrics metrics(font);
    const qsizetype most =
        qsizetype(room.height() / std::max(1, metrics.lineSpacing()) + 1) * (room.width() / 2 + 1);
    if (text.size() <= most && fits(text))
        return text;
    const QString more = QStringLiteral("\n\u2026");
    // The longest beginning that fits with the mark of more after it...
    qsizetype low = 0, high = std::min(text.size(), most);
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(text.left(mid) + more))
            low = mid;
        else
            high = mid - 1;
    }
    // ...ended at a line's end, else between words, where there is one.
    QString head = text.left(low);
    const qsizetype lineEnd = head.lastIndexOf(u'\n');
    const qsizetype wordEnd = head.lastIndexOf(u' ');
    if (lineEnd > 0)
        head.truncate(lineEnd);
    else if (wordEnd > 0)
        head.truncate(wordEnd);
    return head.trimmed() + more;
}

// Moves a box that grows downwards (its details opened) back up inside the screen's free area:
// the box does not move by itself, and its buttons would go under the screen's edge.
class StaysOnScreen : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Resize && box && box->isVisible() && box->screen()) {
            const QRect free = box->screen()->availableGeometry();
            const int below = box->frameGeometry().bottom() - free.bottom();
            if (below > 0)
                box->move(box->x(), std::max(free.top(), box->y() - below));
        }
        return false;
    }
};

// A question without Cancel has no answer for Escape: Qt would take No (or Abort) for it, so a
// host backing out with Escape would be answered as though they had chosen. Such a box stays open
// on Escape and on its close button until one of its buttons is pressed.
bool backsOut(Buttons buttons) {
    return buttons != Buttons::YesNo && buttons != Buttons::AbortRetryIgnore;
}

class StaysOpenOnEscape : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return true;
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return false;
    }
};

} // namespace

Answer QtDialogs::message(const QString& text, Buttons buttons, Icon icon, const QString& caption) {
    QWidget* parent = parentWindow();
    QMessageBox box(toQt(icon), caption, text, toQt(buttons), parent);
    // A box grows with its text and would push its buttons off the screen: it shows what fits,
    // and the whole text under Show Details, where it scrolls.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QFont font = label ? label->font() : box.font();
        const QSize room = messageTextRoom(screen->availableGeometry().size(), font);
        const QString shown = textThatFits(text, font, room);
        if (shown != text) {
            box.setText(shown);
            box.setDetailedText(text);
        }
    }
    StaysOnScreen staysOnScreen;
    box.installEventFilter(&staysOnScreen);
    StaysOpenOnEscape staysOpen;
    if (!backsOut(buttons))
        box.installEventFilter(&staysOpen);
    return fromQt(box.exec());
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r) {
    QString filter = selectedFilter(r);
    const QString path =
        QFileDialog::getOpenFileName(parentWindow(), r.title, startPath(r), toQtFilter(r.filter), &filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    QString filter = selectedFilter(r);
    const QString path =
        QFileDialog::getSaveFileName(parentWindow(), r.title, startPath(r), toQtFilter(r.filter), &filter);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& startDir) {
    const QString path = QFileDialog::getExistingDirectory(parentWindow(), title, startDir);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial) {
    const QColor c = QColorDialog::getColor(initial, parentWindow());
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<QString> QtDialogs::inputText(const QString& prompt, const QString& title,
                                            const QString& initial) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

bool QtDialogs::print(QPrinter& printer) {
    QPrintDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::exec(QDialog& dialog) {
    return dialog.exec();
}

} // namespace dialogs
