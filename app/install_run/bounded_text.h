#pragma once
// Texts that went into fixed character buffers keep at most that many characters less
// the terminator, and are never cut between the two halves of a surrogate pair.
#include <cstddef>
#include <string>

namespace BoundedText {

inline std::wstring CutToBuffer(std::wstring text, size_t bufferCharacters) {
    const size_t limit = bufferCharacters == 0 ? 0 : bufferCharacters - 1;
    if (text.size() <= limit) return text;
    size_t end = limit;
    const auto isHighSurrogate = [](wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    if (end > 0 && isHighSurrogate(text[end - 1])) --end;
    text.resize(end);
    return text;
}

}  // namespace BoundedText
