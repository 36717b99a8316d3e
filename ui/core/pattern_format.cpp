/*
 * Formats one integer into a skin pattern without printf. The outer loop copies literal text and
 * "%%" and hands the single allowed conversion to ReadConversion, which parses flags, width,
 * precision and type. Format then builds the sign, digits, precision zeros and width padding by
 * hand. Any parse failure, or a second conversion, turns the whole result into nullopt.
 */
#include "ui/core/pattern_format.h"

#include <cstdint>

namespace SkinUI {
namespace {

struct Conversion {
    bool leftAlign = false;
    bool plusSign = false;
    bool spaceSign = false;
    bool zeroPad = false;
    int width = 0;
    int precision = -1;  // -1: none given
    wchar_t type = 0;
};

// Caps both width and precision; with at most two digits read, no accepted number can exceed it.
constexpr int kMaxNumberField = 99;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads at most two digits; more would allow absurd widths.
bool ReadSmallNumber(std::wstring_view pattern, size_t& pos, int& number) {
    number = 0;
    size_t digits = 0;
    while (pos < pattern.size() && IsDigit(pattern[pos])) {
        number = number * 10 + (pattern[pos] - L'0');
        ++pos;
        // A third digit fails the whole conversion, so "%100d" is refused rather than read as
        // width 10.
        if (++digits > 2) return false;
    }
    return number <= kMaxNumberField;
}

// Parses the conversion after a '%'; pos ends past its type character.
std::optional<Conversion> ReadConversion(std::wstring_view pattern, size_t& pos) {
    Conversion conversion;
    // Flags may repeat and come in any order. A '0' here is a flag, so in "%05d" the width read
    // next is 5.
    for (; pos < pattern.size(); ++pos) {
        const wchar_t c = pattern[pos];
        if (c == L'-') conversion.leftAlign = true;
        else if (c == L'+') conversion.plusSign = true;
        else if (c == L' ') conversion.spaceSign = true;
        else if (c == L'0') conversion.zeroPad = true;
        else break;
    }
    if (!ReadSmallNumber(pattern, pos, conversion.width)) return std::nullopt;
    if (pos < pattern.size() && pattern[pos] == L'.') {
        ++pos;
        if (!ReadSmallNumber(pattern, pos, conversion.precision)) return std::nullopt;
    }
    // A pattern that ends inside the conversion, such as "%5", has no type and is refused.
    if (pos >= pattern.size()) return std::nullopt;
    const wchar_t type = pattern[pos++];
    if (type != L'd' && type != L'i' && type != L'u' && type != L'x' && type != L'X') return std::nullopt;
    conversion.type = type;
    return conversion;
}

std::wstring Digits(uint64_t magnitude, unsigned base, bool upper) {
    const wchar_t* symbols = upper ? L"0123456789ABCDEF" : L"0123456789abcdef";
    std::wstring digits;
    do {
        digits.insert(digits.begin(), symbols[magnitude % base]);
        magnitude /= base;
    } while (magnitude != 0);
    return digits;
}

std::wstring Format(const Conversion& conversion, int value) {
    const bool isSigned = conversion.type == L'd' || conversion.type == L'i';
    uint64_t magnitude;
    std::wstring sign;
    if (isSigned) {
        const int64_t wide = value;
        // Widening to 64 bits before negating handles INT_MIN: -2147483648 gives magnitude
        // 2147483648.
        magnitude = static_cast<uint64_t>(wide < 0 ? -wide : wide);
        if (wide < 0) sign = L"-";
        else if (conversion.plusSign) sign = L"+";
        else if (conversion.spaceSign) sign = L" ";
    } else {
        // Through uint32_t, -1 becomes 4294967295 for u and ffffffff for x.
        magnitude = static_cast<uint32_t>(value);
    }
    const unsigned base = (conversion.type == L'x' || conversion.type == L'X') ? 16 : 10;
    std::wstring digits = Digits(magnitude, base, conversion.type == L'X');
    // As in printf, "%.0d" of 0 prints no digits, leaving only a sign or padding.
    if (conversion.precision == 0 && magnitude == 0) digits.clear();
    if (conversion.precision > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<size_t>(conversion.precision) - digits.size(), L'0');
    }
    const size_t length = sign.size() + digits.size();
    const size_t width = static_cast<size_t>(conversion.width);
    if (length >= width) return sign + digits;
    const size_t padding = width - length;
    if (conversion.leftAlign) return sign + digits + std::wstring(padding, L' ');
    // Zero padding goes between the sign and the digits and is ignored once a precision is given:
    // -5 with "%05d" gives "-0005".
    if (conversion.zeroPad && conversion.precision < 0) return sign + std::wstring(padding, L'0') + digits;
    return std::wstring(padding, L' ') + sign + digits;
}

}  // namespace

std::optional<std::wstring> FormatIntegerPattern(std::wstring_view pattern, int value) {
    std::wstring result;
    bool converted = false;
    for (size_t pos = 0; pos < pattern.size();) {
        const wchar_t c = pattern[pos++];
        if (c != L'%') {
            result += c;
            continue;
        }
        // "%%" is checked before the converted flag, so literal percents may follow the one
        // conversion.
        if (pos < pattern.size() && pattern[pos] == L'%') {
            result += L'%';
            ++pos;
            continue;
        }
        if (converted) return std::nullopt;
        const std::optional<Conversion> conversion = ReadConversion(pattern, pos);
        if (!conversion) return std::nullopt;
        result += Format(*conversion, value);
        converted = true;
    }
    // Text with no conversion is refused even though it copied cleanly.
    if (!converted) return std::nullopt;
    return result;
}

}  // namespace SkinUI
