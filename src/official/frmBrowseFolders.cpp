/*
 * Lets the user pick the folder for automatic saves and build the saved file's name from up to
 * four fields and a delimiter. Form_Load reads the stored pattern and folder from the master
 * database, fills the combos, then fills the drive list and moves the folder tree to the stored
 * folder. The tree's current index is the one record of the chosen folder, and each change of it
 * refreshes the file list through Dir1_Change. The field combos cascade: a field set to none
 * resets and disables the fields after it, and each change rebuilds the preview label. OK writes
 * the pattern and folder back to the master; Cancel writes nothing.
 */
#include "official/frmBrowseFolders.h"

#include "core/DataForm.h"
#include "core/Handlers.h"
#include "core/mdlProgCode.h"
#include "official/AutoNameRules.h"
#include "official/AutoSaveMessages.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/widgets/ListKeys.h"
#include "platform/widgets/ScreenFit.h"
#include "platform/widgets/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTreeView>

using handlers::Reporter;

namespace {

// Every font of the dialog is Arial; sizes such as 8.25 are fractional, hence setPointSizeF.
QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Layout figures throughout are twips, relative to the parent widget, converted to pixels one by
// one.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(twips::toPixels(left), twips::toPixels(top), twips::toPixels(width),
                   twips::toPixels(height));
}

// Every button gets a bold caption and a tooltip, both taken from the message constants.
QPushButton* button(QWidget* parent, const char* name, QLatin1StringView caption, QLatin1StringView tip,
                    double points) {
    auto* b = new QPushButton(QString(caption), parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(QString(tip));
    b->setFont(arial(points, true));
    return b;
}

// Where a folder chosen by nobody yet starts: the user's documents, else the home folder.
QString startFolder(const QString& stored) {
    // A stored folder is returned even when it no longer exists; Form_Load then leaves the tree at
    // that folder's drive.
    if (!stored.isEmpty())
        return stored;
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(docs).isDir() ? docs : QDir::homePath();
}

// Folders shown without their trailing "/", except the root.
QString plainFolder(const QString& path) {
    // cleanPath drops a trailing "/" ("C:/Data/" becomes "C:/Data"); an empty path comes back as
    // "/".
    QString p = QDir::cleanPath(path);
    return p.isEmpty() ? QStringLiteral("/") : p;
}

} // namespace

