/*
 * Builds a control tree from markup into a real test window and inspects it. SetUp runs the base
 * fixture first, then points skin reads at a per-program folder of copied fixture pictures and
 * registers the layout and control classes that the builder needs. Show must follow SetUp: it
 * replaces window_, which Centre, WaitFor, PaintedPixels and SavePaintedPixels all read.
 * PaintedPixels has the window print its client area into a top-down 32-bit DIB, and
 * SavePaintedPixels writes those same pixels out as a BMP file.
 */
#include "tests/ui/markup_window.h"

#include <filesystem>
#include <fstream>

#include "tests/support/test_files.h"
#include "ui/controls/control_classes.h"
#include "ui/core/control.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/skin_resources.h"
#include "ui/core/layout_builder.h"
#include "ui/layouts/layout_classes.h"

namespace SkinTest {

namespace {

// A skin folder of the test skin's pictures under the names these tests use: three
// distinct frames of a flip-book and a solid fill for bars.
std::filesystem::path MarkupTestSkin() {
    // The pictures are copied from the fixture's unpacked skin, under the names the markup tests
    // ask for.
    const std::filesystem::path from = FixtureFolder() / L"skin" / L"res";
    // One folder per test program, so that two of them never write the same files.
    wchar_t program[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    // The folder name carries the program's file stem, so foo.exe gets ui_markup_skin_foo.
    const std::filesystem::path skin =
        TestSupport::BinFolder() / (L"ui_markup_skin_" + std::filesystem::path(program).stem().wstring());
    const std::filesystem::path frames = skin / L"res" / L"mainWnd" / L"installBtnAnimate";
    // create_directories makes any missing parents and does not fail when the folder already
    // exists, so repeated runs reuse it.
    std::filesystem::create_directories(frames);
    const std::filesystem::path common = skin / L"res" / L"common";
    std::filesystem::create_directories(common);
    // Each pair copies one fixture file to a target. The same 000.png serves as frame 000 and as
    // fill.png.
    const struct {
        std::filesystem::path source;
        std::filesystem::path target;
    } copies[] = {
        {from / L"mainWnd" / L"installBtnAnimate" / L"000.png", frames / L"000.png"},
        {from / L"common" / L"rows.png", frames / L"001.png"},
        {from / L"common" / L"masked.png", frames / L"002.png"},
        {from / L"mainWnd" / L"installBtnAnimate" / L"000.png", skin / L"fill.png"},
        // A picture in two scale sets (1x and 2x).
        {from / L"common" / L"sets.png", common / L"sets.png"},
        {from / L"common" / L"sets@2x.png", common / L"sets@2x.png"},
    };
    // With FALSE, CopyFileW overwrites existing targets. A failed copy is reported with the
    // target's path but does not stop the loop, and the folder is returned either way.
    for (const auto& copy : copies) {
        EXPECT_TRUE(::CopyFileW(copy.source.c_str(), copy.target.c_str(), FALSE)) << copy.target.string();
    }
    return skin;
}

}  // namespace

void MarkupWindowTest::SetUp() {
    SkinSettingsTest::SetUp();
    SkinUI::SetArchive(L"", false);
    SkinUI::SetResourcePath(MarkupTestSkin().wstring());
    SkinUI::RegisterLayoutControls();
    SkinUI::RegisterStandardControls();
}

// Each call replaces window_, which destroys any earlier window. The tree is built against the new
// window's manager and attached before the window is shown, so the first layout already has it.
// Then the call waits for the kWindowInit notification.
SkinUI::CControlUI* MarkupWindowTest::Show(const std::wstring& markup, int width, int height,
                                          SkinUI::IDialogBuilderCallback* callback) {
    window_ = std::make_unique<TestWindow>(width, height);
    SkinUI::CLayoutBuilder builder;
    SkinUI::CControlUI* root = builder.Create(markup, callback, &window_->Manager());
    // The builder's wide error text is copied char by char into a narrow string so gtest can print
    // it.
    EXPECT_NE(root, nullptr) << "markup: " << std::string(builder.GetLastErrorMessage().begin(),
                                                           builder.GetLastErrorMessage().end());
    if (root == nullptr) return nullptr;
    window_->Manager().AttachRoot(root);
    // activate_ selects a normal show that takes the foreground, or SW_SHOWNA, which shows the
    // window without activating it.
    if (activate_) {
        ::ShowWindow(window_->Handle(), SW_SHOWNORMAL);
        ::SetForegroundWindow(window_->Handle());
    } else {
        ::ShowWindow(window_->Handle(), SW_SHOWNA);
    }
    EXPECT_TRUE(WaitFor(SkinUI::Notify::kWindowInit));
    return root;
}

// Both rectangle values serve as sizes because a client rectangle starts at 0,0. The negative
// height marks a top-down bitmap, matching PaintedPixels.
void MarkupWindowTest::SavePaintedPixels(const std::wstring& name) {
    RECT client;
    ::GetClientRect(window_->Handle(), &client);
    const std::vector<uint32_t> pixels = PaintedPixels();
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(header);
    header.biWidth = client.right;
    header.biHeight = -client.bottom;  // top row first, as painted
    header.biPlanes = 1;
    header.biBitCount = 32;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(header);
    // A 200 x 100 client area gives 80000 pixel bytes after the 14 + 40 header bytes, so bfSize is
    // 80054.
    file.bfSize = static_cast<DWORD>(file.bfOffBits + pixels.size() * sizeof(uint32_t));
    const std::filesystem::path folder = TestSupport::BinFolder() / L"ui_screens";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / (name + L".bmp"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&header), sizeof(header));
    out.write(reinterpret_cast<const char*>(pixels.data()), static_cast<std::streamsize>(pixels.size() * sizeof(uint32_t)));
}

// The control's position rectangle is turned into a screen point by the window. A missing name
// fails the test and yields {0,0}.
POINT MarkupWindowTest::Centre(const std::wstring& name) {
    SkinUI::CControlUI* control = window_->Manager().FindControlByName(name);
    EXPECT_NE(control, nullptr) << "no control named " << std::string(name.begin(), name.end());
    return control != nullptr ? window_->ScreenPoint(control->GetPos()) : POINT{};
}

// Counts notifications of the type recorded by the window, pumping messages for up to 20000 ms.
bool MarkupWindowTest::WaitFor(const std::wstring& type, size_t count) {
    // Generous: the machine is shared; the condition ends the wait, not the clock.
    return window_->PumpUntil([&] { return window_->Count(type) >= count; }, 20000);
}

// Renders the client area off screen rather than reading the screen, so covering windows do not
// matter. On a DIB failure the result is empty.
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
    // The screen DC is needed only to make a compatible memory DC, so it is released at once.
    HDC screen = ::GetDC(nullptr);
    SkinUI::MemoryDc dc(::CreateCompatibleDC(screen));
    ::ReleaseDC(nullptr, screen);
    SkinUI::GdiBitmap bitmap(::CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) return {};
    // The bitmap stays selected until the function returns, and the pixels are copied before the
    // selection, bitmap and DC are released in reverse order.
    SkinUI::ScopedSelect select(dc.Get(), bitmap.Get());
    ::SendMessageW(window_->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Get()), PRF_CLIENT);
    ::GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    std::vector<uint32_t> result(pixels, pixels + client.right * client.bottom);
    // The top byte is cleared so that alpha never affects comparisons: 0xFFF4F6FA becomes
    // 0x00F4F6FA.
    for (uint32_t& pixel : result) pixel &= 0x00FFFFFF;
    return result;
}

}  // namespace SkinTest
