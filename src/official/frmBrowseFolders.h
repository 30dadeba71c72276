#pragma once

#include "timesheets/AutoSaveRules.h"

#include <QDialog>
#include <array>

class QComboBox;
class QFileSystemModel;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QSplitter;
class QTreeView;

// Auto Save: the folder automatically saved time-sheet workbooks go to and the pattern of
// their names, kept in Autonamedata. Only OK writes the table.
class frmBrowseFolders : public QDialog {
    Q_OBJECT

public:
    explicit frmBrowseFolders(QWidget* parent = nullptr);

    // The folder the folder list has chosen.
    QString folderPath() const;
    // Moves the folder list to path; false when it is not a folder.
    bool setFolderPath(const QString& path);
    // The pattern the combos show.
    timesheets::AutoNamePattern chosenPattern() const;

    QGroupBox* Frame1 = nullptr;
    QComboBox* drv1 = nullptr;
    QSplitter* splitter = nullptr; // its handle is Picture1
    QTreeView* Dir1 = nullptr;
    QListView* File1 = nullptr;
    QPushButton* cmdShowFiles = nullptr;
    QPushButton* cmdNewFold = nullptr;
    QGroupBox* Frame2 = nullptr;
    std::array<QComboBox*, 4> cboFN{}; // cboFN1 to cboFN4
    QComboBox* cboDelim = nullptr;
    QPushButton* cmdDefault = nullptr;
    QLabel* lblFileName = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void drv1_Change();
    void Dir1_Change();
    void cmdShowFiles_Click();
    void cmdNewFold_Click();
    void cboFN_Click(int k); // k from 0: cboFN1_Click to cboFN4_Click
    void cboDelim_Click();
    void cmdDefault_Click();
    void cmdOK_Click();
    void Command1_Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // Opens every folder above the chosen one and scrolls it into view.
    void revealFolder();
    // Keeps the chosen folder in view while the folder list fills, until the user takes it over.
    void holdFolderInView();
    void PopFieldCbo(QComboBox* combo);
    void PopDelimCbo(QComboBox* combo);
    void selectPattern(const timesheets::AutoNamePattern& pattern);
    void SetCurrentFields();
    void SetDefaultFields();
    void BuildFileName();
    QString volumeOf(const QString& path) const;

    timesheets::AutoNamePattern current_;
    timesheets::AutoNamePattern defaults_;
    QString storedFolder_;
    QFileSystemModel* dirModel_ = nullptr;
    QFileSystemModel* fileModel_ = nullptr;
    bool holdingFolder_ = true;
};
