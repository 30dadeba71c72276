/*
 * Holds the main window with its workspace area and records the live instance in a file-level
 * pointer that each constructor sets.
 */
#include "core/mdimain.h"

#include "core/CoreMessages.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {
mdimain* theMain = nullptr;
}

mdimain::mdimain() : workspace_(new QMdiArea(this)) {
    theMain = this;
    setObjectName(QStringLiteral("mdimain"));
    setWindowTitle(QString::fromLatin1(msg::Caption));
    workspace_->setObjectName(QStringLiteral("workspace"));
    setCentralWidget(workspace_);
    MDIForm_Load();
}

mdimain::~mdimain() {
    // Checked so that destroying an older instance cannot clear a newer instance's pointer.
    if (theMain == this)
        theMain = nullptr;
}

mdimain* mdimain::instance() { return theMain; }

void mdimain::MDIForm_Load() {}

void mdimain::unloadAll() {
    workspace_->closeAllSubWindows();
    close();
}
