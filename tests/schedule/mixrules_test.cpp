// How the divisions of one ring share it: chunks per pass and the running order.
#include "schedule/MixRules.h"

#include <gtest/gtest.h>

namespace {

TEST(MixRules, ChunksFollowTheSmallestDivision) {
    struct Case {
        std::vector<int> counts;
        std::vector<int> chunks;
    };
    const Case cases[] = {
        {{6, 10, 3}, {2, 3, 1}}, // smallest 3: one race a pass
        {{10, 15}, {2, 3}},      // smallest 10: two a pass
        {{14, 70}, {3, 15}},     // 70 / (14 / 3) is 15, not 14
        {{7, 7}, {1, 1}},        {{8, 8}, {2, 2}},   {{13, 13}, {2, 2}}, {{14, 14}, {3, 3}},
        {{18, 18}, {3, 3}},      {{19, 19}, {4, 4}}, {{12}, {2}}, // one division: the divisor itself
    };
    for (const Case& c : cases)
        EXPECT_EQ(schedule::mixChunks(c.counts), c.chunks);
}

TEST(MixRules, PassesRunTheLastDivisionFirst) {
    using Order = std::vector<std::pair<int, int>>;
    EXPECT_EQ(schedule::mixOrder({2, 2}), (Order{{1, 0}, {0, 0}, {1, 1}, {0, 1}}));
    // Three divisions of 6, 10 and 3 races: M1 1, R2 1-3, R1 1-2, then again, R2 ending alone.
    const Order order = schedule::mixOrder({6, 10, 3});
    ASSERT_EQ(order.size(), 19u);
    EXPECT_EQ(order[0], std::make_pair(2, 0));
    EXPECT_EQ((Order(order.begin() + 1, order.begin() + 6)), (Order{{1, 0}, {1, 1}, {1, 2}, {0, 0}, {0, 1}}));
    EXPECT_EQ(order.back(), std::make_pair(1, 9));
}

} // namespace
