#pragma once

#include "core/mdlProgCode.h"
#include "platform/db/Database.h"
#include "platform/dialogs/CommonDialog.h"

#include <QDialog>
#include <array>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// Tools > Import: copies captains, clubs and dogs the master lacks from another database file
// of this program. The chosen file is only read; the dialog stays open after an import.
class frmImport : public QDialog {
    Q_OBJECT

public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    // Opens the chosen file as ImportConn; -1 when it is accepted, 0 when refused (the user
    // has been told why, except for the final "not compatible" box, which the caller shows).
    bool OpenImportDB(const QString& path);

    // The dialog's state.
    db::Connection ImportConn;
    QString ImportConnString;
    bool ImportFileOK = false;
    bool ImportIsMaster = false;
    int ImportCount = 0;
    dialogs::CommonDialog dlg2;

    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblFileName = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QRadioButton*, 4> optData{}; // by index: dogs, clubs, captains, all
    QButtonGroup* optDataGroup = nullptr;
    QPushButton* cmdImport = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void cmdBrowse_Click();
    void cmdImport_Click();
    void cmdCancel_Click();
    void done(int result) override;

private:
    void Form_Load();
    void Form_Unload();

    // The last choice was refused for a reason already told (its disk failed to read it, another
    // program holds it locked): no "not compatible" box follows.
    bool refusalTold_ = false;
};

namespace records {

// Shows the import dialog modally over parent (the main window's Tools > Import).
void showImportDialog(QWidget* parent = nullptr);

} // namespace records
