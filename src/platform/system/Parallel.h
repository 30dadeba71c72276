#pragma once

#include <cstddef>
#include <functional>
#include <future>

namespace parallel {

// Calls work(0) to work(count - 1), spread over the calling thread and the helper threads (as
// many as the machine has cores, eight at most, started once and kept); returns when all are
// done. The calls must be independent. The first exception thrown stops the calls not yet begun
// and is rethrown here. While another thread's calls hold the helpers, or when no thread can be
// had, everything runs on the calling thread.
void forEach(std::size_t count, const std::function<void(std::size_t)>& work);

// Runs task on the background thread (one, started once and kept, so what it allocates is
// reused from one task to the next) after the tasks given before it; the future holds its end
// or its exception. Runs task at once on the calling thread when no thread can be had.
std::future<void> inBackground(std::function<void()> task);

} // namespace parallel
