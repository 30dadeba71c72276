#include "platform/dialogs/QtDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <QTreeView>
#include <QWindow>
#include <memory>
#include <optional>
#include <utility>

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

// Qt's own file dialog lists the files in columns that cut a long name in the middle, so a book
// could not be told from its kept copy ("... - Enhanced.xlsx" beside "... - Enhanced (replaced
// ...).xlsx"). It lists them in a detail view instead, whose name column is as wide as the
// longest name listed; the dialog widens for the columns as far as its screen allows. The
// platform's own dialog, when there is one, shows names whole by itself and is left alone.
class ShowsWholeNames : public QObject {
public:
    explicit ShowsWholeNames(QFileDialog& dialog) : dialog_(dialog) {
        dialog.setViewMode(QFileDialog::Detail);
        view_ = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!view_ || !view_->model())
            return;
        QAbstractItemModel* model = view_->model();
        // The folder is read in the background and listed bit by bit: fitted once it settles.
        const auto later = [this] { fitLater(); };
        connect(model, &QAbstractItemModel::rowsInserted, this, later);
        connect(model, &QAbstractItemModel::layoutChanged, this, later);
        connect(model, &QAbstractItemModel::modelReset, this, later);
        if (auto* files = qobject_cast<QFileSystemModel*>(model))
            connect(files, &QFileSystemModel::directoryLoaded, this, later);
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Sized once the window system shows it: a top-level resized before that can be placed
        // at the screen's corner, half off it, by a window manager.
        if (event->type() == QEvent::Show && watched == &dialog_) {
            if (QWindow* window = dialog_.windowHandle(); window && !watchesWindow_) {
                window->installEventFilter(this);
                watchesWindow_ = true;
            }
            fitLater();
        } else if (event->type() == QEvent::Expose) {
            fitLater();
        }
        return false;
    }

private:
    void fitLater() {
        if (std::exchange(fitPending_, true))
            return;
        QMetaObject::invokeMethod(this, &ShowsWholeNames::fit, Qt::QueuedConnection);
    }

    void fit() {
        fitPending_ = false;
        const QWindow* window = dialog_.windowHandle();
        if (!dialog_.isVisible() || !view_->isVisible() || !window || !window->isExposed())
            return;
        QHeaderView* header = view_->header();
        view_->resizeColumnToContents(0);
        const int missing = header->length() - view_->viewport()->width();
        const QScreen* screen = dialog_.screen();
        if (missing <= 0 || !screen)
            return;
        const QRect free = screen->availableGeometry();
        const int frame = dialog_.frameGeometry().width() - dialog_.width();
        const int width = std::min(dialog_.width() + missing, free.width() - frame);
        if (width <= dialog_.width())
            return;
        dialog_.resize(width, dialog_.height());
        // Widened to the right: moved left as far as it now sticks out, and no further. Only
        // sideways, and only then: a dialog the window manager has not placed yet is placed by
        // it, and a position set before its frame is known would pin it half off the screen.
        const QRect outer = dialog_.frameGeometry();
        const int back = std::min(outer.right() - free.right(), outer.left() - free.left());
        if (back > 0)
            dialog_.move(dialog_.pos() - QPoint(back, 0));
    }

    QFileDialog& dialog_;
    QTreeView* view_ = nullptr;
    bool fitPending_ = false;
    bool watchesWindow_ = false;
};

// An Alt key down as a dialog closes (held from the Alt+X that opened it, or pressed during it)
// belongs to the chord that ends with the dialog: its release, and a press of it again before the
// release, are not Alt tapped alone. Qt's menu bar would take them for the host asking for the
// menus and take the keyboard away from the control the dialog gave it back to; the host, who
// pressed no Alt on its own, is left on a menu bar showing nothing. A desktop that keeps Alt+Escape
// for itself makes a host holding Alt lift it for the Escape and press it again, which the program
// may see only once the dialog has gone. So the program does not see the Alt key until it is
// released, or until another key or a mouse button is pressed, which begins something new. An Alt
// released in the dialog ended its chord there: the next Alt tapped alone is the host's, for the
// menus.
class AltChordEnds : public QObject {
public:
    static void start() {
        static QPointer<AltChordEnds> running;
        if (running)
            return;
        running = new AltChordEnds;
        qApp->installEventFilter(running);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Alt) {
                if (event->type() == QEvent::KeyRelease)
                    end();
                return true;
            }
            // The release of the key that closed the dialog begins nothing.
            if (event->type() != QEvent::KeyRelease)
                end();
            return false;
        case QEvent::MouseButtonPress:
            end();
            return false;
        default:
            return false;
        }
    }

