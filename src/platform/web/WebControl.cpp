#include "platform/web/WebControl.h"

#include "platform/web/WebEngineControl.h"

#include <QCoreApplication>
#include <unistd.h>

namespace web {
namespace {

Factory& installed() {
    static Factory factory;
    return factory;
}

} // namespace

WebControl* createControl(QWidget* parent) {
    if (const Factory& factory = installed())
        return factory(parent);
    return new WebEngineControl(parent);
}

void setFactory(Factory factory) {
    installed() = std::move(factory);
}

void prepareApplication() {
    if (!QCoreApplication::instance())
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    disableSandboxForRoot();
}

void disableSandboxForRoot() {
    // The engine reads this when its first page is made; the sandbox needs an ordinary user.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace web
