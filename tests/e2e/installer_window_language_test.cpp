// The installer's language: chosen by the switch, the previous install or the display
// language, shown in the window and handed to the package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/installer_window_fixture.h"
#include "tests/support/host_programs.h"

namespace E2eTests {
namespace {

namespace fs = std::filesystem;
using TestSupport::Field;

constexpr wchar_t kPackageCommandLine[] = L"__Package_Vantorel.exe.cmdline";

// The install the package recorded, once it has: its folder.
fs::path WaitForInstalledFolder() {
    std::wstring folder;
    EXPECT_TRUE(WaitFor([&] { return !(folder = RegistryValue(L"InstallPath")).empty(); })) << "nothing installed";
    return folder;
}

class InstallerLanguage : public InstallerWindow {
protected:
    // The language combo box shows the language's own name; the rest of the window
    // speaks it.
    void ExpectLanguage(const std::wstring& comboName, const std::string& languageName,
                        const std::wstring& installButton) {
        const auto combo = WaitForElement(kMainWindow, comboName);
        ASSERT_TRUE(combo) << Utf8(comboName);
        EXPECT_EQ(Field(*combo, "role"), "combo box");
        EXPECT_EQ(Field(*combo, "value"), languageName);
        EXPECT_TRUE(WaitForElement(kMainWindow, installButton)) << Utf8(installButton);
    }
    void Install(const std::wstring& installButton) {
        ClickForReal(kMainWindow, installButton);
        folder_ = WaitForInstalledFolder();
        commandLine_ = ReadText(folder_ / kPackageCommandLine);
        ::PostMessageW(MainWindow(), WM_CLOSE, 1, 0);
        EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
    }

    fs::path folder_;
    std::string commandLine_;
};

TEST_F(InstallerLanguage, TheSwitchShowsGermanAndTheGermanCodeGoesToThePackage) {
    StartInstaller(L"-language=5 \"-downloadurl=" + PublishPackage("window_german.exe", PackageScript("")) + L"\"");
    ExpectLanguage(L"Sprache", "Deutsch", L"Jetzt installieren");
    EXPECT_TRUE(WaitForElement(kMainWindow, L"Anpassen"));
    EXPECT_TRUE(WaitForElement(kMainWindow, L"Sprache:")) << "the label beside the list";
    Install(L"Jetzt installieren");
    EXPECT_NE(commandLine_.find("-inslang=\"de-DE\""), std::string::npos) << commandLine_;
}

// Nothing chooses: the display language does. The test prefix runs a Chinese system,
// which Wine reports as Simplified Chinese (2052): that is Chinese, not English.
TEST_F(InstallerLanguage, TheDisplayLanguageDecidesWhenNothingElseDoes) {
    StartInstaller(L"\"-downloadurl=" + PublishPackage("window_display.exe", PackageScript("")) + L"\"");
    ExpectLanguage(L"语言", "简体中文", L"立即安装");
    Install(L"立即安装");
    EXPECT_NE(commandLine_.find("-inslang=\"zh-CN\""), std::string::npos) << commandLine_;
}

// The previous install's language wins over the switch: its update question, the
// progress page and the failed download's prompt all speak it.
TEST_F(InstallerLanguage, ThePreviousInstallsLanguageWinsOverTheSwitch) {
    const fs::path previous = RecordPreviousInstall();
    std::ofstream(previous / L"config.ini", std::ios::binary) << "[Install]\r\nLanguage=ja-JP\r\n";
    StartInstaller(L"-language=5 -downloadurl=http://127.0.0.1:" + std::to_wstring(TestSupport::FreeLocalPort()) +
                   L"/none.exe");
    Press(L"InstalledPathTipWnd", L"最新版をインストール");
    EXPECT_TRUE(WaitForElementWhere(
        kMainWindow, [](const TestSupport::ElementLine& e) { return Field(e, "name").starts_with(Utf8(L"インストール中")); },
        "the progress line in Japanese"));
    // With an earlier install to fall back on, "later" ends the installer.
    Press(L"NetworkTipWnd", L"後で");
    EXPECT_EQ(WaitForInstallerExit(), std::optional<DWORD>(0));
}

// Another language picked in the list: the window changes at once and the package is
// asked for that language.
TEST_F(InstallerLanguage, PickingAnotherLanguageInTheListChangesTheWindowAndThePackage) {
    StartInstaller(L"-language=5 \"-downloadurl=" + PublishPackage("window_picked.exe", PackageScript("")) + L"\"");
    ExpectLanguage(L"Sprache", "Deutsch", L"Jetzt installieren");
    ASSERT_EQ(TestSupport::RunUiAutomation(std::wstring(L"set ") + kMainWindow + L" Sprache Italiano").exitCode, 0u);
    ExpectLanguage(L"Lingua", "Italiano", L"Installa ora");
    EXPECT_TRUE(WaitForElement(kMainWindow, L"Lingua:")) << "the label follows too";
    Install(L"Installa ora");
    EXPECT_NE(commandLine_.find("-inslang=\"it-IT\""), std::string::npos) << commandLine_;
}

}  // namespace
}  // namespace E2eTests
