#include "tests/ui/markup_window.h"

#include "ui/controls/control_classes.h"
#include "ui/core/control.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/layout_builder.h"
#include "ui/layouts/layout_classes.h"

namespace SkinTest {

void MarkupWindowTest::SetUp() {
    SkinSettingsTest::SetUp();
    UseFolder();
    SkinUI::RegisterLayoutControls();
    SkinUI::RegisterStandardControls();
}

SkinUI::CControlUI* MarkupWindowTest::Show(const std::wstring& markup, int width, int height,
                                          SkinUI::IDialogBuilderCallback* callback) {
    window_ = std::make_unique<TestWindow>(width, height);
    SkinUI::CLayoutBuilder builder;
    SkinUI::CControlUI* root = builder.Create(markup, callback, &window_->Manager());
    EXPECT_NE(root, nullptr) << "markup: " << std::string(builder.GetLastErrorMessage().begin(),
                                                           builder.GetLastErrorMessage().end());
    if (root == nullptr) return nullptr;
    window_->Manager().AttachRoot(root);
    if (activate_) {
        ::ShowWindow(window_->Handle(), SW_SHOWNORMAL);
        ::SetForegroundWindow(window_->Handle());
    } else {
        ::ShowWindow(window_->Handle(), SW_SHOWNA);
    }
    EXPECT_TRUE(WaitFor(SkinUI::Notify::kWindowInit));
    return root;
}

POINT MarkupWindowTest::Centre(const std::wstring& name) {
    SkinUI::CControlUI* control = window_->Manager().FindControlByName(name);
    EXPECT_NE(control, nullptr) << "no control named " << std::string(name.begin(), name.end());
    return control != nullptr ? window_->ScreenPoint(control->GetPos()) : POINT{};
}

bool MarkupWindowTest::WaitFor(const std::wstring& type, size_t count) {
    // Generous: the machine is shared; the condition ends the wait, not the clock.
    return window_->PumpUntil([&] { return window_->Count(type) >= count; }, 20000);
}

std::vector<uint32_t> MarkupWindowTest::PaintedPixels() {
    RECT client;
    ::GetClientRect(window_->Handle(), &client);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    SkinUI::MemoryDc dc(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    SkinUI::GdiBitmap bitmap(::CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    SkinUI::ScopedSelect select(dc.Get(), bitmap.Get());
    ::SendMessageW(window_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    ::GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> result(pixels, pixels + client.right * client.bottom);
    for (uint32_t& pixel : result) pixel &= 0x00FFFFFF;
    return result;
}

}  // namespace SkinTest
