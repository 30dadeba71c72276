#pragma once

#include <utility>
#include <vector>

// How the divisions of one ring share it: the ring's races stand division by division
// (segments, in grid order) and are run in passes, each pass taking a chunk of races from
// every segment that has any left, the last segment first.
namespace schedule {

// Races per pass of each segment: the smallest segment gives 1, 2, 3 or 4 races a pass
// (fewer than 8 races, 8 to 13, 14 to 18, more than 18), the others proportionally more.
std::vector<int> mixChunks(const std::vector<int>& raceCounts);

// The running order: for each race run, its segment and its index within the segment.
std::vector<std::pair<int, int>> mixOrder(const std::vector<int>& raceCounts);

} // namespace schedule
