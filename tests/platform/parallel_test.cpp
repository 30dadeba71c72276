#include "platform/system/Parallel.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(ParallelForEach, CallsEachIndexOnceWhateverTheCount) {
    for (const std::size_t count : {0u, 1u, 3u, 1000u}) {
        std::vector<std::atomic<int>> calls(count);
        parallel::forEach(count, [&](std::size_t i) { ++calls[i]; });
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(calls[i].load(), 1) << "index " << i << " of " << count;
    }
}

// A forEach inside a call, or on another thread meanwhile, runs alone rather than wait for the
// helpers the outer one holds.
TEST(ParallelForEach, NestedAndConcurrentCallsFinish) {
    std::atomic<int> inner{0};
    std::future<void> beside = parallel::inBackground([&] {
        for (int k = 0; k < 50; ++k)
            parallel::forEach(20, [&](std::size_t) { ++inner; });
    });
    parallel::forEach(40, [&](std::size_t) { parallel::forEach(25, [&](std::size_t) { ++inner; }); });
    beside.get();
    EXPECT_EQ(inner.load(), 50 * 20 + 40 * 25);
}

// A failure on any thread reaches the caller, after every thread has stopped; calls not yet
// begun are left out.
TEST(ParallelForEach, AFailureIsRethrownToTheCaller) {
    std::atomic<int> done{0};
    EXPECT_THROW(parallel::forEach(10000,
                                   [&](std::size_t i) {
                                       if (i == 5)
                                           throw std::runtime_error("part 5");
                                       std::this_thread::yield();
                                       ++done;
                                   }),
                 std::runtime_error);
    const int after = done.load();
    EXPECT_LT(after, 9999);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done.load(), after); // nothing still running
}

} // namespace
