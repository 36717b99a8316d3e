#pragma once
// The text-format rules of labels that need no window: the alignment words of the
// "align" and "valign" attributes and where the painted text's rectangle starts.
#include <cstdint>
#include <string_view>

namespace SkinUI {

// The DrawText flags these rules touch (the values of <windows.h>).
namespace TextStyle {
inline constexpr uint32_t kCenter = 0x0001;
inline constexpr uint32_t kRight = 0x0002;
inline constexpr uint32_t kVCenter = 0x0004;
inline constexpr uint32_t kBottom = 0x0008;
inline constexpr uint32_t kWordBreak = 0x0010;
inline constexpr uint32_t kSingleLine = 0x0020;
inline constexpr uint32_t kCalcRect = 0x0400;
inline constexpr uint32_t kEndEllipsis = 0x8000;
inline constexpr uint32_t kLabelDefault = kVCenter | kSingleLine;
}  // namespace TextStyle

// Every word of "left", "center", "right" found in the value is applied in that order,
// so the last one found wins; text without any of them changes nothing.
uint32_t ApplyHorizontalAlignWords(uint32_t style, std::wstring_view value);
// The same with "top", "vcenter", "bottom" ("center" is not one of them).
uint32_t ApplyVerticalAlignWords(uint32_t style, std::wstring_view value);

// Whether painting measures the text first to move its rectangle down.
bool LabelTextNeedsMeasuring(uint32_t style) noexcept;
// How far the top of the text rectangle moves down for a rectangle of the given height
// holding text of the measured height. The rule is kept as the skins were drawn with it:
// with the usual single-line, vertically centred style the top moves by half the free
// height and DrawText then centres in what is left, so a line sits a quarter of the free
// height below the exact centre.
int32_t LabelTextTopOffset(uint32_t style, int32_t rectHeight, int32_t textHeight) noexcept;

}  // namespace SkinUI
