/*
 * Implements the dialog interface with Qt's own message boxes and dialogs, each parented to the
 * window active when it opens and handing the keyboard back to that window once it closes; a
 * cancelled choice comes back as an empty optional.
 */
#pragma once

#include "platform/dialogs/Dialogs.h"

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

} // namespace dialogs
