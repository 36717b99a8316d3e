#pragma once
// Interaction state bits of buttons, options and edit boxes.
#include <cstdint>

namespace SkinUI {

namespace ButtonState {
inline constexpr uint32_t kFocused = 0x01;
inline constexpr uint32_t kSelected = 0x02;
inline constexpr uint32_t kDisabled = 0x04;
inline constexpr uint32_t kHot = 0x08;
inline constexpr uint32_t kPushed = 0x10;
inline constexpr uint32_t kCaptured = 0x40;
}  // namespace ButtonState

}  // namespace SkinUI
