/*
 * Turns the race counts of a ring's division segments into a chunk per pass for each segment
 * (mixChunks), then into the running order (mixOrder), which takes those chunks pass by pass from
 * the last segment to the first.
 */
#include "schedule/MixRules.h"

#include <algorithm>

namespace schedule {

std::vector<int> mixChunks(const std::vector<int>& raceCounts) {
    std::vector<int> chunks(raceCounts.size(), 0);
    int smallest = 0;
    for (int count : raceCounts)
        if (count > 0)
            smallest = smallest == 0 ? count : std::min(smallest, count);
    if (smallest == 0)
        return chunks;
    // Example: counts {10, 25, 0}: the smallest is 10, so the divisor is 2 and the chunks are
    // 10*2/10 = 2, 25*2/10 = 5 and 0.
    const int divisor = smallest > 18 ? 4 : smallest > 13 ? 3 : smallest > 7 ? 2 : 1;
    // count / (smallest / divisor) taken whole, in integers so no rounding creeps in.
    for (size_t i = 0; i < raceCounts.size(); ++i)
        chunks[i] = raceCounts[i] > 0 ? std::max(1, raceCounts[i] * divisor / smallest) : 0;
    return chunks;
}

std::vector<std::pair<int, int>> mixOrder(const std::vector<int>& raceCounts) {
    const std::vector<int> chunks = mixChunks(raceCounts);
    std::vector<int> done(raceCounts.size(), 0);
    std::vector<std::pair<int, int>> order;
    // The loop stops after a pass that takes nothing.
    for (bool more = true; more;) {
        more = false;
        for (int s = int(raceCounts.size()) - 1; s >= 0; --s) {
            const size_t k = size_t(s);
            for (int c = 0; c < chunks[k] && done[k] < raceCounts[k]; ++c) {
                order.emplace_back(s, done[k]++);
                more = true;
            }
        }
    }
    return order;
}

} // namespace schedule
