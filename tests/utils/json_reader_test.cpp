/*
 * Checks Utils::Json::Parse under Strict and Relaxed syntax by rendering each parsed tree to one
 * canonical string, so a case states its whole expected tree as text. Read turns a refusal into an
 * empty optional, written kRefused in the tables. Check runs one document through both syntaxes
 * against its two expectations. The tables cover structure, relaxed extras, string escapes and
 * surrogates, and number forms. Separate tests cover AsInt32 exactness, the nesting limit, member
 * lookup with Find and an object of 100000 keys.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "utils/json_reader.h"

namespace {

using Utils::Json::Parse;
using Utils::Json::Syntax;
using Utils::Json::Value;

// One canonical text per value, so a case states the whole tree it expects: numbers
// that are exact 32-bit integers as such, others with 17 digits; string bytes outside
// printable ASCII as \xNN.
std::string Render(const Value& value) {
    std::string out;
    char buffer[32];
    switch (value.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Boolean: return value.boolean() ? "true" : "false";
    case Value::Kind::Number:
        // Integers exact in 32 bits print plainly; others use %.17g, so 1e2 renders as 100 but
        // 2E-1 as 0.20000000000000001.
        if (const auto integer = value.AsInt32()) return std::to_string(*integer);
        std::snprintf(buffer, sizeof buffer, "%.17g", value.number());
        return buffer;
    case Value::Kind::String:
        out = "\"";
        for (const unsigned char c : value.text()) {
            // Backslash and quote are escaped like non-printable bytes, so an escaped "\\" renders
            // as \x5C and the rendered string can never end early.
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
                out += static_cast<char>(c);
            } else {
                std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
                out += buffer;
            }
        }
        return out + "\"";
    case Value::Kind::Array:
        out = "[";
        // Object keys are written raw, without the \xNN escaping that string values get.
        for (size_t i = 0; i < value.elements().size(); ++i) out += (i ? "," : "") + Render(value.elements()[i]);
        return out + "]";
    case Value::Kind::Object:
        out = "{";
        for (size_t i = 0; i < value.keys().size(); ++i) {
            // keys()[i] is paired with elements()[i]; the order follows the document, and a
            // repeated key keeps its first place with the last value, so {"a":1,"b":2,"a":3}
            // renders {"a":3,"b":2}.
            out += (i ? ",\"" : "\"") + value.keys()[i] + "\":" + Render(value.elements()[i]);
        }
        return out + "}";
    }
    // Reached only for a kind outside the enumeration; it gives the function a return on every
    // path.
    return "?";
}

// An empty result means Parse refused the document.
std::optional<std::string> Read(std::string_view document, Syntax syntax) {
    const auto value = Parse(document, syntax);
    if (!value) return std::nullopt;
    return Render(*value);
}

constexpr std::nullopt_t kRefused = std::nullopt;

// Each case states the strict and relaxed outcomes separately, since the two readings differ on
// the same text.
struct Case {
    const char* name;
    std::string document;
    std::optional<std::string> strict;   // what the strict reading gives
    std::optional<std::string> relaxed;  // what the relaxed reading gives
};

void Check(const Case& c) {
    EXPECT_EQ(Read(c.document, Syntax::Strict), c.strict) << c.name << ", strict";
    EXPECT_EQ(Read(c.document, Syntax::Relaxed), c.relaxed) << c.name << ", relaxed";
}

TEST(JsonReader, ValuesAndStructure) {
    // Relaxed reading adds trailing commas, comments, a UTF-8 byte-order mark, ignored text after
    // the value and last-wins duplicate keys. An unterminated comment after the value is accepted,
    // but one inside the value is refused.
    const Case cases[] = {
        {"scalars", R"([null, true ,false,"",0])", "[null,true,false,\"\",0]", "[null,true,false,\"\",0]"},
        {"nesting and document order", R"({"b":[1,{"a":{}}],"a":[]})", R"({"b":[1,{"a":{}}],"a":[]})",
         R"({"b":[1,{"a":{}}],"a":[]})"},
        {"blanks of every kind", " \t\r\n[ 1 ,\n2 ] \r\n", "[1,2]", "[1,2]"},
        {"a scalar is a document", R"("text")", "\"text\"", "\"text\""},
        {"empty document", "", kRefused, kRefused},
        {"only blanks", " \n ", kRefused, kRefused},
        {"cut off inside an array", "[1,", kRefused, kRefused},
        {"cut off inside a string", "[\"ab", kRefused, kRefused},
        {"missing comma", "[1 2]", kRefused, kRefused},
        {"leading comma", "[,1]", kRefused, kRefused},
        {"two commas", "[1,,2]", kRefused, kRefused},
        {"key that is no string", "{1:2}", kRefused, kRefused},
        {"member without value", R"({"a"})", kRefused, kRefused},
        {"single quotes", "['a']", kRefused, kRefused},
        {"misspelt literals", "[tru]", kRefused, kRefused},
        {"literal cut at the end", "nul", kRefused, kRefused},
        {"trailing comma", "[1,2,]", kRefused, "[1,2]"},
        {"trailing comma in an object", R"({"a":1,})", kRefused, "{\"a\":1}"},
        {"text after the value", R"({"a":1}{"b":2})", kRefused, "{\"a\":1}"},
        {"blanks after the value", "{\"a\":1}  \n", "{\"a\":1}", "{\"a\":1}"},
        {"comments", "// texts\n[1, /* two */ 2]", kRefused, "[1,2]"},
        {"comment that never ends", "[1] /* open", kRefused, "[1]"},
        {"comment that never ends inside", "[1, /* open", kRefused, kRefused},
        {"byte-order mark", "\xEF\xBB\xBF[1]", kRefused, "[1]"},
        {"key given twice", R"({"a":1,"b":2,"a":3})", kRefused, "{\"a\":3,\"b\":2}"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(JsonReader, StringsAndEscapes) {
    const Case cases[] = {
        {"simple escapes", R"(["\"\\\/\b\f\n\r\t"])", R"(["\x22\x5C/\x08\x0C\x0A\x0D\x09"])",
         R"(["\x22\x5C/\x08\x0C\x0A\x0D\x09"])"},
        {"unknown escape", R"(["\q"])", kRefused, kRefused},
        {"escape cut at the end", "[\"\\", kRefused, kRefused},
        {"\\u of one, two and three UTF-8 bytes", R"(["\u0041\u00e9\u4E2D"])", R"(["A\xC3\xA9\xE4\xB8\xAD"])",
         R"(["A\xC3\xA9\xE4\xB8\xAD"])"},
        {"\\u0000 is kept", R"(["a\u0000b"])", R"(["a\x00b"])", R"(["a\x00b"])"},
        {"surrogate pair is one character", R"(["\uD83D\uDE00"])", R"(["\xF0\x9F\x98\x80"])",
         R"(["\xF0\x9F\x98\x80"])"},
        {"highest character", R"(["\uDBFF\uDFFF"])", R"(["\xF4\x8F\xBF\xBF"])", R"(["\xF4\x8F\xBF\xBF"])"},
        {"high surrogate alone", R"(["\uD83Dx"])", kRefused, kRefused},
        {"high surrogate at the end", R"(["\uD83D"])", kRefused, kRefused},
        {"high surrogate before another high one", R"(["\uD83D\uD83D"])", kRefused, kRefused},
        {"low surrogate alone", R"(["\uDE00"])", kRefused, kRefused},
        {"too few hexadecimal digits", R"(["\u12"])", kRefused, kRefused},
        {"no hexadecimal digit", R"(["\u12G4"])", kRefused, kRefused},
        {"UTF-8 bytes pass unchanged", "[\"\xC3\xBC\xE4\xB8\xAD\"]", R"(["\xC3\xBC\xE4\xB8\xAD"])",
         R"(["\xC3\xBC\xE4\xB8\xAD"])"},
        {"raw control character", "[\"a\tb\"]", kRefused, R"(["a\x09b"])"},
        {"escaped key", R"({"\u0069d":1})", "{\"id\":1}", "{\"id\":1}"},
    };
    for (const Case& c : cases) Check(c);
}

