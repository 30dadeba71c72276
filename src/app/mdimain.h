#pragma once

#include "core/FormHost.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <array>

class DataForm;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

// The program's one top-level window: a multiple-document window holding the data forms as
// maximized child windows. Its menus and toolbar open them, print, help and the web pages;
// its status bar shows the clock, the date, the active child's caption and the key states;
// its Window menu lists the open child windows; it owns the "Refresh List" pop-up.
// It is the data windows' FormHost while it exists.
class mdimain : public QMainWindow, public FormHost {
    Q_OBJECT
public:
    mdimain();
    ~mdimain() override;

    // The one instance while it exists, else null.
    static mdimain* instance();

    QWidget* hostWindow() override { return this; }
    QMdiArea* workspace() const override { return workspace_; }
    // Unloads every child window (each runs its unload handler), then the main window.
    void unloadAll() override;

    // The active child window, the one the menus act on; null when none is open.
    DataForm* ActiveForm() const override;

    // Status bar panels, numbered 1 to 6.
    QString panelText(int panel) const override;
    void setPanelText(int panel, const QString& text) override;
    QLabel* panel(int panel) const;

    // The window list: its separator and the slots 1 to 12.
    QAction* mnusep() const override { return mnusep_; }
    QAction* mnuwinapp(int index) const override;

    // The hidden pop-up with "Refresh List", shown by the data forms at the pointer.
    QMenu* mnuPop() const { return mnuPop_; }
    QAction* mnuPopRef() const { return mnuPopRef_; }
    void showPopupMenu() override;

    QToolBar* tbrMain() const { return tbrMain_; }

    // The background picture for a screen of that width in twips.
    static QString backgroundPictureName(int screenWidthTwips);
    // The help topic of a child window's caption; empty for those without one.
    static QString helpTopicFor(const QString& caption);
    // Where cascaded child windows stand in area, the first one at the back: each one step (a
    // title bar's height) down and right of the one before, so every title shows, and as large
    // as its wanted size (an invalid one wants any) within what leaves room for the steps of
    // those after it. No window gets less than half the area: a run of windows that would make
    // them smaller starts again at the top-left.
    static QList<QRect> cascadeLayout(const QRect& area, int step, const QList<QSize>& wanted);
    // Where tiled child windows stand in area: count windows as strips, one above the other
    // (Horizontal) or side by side (Vertical), while each strip is at least least; beyond that
    // as a grid whose smallest window comes nearest to least each way, filled row by row
    // (Horizontal) or column by column (Vertical), the later rows or columns holding the windows
    // over an even share.
    static QList<QRect> tileLayout(const QRect& area, Qt::Orientation orientation, int count,
                                   const QSize& least);
    // The main window's title with a child window in front: the child's caption follows the
    // program's while that child is maximized, as the workspace writes it.
    static QString titleFor(const QString& childCaption, bool maximized);
    // The file the background picture was taken from; empty when none was loaded.
    QString backgroundPictureFile() const { return backgroundFile_; }

public slots:
    void mnuFOTourny_Click();
    void mnuFOClub_Click();
    void mnuFOCaptain_Click();
    void mnuFOTeam_Click();
    void mnuFODog_Click();
    void mnuFOBrowser_Click();
    void mnuFCDivision_Click();
    void mnuFCSchedule_Click();
    void mnuFCSheets_Click();
    void cmdFCReports_Click();
    void mnuFileUpdateTS_Click();
    void mnuFilePrint_Click();
    void mnuFileClose_Click();
    void mnuFileExit_Click();
    void mnuToolsImport_Click();
    void mnuToolsBkp_Click();
    void mnuToolsRepair_Click();
    void mnuToolsRestore_Click();
    void mnuWindowTileH_Click();
    void mnuWindowTileV_Click();
    void mnuWindowCascade_Click();
    void mnuWindowArrange_Click();
    void mnuwinapp_Click(int index);
    void mnuHelpHelp_Click();
    void mnuHelpHome_Click();
    void mnuHelpAbout_Click();
    void mnuPopRef_Click();
    void tbrMain_ButtonClick(QAction* button);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MDIForm_Load();
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void refreshClockAndKeys();
    void onSubWindowActivated(QMdiSubWindow* window);
    void tile(Qt::Orientation orientation);
    // The child windows Cascade arranges, shown and not minimized, in their stacking order from
    // the back with the active one last.
    QList<QMdiSubWindow*> arrangedWindows() const;
    // Gives the active child window the keyboard back after an arrangement, on the input the
    // user had in it.
    void focusActiveChild();
    // The title again once a child window has gone: the workspace puts back the title it found
    // when that window was maximized, over the one of the window it brought to the front.
    void refreshTitle();

    QMdiArea* workspace_;
    QToolBar* tbrMain_ = nullptr;
    std::array<QLabel*, 6> panels_{};
    QAction* mnusep_ = nullptr;
    std::array<QAction*, 12> mnuwinapp_{};
    QMenu* mnuPop_ = nullptr;
    QAction* mnuPopRef_ = nullptr;
    QTimer* clock_ = nullptr;
    QPointer<QMdiSubWindow> activeWindow_;
    QString backgroundFile_;
};
