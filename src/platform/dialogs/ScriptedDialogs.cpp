/*
 * Stands in for the real dialogs with answers queued ahead of time, so code that opens dialogs can
 * run with nobody at the screen. Each answer method appends one item to a queue. Each dialog
 * records what it showed, takes the front item when it is of the kind that dialog expects, and
 * otherwise notes an unexpected dialog and answers as though backed out. File dialogs replay typed
 * names as the real dialog would, opening typed folders and asking before replacing a file, so one
 * dialog can take several queued items.
 */
#include "platform/dialogs/ScriptedDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace dialogs {
namespace {

// How a dialog is named in the faults noted for it, built from the kind and the text recorded for
// it.
QString describe(const Shown& s) {
    switch (s.kind) {
    case Shown::Kind::Message:
        return QStringLiteral("message box \"%1\" (caption \"%2\")").arg(s.text, s.caption);
    case Shown::Kind::OpenFile:
        return QStringLiteral("open dialog \"%1\"").arg(s.text);
    case Shown::Kind::SaveFile:
        return QStringLiteral("save dialog \"%1\"").arg(s.text);
    case Shown::Kind::Folder:
        return QStringLiteral("folder dialog \"%1\"").arg(s.text);
    case Shown::Kind::Color:
        return QStringLiteral("colour dialog");
    case Shown::Kind::Print:
        return QStringLiteral("print dialog");
    case Shown::Kind::Dialog:
        return QStringLiteral("dialog %1").arg(s.text);
    case Shown::Kind::Input:
        return QStringLiteral("input box \"%1\" (caption \"%2\")").arg(s.text, s.caption);
    }
    return {};
}

// Where a name typed or offered in a file dialog lies.
QString pathOf(const QString& name, const QString& folder) {
    // A relative name is joined to the folder; an absolute one, or any name when no folder is
    // known, stands as it is: "a.xlsx" with "/d" gives "/d/a.xlsx".
    return QFileInfo(name).isRelative() && !folder.isEmpty() ? QDir(folder).filePath(name) : name;
}

} // namespace

ScriptedDialogs::ScriptedDialogs() {
    install(this);
}

ScriptedDialogs::~ScriptedDialogs() {
    // It uninstalls itself only while it is still the one installed, so a scripted set made later
    // and still alive keeps its place.
    if (&current() == this)
        install(nullptr);
}