// CustomizeWindowHint with only the title and close hints leaves the window without minimize or
// maximize buttons; the size is fixed below.
frmBrowseFolders::frmBrowseFolders(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBrowseFolders"));
    setWindowTitle(QString(official::msg::AutoSaveCaption));
    setModal(true);
    setFont(arial(8.25, false));
    setFixedSize(twips::toPixels(5820), twips::toPixels(7095));

    Frame1 = new QGroupBox(QString(official::msg::FileLocation), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(arial(12, true));
    place(Frame1, 120, 120, 5535, 3375);

    drv1 = new QComboBox(Frame1);
    drv1->setObjectName(QStringLiteral("drv1"));
    drv1->setFont(arial(8.25, false));
    drv1->setAccessibleName(QStringLiteral("Drive"));
    place(drv1, 240, 360, 5080, 330);

    splitter = new QSplitter(Qt::Horizontal, Frame1);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setChildrenCollapsible(false);
    splitter->setHandleWidth(twips::toPixels(60));
    place(splitter, 240, 720, 5060, 2010);

    dirModel_ = new QFileSystemModel(this);
    // Only folders are listed, without "." and "..", and Drives lets the root list drive letters
    // where the platform has them.
    dirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // Setting the root path starts the model reading folders in the background.
    dirModel_->setRootPath(QStringLiteral("/"));
    Dir1 = new QTreeView(splitter);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setFont(arial(8.25, false));
    Dir1->setModel(dirModel_);
    // Only the name column stays; size, type and date columns are hidden.
    for (int c = 1; c < dirModel_->columnCount(); ++c)
        Dir1->hideColumn(c);
    Dir1->header()->hide();
    // Names are never cut short: a folder deep down scrolls sideways into view instead.
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir1->setAccessibleName(QStringLiteral("Folders"));
    // The snap limits of the splitter as the narrowest the two lists may be.
    Dir1->setMinimumWidth(twips::toPixels(450 - 240));

    fileModel_ = new QFileSystemModel(this);
    fileModel_->setFilter(QDir::Files);
    fileModel_->setNameFilters({QStringLiteral("*.xlsx")});
    // Files not matching "*.xlsx" are hidden rather than shown greyed out.
    fileModel_->setNameFilterDisables(false);
    File1 = new QListView(splitter);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setFont(arial(9.75, true));
    File1->setModel(fileModel_);
    listkeys::downChoosesTheFirstRow(*File1);
    File1->setAccessibleName(QStringLiteral("Files"));
    File1->setMinimumWidth(twips::toPixels(205));
    splitter->addWidget(Dir1);
    splitter->addWidget(File1);
    // Handle 1 is the one between the folder tree and the file list.
    QSplitterHandle* handle = splitter->handle(1);
    handle->setObjectName(QStringLiteral("Picture1"));
    handle->setToolTip(QString(official::msg::SplitterTip));
    // The file list starts hidden; cmdShowFiles shows it and sizes the two panes.
    File1->hide();

    cmdShowFiles =
        button(Frame1, "cmdShowFiles", official::msg::ShowFiles, official::msg::ShowFilesTip, 8.25);
    place(cmdShowFiles, 4080, 2760, 1215, 255);
    cmdNewFold = button(Frame1, "cmdNewFold", official::msg::NewFolder, official::msg::NewFolderTip, 9.75);
    place(cmdNewFold, 1980, 2880, 1575, 375);

    Frame2 = new QGroupBox(QString(official::msg::BuildTheFileName), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setFont(arial(12, true));
    place(Frame2, 120, 3480, 5535, 2895);

    static const std::array<QLatin1StringView, 4> tips{official::msg::FieldTip1, official::msg::FieldTip2,
                                                       official::msg::FieldTip3, official::msg::FieldTip4};
    // The labels' object names do not follow field order: field 2's label is Label3 and field 3's
    // is Label2.
    static const std::array<const char*, 4> labelNames{"Label1", "Label3", "Label2", "Label4"};
    for (int k = 0; k < 4; ++k) {
        cboFN[k] = new QComboBox(Frame2);
        cboFN[k]->setObjectName(QStringLiteral("cboFN%1").arg(k + 1));
        cboFN[k]->setToolTip(QString(tips[std::size_t(k)]));
        cboFN[k]->setFont(arial(9.75, true));
        // Rows sit 360 twips apart, the label 40 twips below its combo: field 3 (k = 2) has its
        // combo at top 1200 and its label at 1240.
        place(cboFN[k], 1200, 480 + 360 * k, 1935, 360);
        // "&1" to "&4" give each field an Alt+digit key, and the buddy passes focus to its combo.
        auto* label = new QLabel(QStringLiteral("Field &%1").arg(k + 1), Frame2);
        label->setObjectName(QLatin1String(labelNames[std::size_t(k)]));
        label->setFont(arial(9.75, true));
        label->setBuddy(cboFN[k]);
        place(label, 240, 520 + 360 * k, 900, 300);
        cboFN[k]->setAccessibleName(QStringLiteral("Field %1").arg(k + 1));
    }
    cboDelim = new QComboBox(Frame2);
    cboDelim->setObjectName(QStringLiteral("cboDelim"));
    cboDelim->setToolTip(QString(official::msg::DelimiterTip));
    cboDelim->setFont(arial(9.75, true));
    cboDelim->setAccessibleName(QString(official::msg::DelimiterLabel));
    place(cboDelim, 1200, 1920, 855, 360);
    auto* label5 = new QLabel(QStringLiteral("&Delimiter"), Frame2);
    label5->setObjectName(QStringLiteral("Label5"));
    label5->setFont(arial(9.75, true));
    label5->setBuddy(cboDelim);
    place(label5, 120, 1960, 1050, 300);

    cmdDefault = button(Frame2, "cmdDefault", official::msg::Default, official::msg::DefaultTip, 9.75);
    place(cmdDefault, 3600, 960, 1455, 495);
    lblFileName = new QLabel(Frame2);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    lblFileName->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblFileName->setToolTip(QString(official::msg::PreviewTip));
    lblFileName->setFont(arial(8.25, false));
    lblFileName->setAccessibleName(QStringLiteral("File name"));
    place(lblFileName, 120, 2400, 5295, 300);

    cmdOK = button(this, "cmdOK", official::msg::Ok, official::msg::OkTip, 12);
    place(cmdOK, 720, 6480, 1935, 495);
    // Enter anywhere in the dialog presses OK.
    cmdOK->setDefault(true);
    Command1 = button(this, "Command1", official::msg::Cancel, official::msg::CancelTip, 12);
    place(Command1, 3120, 6480, 1935, 495);

    // Form_Load runs before these connections, so choosing the starting drive does not run
    // drv1_Change and cannot raise its not-ready message.
    Form_Load();

    connect(drv1, &QComboBox::currentIndexChanged, this, &frmBrowseFolders::drv1_Change);
    connect(cmdShowFiles, &QPushButton::clicked, this, &frmBrowseFolders::cmdShowFiles_Click);
    connect(cmdNewFold, &QPushButton::clicked, this, &frmBrowseFolders::cmdNewFold_Click);
    connect(cboDelim, &QComboBox::currentIndexChanged, this, &frmBrowseFolders::cboDelim_Click);
    connect(cmdDefault, &QPushButton::clicked, this, &frmBrowseFolders::cmdDefault_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmBrowseFolders::cmdOK_Click);
    connect(Command1, &QPushButton::clicked, this, &frmBrowseFolders::Command1_Click);
    // On a screen too small for it (a laptop's at a scale of 1.25), OK and Cancel scroll into reach.
    screenfit::scrollWithinScreen(this);
}

void frmBrowseFolders::Form_Load() {
    mdlProgCode::FormLoadHook(this);
    // An error inside this block is reported as critical, and the three members then keep whatever
    // they held before.
    handlers::runGuarded("PopDataFromDB", Reporter::Critical, [this] {
        mdlProgCode::setErrContext(QStringLiteral("PopDataFromDB"), objectName());
        const official::AutoNameSettings s = official::readAutoNameSettings(mdlProgCode::MasterConn);
        current_ = s.current;
        defaults_ = s.defaults;
        storedFolder_ = s.folder;
    });
    for (QComboBox* combo : cboFN)
        PopFieldCbo(combo);
    PopDelimCbo(cboDelim);
    // These connections come after the combos are filled but before a pattern is selected:
    // selectPattern relies on them to run the cascade when it changes an index.
    for (int k = 0; k < 4; ++k)
        connect(cboFN[k], &QComboBox::currentIndexChanged, this, [this, k] { cboFN_Click(k); });
    // A stored pattern whose first field is none counts as no pattern at all, and the defaults are
    // shown instead.
    if (current_.fields[0] != 0)
        SetCurrentFields();
    else
        SetDefaultFields();

    // Each valid mounted volume becomes an item whose data is its root path; drv1_Change reads
    // that data back.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid())
            drv1->addItem(volume.rootPath(), volume.rootPath());
    const QString folder = startFolder(storedFolder_);
    // Gives -1 when the folder's volume is not among the listed ones.
    const int drive = drv1->findData(volumeOf(folder));
    if (drive >= 0)
        drv1->setCurrentIndex(drive);
    // Going to the drive's root first gives the tree a current folder even when the stored folder
    // cannot be set.
    setFolderPath(drive >= 0 ? drv1->itemData(drive).toString() : QStringLiteral("/"));
    setFolderPath(folder); // a folder that is gone leaves the list at its drive, without a word
    // When the user picks in the tree, setFolderPath finds the index already current, so it only
    // expands it and refreshes the files, without calling back into itself.
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    setFolderPath(dirModel_->filePath(index));
            });
    holdFolderInView();
}

