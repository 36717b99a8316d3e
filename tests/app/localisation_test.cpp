// The language list, "language.json", and applying a language from a skin folder that
// has (or lacks) the file, as the window does at start and on a combo selection.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/localisation/language_file.h"
#include "app/localisation/language_list.h"
#include "app/localisation/localisation.h"
#include "app/localisation/placeholder_text.h"
#include "app/settings/installer_config.h"
#include "tests/support/test_files.h"
#include "ui/core/multi_language.h"
#include "ui/core/skin_resources.h"

namespace {

using namespace Localisation;

// Each case maps a Windows language ID to a combo index. Spanish IDs are accepted only for
// sub-languages 1 to 20: 2058 is 2·1024+10 and 20490 is 20·1024+10, and both give 7. 21514 is
// 21·1024+10 and bare 0x000A has sub-language 0, so both fall back to 0, as do unknown IDs.
TEST(LanguageListTest, DisplayLanguages) {
    struct Case { uint16_t langId; int index; };
    const Case cases[] = {
        {1033, 0},  {1028, 2},  {1057, 3},  {1055, 4},  {1031, 5},  {1036, 6},  {1034, 7},
        {2058, 7},  {3082, 7},  {20490, 7}, {1046, 8},  {1041, 9},  {1042, 10}, {1045, 11},
        {1043, 12}, {2067, 12}, {1040, 13},
        {2052, 1},   // Simplified Chinese reads Simplified Chinese, not English
        {2070, 8},   // Portuguese (Portugal) its own language
        {21514, 0},  // Spanish, sub-language 21: beyond the twenty
        {0x000A, 0}, // Spanish without a sub-language
        {2057, 0},   // English (United Kingdom)
        {0, 0},      {0xFFFF, 0},
    };
    // The ID is streamed after the check so a failure names the case that broke.
    for (const Case& c : cases) EXPECT_EQ(LanguageIndexForDisplayLanguage(c.langId), c.index) << c.langId;
}

// A known code beats the index. Matching is case-sensitive, so "ja-jp" is unknown. With an empty
// or unknown code the index is used only if it lies in 0 to 13; 14, -1 and 99 all give 0.
TEST(LanguageListTest, CodeOrIndexDecides) {
    struct Case { int index; const char* code; int used; };
    const Case cases[] = {
        {0, "ja-JP", 9}, {5, "ja-JP", 9}, {5, "", 5}, {13, "", 13}, {14, "", 0}, {-1, "", 0},
        {0, "ja-jp", 0},  // case-sensitive
        {3, "xx-XX", 3},  // an unknown code leaves the index
        {99, "xx-XX", 0}, {0, "it-IT", 13}, {0, "en-US", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveLanguageIndex(c.index, c.code), c.used) << c.index << c.code;
}

// Both an array of elements and an object whose member values are elements are read, in document
// order. A missing id becomes 0. A non-integer id, or one outside 32 bits, drops the element. A
// missing or non-string text becomes empty. Only text that fails to parse yields nullopt.
TEST(LanguageFileTest, Documents) {
    using Texts = std::vector<std::pair<int32_t, std::string>>;
    struct Case {
        const char* name;
        std::string json;
        std::optional<Texts> texts;
    };
    const Case cases[] = {
        {"array", R"([{"id":104,"de-DE":"Zu wenig Platz","en-US":"Low"},{"id":7,"de-DE":"Ja"}])",
         Texts{{104, "Zu wenig Platz"}, {7, "Ja"}}},
        {"object of elements", R"({"a":{"id":1,"de-DE":"Eins"},"b":{"id":2}})", Texts{{1, "Eins"}, {2, ""}}},
        {"element without id goes to 0", R"([{"de-DE":"Null"}])", Texts{{0, "Null"}}},
        {"id that is no integer is skipped", R"([{"id":"5","de-DE":"a"},{"id":1.5,"de-DE":"b"},{"id":2,"de-DE":"c"}])",
         Texts{{2, "c"}}},
        {"id beyond 32 bits is skipped", R"([{"id":4294967296,"de-DE":"a"}])", Texts{}},
        {"text that is no string is empty", R"([{"id":3,"de-DE":17}])", Texts{{3, ""}}},
        {"elements that are no objects skipped", R"([1,"two",null,{"id":4,"de-DE":"vier"}])", Texts{{4, "vier"}}},
        {"top-level scalar has no elements", R"("text")", Texts{}},
        {"not JSON", "[{\"id\":1,", std::nullopt},
        {"UTF-8 kept", "[{\"id\":9,\"de-DE\":\"\xC3\xBC\"}]", Texts{{9, "\xC3\xBC"}}},
    };
    for (const Case& c : cases) {
        // Only the "de-DE" key is read, so the "en-US" text in the first case is ignored.
        const auto read = ReadLanguageTexts(c.json, "de-DE");
        // ASSERT stops the test here so that *c.texts is never read when it is nullopt.
        ASSERT_EQ(read.has_value(), c.texts.has_value()) << c.name;
        if (!read) continue;
        Texts texts;
        // Flattening to pairs lets one EXPECT_EQ compare both ids and order.
        for (const LanguageText& text : *read) texts.emplace_back(text.id, text.utf8);
        EXPECT_EQ(texts, *c.texts) << c.name;
    }
}

// A language file is skin data: its patterns are filled only when every placeholder names
// a value and every value is shown, so no number is dropped and no stray text shown.
TEST(PlaceholderTextTest, SoundPatternsAreFilledOthersRefused) {
    // Filling is a single pass: a value that contains "{1}" is not scanned again. "{12}" is not
    // taken as a placeholder, but "{1}" with only one value is refused. So is a value that no
    // placeholder uses.
    struct Case {
        const char* name;
        std::wstring pattern;
        std::vector<std::wstring> values;
        std::optional<std::wstring> text;
    };
    const Case cases[] = {
        {"one value", L"剩余 {0}", {L"8 秒"}, L"剩余 8 秒"},
        {"word order of the language", L"{0}분 {1}초", {L"34", L"7"}, L"34분 7초"},
        {"values swapped", L"{1} / {0}", {L"a", L"b"}, L"b / a"},
        {"a value twice", L"{0}-{0}", {L"x"}, L"x-x"},
        {"a value that holds a placeholder is not filled again", L"{0} {1}", {L"{1}", L"b"}, L"{1} b"},
        {"braces that are no placeholder kept", L"{x} {12} { } {0}{", {L"v"}, L"{x} {12} { } v{"},
        {"nothing to fill", L"plain", {}, L"plain"},
        {"a placeholder without its value", L"{0} {1}", {L"a"}, std::nullopt},
        {"a value left out", L"{0} min", {L"3", L"7"}, std::nullopt},
        {"no placeholder at all", L"noch", {L"8 s"}, std::nullopt},
        {"empty pattern", L"", {L"8 s"}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<std::wstring> text;
        // FillPlaceholders takes a braced list, so the vector is spread by hand. No case has more
        // than two values, so none is lost.
        switch (c.values.size()) {
        case 0: text = FillPlaceholders(c.pattern, {}); break;
        case 1: text = FillPlaceholders(c.pattern, {c.values[0]}); break;
        default: text = FillPlaceholders(c.pattern, {c.values[0], c.values[1]}); break;
        }
        EXPECT_EQ(text, c.text) << c.name;
    }
}

// What the window would do with its controls, written down.
class RecordingControls : public LanguageControls {
public:
    // Left as nullopt, this behaves as a combo with nothing selected.
    std::optional<int> combo;
    int layouts = 0;
    // Control names are recorded in call order so tests can check both the set and the order.
    std::vector<std::wstring> fitted;

    std::optional<int> SelectedLanguageIndex() const override { return combo; }
    void RequestLayout() override { ++layouts; }
    void FitWidthToText(const wchar_t* name) override { fitted.emplace_back(name); }
};

// Id 104 has both en-US and ja-JP texts, while id 5 has only en-US. This lets a ja-JP switch show
// how a missing text is handled.
constexpr char kTwoLanguages[] =
    "[{\"id\":104,\"en-US\":\"Too little space\",\"ja-JP\":\"\xE5\xAE\xB9\xE9\x87\x8F\"},"
    "{\"id\":5,\"en-US\":\"Install\"}]";

class SkinFolderTest : public ::testing::Test {
protected:
    // The resource path must point at the empty temp folder before any language call, because
    // language.json is looked up there. Language starts at -1 so a test can see it being written.
    void SetUp() override {
        SkinUI::SetResourcePath(skin_.Path().wstring());
        SkinUI::SetArchive(L"", false);
        SkinUI::ClearMultiLanguageStrings();
        g_InstallerConfig.Language = -1;
    }
    void TearDown() override { SkinUI::ClearMultiLanguageStrings(); }

    std::wstring Text(int32_t id) { return SkinUI::GetMultiLanguageString(id).value_or(L"<none>"); }

    TestSupport::TempFolder skin_;
    TestSupport::TempFolder previousInstall_;
};

// Without language.json, the requested index (9 or 5) is not kept: both calls return 0 and the
// config records 0. The string table stays untouched.
TEST_F(SkinFolderTest, WithoutTheFileNothingChangesAndIndexIsZero) {
    RecordingControls controls;
    EXPECT_EQ(ApplyLanguage(9, L""), 0);
    EXPECT_EQ(ApplyLanguageIndex(5, controls), 0);
    EXPECT_EQ(g_InstallerConfig.Language, 0);
    EXPECT_EQ(Text(104), L"<none>");
    EXPECT_EQ(GetSelectedLanguageCode(controls), L"");
}

// 4194305 is 4·1048576+1, one byte past the size limit. Too large and empty files both give 0.
// JSON that fails to parse still applies index 9, but the earlier strings stay.
TEST_F(SkinFolderTest, UnusableFilesAreSilent) {
    struct Case { const char* name; std::string bytes; int index; };
    const Case cases[] = {
        {"empty", "", 0},
        {"one byte over 4 MiB", std::string(4194305, ' '), 0},
        {"not JSON: index applied, texts kept", "{{{", 9},
    };
    for (const Case& c : cases) {
        // The string is reset each pass, so a case cannot pass on the previous case's value.
        SkinUI::SetMultiLanguageString(104, L"before");
        skin_.WriteFile(L"language.json", c.bytes);
        EXPECT_EQ(ApplyLanguage(9, L""), c.index) << c.name;
        EXPECT_EQ(Text(104), L"before") << c.name;
    }
}

TEST_F(SkinFolderTest, IndexAndCodeChooseTheTexts) {
    skin_.WriteFile(L"language.json", kTwoLanguages);
    // The code overrides index 0 and selects 9. Id 5 then reads as empty rather than keeping its
    // earlier text.
    EXPECT_EQ(ApplyLanguage(0, L"ja-JP"), 9);
    EXPECT_EQ(Text(104), L"容量");
    EXPECT_EQ(Text(5), L"");  // missing in that language: empty, replacing nothing else

    RecordingControls controls;
    // Switching back by index reloads the en-US texts. It stores the index in the config, requests
    // exactly one layout and fits three controls in a fixed order.
    EXPECT_EQ(ApplyLanguageIndex(0, controls), 0);
    EXPECT_EQ(Text(104), L"Too little space");
    EXPECT_EQ(Text(5), L"Install");
    EXPECT_EQ(g_InstallerConfig.Language, 0);
    EXPECT_EQ(controls.layouts, 1);
    EXPECT_EQ(controls.fitted, (std::vector<std::wstring>{L"lbLanguage", L"lbInstallPath", L"backBtn"}));
}

TEST_F(SkinFolderTest, PreviousInstallsLanguage) {
    skin_.WriteFile(L"language.json", kTwoLanguages);
    struct Case { const char* name; std::optional<std::string> configIni; int index; std::wstring text104; };
    const Case cases[] = {
        {"ja-JP recorded", "[Install]\r\nLanguage=ja-JP\r\n", 9, L"容量"},
        {"unknown code", "[Install]\r\nLanguage=xx-YY\r\n", 0, L"Too little space"},
        {"no key: en-US", "[Install]\r\n", 0, L"Too little space"},
        {"no file", std::nullopt, 0, L"Too little space"},
    };
    for (const Case& c : cases) {
        // Removing the file first keeps a previous case's config.ini from leaking into a "no file"
        // case. A missing file makes remove return false rather than throw.
        std::filesystem::remove(previousInstall_.Path() / L"config.ini");
        if (c.configIni) previousInstall_.WriteFile(L"config.ini", *c.configIni);
        // Strings are cleared so each case's text comes only from its own apply.
        SkinUI::ClearMultiLanguageStrings();
        RecordingControls controls;
        // The [Install] Language key of the earlier install picks the language. An unknown code, a
        // missing key or a missing file all fall back to 0, and each case still requests one
        // layout.
        EXPECT_EQ(ApplyInstalledLanguage(previousInstall_.Path().wstring(), controls), c.index) << c.name;
        EXPECT_EQ(Text(104), c.text104) << c.name;
        EXPECT_EQ(controls.layouts, 1) << c.name;
    }
}

TEST(SelectedLanguageCodeTest, ComboIndexToCode) {
    struct Case { std::optional<int> combo; std::wstring code; };
    // No selection, or an index outside 0 to 13, yields an empty code.
    const Case cases[] = {{std::nullopt, L""}, {0, L"en-US"}, {9, L"ja-JP"}, {13, L"it-IT"}, {14, L""}, {-1, L""}};
    for (const Case& c : cases) {
        RecordingControls controls;
        controls.combo = c.combo;
        EXPECT_EQ(GetSelectedLanguageCode(controls), c.code);
    }
}

}  // namespace
