#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace workbook::package {

// What a thread keeps from one part to the next, made as it first needs it and kept to the end
// of the program (the threads that unpack and pack parts are started once and kept). Not a
// thread_local with a destructor: the C library takes memory to register that destructor as the
// thread first uses it, and when the memory has run out just then it ends the program, where
// std::bad_alloc lets the update refuse the book as too large.
template <class T> T& perThread() {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<T>> kept;
    thread_local T* mine = nullptr;
    if (!mine) {
        auto made = std::make_unique<T>();
        const std::lock_guard lock(mutex);
        kept.push_back(std::move(made));
        mine = kept.back().get();
    }
    return *mine;
}

} // namespace workbook::package
