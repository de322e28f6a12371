// The fixed list's rules that the plug-ins' object tables rely on: a full
// list refuses, and a removal keeps the order of the others.
#include "common/FixedList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Three = common::FixedList<int, 3>;

std::vector<int> Items(const Three& list) { return std::vector<int>(list.begin(), list.end()); }

TEST(FixedList, AFullListRefusesAnItemAndStaysAsItWas) {
    Three list;
    for (int item : {1, 2, 3}) EXPECT_TRUE(list.push_back(item));
    EXPECT_FALSE(list.push_back(4));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

TEST(FixedList, ErasingMovesTheLaterItemsDownInTheirOrder) {
    const struct {
        std::size_t index;
        std::vector<int> after;
    } cases[] = {
        {0, {20, 30}},
        {1, {10, 30}},
        {2, {10, 20}},
        {3, {10, 20, 30}},  // beyond the list: nothing removed
    };
    for (const auto& c : cases) {
        Three list;
        for (int item : {10, 20, 30}) list.push_back(item);
        list.erase(c.index);
        EXPECT_EQ(Items(list), c.after) << "erasing " << c.index;
        // The freed place is free again, and taken at the end.
        EXPECT_EQ(list.push_back(40), c.after.size() < 3) << "erasing " << c.index;
    }
}

}  // namespace