void frmBrowseFolders::holdFolderInView() {
    // The folder model reads folders in the background and inserts, removes and sorts their
    // rows later still (the sort on a timer of its own): each change above the chosen folder
    // moves it while the view keeps its scroll position. So it is brought back into view after
    // every change, until the user scrolls the list or picks in it: then the list is theirs.
    const auto reveal = [this] {
        if (holdingFolder_)
            revealFolder();
    };
    connect(dirModel_, &QAbstractItemModel::rowsInserted, this, reveal);
    connect(dirModel_, &QAbstractItemModel::rowsRemoved, this, reveal);
    connect(dirModel_, &QAbstractItemModel::rowsMoved, this, reveal);
    connect(dirModel_, &QAbstractItemModel::layoutChanged, this, reveal);
    connect(dirModel_, &QAbstractItemModel::modelReset, this, reveal);
    connect(dirModel_, &QFileSystemModel::directoryLoaded, this, reveal);
    // actionTriggered fires only for the user's own use of a scroll bar, not for setValue, so
    // revealFolder's scrolling does not end the hold.
    const auto letGo = [this] { holdingFolder_ = false; };
    connect(Dir1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, letGo);
    connect(Dir1->horizontalScrollBar(), &QAbstractSlider::actionTriggered, this, letGo);
    // Both are watched: key presses reach the view, while mouse clicks and the wheel reach its
    // viewport.
    Dir1->installEventFilter(this);
    Dir1->viewport()->installEventFilter(this);
}

