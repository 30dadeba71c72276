#include "records/frmImport.h"

#include "core/DataForm.h"
#include "core/DatabaseRules.h"
#include "core/ErrorReporters.h"
#include "core/FormHelpers.h"
#include "platform/dialogs/Dialogs.h"
#include "records/Import.h"
#include "records/RecordsMessages.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {} // namespace

frmImport::frmImport(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QString(msg::records::ImportCaption));
    setModal(true);

    Frame1 = new QGroupBox(QString(msg::records::ImportFrame), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));

    Label1 = new QLabel(QString(msg::records::ImportFileLabel), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    lblFileName = new QLabel(QString(msg::records::NotSelected), Frame1);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    lblFileName->setMinimumWidth(320);
    lblFileName->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblFileName->setToolTip(QStringLiteral("This is the database you are going to import."));
    lblFileName->setAccessibleName(Label1->text());
    cmdBrowse = formhelpers::button(Frame1, "cmdBrowse", "Browse",
                                    "Click to find the database you want to import from.");

    Frame2 = new QGroupBox(QStringLiteral("Information To Import"), Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    optDataGroup = new QButtonGroup(this);
    optDataGroup->setObjectName(QStringLiteral("optData"));
    static const std::array<std::pair<const char*, const char*>, 4> options{{
        {"Dog Information", "Click in you want to import only dog information."},
        {"Club Information", "Click in you want to import only club information."},
        {"Captain Information", "Click in you want to import only captain information."},
        {"All Information", "Click in you want to import dog, captain, and club information."},
    }};
    auto* optionsLayout = new QVBoxLayout(Frame2);
    for (int i = 0; i < int(options.size()); ++i) {
        optData[i] = new QRadioButton(QString(options[i].first), Frame2);
        optData[i]->setObjectName(QStringLiteral("optData_%1").arg(i));
        optData[i]->setToolTip(QString(options[i].second));
        optDataGroup->addButton(optData[i], i);
        optionsLayout->addWidget(optData[i]);
    }
    optData[0]->setChecked(true);

    cmdImport = formhelpers::button(Frame1, "cmdImport", "Import", "Click to import the information.");
    cmdCancel = formhelpers::button(Frame1, "cmdCancel", "Cancel", "Click to cancel without importing.");

    auto* frameLayout = new QGridLayout(Frame1);
    frameLayout->addWidget(Label1, 0, 0);
    frameLayout->addWidget(lblFileName, 0, 1);
    frameLayout->addWidget(cmdBrowse, 0, 2);
    frameLayout->addWidget(Frame2, 1, 0, 1, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImport);
    buttons->addWidget(cmdCancel);
    frameLayout->addLayout(buttons, 1, 2);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(Frame1);
    // A fixed window: the layout sets its size and the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmImport::cmdBrowse_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::cmdImport_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImport::cmdCancel_Click);

    Form_Load();
}

frmImport::~frmImport() {
    Form_Unload();
}

void frmImport::Form_Load() {
    mdlProgCode::FormLoadHook(this);
    ImportFileOK = false;
    ImportIsMaster = false;
}

void frmImport::Form_Unload() {
    ImportConn.close();
}

void frmImport::done(int result) {
    Form_Unload();
    QDialog::done(result);
}

void frmImport::cmdBrowse_Click() {
    // A cancelled dialog or any other error leaves the earlier choice as it was, silently.
    try {
        dlg2.Filter = QString(msg::records::ImportFilter);
        dlg2.CancelError = true;
        dlg2.InitDir = dbmaint::fileDialogFolder(dlg2.FileName);
        dlg2.ShowOpen();
        if (OpenImportDB(dlg2.FileName)) {
            lblFileName->setText(dlg2.FileName);
        } else {
            lblFileName->setText(QString(msg::records::NotSelected));
            ImportConn.close();
            if (!ImportIsMaster && !refusalTold_)
                formhelpers::tellError(msg::records::NotCompatible);
        }
    } catch (const std::exception&) {
    }
}

bool frmImport::OpenImportDB(const QString& path) {
    // On SQLite a database is named by its path alone, as MasterConnString is.
    ImportConnString = path;
    refusalTold_ = false;
    QString why;
    switch (records::openImportSource(path, mdlProgCode::MasterConnString, ImportConn, &why)) {
    case records::ImportSource::Accepted:
        ImportFileOK = true;
        ImportIsMaster = false;
        return true;
    case records::ImportSource::IsMaster:
        formhelpers::tellError(msg::records::CannotImportMaster);
        ImportFileOK = false;
        ImportIsMaster = true;
        return false;
    case records::ImportSource::Unreadable:
        // Not known to be of another format: told as what it is, in its own box.
        formhelpers::tellError(records::sourceUnreadableMessage(path, why));
        ImportFileOK = false;
        ImportIsMaster = false;
        refusalTold_ = true;
        return false;
    case records::ImportSource::InUse:
        // A database all the same: told as in use, in its own box, and chosen again once free.
        formhelpers::tellError(records::sourceInUseMessage(path));
        ImportFileOK = false;
        ImportIsMaster = false;
        refusalTold_ = true;
        return false;
    case records::ImportSource::NotCompatible:
        break;
    }
    formhelpers::tellError(msg::records::BadFileFormat);
    ImportFileOK = false;
    ImportIsMaster = false;
    return false;
}

void frmImport::cmdImport_Click() {
    mdlProgCode::setErrContext(QStringLiteral("cmdImport_Click"), objectName());
    ImportCount = 0;
    try {
        if (!ImportFileOK) {
            formhelpers::tellError(msg::records::MustSelectFile);
            return;
        }
        const auto choice = static_cast<records::ImportChoice>(optDataGroup->checkedId());
        try {
            ImportCount = records::importRecords(mdlProgCode::MasterConn, ImportConn, choice);
        } catch (const records::ImportFailure& failure) {
            // The import was one transaction and is already undone. A failure of the chosen file
            // is told as that file's: the master's reporter would take it for the master's own.
            if (const QString told = records::sourceFaultMessage(failure); !told.isEmpty()) {
                formhelpers::tellError(told);
                return;
            }
            // The copy reports as its own.
            mdlProgCode::ReportCriticalError(failure.procedure, failure.description, failure.number);
            return;
        }
        formhelpers::tellInfo(records::importResultMessage(ImportCount));
    } catch (const AppError& e) {
        // The master held by another program, or its disk full, is told as such; nothing was
        // imported, and the same import works once the cause is gone.
        if (!mdlProgCode::TellDatabaseFault(e.description(), e.number(), true))
            formhelpers::tellError(msg::records::ImportFailed);
    }
}

void frmImport::cmdCancel_Click() {
    reject();
}

namespace records {

void showImportDialog(QWidget* parent) {
    frmImport dialog(parent);
    dialogs::current().exec(dialog);
}

} // namespace records
