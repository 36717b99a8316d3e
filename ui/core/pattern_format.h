#pragma once
// Skin-supplied name patterns such as the flip-book's "res/anim/%.3d.png". Skins are
// untrusted input, so a pattern never reaches printf: this formatter understands exactly
// one integer conversion and refuses everything else.
#include <optional>
#include <string>
#include <string_view>

namespace SkinUI {

// The pattern with its one conversion replaced by value. Literal text and "%%" are
// copied; the conversion is
//     % [flags from "-+ 0"] [width 0-99] [.precision 0-99] one of d i u x X
// with printf's meaning (u, x and X show the value as an unsigned 32-bit number).
// No conversion, a second one, any other conversion (%s, %n, %f ...), '*', a length
// modifier or a lone '%' at the end: nullopt.
std::optional<std::wstring> FormatIntegerPattern(std::wstring_view pattern, int value);

}  // namespace SkinUI
