#include "utils/network_start.h"

#include <windows.h>
#include <curl/curl.h>

#include <atomic>
#include <mutex>
#include <string>

#include "utils/library_search.h"

namespace Utils {
namespace {

std::once_flag g_prepared;
std::atomic<bool> g_curlReady{false};

// Planted copies beside the installer (usually Downloads) must never be the ones loaded:
// where the search could not be confined to the system folder, these are loaded from
// there by full path before anything looks for them. Where it is confined, a late lookup
// cannot reach beside the program, and preloading would only cost memory (some of them,
// d3d8 and ieframe, pull in large libraries of their own).
void PreloadNetworkingLibraries() {
    if (IsLibrarySearchConfined()) return;
    wchar_t systemFolder[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(systemFolder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    static constexpr const wchar_t* kPreloaded[] = {
        L"ieframe.dll", L"version.dll", L"sxs.dll",     L"ws2help.dll",      L"dwmapi.dll",
        L"msimg32.dll", L"d3d8.dll",    L"ws2_32.dll",  L"WindowsCodecs.dll",
    };
    for (const wchar_t* name : kPreloaded) {
        // Loaded for the rest of the process on purpose; a missing one is no problem.
        ::LoadLibraryW((std::wstring(systemFolder) + L"\\" + name).c_str());
    }
}

}  // namespace

bool PrepareNetworking() {
    std::call_once(g_prepared, [] {
        PreloadNetworkingLibraries();
        g_curlReady = ::curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
    });
    return g_curlReady;
}

void EndNetworking() {
    if (g_curlReady.exchange(false)) ::curl_global_cleanup();
}

}  // namespace Utils
