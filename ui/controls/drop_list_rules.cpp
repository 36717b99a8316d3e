/*
 * The drop-down list's arithmetic as plain functions with no state kept between calls. Stepping
 * clamps inside the list, type-ahead searches the item texts without case from a start point that
 * wraps, and placement puts the list below the face, above it, or below but shifted up into the
 * work area.
 */
#include "ui/controls/drop_list_rules.h"

#include <algorithm>
#include <cwctype>

namespace SkinUI {
namespace {

// Compares only the first prefix.size() characters, each folded by towlower; an empty prefix
// matches every text.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::towlower(static_cast<wint_t>(text[i])) != std::towlower(static_cast<wint_t>(prefix[i]))) return false;
    }
    return true;
}

// True when every character equals the first one ignoring case, e.g. "aaA"; typed is never empty
// here because TypeAheadItem returns early on empty input.
bool IsOneLetterRepeated(std::wstring_view typed) {
    return std::all_of(typed.begin(), typed.end(), [&](wchar_t c) {
        return std::towlower(static_cast<wint_t>(c)) == std::towlower(static_cast<wint_t>(typed.front()));
    });
}

}  // namespace

int32_t SteppedItem(int32_t current, int32_t step, int32_t count) noexcept {
    if (count <= 0) return -1;
    // An out-of-range current counts as no current item; a step of 0 then also lands on the first
    // item.
    if (current < 0 || current >= count) return step >= 0 ? 0 : count - 1;
    // Widened to 64 bits so a huge step cannot overflow before clamping; e.g. current 3, step -10,
    // count 5 gives -7, clamped to 0.
    const int64_t target = static_cast<int64_t>(current) + step;
    return static_cast<int32_t>(std::clamp<int64_t>(target, 0, count - 1));
}

int32_t TypeAheadItem(const std::vector<std::wstring>& texts, std::wstring_view typed, int32_t current) {
    const auto count = static_cast<int32_t>(texts.size());
    if (typed.empty() || count == 0) return -1;
    const bool cycling = IsOneLetterRepeated(typed);
    const std::wstring_view prefix = cycling ? typed.substr(0, 1) : typed;
    const bool validCurrent = current >= 0 && current < count;
    // Cycling starts after the current item; a longer prefix may stay on it.
    const int32_t first = validCurrent ? (cycling ? current + 1 : current) : 0;
    // Visits each item once, starting at first and wrapping by modulo. E.g. count 4, current 3,
    // cycling: first is 4, so it visits 0, 1, 2, 3, and the current item is picked only when
    // nothing else matches.
    for (int32_t i = 0; i < count; ++i) {
        const int32_t at = (first + i) % count;
        if (StartsWithIgnoringCase(texts[static_cast<size_t>(at)], prefix)) return at;
    }
    return -1;
}

IntRect PlaceDropList(const IntRect& face, int32_t listWidth, int32_t listHeight, const IntRect& workArea) noexcept {
    // The list is never narrower than the face.
    const int32_t width = std::max(listWidth, face.right - face.left);
    IntRect list{face.left, face.bottom, face.left + width, face.bottom + listHeight};
    const bool roomBelow = list.bottom <= workArea.bottom;
    const bool roomAbove = face.top - listHeight >= workArea.top;
    if (!roomBelow && roomAbove) {
        list.top = face.top - listHeight;
        list.bottom = face.top;
    } else if (!roomBelow) {
        const int32_t shift = list.bottom - workArea.bottom;
        list.top -= shift;
        list.bottom -= shift;
    }
    return list;
}

int32_t RowAt(int32_t offset, int32_t rowHeight, int32_t count) noexcept {
    if (offset < 0 || rowHeight <= 0) return -1;
    // Integer division: offset 45 with rowHeight 20 is row 2; any row at or past count gives -1.
    const int32_t row = offset / rowHeight;
    return row < count ? row : -1;
}

}  // namespace SkinUI
