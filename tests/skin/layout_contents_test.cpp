// What the window code relies on in the layouts: the names it looks up, their classes,
// texts (as a Chinese user reads them through the language file) and first states,
// where they sit, and the window attributes.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/localisation/language_list.h"
#include "app/localisation/localisation.h"
#include "tests/skin/shipped_skin.h"
#include "ui/core/multi_language.h"
#include "ui/core/value_grammar.h"

namespace {

using SkinTest::Narrow;

using SkinTest::Layout;
using SkinTest::LayoutElement;

// Children hold indices into Elements(), so this maps the parent's index-th child to its element;
// at() throws when the index is past the child count.
const LayoutElement& ChildAt(const Layout& layout, const LayoutElement& parent, size_t index) {
    return layout.Elements()[static_cast<size_t>(parent.children.at(index))];
}

// True when the control is shown once its page is: it and every ancestor up to (not
// including) the stop element are visible.
bool ShownWithin(const Layout& layout, const LayoutElement& element, const LayoutElement& stop) {
    // Starts at the element itself, so its own visible attribute counts. The walk ends before the
    // stop element, or at the root (parent -1), and neither of those is checked. A missing
    // attribute reads as "true"; any other value, "false" or "TRUE" alike, counts as hidden.
    for (const LayoutElement* at = &element; at != &stop && at->parent >= 0;
         at = &layout.Elements()[static_cast<size_t>(at->parent)]) {
        if (at->Attribute(L"visible").value_or(L"true") != L"true") return false;
    }
    return true;
}

// The language number passed to ApplyLanguage; SetUp requires the call to return this same number.
// Position 1 of the welcome page's language list is the simplified Chinese entry.
constexpr int kChinese = 1;

// A control's text as shown: its %{number} references looked up in the language file's
// texts of the language applied.
std::wstring ShownText(const LayoutElement& element) {
    // A control without text gives an empty result. References resolve against whatever strings
    // are currently loaded, which is why these tests run under LanguageApplied.
    return SkinUI::ResolveTextReferences(element.AttributeOr(L"text"));
}

// Looks only below within, not at within itself. Requiring a text attribute keeps text-less
// controls, whose ShownText is empty, from matching an empty search text.
bool HasElementWithText(const Layout& layout, const LayoutElement& within, const std::wstring& text) {
    for (const LayoutElement* element : layout.Descendants(within)) {
        if (element->Attribute(L"text") && ShownText(*element) == text) return true;
    }
    return false;
}

// The texts of one language in the string table for the test's length.
class LanguageApplied : public testing::Test {
protected:
    // A failed ASSERT here is fatal for SetUp, so gtest skips the test body.
    void SetUp() override {
        SkinTest::ShippedSkin();
        ASSERT_EQ(Localisation::ApplyLanguage(kChinese, L""), kChinese);
    }
    // Unloads the applied strings so that no later test sees them.
    void TearDown() override { SkinUI::ClearMultiLanguageStrings(); }
};

class MainLayout : public LanguageApplied {
protected:
    // Every test indexes pages 0 to 3 through Page, so four tab children are required before any
    // test runs.
    void SetUp() override {
        LanguageApplied::SetUp();
        auto loaded = Layout::Load(L"MainWnd.xml");
        ASSERT_TRUE(loaded.has_value());
        layout_ = std::move(*loaded);
        mainTab_ = layout_.Named(L"mainTabLt");
        ASSERT_NE(mainTab_, nullptr);
        ASSERT_EQ(mainTab_->children.size(), 4u);
    }
    // The cases table places the install button and agreement row on page 0, the custom options on
    // 1, progress on 2 and the finished page on 3.
    const LayoutElement& Page(size_t index) const { return ChildAt(layout_, *mainTab_, index); }

