#include "utils/json_reader.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>

namespace Utils::Json {

// keys_[i] names elements_[i], and the parser never stores a key twice, so the first match is the
// only one; a parsed array has no keys and so always gives null.
const Value* Value::Find(std::string_view key) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] == key) return &elements_[i];
    }
    return nullptr;
}

std::optional<int32_t> Value::AsInt32() const {
    constexpr auto kMin = std::numeric_limits<int32_t>::min();
    constexpr auto kMax = std::numeric_limits<int32_t>::max();
    if (kind_ != Kind::Number) return std::nullopt;
    // The exact integer is used when the text had one; otherwise the double must be whole and in
    // range, so "1e3" gives 1000, while "2.5" or "3e9" gives nothing.
    if (integer_) {
        if (*integer_ < kMin || *integer_ > kMax) return std::nullopt;
        return static_cast<int32_t>(*integer_);
    }
    if (!std::isfinite(number_) || std::floor(number_) != number_ || number_ < kMin || number_ > kMax) {
        return std::nullopt;
    }
    return static_cast<int32_t>(number_);
}

// Recursive descent over the bytes; every read checks the end first.
class Parser {
public:
    Parser(std::string_view document, Syntax syntax, size_t maxDepth)
        : in_(document), relaxed_(syntax == Syntax::Relaxed), maxDepth_(maxDepth) {}

    std::optional<Value> Document() {
        static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        // The byte order mark is skipped only in relaxed syntax; strict parsing sees it as a bad
        // number and refuses the document.
        if (relaxed_ && in_.substr(0, kByteOrderMark.size()) == kByteOrderMark) at_ = kByteOrderMark.size();
        Value root;
        if (!ReadValue(root, 0)) return std::nullopt;
        // Strict parsing allows only blanks after the root; relaxed parsing ignores whatever
        // follows, so "1 2" parses there as 1.
        if (!relaxed_ && !(SkipSpace() && AtEnd())) return std::nullopt;
        return root;
    }

private:
    bool AtEnd() const { return at_ >= in_.size(); }
    char Peek() const { return AtEnd() ? '\0' : in_[at_]; }

    bool Take(char expected) {
        if (AtEnd() || in_[at_] != expected) return false;
        ++at_;
        return true;
    }

