#pragma once
// A small JSON reader for the few documents the installer reads: the skin's texts file
// and the analytics records it staged. The input is untrusted: a malformed document or
// one nested deeper than the limit is refused with nullopt, never thrown, and never read
// past its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Utils::Json {

class Value {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    Kind kind() const { return kind_; }
    bool IsObject() const { return kind_ == Kind::Object; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsNull() const { return kind_ == Kind::Null; }

    bool boolean() const { return boolean_; }
    double number() const { return number_; }
    // UTF-8, escapes resolved.
    const std::string& text() const { return text_; }
    // An array's elements, or an object's members' values, in document order.
    const std::vector<Value>& elements() const { return elements_; }
    // An object's keys, one per element; a key given twice keeps its first place and
    // its last value.
    const std::vector<std::string>& keys() const { return keys_; }

    // The member of that key; nullptr when there is none or this is no object.
    const Value* Find(std::string_view key) const;
    // The number as a 32-bit integer when it is one exactly (2 and 2.0 and 2e0 are,
    // 2.5 and 4294967296 are not); nullopt for anything else.
    std::optional<int32_t> AsInt32() const;

private:
    friend class Parser;

    Kind kind_ = Kind::Null;
    bool boolean_ = false;
    double number_ = 0;
    // Set when the number was written as an integer that fits: exact beyond 2^53.
    std::optional<int64_t> integer_;
    std::string text_;
    std::vector<Value> elements_;
    std::vector<std::string> keys_;
};

enum class Syntax {
    // RFC 8259 as a strict reader takes it: one value and nothing after it but blanks,
    // no key given twice, no raw control character inside a string.
    Strict,
    // What hand-written files have always been read with: a leading byte-order mark,
    // "//" and "/* */" comments and trailing commas allowed, text after the first value
    // ignored, a key given twice keeping its last value in its first place.
    Relaxed,
};

// Arrays and objects nested deeper than this are refused (each level costs stack).
inline constexpr size_t kDefaultMaxDepth = 256;

std::optional<Value> Parse(std::string_view document, Syntax syntax, size_t maxDepth = kDefaultMaxDepth);

}  // namespace Utils::Json
