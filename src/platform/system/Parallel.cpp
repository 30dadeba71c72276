#include "platform/system/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace parallel {

void forEach(std::size_t count, const std::function<void(std::size_t)>& work) {
    const std::size_t threads =
        std::min<std::size_t>(count, std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::atomic<std::size_t> next{0};
    std::mutex failing;
    std::exception_ptr failed;
    const auto drain = [&] {
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                const std::lock_guard lock(failing);
                if (!failed)
                    failed = std::current_exception();
                next = count; // every thread stops at its next call
            }
        }
    };
    std::vector<std::future<void>> helpers;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            helpers.push_back(std::async(std::launch::async, drain));
    } catch (const std::system_error&) {
        // Fewer threads than asked for: those started and this one share the calls.
    }
    drain();
    for (auto& h : helpers)
        h.wait();
    if (failed)
        std::rethrow_exception(failed);
}

} // namespace parallel