bool frmBrowseFolders::eventFilter(QObject* watched, QEvent* event) {
    // A click, a key or the wheel in the folder list is the user taking it over.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        holdingFolder_ = false;
        break;
    default:
        break;
    }
    // The filter only observes: every event still goes on to the folder list.
    return QDialog::eventFilter(watched, event);
}

// Revealing again once shown matters because before then the viewport has no size, and scrolling
// to the folder has no effect.
void frmBrowseFolders::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    revealFolder();
}

void frmBrowseFolders::revealFolder() {
    const QModelIndex index = Dir1->currentIndex();
    if (!index.isValid())
        return;
    // Every folder on its path open, so the list shows the whole path down to it.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        Dir1->expand(p);
    // Does nothing when the tree has no current folder.
    Dir1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Sideways the view scrolls to the column's start; a deep folder's name may lie further right.
    const QRect name = Dir1->visualRect(index);
    const int right = Dir1->viewport()->rect().right();
    if (name.right() > right) {
        QScrollBar* across = Dir1->horizontalScrollBar();
        // In viewport coordinates: a name from 300 to 700 in a viewport ending at 500 scrolls by
        // min(300, 200) = 200, bringing its end into view; a name from 100 to 900 scrolls only by
        // 100, so its start stays visible.
        across->setValue(across->value() + std::min(name.left(), name.right() - right));
    }
}

QString frmBrowseFolders::volumeOf(const QString& path) const {
    return QStorageInfo(path).rootPath();
}

QString frmBrowseFolders::folderPath() const {
    const QModelIndex index = Dir1->currentIndex();
    // Empty when the tree has no current folder; OK then saves an empty folder.
    return index.isValid() ? plainFolder(dirModel_->filePath(index)) : QString();
}

bool frmBrowseFolders::setFolderPath(const QString& path) {
    const QFileInfo info(path);
    // On false the tree stays as it was: an empty path, a path that is not a folder or one the
    // model cannot index changes nothing.
    if (path.isEmpty() || !info.isDir())
        return false;
    const QString folder = plainFolder(info.absoluteFilePath());
    const QModelIndex index = dirModel_->index(folder);
    if (!index.isValid())
        return false;
    // The folder is revealed only when it becomes current; it is expanded and the file list
    // refreshed every time.
    if (Dir1->currentIndex() != index) {
        Dir1->setCurrentIndex(index);
        revealFolder();
    }
    Dir1->expand(index);
    Dir1_Change();
    return true;
}

void frmBrowseFolders::drv1_Change() {
    const QString root = drv1->currentData().toString();
    const QStorageInfo volume(root);
    // A drive taken away since the list was made may leave its folder behind, a plain folder of
    // another drive now: it is ready only while a volume is still mounted there.
    const bool mounted = volume.isValid() && volume.rootPath() == root;
    // The whole chain must hold; setFolderPath last, so the tree moves only to a drive that is
    // mounted, ready and readable.
    if (mounted && volume.isReady() && QFileInfo(root).isReadable() && setFolderPath(root))
        return;
    dialogs::msgBox(QString(official::msg::DriveNotReady), dialogs::Buttons::Ok, dialogs::Icon::Critical);
    // Signals are blocked so putting the combo back to the current folder's drive does not run
    // this check again.
    const QSignalBlocker block(drv1);
    drv1->setCurrentIndex(drv1->findData(volumeOf(folderPath())));
}

void frmBrowseFolders::Dir1_Change() {
    // The file model's setRootPath returns the index of that folder, which the list then shows the
    // files of.
    File1->setRootIndex(fileModel_->setRootPath(folderPath()));
}

void frmBrowseFolders::cmdShowFiles_Click() {
    handlers::runHandler(this, "cmdShowFiles_Click", Reporter::Minor, [this] {
        if (File1->isVisible()) {
            File1->hide();
            cmdShowFiles->setText(QString(official::msg::ShowFiles));
            cmdShowFiles->setToolTip(QString(official::msg::ShowFilesTip));
        } else {
            File1->show();
            // 2400 twips for the folders and 2505 for the files.
            splitter->setSizes({twips::toPixels(2640 - 240), twips::toPixels(2505)});
            cmdShowFiles->setText(QString(official::msg::HideFiles));
            cmdShowFiles->setToolTip(QString(official::msg::HideFilesTip));
        }
    });
}