    Layout layout_;
    // Looked up after the move into layout_, so it points into the fixture's own element vector.
    const LayoutElement* mainTab_ = nullptr;
};

TEST_F(MainLayout, NamedControlsHaveTheirClassesTextsAndFirstStates) {
    // Title controls lie outside mainTab_, and their visibility is checked all the way up to the
    // root.
    constexpr int kTitle = -1;  // outside the page tab
    // An empty text or selected means that value is not checked; visible means the control shows
    // once its page does.
    const struct {
        const wchar_t* name;
        const wchar_t* className;
        int page;
        std::optional<std::wstring> text;
        bool visible;
        std::optional<bool> selected;
    } cases[] = {
        {L"titleTabLt", L"TabLayout", kTitle, {}, true, {}},
        {L"titleGrpCtn", L"HorizontalLayout", kTitle, {}, true, {}},
        {L"minbtn", L"Button", kTitle, {}, true, {}},
        {L"closebtn", L"Button", kTitle, {}, true, {}},
        {L"backBtn", L"Button", kTitle, {}, true, {}},
        {L"defaultInstallBtn", L"Button", 0, {}, true, {}},
        {L"tipLbl", L"Label", 0, {}, false, {}},
        {L"treatyCb", L"CheckBox", 0, L"已同意", false, true},
        {L"treatyBtn", L"CheckBox", 0, L"《用户许可协议》", false, true},
        {L"customeBtn", L"Button", 0, L"自定义安装", true, {}},
        {L"installDirEdit", L"Edit", 1, {}, true, {}},
        {L"chDirBtn", L"Button", 1, {}, true, {}},
        {L"createDSCb", L"CheckBox", 1, L"创建桌面快捷方式", true, true},
        {L"createQSCb", L"CheckBox", 1, L"添加到快速启动栏", true, true},
        {L"customeInstallBtn", L"Button", 1, {}, true, {}},
        {L"progressAnLb", L"SequenceLabel", 2, {}, true, {}},
        {L"progressLb", L"Label", 2, L"正在安装中:0%，请稍候...", true, {}},
        {L"installPrg", L"Progress", 2, {}, true, {}},
        {L"openProduceBtn", L"Button", 3, {}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        const LayoutElement* element = layout_.Named(c.name);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->className, c.className);
        if (c.page == kTitle) {
            // Title controls must not be anywhere under the page tab.
            EXPECT_FALSE(layout_.IsInside(*element, *mainTab_));
        } else {
            // Page controls may sit at any depth below their page.
            EXPECT_TRUE(layout_.IsInside(*element, Page(static_cast<size_t>(c.page))));
        }
        if (c.text) {
            EXPECT_EQ(ShownText(*element), *c.text);
        }
        // A page's own visible attribute is left out, since the stop element is not checked; for
        // title controls every container below the root counts.
        const LayoutElement& shownFrom = c.page == kTitle ? layout_.Root() : Page(static_cast<size_t>(c.page));
        // E.g. treatyCb expects false even though the row holding it may be what is hidden; the
        // final check ties it and treatyBtn to that same row.
        EXPECT_EQ(ShownWithin(layout_, *element, shownFrom), c.visible);
        if (c.selected) {
            // Anything but exactly "true", a missing attribute included, counts as not selected.
            EXPECT_EQ(element->AttributeOr(L"selected") == L"true", *c.selected);
        }
    }
    // The agreement check box and its link share the hidden row.
    EXPECT_EQ(layout_.Named(L"treatyCb")->parent, layout_.Named(L"treatyBtn")->parent);
}

TEST_F(MainLayout, RootCarriesTheFirstPageBackground) {
    const LayoutElement* root = layout_.Named(L"winCtn");
    ASSERT_NE(root, nullptr);
    // IndexOf turns the pointer into an index so it can be compared with the root's child index
    // list.
    EXPECT_EQ(layout_.IndexOf(root), layout_.Root().children.back());
    EXPECT_EQ(root->AttributeOr(L"bkimage"), L"res\\mainWnd\\bg1.png");
}

TEST_F(MainLayout, TitleStripHasThreePagesAndTheWindowButtons) {
    const LayoutElement* titleTab = layout_.Named(L"titleTabLt");
    ASSERT_NE(titleTab, nullptr);
    ASSERT_EQ(titleTab->children.size(), 3u);
    const LayoutElement* back = layout_.Named(L"backBtn");
    // Only title page 1 may hold a named control, and since backBtn must be inside it, that
    // control is backBtn.
    for (size_t page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        const LayoutElement& title = ChildAt(layout_, *titleTab, page);
        size_t named = 0;
        for (const LayoutElement* element : layout_.Descendants(title)) named += element->Attribute(L"name") ? 1 : 0;
        EXPECT_EQ(named, page == 1 ? 1u : 0u);
        EXPECT_EQ(layout_.IsInside(*back, title), page == 1);
    }
    const LayoutElement* group = layout_.Named(L"titleGrpCtn");
    EXPECT_TRUE(layout_.IsInside(*layout_.Named(L"minbtn"), *group));
    EXPECT_TRUE(layout_.IsInside(*layout_.Named(L"closebtn"), *group));
}

TEST_F(MainLayout, ProgressAnimationIsA30PictureLoopThatStartsByItself) {
    const LayoutElement* animation = layout_.Named(L"progressAnLb");
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->AttributeOr(L"sequencebkimage"), L"res\\mainWnd\\installBtnAnimate\\%.3d.png");
    EXPECT_EQ(animation->AttributeOr(L"sequencecount"), L"30");
    EXPECT_EQ(animation->AttributeOr(L"sequencespan"), L"30");
    EXPECT_EQ(animation->AttributeOr(L"sequenceround"), L"false");
    // The attribute must be absent altogether, not merely set to false.
    EXPECT_FALSE(animation->Attribute(L"sequenceloop").has_value());
    EXPECT_EQ(animation->AttributeOr(L"autostart"), L"true");
}