private:
    void end() {
        qApp->removeEventFilter(this);
        deleteLater();
    }
};

// The control that had the keyboard in a window before its menu bar took it. Qt's menu bar takes
// the focus when Alt is tapped alone or a menu is opened by its letter, and gives it back when it
// is done; a dialog that opens meanwhile (an Alt+X whose Alt came again at once) finds the menu bar
// focused. Noted on the menu bar as it takes the focus, for every window, from the program's start.
class FocusBeforeMenuBar : public QObject {
public:
    static void follow() {
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!app)
            return;
        QObject::connect(app, &QApplication::focusChanged, app, [](QWidget* old, QWidget* now) {
            auto* bar = qobject_cast<QMenuBar*>(now);
            if (!bar || !old || qobject_cast<QMenuBar*>(old) || old->window() != bar->window())
                return;
            FocusBeforeMenuBar* note = noteOn(bar);
            if (!note)
                note = new FocusBeforeMenuBar(bar);
            note->control_ = old;
        });
    }

    // The control to give the keyboard back to for the one focused: that control, or for a menu bar
    // the control it took the focus from; nothing when it took it from none.
    static QWidget* controlFor(QWidget* focused) {
        auto* bar = qobject_cast<QMenuBar*>(focused);
        if (!bar)
            return focused;
        const FocusBeforeMenuBar* note = noteOn(bar);
        QWidget* control = note ? note->control_.data() : nullptr;
        return control && control->window() == bar->window() ? control : nullptr;
    }

private:
    explicit FocusBeforeMenuBar(QMenuBar* bar) : QObject(bar) { setObjectName(QString::fromLatin1(Name)); }
    static FocusBeforeMenuBar* noteOn(const QMenuBar* bar) {
        return dynamic_cast<FocusBeforeMenuBar*>(
            bar->findChild<QObject*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly));
    }

    static constexpr const char* Name = "hsFocusBeforeMenuBar";
    QPointer<QWidget> control_;
};