ScriptedDialogs& ScriptedDialogs::answer(Answer a) {
    queue_ << Item(a);
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerFile(std::optional<QString> path) {
    queue_ << Item(FileAnswer{std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerTyped(const QString& name) {
    queue_ << Item(TypedAnswer{name, false, {}});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerOffered(const QString& folder) {
    queue_ << Item(TypedAnswer{{}, true, folder});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerFolder(std::optional<QString> path) {
    queue_ << Item(FolderAnswer{std::move(path)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerColor(std::optional<QColor> color) {
    queue_ << Item(std::move(color));
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerInput(std::optional<QString> text) {
    queue_ << Item(InputAnswer{std::move(text)});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerPrint(bool accept, const QString& pdfPath) {
    queue_ << Item(PrintAnswer{accept, pdfPath});
    return *this;
}
ScriptedDialogs& ScriptedDialogs::answerDialog(std::function<void(QDialog&)> script) {
    queue_ << Item(Script(std::move(script)));
    return *this;
}

// The texts of the message boxes shown, in order, including the replace questions asked by save
// dialogs.
QStringList ScriptedDialogs::messages() const {
    QStringList out;
    for (const Shown& s : shown_)
        if (s.kind == Shown::Kind::Message)
            out << s.text;
    return out;
}

void ScriptedDialogs::clear() {
    queue_.clear();
    shown_.clear();
    unexpected_.clear();
}

// Every dialog is recorded, answered or not. A front item of another kind stays queued, so the
// next dialog of that kind takes it.
template <typename T> bool ScriptedDialogs::take(const Shown& shown, T& out) {
    shown_ << shown;
    if (!queue_.isEmpty() && std::holds_alternative<T>(queue_.front())) {
        out = std::get<T>(queue_.takeFirst());
        return true;
    }
    unexpected_ << QStringLiteral("unexpected %1").arg(describe(shown));
    return false;
}

Answer ScriptedDialogs::message(const QString& text, Buttons buttons, Icon icon, const QString& caption) {
    Shown s;
    s.kind = Shown::Kind::Message;
    s.text = text;
    s.caption = caption;
    s.icon = icon;
    s.buttons = buttons;
    Answer a = Answer::Ok;
    if (take(s, a))
        return a;
    // Unanswered, the box is backed out of: Ok for a lone Ok, No for Yes/No, and Cancel for any
    // other set.
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

std::optional<QString> ScriptedDialogs::fileAnswer(const Shown& shown, bool save) {
    const FileRequest& r = shown.request;
    // The folder the dialog shows: a folder typed is opened, as the real dialog does, and a name
    // typed next lies there.
    QString shownFolder = r.initialDir;
    // stillOpen is false only on the first pass. A later pass means the dialog is still up after
    // an earlier answer, so a missing answer is reported as left open rather than unexpected.
    for (bool stillOpen = false;; stillOpen = true) {
        if (!queue_.isEmpty() && std::holds_alternative<FileAnswer>(queue_.front())) {
            const std::optional<QString> path = std::get<FileAnswer>(queue_.takeFirst()).path;
            // A file answered outright skips the folder and replace steps. A save still gets the
            // request's extension, and a cancel passes through as nullopt.
            if (!path || !save)
                return path;
            return withExtension(*path, r.extension);
        }
        if (queue_.isEmpty() || !std::holds_alternative<TypedAnswer>(queue_.front())) {
            const QString fault =
                stillOpen ? QStringLiteral("%1 left open (after No to its question, or in a folder typed)")
                          : QStringLiteral("unexpected %1");
            unexpected_ << fault.arg(describe(shown));
            return std::nullopt;
        }
        const TypedAnswer a = std::get<TypedAnswer>(queue_.takeFirst());
        // An offered name may bring its own folder; otherwise names lie in the folder shown, which
        // changes as folders are typed. Starting in "/d", typing "sub" (a folder) and then "x"
        // gives "/d/sub/x" before the extension.
        const QString folder = a.offered && !a.folder.isEmpty() ? a.folder : shownFolder;
        const QString typed = pathOf(a.offered ? r.fileName : a.name, folder);
        if (QFileInfo(typed).isDir()) {
            shownFolder = typed;
            continue;
        }
        if (!save)
            return typed;
        const QString path = withExtension(typed, r.extension);
        // A name that is a folder once the extension is added is opened too.
        if (QFileInfo(path).isDir()) {
            shownFolder = path;
            continue;
        }
        // An existing file is asked about through message, which takes its own queued answer; No
        // keeps the dialog open for the next queued name.
        if (!QFileInfo::exists(path) ||
            message(replaceQuestion(path), Buttons::YesNo, Icon::Warning, saveDialogTitle(r)) == Answer::Yes)
            return path;
    }
}

std::optional<QString> ScriptedDialogs::openFile(const FileRequest& request) {
    Shown s;
    s.kind = Shown::Kind::OpenFile;
    s.text = request.title;
    s.request = request;
    // Recorded here because fileAnswer does not record the dialog itself; any replace question it
    // asks is recorded after this entry.
    shown_ << s;
    return fileAnswer(s, false);
}

std::optional<QString> ScriptedDialogs::saveFile(const FileRequest& request) {
    Shown s;
    s.kind = Shown::Kind::SaveFile;
    s.text = request.title;
    s.request = request;
    shown_ << s;
    return fileAnswer(s, true);
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& title, const QString& startDir) {
    Shown s;
    s.kind = Shown::Kind::Folder;
    s.text = title;
    s.request.initialDir = startDir;
    FolderAnswer a;
    return take(s, a) ? a.path : std::nullopt;
}

std::optional<QColor> ScriptedDialogs::chooseColor(const QColor& initial) {
    Shown s;
    s.kind = Shown::Kind::Color;
    s.text = initial.name();
    // A queued colour may itself be empty, which answers as a cancel.
    std::optional<QColor> a;
    return take(s, a) ? a : std::nullopt;
}

std::optional<QString> ScriptedDialogs::inputText(const QString& prompt, const QString& title,
                                                  const QString& initial) {
    Shown s;
    s.kind = Shown::Kind::Input;
    s.text = prompt;
    s.caption = title;
    s.request.fileName = initial;
    InputAnswer a;
    return take(s, a) ? a.text : std::nullopt;
}

bool ScriptedDialogs::print(QPrinter& printer) {
    Shown s;
    s.kind = Shown::Kind::Print;
    PrintAnswer a{false, {}};
    if (!take(s, a) || !a.accept)
        return false;
    // An empty PDF path leaves the printer's output as it was set, and printing is still accepted.
    if (!a.pdf.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(a.pdf);
    }
    return true;
}

int ScriptedDialogs::exec(QDialog& dialog) {
    Shown s;
    s.kind = Shown::Kind::Dialog;
    s.text = dialog.objectName();
    Script script;
    // Set to Rejected first, so a missing answer, an empty script, or a script that never accepts
    // the dialog all return Rejected.
    dialog.setResult(QDialog::Rejected);
    if (take(s, script) && script)
        script(dialog);
    return dialog.result();
}

} // namespace dialogs
