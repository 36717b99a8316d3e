// Start-up of the real installer: what it loads before its welcome page shows.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/test_files.h"
#include "tests/support/test_processes.h"

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

// Module name -> full path, of every module loaded in the process.
std::map<std::wstring, std::wstring> LoadedModules(DWORD processId) {
    std::map<std::wstring, std::wstring> modules;
    Utils::FileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId));
    if (!snapshot) return modules;
    MODULEENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = ::Module32FirstW(snapshot.Get(), &entry); more;
         more = ::Module32NextW(snapshot.Get(), &entry)) {
        modules[Lower(entry.szModule)] = Lower(entry.szExePath);
    }
    return modules;
}

// What the welcome page does not need waits for the first transfer: the window comes up
// without the networking libraries (their loading from the system folder is checked
// where they are loaded, in utils_tests).
TEST(Startup, TheWelcomePageComesUpWithoutTheNetworkingLibraries) {
    TestSupport::TempFolder folder;
    const std::filesystem::path program = folder.Path() / L"VantorelInstaller.exe";
    std::filesystem::copy_file(TestSupport::BinFolder() / L"VantorelInstaller.exe", program);
    // No usage reports: their upload would be a first transfer of its own.
    folder.WriteFile(L"QuillmarkInstallerConfig.ini", "[Install]\r\nIsEnableAppUsage=false\r\nIsCheckNet=false\r\n");
    auto installer = TestSupport::StartProcess(TestSupport::Quoted(program.wstring()));
    ASSERT_TRUE(installer);
    const HWND window = TestSupport::WaitForWindow(installer->processId, L"Vantorel", 20000);
    ASSERT_NE(window, nullptr);

    const auto modules = LoadedModules(installer->processId);
    ASSERT_TRUE(modules.contains(L"user32.dll")) << "the module list could not be read";
    for (const wchar_t* name : {L"ieframe.dll", L"d3d8.dll", L"windowscodecs.dll"}) {
        EXPECT_FALSE(modules.contains(name)) << std::string(name, name + wcslen(name)) << " loaded before a transfer";
    }

    ::PostMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(TestSupport::WaitForExit(*installer, 20000), std::optional<DWORD>(0));
}

}  // namespace
