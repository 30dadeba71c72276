#include "core/Handlers.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"

#include <QWidget>

namespace handlers {

void runHandler(const QWidget* form, const char* procedure, Reporter reporter,
                const std::function<void()>& body, const Cleanup& onFailure) {
    mdlProgCode::setErrContext(QString::fromLatin1(procedure), form ? form->objectName() : QString());
    runGuarded(procedure, reporter, body, onFailure);
}

bool runGuarded(const char* procedure, Reporter reporter, const std::function<void()>& body,
                const Cleanup& onFailure) {
    try {
        body();
        return true;
    } catch (const AppError& e) {
        if (onFailure)
            onFailure();
        report(reporter, QString::fromLatin1(procedure), e.description(), e.number());
        return false;
    }
}

void report(Reporter reporter, const QString& procedure, const QString& description, int number) {
    switch (reporter) {
    case Reporter::Critical:
        mdlProgCode::ReportCriticalError(procedure, description, number);
        break;
    case Reporter::Minor:
        mdlProgCode::ReportMinorError(procedure, description, number);
        break;
    case Reporter::Sheet:
        mdlProgCode::ReportSheetError(procedure, description, number);
        break;
    }
}

} // namespace handlers
