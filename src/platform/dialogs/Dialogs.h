#pragma once

#include <QLatin1StringView>

#include <QColor>
#include <QString>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

// Every message box and common dialog of the program goes through this one interface,
// so tests can answer them from a script. Windows never call QMessageBox or QFileDialog.
namespace dialogs {

using namespace Qt::Literals::StringLiterals;

enum class Icon { None, Critical, Question, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

inline constexpr QLatin1StringView DefaultCaption = "Heatsmith"_L1;

// What a file dialog is asked. The filter uses the program's "Description|pattern|..." form.
struct FileRequest {
    QString title;
    QString filter;
    QString fileName; // proposed name or path
    QString initialDir;
    int filterIndex = 1;
    // A save's file type extension, without the dot ("pdf"); empty when the name is kept as typed.
    // The dialog adds it to the name typed (withExtension) and asks before replacing the file of
    // that final name, which is what it answers.
    QString extension;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual Answer message(const QString& text, Buttons buttons, Icon icon, const QString& caption) = 0;
    // The chosen path, or nothing when cancelled.
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startDir) = 0;
    virtual std::optional<QColor> chooseColor(const QColor& initial) = 0;
    // A one-line text box with a prompt and OK/Cancel: the text typed, or nothing when cancelled.
    virtual std::optional<QString> inputText(const QString& prompt, const QString& title,
                                             const QString& initial) = 0;
    // Shows the print dialog for the printer; false when cancelled.
    virtual bool print(QPrinter& printer) = 0;
    // Shows one of our own dialogs modally; returns its result code.
    virtual int exec(QDialog& dialog) = 0;
};

// The program's current implementation (the Qt one unless a test installed another).
Dialogs& current();
// Installs an implementation; nullptr restores the Qt one. The caller keeps ownership.
void install(Dialogs* dialogs);

// Shorthand for the common case: a box captioned "Heatsmith" by default.
Answer msgBox(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const QString& caption = QString::fromLatin1(DefaultCaption));

// Turns a "Description|pattern|Description|pattern" filter into Qt's "Description (pattern);;..." form.
QString toQtFilter(const QString& filter);

// The name a save dialog writes for the name typed, with the file type's extension ("pdf", no dot)
// added when the name lacks it: "schedule1" is saved as "schedule1.pdf", so other programs know the
// file for what it is. A name ending in it already, in any case ("x.PDF"), is kept as typed; dots
// ending the name are no extension and are not doubled ("x." is "x.pdf"). An empty extension keeps
// the name as typed. The save dialogs ask about replacing the file of this name, and answer it.
QString withExtension(const QString& path, const QString& extension);

// The question a save dialog asks before it answers the name of a file that exists (its file name,
// without the folder, in the text), and the dialog's title when the request gives none.
QString replaceQuestion(const QString& path);
QString saveDialogTitle(const FileRequest& request);

} // namespace dialogs