TEST(JsonReader, Numbers) {
    // -0 renders 0 because AsInt32 gives 0. 2147483648 fails AsInt32 and comes out of %.17g
    // unchanged. 18446744073709551617 rounds to the nearest double, 1.8446744073709552e+19.
    const Case cases[] = {
        {"integers", "[0,-0,7,-12,2147483647,-2147483648]", "[0,0,7,-12,2147483647,-2147483648]",
         "[0,0,7,-12,2147483647,-2147483648]"},
        {"beyond 32 bits", "[2147483648,-2147483649]", "[2147483648,-2147483649]", "[2147483648,-2147483649]"},
        {"fraction and exponent", "[1.5,-0.25,1e2,2.0,2E-1,5e+0]", "[1.5,-0.25,100,2,0.20000000000000001,5]",
         "[1.5,-0.25,100,2,0.20000000000000001,5]"},
        {"beyond 64 bits", "[18446744073709551617]", "[1.8446744073709552e+19]", "[1.8446744073709552e+19]"},
        {"leading zero", "[01]", kRefused, kRefused},
        {"leading plus", "[+1]", kRefused, kRefused},
        {"no digit after the point", "[1.]", kRefused, kRefused},
        {"no digit before the point", "[.5]", kRefused, kRefused},
        {"no exponent digit", "[1e]", kRefused, kRefused},
        {"minus alone", "[-]", kRefused, kRefused},
        {"special floats", "[NaN,Infinity]", kRefused, kRefused},
    };
    for (const Case& c : cases) Check(c);
}

