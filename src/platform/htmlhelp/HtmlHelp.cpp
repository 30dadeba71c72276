/*
 * Gives the HtmlHelpA entry point a Qt implementation. Each call is passed to the current viewer,
 * which by default opens or reuses a HelpWindow per help file, shows inline popups, and hands out
 * integer handles for the windows it presents. A process-wide Table maps those handles to
 * QPointers, so a handle stays valid as a key after its window dies, while windowOf then returns
 * null. setViewer and recordCalls swap the viewer for tests, and closeAll, also hooked to
 * application quit, closes every window entered.
 */
#include "platform/htmlhelp/HtmlHelp.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/htmlhelp/ChmArchive.h"
#include "platform/htmlhelp/HelpWindow.h"

#include <QApplication>
#include <QColor>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QTimer>

namespace htmlhelp {
namespace {

// Handles given out for the viewer's windows, so a caller holding one can ask whether it is
// still a window.
struct Table {
    // The QPointers turn null when their widgets are deleted; entries are removed only by
    // closeAll.
    QMap<qintptr, QPointer<QWidget>> windows;
    // Handles count up from 0x100, so 0 is never handed out and can mean no window.
    qintptr next = 0x100;
    bool quitHooked = false;
};

Table& table() {
    static Table t;
    return t;
}

qintptr enter(QWidget* window) {
    Table& t = table();
    // The quit hook is connected once, and only when an application object exists; without one the
    // check is repeated on each later entry.
    if (!t.quitHooked && QCoreApplication::instance()) {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { closeAll(); });
        t.quitHooked = true;
    }
    const qintptr handle = t.next++;
    t.windows.insert(handle, window);
    return handle;
}

// Linear search by window; a window never entered gives 0.
qintptr handleOf(const QWidget* window) {
    const Table& t = table();
    for (auto it = t.windows.cbegin(); it != t.windows.cend(); ++it)
        if (it.value() == window)
            return it.key();
    return 0;
}

// The file argument: "file", "file>window" or "file::/page".
struct FileArgument {
    QString file;
    QString page;
};

// The "::" part is split off first, and then the last ">" ends the file name:
// "help.chm>main::/x.htm" gives file "help.chm" and page "/x.htm".
FileArgument splitFile(const QString& argument) {
    FileArgument out;
    QString text = argument;
    const qsizetype pagePart = text.indexOf(QLatin1String("::"));
    if (pagePart >= 0) {
        out.page = text.mid(pagePart + 2);
        text.truncate(pagePart);
    }
    const qsizetype window = text.lastIndexOf(QLatin1Char('>'));
    if (window >= 0)
        text.truncate(window);
    out.file = text;
    return out;
}

// One warning per file and request: the help dispatch asks twice in one click.
void warnUnreadable(const QString& file) {
    static QString warned;
    if (warned == file)
        return;
    warned = file;
    // The zero-delay timer clears the remembered file once control returns to the event loop, so a
    // later request for the same file warns again.
    QTimer::singleShot(0, [] { warned.clear(); });
    dialogs::msgBox(QString(UnreadableHead) + file + UnreadableTail, dialogs::Buttons::Ok,
                    dialogs::Icon::Warning, ViewerCaption);
}

HelpWindow* windowFor(const QString& file, qintptr caller) {
    const QString path = QFileInfo(file).absoluteFilePath();
    HelpWindow* window = nullptr;
    // The loop does not stop at a match, so the last window entered for this absolute path is the
    // one reused.
    for (const QPointer<QWidget>& w : table().windows)
        if (auto* hw = qobject_cast<HelpWindow*>(w.data()); hw && hw->file() == path)
            window = hw;
    if (!window) {
        auto* opened = new HelpWindow(path);
        // A file that cannot be opened gets no window or handle, and its warning is shown.
        if (!opened->isValid()) {
            delete opened;
            warnUnreadable(file);
            return nullptr;
        }
        window = opened;
        enter(window);
    }
    // A caller passing its own window keeps the help above it.
    if (QWidget* owner = caller ? QWidget::find(WId(caller)) : nullptr;
        owner && window->parentWidget() != owner->window()) {
        window->setParent(owner->window(), Qt::Window);
    }
    return window;
}

void present(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// A negative value keeps the fallback. Otherwise the lowest byte is red, the next green and the
// next blue: 0x00FF8040 gives red 0x40, green 0x80 and blue 0xFF.
QColor colourOf(qint32 colorref, const QColor& fallback) {
    if (colorref < 0)
        return fallback;
    return QColor(colorref & 0xff, (colorref >> 8) & 0xff, (colorref >> 16) & 0xff);
}

// "face, size, charset, Bold Italic Underline"
QFont popupFontOf(const QString& spec) {
    // Missing parts read as empty and keep the application font's values. The charset part at
    // index 2 is not used, and a size that does not parse, or is not positive, is ignored: "Arial,
    // 10, 0, Bold" gives 10-point bold Arial.
    QFont font = QApplication::font();
    const QStringList parts = spec.split(QLatin1Char(','));
    if (!parts.value(0).trimmed().isEmpty())
        font.setFamily(parts.value(0).trimmed());
    bool ok = false;
    const double size = parts.value(1).trimmed().toDouble(&ok);
    if (ok && size > 0)
        font.setPointSizeF(size);
    const QString style = parts.value(3);
    font.setBold(style.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
    font.setItalic(style.contains(QLatin1String("Italic"), Qt::CaseInsensitive));
    font.setUnderline(style.contains(QLatin1String("Underline"), Qt::CaseInsensitive));
    return font;
}

qintptr showPopup(const Call& call) {
    if (!call.popup)
        return 0;
    const Popup& p = *call.popup;
    QString text = p.pszText;
    // With no text given, the text comes from the page named after "::" in the file argument, read
    // as UTF-8 and searched for the topic with idString. Without both a file and a page there is
    // no popup.
    if (text.isEmpty()) {
        const FileArgument arg = splitFile(call.file);
        if (arg.file.isEmpty() || arg.page.isEmpty())
            return 0;
        const ChmArchive archive(QFileInfo(arg.file).absoluteFilePath());
        if (!archive.isOpen()) {
            warnUnreadable(arg.file);
            return 0;
        }
        const std::optional<QByteArray> bytes = archive.read(arg.page);
        const std::optional<QString> topic =
            bytes ? popupTopic(QString::fromUtf8(*bytes), p.idString) : std::nullopt;
        if (!topic)
            return 0;
        text = *topic;
    }
    // As a Qt::Popup the label closes on a click outside it, and WA_DeleteOnClose then deletes it,
    // which nulls its table entry.
    auto* label = new QLabel(text, nullptr, Qt::Popup | Qt::FramelessWindowHint);
    label->setObjectName(QStringLiteral("HelpPopup"));
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setWordWrap(true);
    label->setMaximumWidth(400);
    const int margin = 6;
    label->setContentsMargins(margin, margin, margin, margin);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette palette = label->palette();
    label->setAutoFillBackground(true);
    palette.setColor(QPalette::Window,
                     colourOf(p.clrBackground, QApplication::palette().color(QPalette::ToolTipBase)));
    palette.setColor(QPalette::WindowText,
                     colourOf(p.clrForeground, QApplication::palette().color(QPalette::ToolTipText)));
    label->setPalette(palette);
    label->setFont(popupFontOf(p.pszFont));
    label->adjustSize();
    label->move(p.pt);
    label->show();
    // The popup gets a handle like a help window, so isWindow reports it until it closes.
    return enter(label);
}

qintptr helpWindowViewer(const Call& call) {
    if (call.command == HH_CLOSE_ALL) {
        closeAll();
        return 0;
    }
    if (call.command == HH_DISPLAY_TEXT_POPUP)
        return showPopup(call);
    const FileArgument arg = splitFile(call.file);
    if (arg.file.isEmpty())
        return 0;
    HelpWindow* window = nullptr;
    switch (call.command) {
    case HH_DISPLAY_TOPIC:
        if (!(window = windowFor(arg.file, call.caller)))
            return 0;
        // Data passed with the call wins over the "::" page of the file argument, and an empty
        // result shows the default topic.
        window->showTopic(call.data.isEmpty() ? arg.page : call.data);
        break;
    case HH_DISPLAY_TOC:
    case HH_DISPLAY_INDEX:
    case HH_DISPLAY_SEARCH:
    case HH_HELP_CONTEXT:
        if (!(window = windowFor(arg.file, call.caller)))
            return 0;
        // Each of these commands shows the default topic when nothing is on screen yet.
        // HH_HELP_CONTEXT always shows it, whatever the context number.
        if (window->currentTopic().isEmpty() || call.command == HH_HELP_CONTEXT)
            window->showDefaultTopic(); // the file has no map of context numbers
        if (call.command == HH_DISPLAY_TOC)
            window->showContents();
        else if (call.command == HH_DISPLAY_INDEX)
            window->showIndex();
        else if (call.command == HH_DISPLAY_SEARCH)
            window->showSearch(call.query && call.query->fExecute ? call.query->pszSearchQuery : QString());
        break;
    case HH_KEYWORD_LOOKUP:
    case HH_ALINK_LOOKUP: {
        if (!(window = windowFor(arg.file, call.caller)))
            return 0;
        const AkLink link = call.link.value_or(AkLink{});
        // Our help files name no ALinks, so an ALink look-up always goes to what follows a miss.
        const bool found = call.command == HH_KEYWORD_LOOKUP && window->showKeyword(link.pszKeywords);
        if (!found) {
            if (!link.pszUrl.isEmpty())
                window->showTopic(link.pszUrl);
            else if (window->currentTopic().isEmpty())
                window->showDefaultTopic();
            if (link.fIndexOnFail)
                window->showIndex();
        }
        present(window);
        // The message box is shown only after the window is presented, and only for a miss with no
        // fallback URL and a message text set.
        if (!found && link.pszUrl.isEmpty() && !link.pszMsgText.isEmpty())
            dialogs::msgBox(link.pszMsgText, dialogs::Buttons::Ok, dialogs::Icon::Information,
                            link.pszMsgTitle.isEmpty() ? QString(ViewerCaption) : link.pszMsgTitle);
        return handleOf(window);
    }
    default:
        return 0;
    }
    present(window);
    return handleOf(window);
}

Viewer& viewer() {
    // Starts as the built-in window viewer until setViewer replaces it.
    static Viewer v = helpWindowViewer;
    return v;
}

QList<Call>& calls() {
    static QList<Call> list;
    return list;
}

} // namespace

qintptr HtmlHelpA(const Call& call) {
    return viewer()(call);
}

qintptr HtmlHelpA(qintptr caller, const QString& file, int command, const QString& data) {
    Call call;
    call.caller = caller;
    call.file = file;
    call.command = command;
    call.data = data;
    return HtmlHelpA(call);
}

void setViewer(Viewer v) {
    // An empty viewer restores the built-in one, so setViewer({}) undoes recordCalls.
    viewer() = v ? std::move(v) : Viewer(helpWindowViewer);
}

void recordCalls() {
    // Every call is stored and answered with 0, so no window opens and isWindow is false for the
    // result.
    setViewer([](const Call& call) {
        calls().append(call);
        return qintptr(0);
    });
}

const QList<Call>& recordedCalls() {
    return calls();
}

void clearRecordedCalls() {
    calls().clear();
}

QWidget* windowOf(qintptr handle) {
    // An unknown handle gives a default QPointer and so null, just as a handle whose window was
    // deleted does.
    return table().windows.value(handle).data();
}

bool isWindow(qintptr handle) {
    return handle != 0 && windowOf(handle) != nullptr;
}

void closeAll() {
    Table& t = table();
    // The table is copied and emptied before anything closes, so code run while the windows close
    // finds no handles and enters any new ones into a fresh table.
    const auto windows = t.windows;
    t.windows.clear();
    for (const QPointer<QWidget>& w : windows)
        if (w)
            w->close(); // each deletes itself on closing
}

// Finds the block that follows a ".topic" line whose rest, trimmed, equals the decimal id, and
// ends it at the next ".topic" line. With ".topic 12", "Hello", ".topic 13" and id 12 the result
// is "Hello". Trailing carriage returns are dropped from each line, and a missing id gives
// nothing.
std::optional<QString> popupTopic(const QString& fileText, quint32 id) {
    const QString wanted = QString::number(id);
    QStringList lines = fileText.split(QLatin1Char('\n'));
    std::optional<QStringList> body;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.startsWith(QLatin1String(".topic"), Qt::CaseInsensitive)) {
            if (body)
                break;
            if (line.mid(6).trimmed() == wanted)
                body = QStringList();
            continue;
        }
        if (body)
            body->append(line);
    }
    if (!body)
        return std::nullopt;
    return body->join(QLatin1Char('\n')).trimmed();
}

} // namespace htmlhelp