TEST_F(MainLayout, FinishedPageSaysSoAndOffersTheProduct) {
    // The text is matched after resolving through the applied language's strings, anywhere below
    // page 3.
    EXPECT_TRUE(HasElementWithText(layout_, Page(3), L"安装完成"));
    EXPECT_TRUE(layout_.IsInside(*layout_.Named(L"openProduceBtn"), Page(3)));
}

TEST_F(MainLayout, LacksTheControlsTheWindowOnlyUsesWhenPresent) {
    for (const wchar_t* name : {L"serviceCb", L"ableftBtn", L"abrightBtn", L"finishedLbl", L"softNameLbl",
                                L"installLogo", L"bTitleLbl1", L"bTitleLbl2", L"bTitleLbl3"}) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(layout_.Named(name), nullptr);
    }
}

// Font names are typefaces, checked below, and Default names are the classes they give defaults to
// (see ApplyDefaults), so neither is a control name.
TEST_F(MainLayout, NamesAreUnique) {
    std::set<std::wstring> seen;
    for (const LayoutElement& element : layout_.Elements()) {
        if (const auto name = element.Attribute(L"name"); name && element.className != L"Font" &&
                                                          element.className != L"Default") {
            EXPECT_TRUE(seen.insert(*name).second) << Narrow(*name);
        }
    }
}

// Window attributes every installer window shares, and the main window's own.
struct WindowCase {
    // Each field is compared as written against the root's attribute of the same name.
    const wchar_t* file;
    const wchar_t* size;
    const wchar_t* caption;
};

constexpr WindowCase kWindows[] = {
    {L"mainWnd.xml", L"600,400", L"0,0,0,35"},
    {L"MessageBox1Wnd.xml", L"360,180", L"0,0,0,30"},
    {L"MessageBox2Wnd.xml", L"360,180", L"0,0,0,30"},
    {L"InstalledPathTipWnd.xml", L"400,180", L"0,0,0,30"},
    {L"NetworkTipWnd.xml", L"360,180", L"0,0,0,30"},
    {L"exitTipWnd.xml", L"360,180", L"0,0,0,30"},
};

