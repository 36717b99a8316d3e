// Every layout built by the framework with the installer's control classes in a real
// window on the virtual display, at its own size: the controls the window code looks up
// exist with their classes, and on every page, in every language of the skin's language
// file, each shown control lies inside the window, clear of its neighbours, with its text
// fitting in the face the skin names (WenQuanYi Micro Hei under Wine).
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/localisation/language_list.h"
#include "app/localisation/localisation.h"
#include "app/localisation/ui_texts.h"
#include "tests/skin/shipped_skin.h"
#include "tests/ui/test_window.h"
#include "ui/controls/combo.h"
#include "ui/controls/control_classes.h"
#include "ui/controls/label.h"
#include "ui/controls/sequence_controls.h"
#include "ui/core/container_interface.h"
#include "ui/core/control.h"
#include "ui/core/control_event.h"
#include "ui/core/control_factory.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/image_table.h"
#include "ui/core/layout_builder.h"
#include "ui/core/multi_language.h"
#include "ui/core/value_grammar.h"
#include "ui/layouts/layout_classes.h"
#include "ui/layouts/tab_layout.h"

namespace {

using SkinTest::Narrow;

using SkinUI::CControlUI;
using SkinUI::CLabelUI;

// The main window's hook: the animation classes are not in the class table.
class SequenceHook : public SkinUI::IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::wstring_view className) override {
        return SkinUI::CreateSequenceControl(className);
    }
};

bool Overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

std::wstring Describe(CControlUI* control) {
    const std::wstring name = control->GetName();
    return std::wstring(control->GetClass()) + L" " + (name.empty() ? control->GetText() : name);
}

class BuiltLayout : public testing::Test {
protected:
    void SetUp() override {
        SkinTest::ShippedSkin();
        SkinUI::RegisterLayoutControls();
        SkinUI::RegisterStandardControls();
    }
    void TearDown() override { SkinUI::ClearMultiLanguageStrings(); }

    // Builds the layout into a window of the layout's size (on a screen of dpi_) and waits
    // for its first layout.
    CControlUI* Show(const std::wstring& file) {
        const auto layout = SkinTest::Layout::Load(file);
        EXPECT_TRUE(layout.has_value());
        if (!layout) return nullptr;
        const SkinUI::IntPair size = SkinUI::ScaleToDpi(SkinUI::ParsePair(layout->Root().AttributeOr(L"size")), dpi_);
        size_ = {size.cx, size.cy};
        window_ = std::make_unique<SkinTest::TestWindow>(size.cx, size.cy);
        window_->Manager().SetDpi(dpi_);
        SkinUI::CLayoutBuilder builder;
        CControlUI* root = builder.Create(file, &hook_, &window_->Manager());
        EXPECT_NE(root, nullptr) << Narrow(builder.GetLastErrorMessage());
        if (root == nullptr) return nullptr;
        window_->Manager().AttachRoot(root);
        ::ShowWindow(window_->Handle(), SW_SHOWNA);
        EXPECT_TRUE(window_->PumpUntil([&] { return window_->Count(SkinUI::Notify::kWindowInit) > 0; }, 20000));
        return root;
    }

    template <typename Control>
    Control* Find(const std::wstring& name) {
        return dynamic_cast<Control*>(window_->Manager().FindControlByName(name));
    }

    // Lays the tree out again after a change, as the next paint does.
    void Relayout() {
        ::InvalidateRect(window_->Handle(), nullptr, FALSE);
        ::UpdateWindow(window_->Handle());
    }

    // Checks every shown control below root: inside the window, clear of its shown
    // siblings, and its text fitting.
    void CheckShownControls(CControlUI* root) {
        WindowDc dc(window_->Handle());
        CheckControl(root, dc.Get());
    }

    std::unique_ptr<SkinTest::TestWindow> window_;
    SequenceHook hook_;
    SIZE size_{};
    UINT dpi_ = SkinUI::kBaseDpi;

private:
    class WindowDc {
    public:
        explicit WindowDc(HWND window) : window_(window), dc_(::GetDC(window)) {}
        ~WindowDc() { ::ReleaseDC(window_, dc_); }
        HDC Get() const noexcept { return dc_; }

