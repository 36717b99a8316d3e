// The real installer on a screen of 100 %, 150 % or 200 %: the run of this program is
// given the prefix's DPI (scripts/wine-isolated with VANTOREL_TEST_DPI), the window must be sized, laid out
// and clickable in that screen's pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/e2e/installer_window_fixture.h"
#include "tests/support/host_programs.h"

namespace E2eTests {
namespace {

namespace fs = std::filesystem;

constexpr wchar_t kDefaultInstallButton[] = L"立即安装";
constexpr wchar_t kCloseButton[] = L"关闭";

// Box layouts round each child on its own, so a control below several scaled children
// may sit a pixel or two off the product of its markup place.
constexpr int kRoundingSlack = 2;

// The DPI this run's prefix was given.
UINT ExpectedDpi() {
    const char* value = std::getenv("VANTOREL_TEST_DPI");
    return value != nullptr ? static_cast<UINT>(std::atoi(value)) : 96;
}

int Scaled(int markup) { return MulDiv(markup, static_cast<int>(ExpectedDpi()), 96); }

// The screen's DPI as this process sees it. (Wine 8 answers GetDpiForWindow about
// another process's window with 96 whatever the screen, so the installer's own windows
// are judged by their sizes.)
UINT ScreenDpi() {
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

RECT ClientOnScreen(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// The window as a person sees it, for looking at: build/Testing/dpi-screenshots/NAME-DPI.png.
void SaveScreenshot(HWND window, const std::string& name) {
    const char* folder = std::getenv("VANTOREL_DPI_SHOTS");
    if (folder == nullptr) return;
    RECT r{};
    ::GetWindowRect(window, &r);
    const std::string geometry = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                                 std::to_string(r.left) + "+" + std::to_string(r.top);
    const std::string file = std::string(folder) + "/" + name + "-" + std::to_string(ExpectedDpi()) + ".png";
    EXPECT_EQ(TestSupport::RunHostProgram({"import", "-window", "root", "-crop", geometry, file}), 0) << file;
}

void ExpectNear(const RECT& element, const RECT& expected, const char* what) {
    // element and expected are left, top, width, height.
    EXPECT_NEAR(element.left, expected.left, kRoundingSlack) << what;
    EXPECT_NEAR(element.top, expected.top, kRoundingSlack) << what;
    EXPECT_NEAR(element.right, expected.right, kRoundingSlack) << what << " width";
    EXPECT_NEAR(element.bottom, expected.bottom, kRoundingSlack) << what << " height";
}

TEST_F(InstallerWindow, WindowControlsAndRealClickFollowTheScreensDpi) {
    ASSERT_EQ(ScreenDpi(), ExpectedDpi()) << "the prefix was not given the DPI of this run";
    StartInstaller(L"-language=1 \"-downloadurl=" + PublishPackage("window_dpi.exe", PackageScript("")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);

    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, Scaled(600));
    EXPECT_EQ(client.bottom - client.top, Scaled(400));

    // Where the shipped layout puts its controls, in this screen's pixels: the install
    // button in the middle of the welcome page, the close button in the title strip's
    // top-right group (68 wide, inset 2,3,6,2, after the 30-pixel minimise button).
    const RECT origin = ClientOnScreen(window);
    const auto install = WaitForElement(kMainWindow, kDefaultInstallButton);
    ASSERT_TRUE(install.has_value());
    ExpectNear(install->Rect(), {origin.left + Scaled(200), origin.top + Scaled(35 + 125 + 48 + 74), Scaled(200), Scaled(44)},
               "install button");
    const auto close = WaitForElement(kMainWindow, kCloseButton);
    ASSERT_TRUE(close.has_value());
    ExpectNear(close->Rect(), {origin.left + Scaled(600 - 68 + 2 + 30), origin.top + Scaled(3), Scaled(30), Scaled(30)},
               "close button");
    SaveScreenshot(window, "welcome");

    ClickForReal(kMainWindow, kDefaultInstallButton);
    std::wstring folder;
    ASSERT_TRUE(WaitFor([&] { return !(folder = RegistryValue(L"InstallPath")).empty(); }));
    EXPECT_TRUE(fs::exists(fs::path(folder) / L"Vantorel.exe"));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExitWithout(L"ExitTipWnd"), std::optional<DWORD>(0));
}

// A prompt opens at its owner's scale: the exit question is 360 x 180 in markup units.
TEST_F(InstallerWindow, PromptTakesItsOwnersDpi) {
    StartInstaller(L"-language=1 \"-downloadurl=" + PublishPackage("window_dpi_prompt.exe", PackageScript("")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    Press(kMainWindow, kCloseButton);
    const HWND prompt = WaitForInstallerWindowOfClass(L"ExitTipWnd");
    ASSERT_NE(prompt, nullptr);
    RECT client{};
    ::GetClientRect(prompt, &client);
    EXPECT_EQ(client.right - client.left, Scaled(360));
    EXPECT_EQ(client.bottom - client.top, Scaled(180));
    SaveScreenshot(prompt, "exit-prompt");
    // Every element the prompt reports lies inside it, in screen pixels.
    const RECT inside = ClientOnScreen(prompt);
    for (const TestSupport::ElementLine& line : Tree(L"ExitTipWnd")) {
        if (TestSupport::HasState(line, "invisible")) continue;
        const RECT r = line.Rect();
        EXPECT_GE(r.left, inside.left) << TestSupport::Field(line, "name");
        EXPECT_GE(r.top, inside.top) << TestSupport::Field(line, "name");
        EXPECT_LE(r.left + r.right, inside.right) << TestSupport::Field(line, "name");
        EXPECT_LE(r.top + r.bottom, inside.bottom) << TestSupport::Field(line, "name");
    }
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    installer_.reset();
}

}  // namespace
}  // namespace E2eTests
