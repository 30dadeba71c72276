#include "official/AutoSaveDialog.h"

#include "platform/dialogs/Dialogs.h"

#include <QDialog>

namespace official {

// A stand-in until the dialog's folder and pattern fields are built: an empty modal window.
void showAutoSave(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("frmBrowseFolders"));
    dialog.setWindowTitle(QStringLiteral("Auto Save"));
    dialogs::current().exec(dialog);
}

} // namespace official
