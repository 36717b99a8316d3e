// The installer window with the keyboard alone: real key presses from the X server
// (xdotool), the focus read from the accessibility tree. Each page and prompt starts on
// its primary action, Tab walks the page before the title buttons, Enter and Space press
// the focused control.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/e2e/installer_window_fixture.h"
#include "tests/pipeline/download_service.h"
#include "tests/support/host_programs.h"
#include "utils/md5.h"

namespace E2eTests {
namespace {

namespace fs = std::filesystem;
using TestSupport::Field;
using TestSupport::HasState;

constexpr wchar_t kAlreadyInstalledPrompt[] = L"InstalledPathTipWnd";
constexpr wchar_t kNetworkPrompt[] = L"NetworkTipWnd";
constexpr wchar_t kQuitPrompt[] = L"ExitTipWnd";

class KeyboardOnly : public InstallerWindow {
protected:
    // The element the tree reports as focused, once it is the one named.
    bool FocusReaches(const wchar_t* windowClass, const std::wstring& name) {
        const std::string wanted = Utf8(name);
        return WaitForElementWhere(
                   windowClass,
                   [&](const TestSupport::ElementLine& line) {
                       return Field(line, "name") == wanted && HasState(line, "focused");
                   },
                   "focus on " + wanted)
            .has_value();
    }
    // A real key press. Without a window manager the X server sends keys to the window
    // under the pointer, so the pointer first rests on the window's caption strip (where
    // no control becomes hot).
    static void PressKey(HWND window, const std::wstring& key) {
        RECT frame{};
        ::GetWindowRect(window, &frame);
        TestSupport::StartHostProgram("/usr/bin/xdotool", L"mousemove " + std::to_wstring(frame.left + 12) + L" " +
                                                              std::to_wstring(frame.top + 10) + L" key " + key);
    }
};

TEST_F(KeyboardOnly, EnterAtStartInstallsAndEnterOnTheFinishedPageTriesTheProduct) {
    StartInstaller(L"\"-downloadurl=" + PublishPackage("keyboard_default.exe", PackageScript("")) + L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即安装"));
    PressKey(window, L"Return");

    std::wstring folder;
    ASSERT_TRUE(WaitFor([&] { return !(folder = RegistryValue(L"InstallPath")).empty(); })) << "Enter installed nothing";
    EXPECT_TRUE(fs::exists(fs::path(folder) / L"Vantorel.exe"));
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即体验"));
    PressKey(window, L"Return");
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

TEST_F(KeyboardOnly, TabWalksThePageThenTheTitleButtonsAndSpaceTogglesABox) {
    StartInstaller(L"-downloadurl=http://127.0.0.1:9/none.exe");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即安装"));
    for (const wchar_t* next : {L"语言", L"自定义安装", L"最小化", L"关闭", L"立即安装", L"语言", L"自定义安装"}) {
        PressKey(window, L"Tab");
        ASSERT_TRUE(FocusReaches(kMainWindow, next));
    }
    // The custom page starts on its install button, not on "返回".
    PressKey(window, L"Return");
    ASSERT_TRUE(WaitForElement(kMainWindow, L"浏览"));
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即安装"));
    for (const wchar_t* next : {L"返回", L"最小化", L"关闭", L"installDirEdit", L"浏览", L"创建桌面快捷方式"}) {
        PressKey(window, L"Tab");
        ASSERT_TRUE(FocusReaches(kMainWindow, next));
    }
    PressKey(window, L"space");
    EXPECT_TRUE(WaitForElementWhere(
        kMainWindow,
        [](const TestSupport::ElementLine& line) {
            return Field(line, "name") == "创建桌面快捷方式" && !HasState(line, "checked");
        },
        "the desktop box unchecked"));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

TEST_F(KeyboardOnly, EnterOnTheAlreadyInstalledPromptInstallsTheLatestVersion) {
    const fs::path previous = RecordPreviousInstall();
    StartInstaller(L"\"-downloadurl=" + PublishPackage("keyboard_update.exe", PackageScript("")) + L"\"");
    const HWND prompt = WaitForInstallerWindowOfClass(kAlreadyInstalledPrompt);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(FocusReaches(kAlreadyInstalledPrompt, L"安装最新版本"));
    PressKey(prompt, L"Return");
    EXPECT_TRUE(WaitFor([&] { return fs::exists(previous / L"uninst.ep"); })) << "Enter did not install the latest";
    ASSERT_TRUE(WaitForElement(kMainWindow, L"立即体验"));
    ::PostMessageW(MainWindow(), WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// The first download finds nothing (the package is published only while the network
// prompt asks): Enter on the prompt's "重新安装" installs.
TEST_F(KeyboardOnly, EnterOnTheNetworkPromptRetriesTheDownload) {
    PipelineTests::DownloadService& service = PipelineTests::DownloadService::Get();
    // Signed now, so that the URL can carry the digest of what will be served.
    const std::string package = service.Sign(PackageBytes(PackageScript("")));
    StartInstaller(L"\"-downloadurl=" + service.WideUrl("/files/" + Utils::Md5Hex(package) + "/keyboard_retry.exe") +
                   L"\"");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即安装"));
    PressKey(window, L"Return");

    const HWND prompt = WaitForInstallerWindowOfClass(kNetworkPrompt);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(FocusReaches(kNetworkPrompt, L"重新安装"));
    service.Publish("keyboard_retry.exe", package, PipelineTests::DownloadService::Signer::None);
    PressKey(prompt, L"Return");
    EXPECT_TRUE(WaitFor([] { return !RegistryValue(L"InstallPath").empty(); })) << "Enter did not retry";
    ASSERT_TRUE(WaitForElement(kMainWindow, L"立即体验"));
    ::PostMessageW(window, WM_CLOSE, 1, 0);
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// To the close button by Tab, Enter asks, Enter answers "是".
TEST_F(KeyboardOnly, TheQuitQuestionIsAskedAndAnsweredByEnter) {
    StartInstaller(L"-downloadurl=http://127.0.0.1:9/none.exe");
    const HWND window = MainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(FocusReaches(kMainWindow, L"立即安装"));
    for (const wchar_t* next : {L"语言", L"自定义安装", L"最小化", L"关闭"}) {
        PressKey(window, L"Tab");
        ASSERT_TRUE(FocusReaches(kMainWindow, next));
    }
    PressKey(window, L"Return");
    const HWND prompt = WaitForInstallerWindowOfClass(kQuitPrompt);
    ASSERT_NE(prompt, nullptr);
    ASSERT_TRUE(FocusReaches(kQuitPrompt, L"是"));
    PressKey(prompt, L"Return");
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

}  // namespace
}  // namespace E2eTests
