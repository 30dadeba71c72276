/*
 * Each Show method passes the public fields to the current Dialogs implementation. A choice is
 * written back to FileName, InitDir or Color and gives true; a cancel goes through cancelled().
 * Fields therefore carry over from one use to the next.
 */
#include "platform/dialogs/CommonDialog.h"

#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"

namespace dialogs {

// Either throws or returns false, so callers can return its result directly.
bool CommonDialog::cancelled() {
    if (CancelError)
        throw AppError(ErrNo::Cancelled, QStringLiteral("Cancel was selected."));
    return false;
}

bool CommonDialog::ShowOpen() {
    const auto path = current().openFile({DialogTitle, Filter, FileName, InitDir, FilterIndex});
    if (!path)
        return cancelled();
    FileName = *path;
    return true;
}

bool CommonDialog::ShowSave() {
    const auto path = current().saveFile({DialogTitle, Filter, FileName, InitDir, FilterIndex});
    if (!path)
        return cancelled();
    FileName = *path;
    return true;
}

bool CommonDialog::ShowFolder() {
    const auto path = current().chooseFolder(DialogTitle, InitDir);
    if (!path)
        return cancelled();
    // The chosen folder becomes InitDir, so the next dialog starts there.
    InitDir = *path;
    return true;
}

bool CommonDialog::ShowColor() {
    const auto color = current().chooseColor(Color);
    if (!color)
        return cancelled();
    Color = *color;
    return true;
}

bool CommonDialog::ShowPrinter(QPrinter& printer) {
    if (!current().print(printer))
        return cancelled();
    return true;
}

} // namespace dialogs
