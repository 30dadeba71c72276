#pragma once

#include "platform/dialogs/Dialogs.h"

#include <QSize>

class QFont;

namespace dialogs {

// The real boxes and dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    Answer message(const QString& text, Buttons buttons, Icon icon, const QString& caption) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startDir) override;
    std::optional<QColor> chooseColor(const QColor& initial) override;
    std::optional<QString> inputText(const QString& prompt, const QString& title,
                                     const QString& initial) override;
    bool print(QPrinter& printer) override;
    int exec(QDialog& dialog) override;
};

// The room a message box on a screen of that size gives its text, so that the box, with its
// buttons and its details opened, stays on the screen.
QSize messageTextRoom(const QSize& screen, const QFont& font);
// text when it fits room (wrapped to its width); else its longest beginning that does, ended at a
// line or a word, and a last line saying there is more.
QString textThatFits(const QString& text, const QFont& font, const QSize& room);

} // namespace dialogs