    private:
        HWND window_;
        HDC dc_;
    };

    void CheckControl(CControlUI* control, HDC dc) {
        SCOPED_TRACE(Narrow(Describe(control)));
        const RECT pos = control->GetPos();
        EXPECT_TRUE(pos.left >= 0 && pos.top >= 0 && pos.right <= size_.cx && pos.bottom <= size_.cy)
            << pos.left << "," << pos.top << "," << pos.right << "," << pos.bottom;
        if (auto* label = dynamic_cast<CLabelUI*>(control)) CheckTextFits(*label, dc);
        // A combo box's items show in its list window, and each of them on its face.
        if (auto* combo = dynamic_cast<SkinUI::CComboUI*>(control)) {
            for (int i = 0; i < combo->GetCount(); ++i) CheckTextFits(*combo, combo->GetItemAt(i)->GetText(), dc);
            return;
        }
        auto* container = static_cast<SkinUI::IContainerUI*>(control->GetInterface(L"IContainer"));
        if (container == nullptr) return;
        std::vector<CControlUI*> shown;
        for (int i = 0; i < container->GetCount(); ++i) {
            CControlUI* child = container->GetItemAt(i);
            if (child != nullptr && child->IsVisible()) shown.push_back(child);
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            for (size_t j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(Overlap(shown[i]->GetPos(), shown[j]->GetPos()))
                    << Narrow(Describe(shown[i])) << " overlaps " << Narrow(Describe(shown[j]));
            }
        }
        for (CControlUI* child : shown) CheckControl(child, dc);
    }

    void CheckTextFits(CLabelUI& label, HDC dc) { CheckTextFits(label, label.GetText(), dc); }

    // The text as drawn in the label's face: references resolved, inside its padding.
    void CheckTextFits(CLabelUI& label, const std::wstring& written, HDC dc) {
        const std::wstring text = SkinUI::ResolveTextReferences(written);
        if (text.empty()) return;
        EXPECT_EQ(text.find(L"%{"), std::wstring::npos) << "a text the language file lacks: " << Narrow(text);
        const RECT pos = label.GetPos();
        const RECT padding = window_->Manager().Scale(label.GetTextPadding());
        const int width = pos.right - pos.left - padding.left - padding.right;
        const int height = pos.bottom - pos.top - padding.top - padding.bottom;
        SkinUI::ScopedSelect font(dc, window_->Manager().GetFont(label.GetFont()));
        RECT measured{0, 0, width, 0};
        const bool multiline = (label.GetTextStyle() & DT_SINGLELINE) == 0;
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
                    DT_CALCRECT | (multiline ? DT_WORDBREAK : DT_SINGLELINE));
        EXPECT_LE(measured.right - measured.left, width) << "text too wide: " << Narrow(text);
        EXPECT_LE(measured.bottom - measured.top, height) << "text too tall: " << Narrow(text);
    }
};

TEST_F(BuiltLayout, MainWindowHasItsControlsWithTheirClasses) {
    ASSERT_NE(Show(L"MainWnd.xml"), nullptr);
    const struct {
        const wchar_t* name;
        const wchar_t* className;
    } cases[] = {
        {L"winCtn", L"VerticalLayout"},      {L"titleTabLt", L"TabLayout"},     {L"titleGrpCtn", L"HorizontalLayout"},
        {L"mainTabLt", L"TabLayout"},        {L"backBtn", L"Button"},           {L"minbtn", L"Button"},
        {L"closebtn", L"Button"},            {L"defaultInstallBtn", L"Button"}, {L"tipLbl", L"Label"},
        {L"treatyCb", L"CheckBox"},          {L"treatyBtn", L"CheckBox"},       {L"customeBtn", L"Button"},
        {L"installDirEdit", L"Edit"},        {L"chDirBtn", L"Button"},          {L"createDSCb", L"CheckBox"},
        {L"createQSCb", L"CheckBox"},        {L"customeInstallBtn", L"Button"}, {L"progressAnLb", L"SequenceLabel"},
        {L"progressLb", L"Label"},           {L"installPrg", L"Progress"},      {L"openProduceBtn", L"Button"},
        {L"languageCombo", L"Combo"},        {L"lbLanguage", L"Label"},         {L"lbInstallPath", L"Label"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        CControlUI* control = window_->Manager().FindControlByName(c.name);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->GetClass(), c.className);
    }
    // The layout's own text for the low-disk-space prompt.
    EXPECT_FALSE(SkinUI::GetMultiLanguageString(104).value_or(L"").empty());
}

