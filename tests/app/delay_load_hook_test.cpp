// The installer's delay-loaded DLLs come from the system folder only. It runs elevated
// from Downloads, where anyone can drop a DLL; the system's own search would look there
// (and in the current folder) too.
#include "app/delay_load_hook.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <delayimp.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

fs::path SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    ::GetSystemDirectoryW(folder, MAX_PATH);
    return folder;
}

fs::path ModulePath(HMODULE module) {
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

bool SameFolder(const fs::path& first, const fs::path& second) {
    return ::CompareStringOrdinal(first.c_str(), -1, second.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// What the delay-load helper gets when it asks the hook for a DLL.
HMODULE LoadThroughTheHook(const char* name) {
    DelayLoadInfo info{};
    info.cb = sizeof(info);
    info.szDll = name;
    return reinterpret_cast<HMODULE>(__pfnDliNotifyHook2(dliNotePreLoadLibrary, &info));
}

TEST(DelayLoadHook, TakesDllsFromTheSystemFolderOnly) {
    App::LoadDelayedDllsFromSystemFolderOnly();
    ASSERT_NE(__pfnDliNotifyHook2, nullptr);

    // A planted folder holding a copy of a system DLL under its own name and under a
    // name the system folder does not have.
    const TestSupport::TempFolder planted;
    fs::copy_file(SystemFolder() / L"wtsapi32.dll", planted.Path() / L"wtsapi32.dll");
    fs::copy_file(SystemFolder() / L"wtsapi32.dll", planted.Path() / L"vantorel_planted.dll");
    const TestSupport::CurrentFolder inPlantedFolder(planted.Path());

    EXPECT_EQ(LoadThroughTheHook("vantorel_planted.dll"), nullptr) << "a DLL found only outside the system folder";

    const HMODULE system = LoadThroughTheHook("wtsapi32.dll");
    ASSERT_NE(system, nullptr);
    EXPECT_TRUE(SameFolder(ModulePath(system).parent_path(), SystemFolder())) << ModulePath(system).string();

    // Other notifications are the helper's own business.
    DelayLoadInfo info{};
    info.cb = sizeof(info);
    info.szDll = "wtsapi32.dll";
    EXPECT_EQ(__pfnDliNotifyHook2(dliNotePreGetProcAddress, &info), nullptr);
}

}  // namespace
