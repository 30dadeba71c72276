#pragma once

#include <QString>

class DataForm;
class QAction;
class QMdiArea;
class QWidget;

// What a data window needs of the main window that holds it: the workspace it lives in, the
// status text, the "Refresh List" pop-up and the Window menu's list. The main window implements
// it and installs itself; a window made without one (in a test) runs on its own.
class FormHost {
public:
    virtual ~FormHost() = default;

    // The top-level window and its workspace, for placing and measuring the child windows.
    virtual QWidget* hostWindow() = 0;
    virtual QMdiArea* workspace() const = 0;
    // The active child window, the one the menus act on; null when none is open.
    virtual DataForm* ActiveForm() const = 0;

    // Status bar panels, numbered 1 to 6.
    virtual QString panelText(int panel) const = 0;
    virtual void setPanelText(int panel, const QString& text) = 0;

    // Shows the "Refresh List" pop-up at the pointer.
    virtual void showPopupMenu() = 0;

    // The Window menu's list: its separator and the slots 1 to 12.
    virtual QAction* mnusep() const = 0;
    virtual QAction* mnuwinapp(int index) const = 0;

    // Unloads every child window, then the main window.
    virtual void unloadAll() = 0;
};

namespace formhost {

// The installed host; null when none (a window tested on its own).
FormHost* current();
// Installs host (null to remove it). The main window installs itself while it exists.
void install(FormHost* host);

} // namespace formhost