void frmBrowseFolders::cmdNewFold_Click() {
    const std::optional<QString> name = dialogs::current().inputText(
        QString(official::msg::EnterFolderName), QString(dialogs::DefaultCaption), QString());
    // Cancelling or entering nothing makes no folder and shows no message.
    if (!name || name->isEmpty())
        return;
    // The new folder is made inside the current one; the tree moves to it when it was made.
    const std::optional<QString> made = official::makeFolder(folderPath(), *name);
    if (!made || !setFolderPath(*made))
        dialogs::msgBox(QString(official::msg::InvalidFolderName), dialogs::Buttons::Ok,
                        dialogs::Icon::Critical);
}

void frmBrowseFolders::PopFieldCbo(QComboBox* combo) {
    // Blocked so clearing and filling do not run cboFN_Click. The item index is the field code
    // itself: 0 none, then 1 to 4 in this order, which selectPattern and chosenPattern rely on.
    const QSignalBlocker block(combo);
    combo->clear();
    combo->addItems({QString(official::msg::FieldNone), QString(official::msg::FieldEventNum),
                     QString(official::msg::FieldEventName), QString(official::msg::FieldClassDivision),
                     QString(official::msg::FieldSheetType)});
    combo->setCurrentIndex(-1);
}

void frmBrowseFolders::PopDelimCbo(QComboBox* combo) {
    const QSignalBlocker block(combo);
    combo->clear();
    // Delimiter codes 0, 1 and 2 are these three strings by position.
    combo->addItems({QStringLiteral(" "), QStringLiteral(" - "), QStringLiteral("_")});
    combo->setCurrentIndex(-1);
}

void frmBrowseFolders::selectPattern(const timesheets::AutoNamePattern& pattern) {
    for (int k = 0; k < 4; ++k) {
        const int code = pattern.fields[std::size_t(k)];
        // Fields go from first to last so each cascade sees the earlier field's final value; a
        // code outside 0 to 4 becomes none. With {1, 3, 0, 0}, field 3 set to none resets and
        // disables field 4.
        const int index = code >= 0 && code <= 4 ? code : 0;
        // Choosing what is already chosen still runs the cascade, so the enabling follows.
        if (cboFN[k]->currentIndex() == index)
            cboFN_Click(k);
        else
            cboFN[k]->setCurrentIndex(index);
    }
    // A delimiter outside 0 to 2 leaves no delimiter selected.
    cboDelim->setCurrentIndex(pattern.delimiter >= 0 && pattern.delimiter <= 2 ? pattern.delimiter : -1);
    BuildFileName();
}

void frmBrowseFolders::SetCurrentFields() {
    selectPattern(current_);
}

void frmBrowseFolders::SetDefaultFields() {
    selectPattern(defaults_);
}

void frmBrowseFolders::cboFN_Click(int k) {
    // A field that is none (index 0, or -1 with no selection) sets the next to none and disables
    // it, and that runs again down the line: setting field 2 to none clears and disables fields 3
    // and 4. Field 4 has nothing after it.
    if (k < 3) {
        QComboBox* next = cboFN[k + 1];
        if (cboFN[k]->currentIndex() > 0) {
            next->setEnabled(true);
        } else {
            // When the next field already shows none, setting it again would emit no change, so
            // its cascade is run directly.
            if (next->currentIndex() == 0)
                cboFN_Click(k + 1);
            else
                next->setCurrentIndex(0);
            next->setEnabled(false);
        }
    }
    BuildFileName();
}

void frmBrowseFolders::cboDelim_Click() {
    BuildFileName();
}

timesheets::AutoNamePattern frmBrowseFolders::chosenPattern() const {
    timesheets::AutoNamePattern p;
    for (int k = 0; k < 4; ++k)
        p.fields[std::size_t(k)] = std::max(0, cboFN[k]->currentIndex());
    p.delimiter = cboDelim->currentIndex();
    return p;
}

void frmBrowseFolders::BuildFileName() {
    lblFileName->setText(official::previewFileName(chosenPattern()));
}

void frmBrowseFolders::cmdDefault_Click() {
    SetDefaultFields();
}

void frmBrowseFolders::cmdOK_Click() {
    handlers::runHandler(this, "cmdOK_Click", Reporter::Minor, [this] {
        timesheets::AutoNamePattern pattern = chosenPattern();
        // With no first field no name can be built, so after the warning the defaults are saved in
        // place of what was chosen; the folder is saved either way.
        if (cboFN[0]->currentIndex() <= 0) {
            dialogs::msgBox(QString(official::msg::NameNotBuilt), dialogs::Buttons::Ok,
                            dialogs::Icon::Warning);
            pattern = defaults_;
        }
        official::saveAutoNameSettings(mdlProgCode::MasterConn, pattern, folderPath());
        accept();
    });
}

void frmBrowseFolders::Command1_Click() {
    // Closes without writing anything to the master.
    reject();
}