    bool TakeWord(std::string_view word) {
        if (in_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // Blanks and comments between tokens; false for a comment that never ends.
    bool SkipSpace() {
        while (!AtEnd()) {
            const char c = in_[at_];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++at_;
            } else if (!relaxed_) {
                break;
            } else if (in_.substr(at_, 2) == "//") {
                const size_t end = in_.find('\n', at_);
                // A line comment may end the document without a line break.
                at_ = end == std::string_view::npos ? in_.size() : end + 1;
            } else if (in_.substr(at_, 2) == "/*") {
                const size_t end = in_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool ReadValue(Value& value, size_t depth) {
        if (!SkipSpace() || AtEnd()) return false;
        switch (Peek()) {
        case '{': return ReadContainer(value, depth, Value::Kind::Object, '}');
        case '[': return ReadContainer(value, depth, Value::Kind::Array, ']');
        case '"': value.kind_ = Value::Kind::String; return ReadString(value.text_);
        case 't': value.kind_ = Value::Kind::Boolean; value.boolean_ = true; return TakeWord("true");
        case 'f': value.kind_ = Value::Kind::Boolean; return TakeWord("false");
        // A null sets no kind or payload, leaving the value as it was constructed.
        case 'n': return TakeWord("null");
        default: return ReadNumber(value);
        }
    }

    // Arrays and objects share the walk: elements separated by commas, one trailing
    // comma allowed; an object's elements are "key": value members.
    bool ReadContainer(Value& value, size_t depth, Value::Kind kind, char close) {
        // Depth counts containers from 0 at the root, so with maxDepth 2 "[[1]]" parses and
        // "[[[1]]]" fails at the third bracket.
        if (depth >= maxDepth_) return false;
        ++at_;
        value.kind_ = kind;
        // Where each key sits, so that a document of many keys is read in linear time.
        std::unordered_map<std::string, size_t> placeOfKey;
        for (bool first = true;; first = false) {
            if (!SkipSpace()) return false;
            if (Take(close)) return true;
            // After an element a comma must come. Relaxed parsing also accepts the close right
            // after it, so "[1,]" parses there; strict parsing reads that close as a value and
            // fails.
            if (!first && !(Take(',') && SkipSpace())) return false;
            if (!first && relaxed_ && Take(close)) return true;
            Value element;
            std::string key;
            if (kind == Value::Kind::Object) {
                // Object keys must be quoted strings in both syntaxes.
                if (Peek() != '"' || !ReadString(key) || !SkipSpace() || !Take(':')) return false;
            }
            if (!ReadValue(element, depth + 1)) return false;
            if (kind == Value::Kind::Array) {
                value.elements_.push_back(std::move(element));
                continue;
            }
            // A key given twice: the last value counts, in the first one's place.
            const auto [place, isNew] = placeOfKey.try_emplace(key, value.elements_.size());
            if (!isNew) {
                if (!relaxed_) return false;
                value.elements_[place->second] = std::move(element);
                continue;
            }
            value.keys_.push_back(std::move(key));
            value.elements_.push_back(std::move(element));
        }
    }

    bool ReadHex4(uint32_t& unit) {
        // at_ never passes the end, so this subtraction cannot wrap.
        if (in_.size() - at_ < 4) return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = in_[at_++];
            unit <<= 4;
            if (c >= '0' && c <= '9') unit |= static_cast<uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') unit |= static_cast<uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') unit |= static_cast<uint32_t>(c - 'A' + 10);
            else return false;
        }
        return true;
    }

    // Encodes by code point range into one to four bytes; for example, 0xE9 becomes C3 A9.
    static void AppendUtf8(std::string& out, uint32_t codePoint) {
        if (codePoint < 0x80) {
            out += static_cast<char>(codePoint);
        } else if (codePoint < 0x800) {
            out += static_cast<char>(0xC0 | (codePoint >> 6));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            out += static_cast<char>(0xE0 | (codePoint >> 12));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (codePoint >> 18));
            out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codePoint & 0x3F));
        }
    }

    // "\uXXXX" after its backslash: a surrogate pair becomes one code point; half of a
    // pair alone is no character and refuses the document.
    bool ReadUnicodeEscape(std::string& out) {
        uint32_t unit = 0;
        if (!ReadHex4(unit)) return false;
        if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            uint32_t low = 0;
            if (!TakeWord("\\u") || !ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
        AppendUtf8(out, unit);
        return true;
    }

    bool ReadString(std::string& out) {
        ++at_;  // the opening quote
        while (!AtEnd()) {
            const char c = in_[at_++];
            if (c == '"') return true;
            if (c != '\\') {
                // Strict syntax refuses raw bytes below 0x20, while relaxed syntax keeps them;
                // every other byte, UTF-8 sequences included, is copied as it is.
                if (!relaxed_ && static_cast<unsigned char>(c) < 0x20) return false;
                out += c;
                continue;
            }
            if (AtEnd()) return false;
            const char escaped = in_[at_++];
            switch (escaped) {
            case '"': case '\\': case '/': out += escaped; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': if (!ReadUnicodeEscape(out)) return false; break;
            default: return false;
            }
        }
        // The document ended before the closing quote.
        return false;
    }

    size_t TakeDigits() {
        const size_t start = at_;
        while (!AtEnd() && in_[at_] >= '0' && in_[at_] <= '9') ++at_;
        return at_ - start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool ReadNumber(Value& value) {
        const size_t start = at_;
        const bool negative = Take('-');
        const size_t integerStart = at_;
        const size_t integerDigits = TakeDigits();
        // Refuses a missing integer part ("-", ".5") and leading zeros ("01"); "0" alone passes.
        if (integerDigits == 0 || (integerDigits > 1 && in_[integerStart] == '0')) return false;
        bool integral = true;
        if (Take('.')) {
            integral = false;
            if (TakeDigits() == 0) return false;
        }
        if (Take('e') || Take('E')) {
            integral = false;
            if (!Take('+')) Take('-');
            if (TakeDigits() == 0) return false;
        }
        value.kind_ = Value::Kind::Number;
        // strtod needs a terminated string, which a view into the document is not; the copy holds
        // exactly the matched text.
        const std::string text(in_.substr(start, at_ - start));
        value.number_ = std::strtod(text.c_str(), nullptr);
        // Only a number with neither fraction nor exponent gets an exact integer, and it gets none
        // when it overflows int64.
        if (integral) value.integer_ = ExactInteger(in_.substr(integerStart, integerDigits), negative);
        return true;
    }

    static std::optional<int64_t> ExactInteger(std::string_view digits, bool negative) {
        // Magnitudes up to 2^63 (the most negative int64 is one more than the most positive).
        const uint64_t limit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + (negative ? 1 : 0);
        uint64_t magnitude = 0;
        for (const char digit : digits) {
            const uint64_t d = static_cast<uint64_t>(digit - '0');
            // Checks before multiplying: with the positive limit 9223372036854775807, after
            // 922337203685477580 a digit 7 still fits and 8 is refused.
            if (magnitude > (limit - d) / 10) return std::nullopt;
            magnitude = magnitude * 10 + d;
        }
        if (!negative) return static_cast<int64_t>(magnitude);
        // Negating magnitude − 1 and then subtracting 1 reaches the most negative int64 (magnitude
        // 2^63) without overflowing.
        return magnitude == 0 ? 0 : -static_cast<int64_t>(magnitude - 1) - 1;
    }

    std::string_view in_;
    bool relaxed_;
    size_t at_ = 0;
    size_t maxDepth_;
};

std::optional<Value> Parse(std::string_view document, Syntax syntax, size_t maxDepth) {
    // Each call uses a fresh Parser, so no position or state carries over between documents.
    return Parser(document, syntax, maxDepth).Document();
}

}  // namespace Utils::Json
