#pragma once

#include <functional>

// Ending the program at once goes through here, so tests can stop it short of exiting.
namespace program {

// Thrown by the test handler in place of exiting.
struct Ended {
    int code;
};

// The handler must not return: it exits or throws. Null restores the default (exit).
using EndHandler = std::function<void(int code)>;
void setEndHandler(EndHandler handler);
// Installs a handler that throws program::Ended; returns the one it replaced.
EndHandler throwOnEnd();

// Runs the cleanups registered so far (close the database), then ends the process.
[[noreturn]] void endNow(int code = 0);
// Something to run before the process exits (closing the database, flushing a log).
void atEnd(std::function<void()> cleanup);

} // namespace program
