#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's one top-level window: a multiple-document window holding the data forms.
class mdimain : public QMainWindow {
    Q_OBJECT
public:
    mdimain();
    ~mdimain() override;

    // The one instance while it is loaded, else null.
    static mdimain* instance();

    QMdiArea* workspace() const { return workspace_; }
    // Unloads every child window (each runs its unload handler), then the main window.
    void unloadAll();

private:
    void MDIForm_Load();
    QMdiArea* workspace_;
};
