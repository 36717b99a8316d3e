/*
 * Finds the DPI a window is shown at, judging an owned window by its owner. It asks
 * GetDpiForWindow when user32 exports it, else reads the screen's LOGPIXELSY.
 */
#include "ui/core/window_dpi.h"

#include "ui/core/dpi_scale.h"

namespace SkinUI {
namespace {

using GetDpiForWindowProc = UINT(WINAPI*)(HWND);

// Looked up once: the export only exists from Windows 10 1607 on.
GetDpiForWindowProc PerWindowDpiQuery() {
    static const auto query = reinterpret_cast<GetDpiForWindowProc>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return query;
}

UINT SystemDpi() {
    HDC screen = ::GetDC(nullptr);
    if (screen == nullptr) return kBaseDpi;
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return UsableDpi(static_cast<uint32_t>(dpi));
}

}  // namespace

UINT DpiOfWindow(HWND hwnd) {
    if (hwnd != nullptr) {
        if (HWND owner = ::GetWindow(hwnd, GW_OWNER)) hwnd = owner;
        if (const GetDpiForWindowProc query = PerWindowDpiQuery()) {
            const UINT dpi = query(hwnd);
            // A zero answer from GetDpiForWindow, as for an invalid handle, also falls back to the
            // system DPI.
            if (dpi != 0) return UsableDpi(dpi);
        }
    }
    return SystemDpi();
}

}  // namespace SkinUI
