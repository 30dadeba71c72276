/*
 * Tunes the allocator and prepares the web layer before QApplication exists, runs start-up and the
 * event loop, then frees the start-up windows and returns the loop's code.
 */
#include "app/Startup.h"
#include "platform/system/Memory.h"
#include "platform/web/WebControl.h"

#include <QApplication>

int main(int argc, char** argv) {
    sysmemory::tuneAllocator();
    web::prepareApplication();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Heatsmith"));
    // The program takes no command-line arguments.
    mdlProgCode::Main();
    const int code = app.exec();
    mdlProgCode::unloadStartupWindows();
    return code;
}