TEST_F(BuiltLayout, PicturesAreDecodedWhenTheirPageIsFirstShown) {
    ASSERT_NE(Show(L"MainWnd.xml"), nullptr);
    Relayout();
    SkinUI::ImageStore& pictures = window_->Manager().GetImageStore();
    // The animation runs from window start: which of its pictures is drawn depends on
    // the time, so the test counts them.
    const auto animationPicturesDecoded = [&] {
        int decoded = 0;
        for (int frame = 0; frame < 30; ++frame) {
            wchar_t name[64] = {};
            std::swprintf(name, 64, L"res\\mainWnd\\installBtnAnimate\\%03d.png", frame);
            decoded += pictures.GetImage(name) != nullptr ? 1 : 0;
        }
        return decoded;
    };
    // Drawn on the welcome page.
    EXPECT_NE(pictures.GetImage(L"res\\mainWnd\\bg1.png"), nullptr);
    // Only the progress page draws these: nothing of them is decoded before it shows.
    const wchar_t* progressBar[] = {L"res\\mainWnd\\installPrg1.png", L"res\\mainWnd\\installPrg2.png"};
    for (const wchar_t* name : progressBar) {
        EXPECT_EQ(pictures.GetImage(name), nullptr) << Narrow(name);
    }
    EXPECT_EQ(animationPicturesDecoded(), 0);

    Find<SkinUI::CTabLayoutUI>(L"mainTabLt")->SelectItem(2, false);
    Relayout();
    for (const wchar_t* name : progressBar) {
        EXPECT_NE(pictures.GetImage(name), nullptr) << Narrow(name);
    }
    // The animation draws its next picture on its next tick.
    EXPECT_TRUE(window_->PumpUntil([&] { return animationPicturesDecoded() >= 1; }, 20000));
}

// The same layouts in each language of the skin's language file, as the window shows
// them after choosing it: the texts of that language, the labels the window fits to
// their texts fitted.
class BuiltLayoutInLanguage : public BuiltLayout, public testing::WithParamInterface<std::tuple<int, UINT>> {
protected:
    void SetUp() override {
        BuiltLayout::SetUp();
        dpi_ = std::get<1>(GetParam());
        ASSERT_EQ(Localisation::ApplyLanguage(Language(), L""), Language()) << "the skin has no readable language file";
    }

    static int Language() { return std::get<0>(GetParam()); }

    CControlUI* ShowMainWindow() {
        CControlUI* root = Show(L"MainWnd.xml");
        if (root == nullptr) return nullptr;
        // As the window does on every change of language.
        for (const wchar_t* name : {L"lbLanguage", L"lbInstallPath", L"backBtn"}) {
            auto* label = Find<CLabelUI>(name);
            EXPECT_NE(label, nullptr) << Narrow(name);
            if (label != nullptr) label->FitWidthToText();
        }
        if (auto* combo = Find<SkinUI::CComboUI>(L"languageCombo")) combo->SelectItem(Language(), false);
        return root;
    }

    static std::wstring Text(Localisation::TextId id) { return Localisation::Text(id); }
};

