/*
 * Checks MoveItemBlock on a five-item vector: a block of count items starting at first moves so
 * that its first item sits at newIndex in the result. It returns false and leaves the items
 * untouched when the block is empty or out of range, or would not fit at the new place.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/core/item_order.h"

namespace {

using SkinUI::MoveItemBlock;

// In {1, 2, 4}, taking b and c out leaves three items, and the block cannot start at index 4. A
// move onto its own place still returns true.
TEST(ItemOrder, BlocksMoveSoTheirFirstItemEndsAtTheNewIndex) {
    const struct {
        int first;
        int count;
        int newIndex;
        bool moved;
        std::vector<char> after;
    } cases[] = {
        {0, 1, 3, true, {'b', 'c', 'd', 'a', 'e'}},
        {3, 1, 0, true, {'d', 'a', 'b', 'c', 'e'}},
        {1, 2, 3, true, {'a', 'd', 'e', 'b', 'c'}},
        {3, 2, 0, true, {'d', 'e', 'a', 'b', 'c'}},
        {2, 1, 2, true, {'a', 'b', 'c', 'd', 'e'}},   // already there
        {0, 5, 0, true, {'a', 'b', 'c', 'd', 'e'}},
        {1, 2, 4, false, {'a', 'b', 'c', 'd', 'e'}},  // would run past the end
        {4, 2, 0, false, {'a', 'b', 'c', 'd', 'e'}},  // block runs past the end
        {-1, 1, 0, false, {'a', 'b', 'c', 'd', 'e'}}, // not a child
        {0, 0, 1, false, {'a', 'b', 'c', 'd', 'e'}},
        {0, 1, -1, false, {'a', 'b', 'c', 'd', 'e'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.count << " -> " << c.newIndex);
        std::vector<char> items = {'a', 'b', 'c', 'd', 'e'};
        EXPECT_EQ(MoveItemBlock(items, c.first, c.count, c.newIndex), c.moved);
        EXPECT_EQ(items, c.after);
    }
}

}  // namespace
