// The real installer on a screen of 100 %, 150 % or 200 %: the run of this program is
// given the prefix's DPI (scripts/wine-isolated with VANTOREL_TEST_DPI), the window must be sized, laid out
// and clickable in that screen's pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A rectangle of the X screen (left, top, right, bottom) saved by ImageMagick's import as
// output ("FILE.png", "rgb:FILE", ...); the exit code of import.
int ImportScreen(const RECT& r, const std::vector<std::string>& output) {
    std::vector<std::string> argv = {"import", "-window", "root", "-crop",
                                     std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                                         "+" + std::to_string(r.left) + "+" + std::to_string(r.top)};
    argv.insert(argv.end(), output.begin(), output.end());
    return TestSupport::RunHostProgram(argv);
}

// The window as a person sees it, for looking at: build/Testing/dpi-screenshots/NAME-DPI.png.
void SaveScreenshot(HWND window, const std::string& name) {
    const char* folder = std::getenv("VANTOREL_DPI_SHOTS");
    if (folder == nullptr) return;
    RECT r{};
    ::GetWindowRect(window, &r);
    const std::string file = std::string(folder) + "/" + name + "-" + std::to_string(ExpectedDpi()) + ".png";
    EXPECT_EQ(ImportScreen(r, {file}), 0) << file;
}

// The screen's pixels in a rectangle (left, top, right, bottom), read through the X
// server as a person sees them: three bytes a pixel, rows top to bottom.
std::vector<unsigned char> ScreenPixels(const RECT& r) {
    const std::string file = "/tmp/vantorel_dpi_pixels_" + std::to_string(::GetCurrentProcessId()) + ".rgb";
    if (ImportScreen(r, {"-depth", "8", "rgb:" + file}) != 0) return {};
    std::ifstream in(fs::path(TestSupport::WinePathOf(file)), std::ios::binary);
    std::vector<unsigned char> pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(fs::path(TestSupport::WinePathOf(file)));
    return pixels;
}

// Neighbouring pixel pairs that differ, pairs taken at even offsets across and down: a
// picture stretched to twice its size repeats each of its pixels in a 2 x 2 block, so
// in it none differ; a picture drawn for that size has its edges in single pixels.
int DifferingPairs(const std::vector<unsigned char>& pixels, int width, int height) {
    const auto at = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return std::vector<unsigned char>(pixels.begin() + i, pixels.begin() + i + 3);
    };
    int differing = 0;
    for (int y = 0; y + 1 < height; y += 2) {
        for (int x = 0; x + 1 < width; x += 2) {
            if (at(x, y) != at(x + 1, y)) ++differing;
            if (at(x, y) != at(x, y + 1)) ++differing;
        }
    }
    return differing;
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

// At 200 % the pictures come from the 2x set: the logo in the welcome page's background,
// a picture with no text over it, has edges one screen pixel fine, which the 1x picture
// stretched could not have.
TEST_F(InstallerWindow, PicturesAtTwiceTheScaleComeFromTheTwoTimesSet) {
    if (ExpectedDpi() < 168) GTEST_SKIP() << "the 2x set is for screens of 175 % and more";
    StartInstaller(L"-language=1 \"-downloadurl=" + PublishPackage("window_dpi_set.exe", PackageScript("")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitForElement(kMainWindow, kDefaultInstallButton).has_value());
    // The logo's square, in the layout's units: 264,70 to 336,142 in a 600 x 400 page.
    const RECT client = ClientOnScreen(window);
    const RECT logo{client.left + Scaled(270), client.top + Scaled(76), client.left + Scaled(330),
                    client.top + Scaled(136)};
    const std::vector<unsigned char> pixels = ScreenPixels(logo);
    const int width = logo.right - logo.left;
    const int height = logo.bottom - logo.top;
    ASSERT_EQ(pixels.size(), static_cast<size_t>(width) * height * 3) << "the screen could not be read";
    EXPECT_GE(DifferingPairs(pixels, width, height), 40) << "the logo looks like the 1x picture stretched";
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExitWithout(L"ExitTipWnd"), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace E2eTests
