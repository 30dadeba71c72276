#include "platform/system/Parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace parallel {
namespace {

// Threads started once: a new thread each time would also start a new allocation arena each
// time, paying again for memory the last one had.
class Threads {
public:
    explicit Threads(std::size_t count) {
        try {
            for (std::size_t i = 0; i < count; ++i)
                threads_.emplace_back([this] { serve(); });
        } catch (const std::system_error&) {
            // Fewer threads than asked for; the callers run what is left themselves.
        }
    }
    ~Threads() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }
    std::size_t size() const { return threads_.size(); }
    void post(std::function<void()> job) {
        {
            const std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void serve() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                if (jobs_.empty())
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

Threads& helpers() {
    static Threads threads(std::clamp(std::thread::hardware_concurrency(), 1u, 8u) - 1);
    return threads;
}

Threads& background() {
    static Threads thread(1);
    return thread;
}

// Set while one forEach has the helpers; another, or one nested in a call, runs alone.
std::atomic<bool> helpersLent{false};

} // namespace

void forEach(std::size_t count, const std::function<void(std::size_t)>& work) {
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
    std::size_t lent = 0;
    std::size_t returned = 0;
    std::mutex ending;
    std::condition_variable ended;
    bool expected = false;
    const bool borrowed = count > 1 && helpersLent.compare_exchange_strong(expected, true);
    if (borrowed) {
        Threads& threads = helpers();
        const std::size_t want = std::min(threads.size(), count - 1);
        try {
            for (; lent < want; ++lent)
                threads.post([&] {
                    drain();
                    const std::lock_guard lock(ending);
                    ++returned;
                    ended.notify_one();
                });
        } catch (...) {
            // Fewer helpers: those posted and this thread share the calls.
        }
    }
    drain();
    {
        std::unique_lock lock(ending);
        ended.wait(lock, [&] { return returned == lent; });
    }
    if (borrowed)
        helpersLent = false;
    if (failed)
        std::rethrow_exception(failed);
}

std::future<void> inBackground(std::function<void()> task) {
    auto job = std::make_shared<std::packaged_task<void()>>(std::move(task));
    std::future<void> done = job->get_future();
    Threads& thread = background();
    if (thread.size() == 0)
        (*job)();
    else
        thread.post([job] { (*job)(); });
    return done;
}

} // namespace parallel
