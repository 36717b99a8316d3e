// The networking set-up a first transfer triggers: libcurl ready, and the libraries
// Windows would look up late loaded from the system folder, never from beside the program.
#include <gtest/gtest.h>

#include <windows.h>
#include <curl/curl.h>

#include <algorithm>
#include <cwctype>
#include <string>

#include "utils/library_search.h"
#include "utils/network_start.h"

namespace {

std::wstring Lower(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

std::wstring LoadedPath(const wchar_t* name) {
    const HMODULE module = ::GetModuleHandleW(name);
    if (module == nullptr) return L"";
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(module, path, MAX_PATH);
    return Lower(std::wstring(path, length));
}

// This test program never confines its DLL search (as a system without
// SetDefaultDllDirectories cannot), so the set-up must preload.
TEST(PrepareNetworking, LoadsTheLateLibrariesFromTheSystemFolderAndReadiesLibcurl) {
    ASSERT_FALSE(Utils::IsLibrarySearchConfined());
    // The ones this Wine provides; ws2help.dll is absent here and must simply be skipped.
    const wchar_t* const kLate[] = {L"ieframe.dll", L"version.dll", L"sxs.dll", L"dwmapi.dll",
                                    L"msimg32.dll", L"d3d8.dll",    L"ws2_32.dll", L"windowscodecs.dll"};
    ASSERT_EQ(LoadedPath(L"d3d8.dll"), L"") << "loaded before the set-up: the test would prove nothing";

    ASSERT_TRUE(Utils::PrepareNetworking());
    wchar_t systemFolder[MAX_PATH] = {};
    ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    for (const wchar_t* name : kLate) {
        SCOPED_TRACE(testing::Message() << std::string(name, name + wcslen(name)));
        EXPECT_EQ(LoadedPath(name), Lower(std::wstring(systemFolder) + L"\\" + name));
    }
    CURL* handle = curl_easy_init();
    EXPECT_NE(handle, nullptr);
    curl_easy_cleanup(handle);

    // Every later transfer finds it done; after the end nothing is set up again.
    EXPECT_TRUE(Utils::PrepareNetworking());
    Utils::EndNetworking();
    EXPECT_FALSE(Utils::PrepareNetworking());
}

}  // namespace
