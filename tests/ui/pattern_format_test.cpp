/*
 * Checks FormatIntegerPattern against the C library's swprintf. Each accepted pattern must format
 * each sample value exactly as swprintf does, and each refused pattern must produce no value.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ui/core/pattern_format.h"

namespace {

using SkinUI::FormatIntegerPattern;

std::wstring Printf(const wchar_t* pattern, int value) {
    wchar_t buffer[256];
    // 256 wide characters is far more than any accepted pattern produces with a 32-bit value.
    std::swprintf(buffer, std::size(buffer), pattern, value);
    return buffer;
}

// Every accepted pattern gives what the C library gives for it.
TEST(PatternFormat, AcceptedPatternsMatchTheCLibrary) {
    const wchar_t* patterns[] = {
        L"res/mainWnd/installBtnAnimate/%.3d.png", L"%d", L"%i", L"%5d", L"%-5d|", L"%05d", L"%+d", L"% d",
        L"%.0d", L"%8.3d", L"%08.3d", L"%u", L"%x", L"%X", L"%04x", L"100%% at %d", L"%d%%",
    };
    for (const wchar_t* pattern : patterns) {
        // The most negative int is written as -2147483647 - 1 because the literal 2147483648 does
        // not fit in an int.
        for (int value : {0, 7, 29, 1234, -5, -2147483647 - 1}) {
            SCOPED_TRACE(testing::Message() << std::string(pattern, pattern + wcslen(pattern)) << " " << value);
            const auto formatted = FormatIntegerPattern(pattern, value);
            ASSERT_TRUE(formatted.has_value());
            EXPECT_EQ(*formatted, Printf(pattern, value));
        }
    }
    // A worked case: %.3d pads 7 to three digits, giving 007.
    EXPECT_EQ(*FormatIntegerPattern(L"res/mainWnd/installBtnAnimate/%.3d.png", 7),
              L"res/mainWnd/installBtnAnimate/007.png");
}

TEST(PatternFormat, AnythingButOneIntegerConversionIsRefused) {
    const wchar_t* refused[] = {
        L"plain.png", L"%%", L"%d%d", L"%s", L"%ls", L"%n", L"%p", L"%f", L"%c", L"%*d", L"%.*d", L"%ld",
        L"%lld", L"%hd", L"%", L"abc%", L"%.", L"%5", L"%100d", L"%.100d", L"%#x", L"%d and %s",
    };
    for (const wchar_t* pattern : refused) {
        SCOPED_TRACE(std::string(pattern, pattern + wcslen(pattern)));
        // Each refused pattern is tried with the value 1 and must yield an empty optional.
        EXPECT_FALSE(FormatIntegerPattern(pattern, 1).has_value());
    }
}

}  // namespace