TEST(LayoutWindows, SizeCaptionFrameShadowAndFonts) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(Narrow(c.file));
        const auto layout = Layout::Load(c.file);
        ASSERT_TRUE(layout.has_value());
        const LayoutElement& window = layout->Root();
        EXPECT_EQ(window.AttributeOr(L"size"), c.size);
        EXPECT_EQ(window.AttributeOr(L"caption"), c.caption);
        // sizebox must parse to a zero rectangle, and roundcorner to two positive values.
        EXPECT_TRUE(SkinUI::ParseRect(window.AttributeOr(L"sizebox")).IsZero());
        const SkinUI::IntPair round = SkinUI::ParsePair(window.AttributeOr(L"roundcorner"));
        EXPECT_GT(round.cx, 0);
        EXPECT_GT(round.cy, 0);
        // Compared case-insensitively, so "True" passes as well.
        EXPECT_TRUE(SkinUI::EqualsIgnoringCase(window.AttributeOr(L"showshadow"), L"true"));
        // Only presence is required; the values are not checked.
        for (const wchar_t* shadow : {L"shadowsize", L"shadowsharpness", L"shadowdarkness", L"shadowposition",
                                      L"shadowcolor"}) {
            EXPECT_TRUE(window.Attribute(shadow).has_value()) << Narrow(shadow);
        }

        std::set<std::wstring> fontIds;
        int defaults = 0;
        // Only direct children of the root count as font declarations here, while FontSize
        // searches every element.
        for (const int child : window.children) {
            const LayoutElement& font = layout->Elements()[static_cast<size_t>(child)];
            if (font.className != L"Font") continue;
            EXPECT_EQ(font.AttributeOr(L"name"), L"微软雅黑");
            const int32_t size = SkinUI::ParseInteger(font.AttributeOr(L"size"));
            // Inclusive range: 12 and 32 both pass.
            EXPECT_TRUE(size >= 12 && size <= 32) << size;
            EXPECT_TRUE(fontIds.insert(font.AttributeOr(L"id")).second);
            defaults += font.AttributeOr(L"default") == L"true" ? 1 : 0;
        }
        EXPECT_EQ(defaults, 1);
        // Exactly one font is the default, and id "0" must exist, because FontSize falls back to
        // id "0" for controls without a font.
        EXPECT_TRUE(fontIds.count(L"0"));
        // A control naming an undeclared font would silently fall back to the default.
        for (const LayoutElement& element : layout->Elements()) {
            if (const auto font = element.Attribute(L"font"); font && element.className != L"Font") {
                EXPECT_TRUE(fontIds.count(*font)) << Narrow(element.AttributeOr(L"name")) << " font " << Narrow(*font);
            }
        }
    }
}

// Resolves the control's font id (defaulting to "0") to the size of the first Font element with
// that id anywhere in the layout. It returns 0 when none matches, which fails the message boxes'
// expected 16 or 14.
int FontSize(const Layout& layout, const LayoutElement& control) {
    const std::wstring id = control.AttributeOr(L"font", L"0");
    for (const LayoutElement& element : layout.Elements()) {
        if (element.className == L"Font" && element.AttributeOr(L"id") == id) {
            return SkinUI::ParseInteger(element.AttributeOr(L"size"));
        }
    }
    return 0;
}

// The welcome page lets the user pick the language: its combo box lists the fourteen
// languages in the order of the language numbers, each in its own name, beside a label
// the window fits to its text.
TEST_F(MainLayout, WelcomePageListsTheLanguagesInTheirOrder) {
    const LayoutElement* combo = layout_.Named(L"languageCombo");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->className, L"Combo");
    EXPECT_TRUE(layout_.IsInside(*combo, Page(0)));
    // The combo must show whenever the welcome page does.
    EXPECT_TRUE(ShownWithin(layout_, *combo, Page(0)));
    const LayoutElement* label = layout_.Named(L"lbLanguage");
    ASSERT_NE(label, nullptr);
    // The label is a sibling of the combo.
    EXPECT_EQ(label->parent, combo->parent);
    const wchar_t* const ownNames[] = {L"English", L"简体中文", L"繁體中文", L"Bahasa Indonesia", L"Türkçe",
                                       L"Deutsch", L"Français", L"Español", L"Português", L"日本語",
                                       L"한국어", L"Polski", L"Nederlands", L"Italiano"};
    // One item per language number, in that order.
    ASSERT_EQ(combo->children.size(), static_cast<size_t>(Localisation::kLanguageCount));
    for (size_t i = 0; i < combo->children.size(); ++i) {
        const LayoutElement& item = ChildAt(layout_, *combo, i);
        const std::string_view code = Localisation::kLanguageCodes[i];
        SCOPED_TRACE(std::string(code));
        EXPECT_EQ(item.className, L"ListLabelElement");
        // Item i is named "language_" followed by the code at position i of kLanguageCodes.
        EXPECT_EQ(item.AttributeOr(L"name"), L"language_" + std::wstring(code.begin(), code.end()));
        // The raw text attribute is compared, not ShownText, so each language's name stays in its
        // own script whatever language is applied.
        EXPECT_EQ(item.AttributeOr(L"text"), ownNames[i]);
    }
}