// AsInt32 depends on the parsed value, not its spelling: 4.2e1 is 42 and counts, 42.5 and anything
// outside the 32-bit range do not, and 1e400 still parses but yields no integer.
TEST(JsonReader, IntegersAreExactOnlyWhenWrittenSo) {
    struct IntegerCase {
        const char* number;
        std::optional<int32_t> asInt32;
    };
    const IntegerCase cases[] = {
        {"42", 42},
        {"-2147483648", INT32_MIN},
        {"4.2e1", 42},
        {"42.5", std::nullopt},
        {"2147483648", std::nullopt},
        {"4294967296", std::nullopt},
        {"-9223372036854775808", std::nullopt},  // the most negative 64-bit integer, exact
        {"1e400", std::nullopt},                 // beyond a double
    };
    for (const IntegerCase& c : cases) {
        const auto value = Parse(c.number, Syntax::Strict);
        ASSERT_TRUE(value) << c.number;
        EXPECT_EQ(value->AsInt32(), c.asInt32) << c.number;
    }
    // A numeric-looking string yields no integer.
    EXPECT_FALSE(Parse(R"("7")", Syntax::Strict)->AsInt32()) << "a string is no number";
}

// nested(d) gives d opening brackets then d closing ones; exactly kDefaultMaxDepth levels pass and
// one more is refused, and the third Parse argument moves the limit, so 3 passes and 4 fails with
// a limit of 3.
TEST(JsonReader, NestingBeyondTheLimitIsRefusedNotOverflowed) {
    const auto nested = [](size_t depth, char open, char close) {
        return std::string(depth, open) + std::string(depth, close);
    };
    for (const Syntax syntax : {Syntax::Strict, Syntax::Relaxed}) {
        EXPECT_TRUE(Parse(nested(Utils::Json::kDefaultMaxDepth, '[', ']'), syntax));
        EXPECT_FALSE(Parse(nested(Utils::Json::kDefaultMaxDepth + 1, '[', ']'), syntax));
        EXPECT_TRUE(Parse(nested(3, '[', ']'), syntax, 3));
        EXPECT_FALSE(Parse(nested(4, '[', ']'), syntax, 3));
        // Far deeper than any stack would survive by recursion alone.
        EXPECT_FALSE(Parse(std::string(1'000'000, '['), syntax));
        std::string objects;
        // The inclusive bound opens kDefaultMaxDepth + 1 objects, one level past the limit.
        for (size_t i = 0; i <= Utils::Json::kDefaultMaxDepth; ++i) objects += "{\"a\":";
        objects += "1" + std::string(Utils::Json::kDefaultMaxDepth + 1, '}');
        EXPECT_FALSE(Parse(objects, syntax));
    }
}

TEST(JsonReader, FindTakesAnObjectsMemberByKey) {
    // Find matches whole keys only: the empty key is a real member, "de" matches neither "de-DE"
    // nor anything else, and an array has no members to find.
    const auto object = Parse(R"({"id":104,"de-DE":"Platz","":0})", Syntax::Strict);
    ASSERT_TRUE(object);
    ASSERT_NE(object->Find("id"), nullptr);
    EXPECT_EQ(object->Find("id")->AsInt32(), 104);
    EXPECT_EQ(object->Find("de-DE")->text(), "Platz");
    EXPECT_NE(object->Find(""), nullptr);
    EXPECT_EQ(object->Find("de"), nullptr);
    EXPECT_EQ(Parse(R"(["id"])", Syntax::Strict)->Find("id"), nullptr) << "an array has no members";
}

// Many distinct keys in one object are read in linear time (no quadratic duplicate search).
TEST(JsonReader, ManyKeysInOneObject) {
    std::string document = "{";
    // Builds "k0" to "k99999", each mapped to its own index, all distinct.
    for (int i = 0; i < 100000; ++i) document += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    document += "}";
    const auto object = Parse(document, Syntax::Strict);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->keys().size(), 100000u);
    // The last key added still maps to its own value.
    EXPECT_EQ(object->Find("k99999")->AsInt32(), 99999);
}

}  // namespace
