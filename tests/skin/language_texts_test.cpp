// The code's own texts with values in the shipped language file: in every language each
// pattern keeps a place for each of its values, or the window would fall back to Chinese
// in the middle of another language.
#include <gtest/gtest.h>

#include <string>

#include "app/localisation/language_list.h"
#include "app/localisation/localisation.h"
#include "app/localisation/placeholder_text.h"
#include "app/localisation/ui_texts.h"
#include "tests/skin/shipped_skin.h"
#include "ui/core/multi_language.h"

namespace {

using Localisation::TextId;

class ShippedLanguage : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        SkinTest::ShippedSkin();
        // The applied index must equal the requested one. The message reads any mismatch as an
        // unreadable language file.
        ASSERT_EQ(Localisation::ApplyLanguage(GetParam(), L""), GetParam()) << "the skin has no readable language file";
    }
    // Cleared after each language so the next parameter starts without the previous strings.
    void TearDown() override { SkinUI::ClearMultiLanguageStrings(); }

    static std::wstring Shipped(TextId id) {
        // A text the language file lacks becomes an empty string here.
        return SkinUI::GetMultiLanguageString(static_cast<int32_t>(id)).value_or(L"");
    }
};

TEST_P(ShippedLanguage, PatternsHaveAPlaceForEveryValue) {
    struct Case { TextId id; int values; };
    const Case cases[] = {
        {TextId::TimeLeftPattern, 1},      {TextId::SecondsPattern, 1},      {TextId::MinutesSecondsPattern, 2},
        {TextId::HoursMinutesPattern, 2},  {TextId::ProxyRefusedPattern, 1},      {TextId::ProxyRefusedBy, 2},
    };
    for (const Case& c : cases) {
        const std::wstring pattern = Shipped(c.id);
        // FillPlaceholders returns an empty optional when a pattern cannot take the given values.
        // One-value patterns get "7", two-value patterns "7" and "8".
        const bool sound = c.values == 1 ? Localisation::FillPlaceholders(pattern, {L"7"}).has_value()
                                         : Localisation::FillPlaceholders(pattern, {L"7", L"8"}).has_value();
        EXPECT_TRUE(sound) << static_cast<int>(c.id) << ": " << SkinTest::Narrow(pattern);
    }
    EXPECT_FALSE(Shipped(TextId::WaitingForNetwork).empty());
}

// One instance per language index, from 0 up to kLanguageCount - 1.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedLanguage, testing::Range(0, Localisation::kLanguageCount),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string code(Localisation::kLanguageCodes[static_cast<size_t>(info.param)]);
                             // Test names take letters and digits only, so the first hyphen is
                             // dropped. Every code must contain one, since erase at npos throws.
                             code.erase(code.find('-'), 1);
                             return code;
                         });

}  // namespace