TEST_P(BuiltLayoutInLanguage, EveryMainPageFitsTheWindow) {
    CControlUI* root = ShowMainWindow();
    ASSERT_NE(root, nullptr);
    // The window really is on that screen: the 200-pixel button is scaled with it.
    ASSERT_NE(Find<CControlUI>(L"defaultInstallBtn"), nullptr);
    EXPECT_EQ(Find<CControlUI>(L"defaultInstallBtn")->GetWidth(), SkinUI::ScaleToDpi(200, dpi_));
    auto* pages = Find<SkinUI::CTabLayoutUI>(L"mainTabLt");
    auto* titles = Find<SkinUI::CTabLayoutUI>(L"titleTabLt");
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(titles, nullptr);
    // The longest line the progress label gets: the patient wording at 100 percent.
    std::wstring longestProgress = Text(Localisation::TextId::InstallingPatience);
    longestProgress.replace(longestProgress.find(L"%d"), 2, L"100");
    for (size_t at = longestProgress.find(L"%%"); at != std::wstring::npos; at = longestProgress.find(L"%%", at + 1)) {
        longestProgress.erase(at, 1);
    }
    // The title page each main page shows, as the window switches them.
    const int titlePage[] = {1, 1, 1, 2};
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        pages->SelectItem(page, false);
        titles->SelectItem(titlePage[page], false);
        Find<CControlUI>(L"titleGrpCtn")->SetVisible(page != 2);
        Find<CControlUI>(L"backBtn")->SetVisible(page == 1);
        Find<CControlUI>(L"progressLb")->SetText(longestProgress);
        Find<CControlUI>(L"tipLbl")->SetVisible(page == 0);
        Relayout();
        CheckShownControls(root);
    }
}

TEST_P(BuiltLayoutInLanguage, EveryPromptFitsItsTexts) {
    // The installer builds its main window first.
    ASSERT_NE(ShowMainWindow(), nullptr);
    using Localisation::TextId;
    const std::wstring notice = Text(TextId::PromptNotice);
    const struct {
        const wchar_t* file;
        std::wstring caption;  // empty: the layout's own
        std::wstring text;
    } cases[] = {
        {L"MessageBox1Wnd.xml", notice, Text(TextId::ProductRunning)},
        {L"MessageBox1Wnd.xml", Text(TextId::PromptMessage), L"安装包请求显示的一条消息，长度与安装程序自己的提示相当"},
        {L"MessageBox2Wnd.xml", notice, Text(TextId::PoorNetwork)},
        {L"MessageBox2Wnd.xml", notice, Text(TextId::LowDiskSpace)},
        {L"MessageBox2Wnd.xml", notice, Text(TextId::InvalidFolder)},
        {L"MessageBox2Wnd.xml", notice, Text(TextId::InstallFailed)},
        {L"InstalledPathTipWnd.xml", L"", L""},
        {L"NetworkTipWnd.xml", L"", L""},
        {L"exitTipWnd.xml", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.file));
        CControlUI* root = Show(c.file);
        ASSERT_NE(root, nullptr);
        if (!c.caption.empty()) Find<CControlUI>(L"captionLbl")->SetText(c.caption);
        if (auto* text = Find<CControlUI>(L"textLbl")) text->SetText(c.text);
        Relayout();
        CheckShownControls(root);
    }
}

// Every language on screens of 100 %, 150 % and 200 %: scaled fonts are not exactly
// scaled text widths, so a layout that fits at one scale may clip at another.
INSTANTIATE_TEST_SUITE_P(Languages, BuiltLayoutInLanguage,
                         testing::Combine(testing::Range(0, Localisation::kLanguageCount),
                                          testing::Values(UINT{96}, UINT{144}, UINT{192})),
                         [](const testing::TestParamInfo<std::tuple<int, UINT>>& info) {
                             const int language = std::get<0>(info.param);
                             std::string code(Localisation::kLanguageCodes[static_cast<size_t>(language)]);
                             code.erase(code.find('-'), 1);  // test names take letters and digits only
                             return code + "at" + std::to_string(std::get<1>(info.param));
                         });

}  // namespace
