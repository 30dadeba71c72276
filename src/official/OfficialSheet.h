#pragma once

// Where the race blocks of the official sheet lie: five heat rows and a spacer row each, the
// first heat row being the block's race row. Page 2's rows are fixed, not page 1's moved down.
namespace mdExcelCodeOfficial {

struct PageBlocks {
    int firstRow;
    int count;
};

inline constexpr PageBlocks Page1Blocks{21, 7};
inline constexpr PageBlocks Page2Blocks{86, 8};

// The sheet holds no more races than its two pages' blocks.
inline constexpr int SheetRaces = Page1Blocks.count + Page2Blocks.count;

} // namespace mdExcelCodeOfficial
