/*
 * Keeps one end handler and a list of cleanups in function-local statics. endNow gives the code to
 * a handler when one is set; otherwise it runs the cleanups in the order they were registered,
 * flushes every C stream and exits.
 */
#include "platform/ProgramEnd.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace program {
namespace {
EndHandler& handler() {
    static EndHandler h;
    return h;
}
std::vector<std::function<void()>>& cleanups() {
    static std::vector<std::function<void()>> c;
    return c;
}
} // namespace

void setEndHandler(EndHandler h) {
    handler() = std::move(h);
}

EndHandler throwOnEnd() {
    EndHandler old = handler();
    handler() = [](int code) { throw Ended{code}; };
    return old;
}

void atEnd(std::function<void()> cleanup) {
    cleanups().push_back(std::move(cleanup));
}

void endNow(int code) {
    if (handler()) {
        handler()(code);
        std::abort(); // a handler that returns breaks the promise of ending
    }
    for (auto& c : cleanups())
        c();
    std::fflush(nullptr);
    // _Exit skips atexit functions and static destructors, which is why the cleanups and the flush
    // run first.
    std::_Exit(code);
}

} // namespace program
