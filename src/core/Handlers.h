#pragma once

#include <QString>
#include <exception>
#include <functional>

class QWidget;

// The one way a window's handler runs: ErrContext set to the handler's and the window's name,
// and an AppError (or any other std::exception, running out of memory included) trapped and
// handed to the handler's reporter under the handler's name; a Refusal (a file at fault, not the
// program) is shown in an error box instead. The handler does not resume after a failure. Every handler of
// every window goes through it:
//
//     void frmX::cmdAdd_Click() {
//         runHandler(this, "cmdAdd_Click", Reporter::Critical, [this] { ... });
//     }
namespace handlers {

// The reporter a failure goes to (mdlProgCode::ReportCriticalError, ReportMinorError or
// ReportSheetError). CriticalRead is the critical one for a handler that only reads the master
// (ReportCriticalReadError): a master locked by another program is not told as a lost save.
enum class Reporter { Critical, CriticalRead, Minor, Sheet };

// What runs after a failure, before the reporter: puts back a flag or a pointer the body set.
using Cleanup = std::function<void()>;

// Runs a handler of form (a window; null for a handler of no window).
void runHandler(const QWidget* form, const char* procedure, Reporter reporter,
                const std::function<void()>& body, const Cleanup& onFailure = {});
// The same for a window's private routine, which reports under its own name but leaves ErrContext
// to the handler that called it. Returns false when the body failed.
bool runGuarded(const char* procedure, Reporter reporter, const std::function<void()>& body,
                const Cleanup& onFailure = {});

// Raised by runChecked once its routine's failure has been reported: the handler that called the
// routine stops there, and the runner, which traps it, tells nothing more.
class Reported : public std::exception {
public:
    const char* what() const noexcept override { return "reported"; }
};

// runGuarded for a routine whose answer the calling handler acts on (a lookup, a check): after a
// failure, reported under the routine's own name, it raises Reported, so the handler stops rather
// than act on an answer the routine never gave (a record read as missing because the master
// was locked).
void runChecked(const char* procedure, Reporter reporter, const std::function<void()>& body);

// Hands a trapped failure to a reporter under procedure's name.
void report(Reporter reporter, const QString& procedure, const QString& description, int number);

} // namespace handlers
