#pragma once
// Reordering a container's child list: shared by every container class so that the
// index rules of MoveItem and MoveItems are the same everywhere.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace SkinUI {

// Moves count consecutive items starting at first so that the first of them ends at
// newIndex of the reordered list (0 <= newIndex <= size - count). Anything out of range
// changes nothing and returns false.
template <typename T>
bool MoveItemBlock(std::vector<T>& items, int first, int count, int newIndex) {
    const auto size = static_cast<long long>(items.size());
    if (first < 0 || count <= 0 || newIndex < 0) return false;
    if (first + static_cast<long long>(count) > size || newIndex + static_cast<long long>(count) > size) return false;
    const auto begin = items.begin();
    if (newIndex < first) {
        std::rotate(begin + newIndex, begin + first, begin + first + count);
    } else if (newIndex > first) {
        std::rotate(begin + first, begin + first + count, begin + newIndex + count);
    }
    return true;
}

}  // namespace SkinUI
