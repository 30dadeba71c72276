#pragma once

#include <cstddef>
#include <functional>

namespace parallel {

// Calls work(0) to work(count - 1), spread over up to as many threads as the machine has cores
// (eight at most), the calling thread among them; returns when all are done. The calls must be
// independent. The first exception thrown stops the calls not yet begun and is rethrown here.
// Runs everything on the calling thread when no other thread can be had.
void forEach(std::size_t count, const std::function<void(std::size_t)>& work);

} // namespace parallel
