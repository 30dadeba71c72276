#include "official/AutoSaveDialog.h"

#include "official/frmBrowseFolders.h"
#include "platform/dialogs/Dialogs.h"

namespace official {

void showAutoSave(QWidget* parent) {
    frmBrowseFolders dialog(parent);
    dialogs::current().exec(dialog);
}

} // namespace official
