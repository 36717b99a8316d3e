#pragma once
// The arithmetic of a drop-down list: which item a key or typed letters pick, and where
// the list goes on the screen. Free of Windows calls so it can be checked on its own.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/value_grammar.h"

namespace SkinUI {

// The item a step of the arrow keys (or Home, End, Page Up, Page Down) reaches from the
// current one, held inside the list: no wrapping, as in a system combo box. With no
// current item (-1) any forward step lands on the first item, a backward one on the last.
// -1 for an empty list.
int32_t SteppedItem(int32_t current, int32_t step, int32_t count) noexcept;

// Type-ahead: the item the letters typed so far pick, or -1 when none matches. Letters
// compare without case. The same letter typed again and again cycles through the items
// that start with it, beginning after the current one; any other prefix keeps the
// current item while it still matches, else takes the next one (wrapping) that does.
int32_t TypeAheadItem(const std::vector<std::wstring>& texts, std::wstring_view typed, int32_t current);

// The list's rectangle in screen coordinates: under the face, at least as wide as the
// face; above it when the work area has no room below but has it above; otherwise under
// it, moved up only as far as the work area's bottom requires.
IntRect PlaceDropList(const IntRect& face, int32_t listWidth, int32_t listHeight, const IntRect& workArea) noexcept;

// The row under a vertical offset from the top of the list's rows, or -1 outside them.
int32_t RowAt(int32_t offset, int32_t rowHeight, int32_t count) noexcept;

}  // namespace SkinUI
