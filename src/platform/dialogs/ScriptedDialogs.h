#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <variant>

namespace dialogs {

// What one shown box or dialog was, as a test reads it afterwards.
struct Shown {
    enum class Kind { Message, OpenFile, SaveFile, Folder, Color, Print, Dialog, Input };
    Kind kind = Kind::Message;
    QString text;    // message text or input prompt, or the file dialog's title, or the dialog's objectName
    QString caption; // message or input box caption
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    FileRequest request; // file dialogs: what was asked
};

// Answers dialogs from a queue, in order, and records every one shown. A box with no
// answer queued, or of another kind than the next answer, is an unexpected box: it is
// recorded in unexpected() and answered as cancelled (Cancel, No or nothing).
// Installs itself on construction and restores the Qt dialogs on destruction.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue answers, in the order the boxes will appear.
    ScriptedDialogs& answer(Answer a);
    // Open or save dialog: the path it answers, as the dialog's last word (a save's answer gets the
    // request's extension, as the dialog adds it; no question about replacing a file is modelled).
    ScriptedDialogs& answerFile(std::optional<QString> path);
    // Save dialog, as a host uses it: the name typed (a relative one in the request's initialDir)
    // and Save pressed, or the name offered accepted with Enter (a relative one in folder, else in
    // the request's initialDir). The dialog adds the request's extension; when the file of that
    // final name exists, the dialog asks its replace question (a Warning box with Yes and No,
    // captioned with the dialog's title), answered by the next queued answer. Yes answers the
    // final name; No leaves the dialog open, for the next file answer queued (answerFile(nullopt)
    // for its Cancel). An open dialog answers the path of the name typed or offered. A name that is
    // an existing folder (as typed, or once a save's extension is added) opens that folder, as the
    // real dialog does: the dialog stays open there, for the next answer queued.
    ScriptedDialogs& answerTyped(const QString& name);
    ScriptedDialogs& answerOffered(const QString& folder = {});
    ScriptedDialogs& answerFolder(std::optional<QString> path);
    ScriptedDialogs& answerColor(std::optional<QColor> color);
    // Input box: the text typed and OK, or nothing for Cancel.
    ScriptedDialogs& answerInput(std::optional<QString> text);
    // Print dialog: accepted or not; when accepted and pdfPath is given, the printer
    // writes a PDF there.
    ScriptedDialogs& answerPrint(bool accept, const QString& pdfPath = {});
    // Our own modal dialog: the script drives it (fills fields, clicks) and the
    // dialog's result() afterwards is what exec returns.
    ScriptedDialogs& answerDialog(std::function<void(QDialog&)> script);

    const QList<Shown>& shown() const { return shown_; }
    // Texts of every message box shown, in order.
    QStringList messages() const;
    const QStringList& unexpected() const { return unexpected_; }
    int pending() const { return queue_.size(); }
    void clear();

    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& caption) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startDir) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;
    bool print(QPrinter& printer) override;
    int exec(QDialog& dialog) override;

private:
    struct PrintAnswer {
        bool accept;
        QString pdf;
    };
    struct FileAnswer {
        std::optional<QString> path;
    };
    struct TypedAnswer {
        QString name;
        bool offered = false;
        QString folder;
    };
    struct FolderAnswer {
        std::optional<QString> path;
    };
    struct InputAnswer {
        std::optional<QString> text;
    };
    using Script = std::function<void(QDialog&)>;
    using Item = std::variant<Answer, FileAnswer, FolderAnswer, std::optional<QColor>, PrintAnswer, Script,
                              InputAnswer, TypedAnswer>;

    template <typename T> bool take(const Shown& shown, T& out);
    // The answer of a file dialog already recorded as shown, from the next file answer queued.
    std::optional<QString> fileAnswer(const Shown& shown, bool save);

    QList<Item> queue_;
    QList<Shown> shown_;
    QStringList unexpected_;
};

} // namespace dialogs