// The window a dialog was opened from gets the keyboard back when the dialog is done: the window
// made active and the control that had the focus (the Browse button, say) given it again, here,
// by the program, however the keys that opened and closed the dialog were released. Left to the
// window manager and to Qt, the focus can be lost for good: a file dialog accepted with Enter
// while its name-completion list is open hides before that list closes, and an activation of the
// window that arrives in between (the manager's, handled at once when anything runs the event loop
// there, as an accessibility client's questions do) is dropped by Qt while a pop-up is open. The
// window then has no focused control, takes no key, and Tab wanders into other windows. A menu bar
// is never that control: the keyboard goes back to the control the menu bar took it from, or, when
// it took it from none, stays with the window itself. Declared before the dialog, so that it acts
// once the dialog and its pop-ups are gone.
class FocusComesBack {
public:
    FocusComesBack()
        : window_(QApplication::activeWindow()),
          control_(FocusBeforeMenuBar::controlFor(QApplication::focusWidget())) {}
    ~FocusComesBack() {
        if (altDown())
            AltChordEnds::start();
        if (!window_ || !window_->isVisible())
            return;
        window_->activateWindow();
        // Qt's own idea of the active window at once, not when the window system answers: what
        // runs next (a box about the file chosen, the next key) finds the window as it was.
        QApplication::setActiveWindow(window_);
        if (control_ && control_->window() == window_ && control_->isVisible() && control_->isEnabled())
            control_->setFocus(Qt::ActiveWindowFocusReason);
        else if (QWidget* focused = window_->focusWidget(); qobject_cast<QMenuBar*>(focused))
            focused->clearFocus();
    }
    FocusComesBack(const FocusComesBack&) = delete;
    FocusComesBack& operator=(const FocusComesBack&) = delete;

private:
    // Alt is down as the dialog closes: as the keys handled so far leave it, or at the keyboard
    // itself, where a press of it again may wait to be handled until after the dialog.
    static bool altDown() {
        return QGuiApplication::keyboardModifiers().testFlag(Qt::AltModifier) ||
               QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> control_;
};

// From the program's start, so that a menu bar that takes the focus before the first dialog is
// followed too.
void followMenuBars() {
    FocusBeforeMenuBar::follow();
}
Q_COREAPP_STARTUP_FUNCTION(followMenuBars)

// The name in a save dialog is the host's, as offered or typed, whatever file type is chosen. Qt's
// dialog puts the extension of the type chosen in place of the name's own, so "results.zip"
// offered under "All Files (*.*)" would be saved as "results.*", and a backup offered as "book.v2"
// under "*.hxb" as "book.hxb". The name is taken as it stands just before each choice of a type
// (the list dropped down, or the type changed by a key or the wheel) and put back once Qt has
// handled the choice.
class KeepsTheName : public QObject {
public:
    explicit KeepsTheName(QFileDialog& dialog)
        : name_(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))),
          types_(dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        if (!name_ || !types_)
            return;
        connect(types_, &QComboBox::currentIndexChanged, this, [this] { kept_ = name_->text(); });
        if (QWidget* list = types_->view() ? types_->view()->window() : nullptr;
            list && list != types_->window())
            list->installEventFilter(this);
        // Connected after Qt's own handling of the choice, so it runs after it.
        connect(types_, &QComboBox::activated, this, [this] {
            if (kept_ && name_->text() != *kept_)
                name_->setText(*kept_);
            kept_.reset();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            kept_ = name_->text();
        return false;
    }

private:
    QPointer<QLineEdit> name_;
    QPointer<QComboBox> types_;
    std::optional<QString> kept_;
};

// The file dialog of a request. A save whose file type has an extension adds it to the name typed
// before it accepts the name, so that its question about replacing a file is asked of the file
// that will be written: "exist" typed beside "exist.xlsx" is asked about "exist.xlsx". Qt's own
// default suffix would not do: it is added only to a name without any dot, so "x." and "book.v2"
// would be written as they stand. The platform's own dialog is not used for such a save, as it
// answers the name as typed.
class FileDialog : public QFileDialog {
public:
    FileDialog(const FileRequest& r, QFileDialog::AcceptMode mode)
        : QFileDialog(parentWindow(), r.title, startPath(r), toQtFilter(r.filter)),
          extension_(mode == QFileDialog::AcceptSave ? r.extension : QString()) {
        if (!extension_.isEmpty())
            setOption(QFileDialog::DontUseNativeDialog);
        // The type is chosen before the dialog becomes a save, which would put the type's extension
        // in the name offered.
        if (const QString filter = selectedFilter(r); !filter.isEmpty())
            selectNameFilter(filter);
        setAcceptMode(mode);
        setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (mode == QFileDialog::AcceptSave)
            keepsTheName_ = std::make_unique<KeepsTheName>(*this);
    }

    void accept() override {
        auto* nameBox = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        const QString typed = selectedFiles().value(0);
        // A folder typed is opened, and ".." goes up, as Qt does it.
        if (!extension_.isEmpty() && nameBox && !typed.isEmpty() && !QFileInfo(typed).isDir()) {
            const QString text = nameBox->text();
            const QString final = withExtension(text, extension_);
            if (final != text)
                nameBox->setText(final);
        }
        // Qt's accept asks before it answers a file that exists, now of the final name.
        QFileDialog::accept();
    }

private:
    QString extension_;
    std::unique_ptr<KeepsTheName> keepsTheName_;
};

std::optional<QString> fileDialog(const FileRequest& r, QFileDialog::AcceptMode mode) {
    const FocusComesBack focusBack;
    FileDialog dialog(r, mode);
    ShowsWholeNames wholeNames(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

} // namespace

Answer QtDialogs::message(const QString& text, Buttons buttons, Icon icon, const QString& caption) {
    const FocusComesBack focusBack;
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
    return fileDialog(r, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    return fileDialog(r, QFileDialog::AcceptSave);
}

std::optional<QString> QtDialogs::chooseFolder(const QString& title, const QString& startDir) {
    const FocusComesBack focusBack;
    const QString path = QFileDialog::getExistingDirectory(parentWindow(), title, startDir);
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<QColor> QtDialogs::chooseColor(const QColor& initial) {
    const FocusComesBack focusBack;
    const QColor c = QColorDialog::getColor(initial, parentWindow());
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

std::optional<QString> QtDialogs::inputText(const QString& prompt, const QString& title,
                                            const QString& initial) {
    const FocusComesBack focusBack;
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWindow(), title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

bool QtDialogs::print(QPrinter& printer) {
    const FocusComesBack focusBack;
    QPrintDialog dialog(&printer, parentWindow());
    return dialog.exec() == QDialog::Accepted;
}

int QtDialogs::exec(QDialog& dialog) {
    const FocusComesBack focusBack;
    return dialog.exec();
}

} // namespace dialogs