TEST_F(LanguageApplied, PromptLayoutsHaveTheirNamesTextsAndNoControlsTheyMustNotHave) {
    struct Control {
        const wchar_t* name;
        const wchar_t* className;
        const wchar_t* text;  // null: not checked
    };
    const struct {
        const wchar_t* file;
        std::vector<Control> controls;
        std::vector<const wchar_t*> texts;   // shown by unnamed labels
        std::vector<const wchar_t*> absent;
        int textFontSize;                     // of the caller-filled title and text; 0: none
    } cases[] = {
        {L"MessageBox1Wnd.xml", {{L"captionLbl", L"Label", L"CAPTION"}, {L"textLbl", L"Label", L"TEXT"}, {L"closebtn", L"Button", nullptr}},
         {}, {L"okBtn", L"cancelBtn"}, 16},
        {L"MessageBox2Wnd.xml", {{L"captionLbl", L"Label", L"CAPTION"}, {L"textLbl", L"Label", L"TEXT"}, {L"closebtn", L"Button", nullptr}},
         {}, {L"okBtn", L"cancelBtn"}, 14},
        {L"InstalledPathTipWnd.xml",
         {{L"cancelBtn", L"Button", L"打开软件"}, {L"okBtn", L"Button", L"安装最新版本"}, {L"closebtn", L"Button", nullptr}},
         {L"温馨提示", L"检测到计算机中已存在此软件，是否为您更新为最新版本？"}, {L"textLbl", L"captionLbl"}, 0},
        // Its text is named: a proxy that refused the download is shown there instead.
        {L"NetworkTipWnd.xml", {{L"cancelBtn", L"Button", L"稍后再试"}, {L"okBtn", L"Button", L"重新安装"},
          {L"closebtn", L"Button", nullptr}, {L"textLbl", L"Label", L"当前网络环境较差，请在网络通畅时进行重试"}},
         {L"温馨提示"}, {L"captionLbl"}, 0},
        {L"exitTipWnd.xml", {{L"okBtn", L"Button", L"是"}, {L"cancelBtn", L"Button", L"否"}, {L"closebtn", L"Button", nullptr}},
         {L"温馨提示", L"您确定要退出安装吗？"}, {L"textLbl", L"captionLbl"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        const auto layout = Layout::Load(c.file);
        ASSERT_TRUE(layout.has_value());
        for (const Control& control : c.controls) {
            SCOPED_TRACE(Narrow(control.name));
            const LayoutElement* element = layout->Named(control.name);
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->className, control.className);
            if (control.text) {
                // For the two message boxes the expected texts are the literal CAPTION and TEXT
                // markers.
                EXPECT_EQ(ShownText(*element), control.text);
            }
        }
        for (const wchar_t* text : c.texts) {
            // Each unnamed label's text may appear anywhere below the root.
            EXPECT_TRUE(HasElementWithText(*layout, layout->Root(), text)) << Narrow(text);
        }
        for (const wchar_t* name : c.absent) EXPECT_EQ(layout->Named(name), nullptr) << Narrow(name);
        if (c.textFontSize != 0) {
            // Only the two message boxes set a size, and their control lists have already asserted
            // that both labels exist, so the dereferences have something to point at.
            EXPECT_EQ(FontSize(*layout, *layout->Named(L"captionLbl")), c.textFontSize);
            EXPECT_EQ(FontSize(*layout, *layout->Named(L"textLbl")), c.textFontSize);
        }
    }
}

}  // namespace
