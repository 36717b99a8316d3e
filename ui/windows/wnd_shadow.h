#pragma once
// The soft drop shadow of a framework window: a layered, click-through popup owned by
// the window, a little larger than it, showing a blurred copy of the window's outline
// with a transparent hole where the window itself is. It follows the window by
// subclassing the window's procedure.
#include <windows.h>

#include <cstdint>

#include "ui/core/gdi_handles.h"
#include "ui/windows/shadow_bitmap.h"

namespace SkinUI {

inline constexpr wchar_t kShadowWindowClass[] = L"SkinShadowWnd";

class CWndShadow {
public:
    CWndShadow() = default;
    CWndShadow(const CWndShadow&) = delete;
    CWndShadow& operator=(const CWndShadow&) = delete;
    virtual ~CWndShadow();

    // Once per process, before the first shadow; false if already done or the system
    // cannot show per-pixel alpha windows (windows then simply have no shadow).
    static bool Initialize(HINSTANCE instance);

    void Create(HWND frameWindow);

    // Each returns false and changes nothing when the value is out of range.
    bool SetSize(int size);            // -20..20
    bool SetSharpness(unsigned value); // 0..20
    bool SetDarkness(unsigned value);  // 0..255
    bool SetPosition(int x, int y);    // -20..20 each
    bool SetColor(COLORREF colour);

    HWND GetShadowWindow() const noexcept { return shadowWindow_; }
    const ShadowLook& GetLook() const noexcept { return look_; }

private:
    enum Status : uint8_t { kEnabled = 1, kShadowVisible = 2, kWindowVisible = 4 };

    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ShadowWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
    void OnFramePainted();
    void ShowShadowWindow();
    // Update now, or once the window has painted for the first time.
    void Redraw(HWND frame);
    void Update(HWND frame);
    void UpdateIfShown();
    void ShowShadow();
    void Unsubclass();

    HWND shadowWindow_ = nullptr;
    HWND frameWindow_ = nullptr;
    WNDPROC previousProc_ = nullptr;
    uint8_t status_ = 0;
    ShadowLook look_{150, 5, 0, 5, 5, 0};
    uint16_t lastWidth_ = 0;
    uint16_t lastHeight_ = 0;
    bool updatePending_ = false;
    // The window has painted and its shadow has had its turn after that first paint.
    bool framePainted_ = false;
    bool waitingForFirstPaintTimer_ = false;
};

}  // namespace SkinUI
