/*
 * Runs a handler body and turns any failure into one report. runHandler first records the
 * procedure and window name as the error context, then hands over to runGuarded. runGuarded runs
 * the body and sorts what it throws. A Reported gets no further message, a Refusal goes to an
 * error box, and an AppError, a bad_alloc or any other std::exception goes to the chosen reporter.
 * runChecked wraps runGuarded and throws Reported after a failure. The enclosing runner then stops
 * the caller and stays silent.
 */
#include "core/Handlers.h"

#include "core/mdlProgCode.h"
#include "platform/AppError.h"
#include "platform/dialogs/Dialogs.h"

#include <QWidget>

#include <exception>
#include <new>

namespace handlers {

void runHandler(const QWidget* form, const char* procedure, Reporter reporter,
                const std::function<void()>& body, const Cleanup& onFailure) {
    // A null form leaves the window part of the context empty rather than dereferencing it.
    mdlProgCode::setErrContext(QString::fromLatin1(procedure), form ? form->objectName() : QString());
    runGuarded(procedure, reporter, body, onFailure);
}

bool runGuarded(const char* procedure, Reporter reporter, const std::function<void()>& body,
                const Cleanup& onFailure) {
    // The catch clauses are tried in order. Reported and bad_alloc are both std::exception, so
    // they must come before the last clause or they would be reported as internal errors.
    try {
        body();
        return true;
    } catch (const Reported&) {
        // Told already, under the name of the routine that failed.
        if (onFailure)
            onFailure();
        return false;
    } catch (const Refusal& e) {
        if (onFailure)
            onFailure();
        dialogs::msgBox(e.description(), dialogs::Buttons::Ok, dialogs::Icon::Critical);
        return false;
    } catch (const AppError& e) {
        if (onFailure)
            onFailure();
        report(reporter, QString::fromLatin1(procedure), e.description(), e.number());
        return false;
    } catch (const std::bad_alloc&) {
        // Whatever asked for the memory has let it go by now; the user is told, not dropped.
        if (onFailure)
            onFailure();
        report(reporter, QString::fromLatin1(procedure), QStringLiteral("Out of memory"), ErrNo::OutOfMemory);
        return false;
    } catch (const std::exception& e) {
        if (onFailure)
            onFailure();
        report(reporter, QString::fromLatin1(procedure), QString::fromLocal8Bit(e.what()), ErrNo::Internal);
        return false;
    }
}

void runChecked(const char* procedure, Reporter reporter, const std::function<void()>& body) {
    // The false result becomes Reported, which the outer runGuarded traps silently.
    if (!runGuarded(procedure, reporter, body))
        throw Reported();
}

void report(Reporter reporter, const QString& procedure, const QString& description, int number) {
    // Each of the four Reporter values has a case, so every failure reaches a reporter.
    switch (reporter) {
    case Reporter::Critical:
        mdlProgCode::ReportCriticalError(procedure, description, number);
        break;
    case Reporter::CriticalRead:
        mdlProgCode::ReportCriticalReadError(procedure, description, number);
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
