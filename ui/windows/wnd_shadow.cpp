/*
 * Draws a soft shadow for a framework window in a separate layered, click-through popup owned by
 * that window. Initialize runs once per process: it finds UpdateLayeredWindow and registers the
 * shadow class. Create makes the shadow window, records the pair in a process-wide list and
 * subclasses the framework window, so that SubclassProc sees its messages before the previous
 * procedure. OnFrameMessage follows moves, sizes, activation and showing through the status_ bits.
 * Update turns the window's outline into a picture with MakeShadow and pushes it with
 * UpdateLayeredWindow. All drawing waits for the framework window's first paint, which a timer on
 * the shadow window reports; updatePending_ carries the requests made in the meantime.
 */
#include "ui/windows/wnd_shadow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "ui/core/window_dpi.h"

namespace SkinUI {
namespace {

using UpdateLayeredWindowProc = BOOL(WINAPI*)(HWND, HDC, POINT*, SIZE*, HDC, POINT*, COLORREF, BLENDFUNCTION*,
                                              DWORD);

// Shared by every shadow in the process. A non-null updateLayeredWindow means Initialize has
// succeeded.
struct ShadowProcess {
    HINSTANCE instance = nullptr;
    UpdateLayeredWindowProc updateLayeredWindow = nullptr;
    // Which shadow belongs to which framework window, for the subclass procedure.
    std::vector<std::pair<HWND, CWndShadow*>> shadows;
};

ShadowProcess& Process() {
    static ShadowProcess process;
    return process;
}

// Linear search; the first pair recorded for the window wins.
CWndShadow* ShadowOf(HWND frame) {
    for (const auto& [window, shadow] : Process().shadows) {
        if (window == frame) return shadow;
    }
    return nullptr;
}

// Removes every pair for the window, whichever shadow added it.
void Forget(HWND frame) {
    auto& shadows = Process().shadows;
    shadows.erase(std::remove_if(shadows.begin(), shadows.end(), [frame](const auto& pair) { return pair.first == frame; }),
                  shadows.end());
}

// Set on the shadow window once its framework window has painted for the first time. A
// timer rather than a posted message: timers come last, after input, paints and the
// calls of an accessibility client, so the shadow is drawn when the window is idle.
constexpr UINT_PTR kFramePaintedTimer = 1;

}  // namespace

LRESULT CALLBACK CWndShadow::ShadowWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Clicking the shadow never activates it, so the framework window keeps the activation.
    if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    if (message == WM_TIMER && wParam == kFramePaintedTimer) {
        ::KillTimer(hwnd, kFramePaintedTimer);
        // The shadow window's owner is its framework window. The second test makes sure the shadow
        // found in the list is the one that owns this timer.
        if (CWndShadow* shadow = ShadowOf(::GetWindow(hwnd, GW_OWNER)); shadow && shadow->shadowWindow_ == hwnd) {
            shadow->OnFramePainted();
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// The window's outline, one span per row. A window without a region of its own is its
// whole rectangle.
std::vector<RowSpan> OutlineRows(HWND frame, int width, int height) {
    // Each row starts as {width, 0}, with its start past its end, which the loop below reads as
    // not yet covered.
    std::vector<RowSpan> rows(static_cast<size_t>(height), RowSpan{width, 0});
    GdiRegion region(::CreateRectRgn(0, 0, 0, 0));
    // GetWindowRgn returns ERROR when the window has no region set; every row then spans the full
    // width, 0..width.
    if (::GetWindowRgn(frame, region.Get()) == ERROR) {
        std::fill(rows.begin(), rows.end(), RowSpan{0, width});
        return rows;
    }
    const DWORD bytes = ::GetRegionData(region.Get(), 0, nullptr);
    std::vector<uint8_t> buffer(bytes);
    // If the region data cannot be read, every row stays uncovered.
    if (bytes == 0 || ::GetRegionData(region.Get(), bytes, reinterpret_cast<RGNDATA*>(buffer.data())) == 0) return rows;
    const auto* data = reinterpret_cast<const RGNDATA*>(buffer.data());
    const auto* rects = reinterpret_cast<const RECT*>(data->Buffer);
    // Rectangles are clipped to the window, and each row keeps the hull from its leftmost to its
    // rightmost covered pixel. Example: rects spanning 0..10 and 20..30 on row 5 give that row the
    // span 0..30.
    for (DWORD i = 0; i < data->rdh.nCount; ++i) {
        const RECT r = rects[i];
        const int left = std::max<int>(r.left, 0);
        const int right = std::min<int>(r.right, width);
        if (left >= right) continue;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y) {
            RowSpan& row = rows[static_cast<size_t>(y)];
            if (row.start >= row.end) {
                row = {left, right};
            } else {
                row = {std::min(row.start, left), std::max(row.end, right)};
            }
        }
    }
    return rows;
}

}  // namespace

bool CWndShadow::Initialize(HINSTANCE instance) {
    ShadowProcess& process = Process();
    // A second call returns false and keeps the first call's instance and class.
    if (process.updateLayeredWindow != nullptr) return false;
    const auto update = reinterpret_cast<UpdateLayeredWindowProc>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"USER32.DLL"), "UpdateLayeredWindow")));
    // Without this export Initialize fails, and every later Create then returns without doing
    // anything.
    if (update == nullptr) return false;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = ShadowWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kShadowWindowClass;
    // A class registered earlier counts as success, as in window_wnd.cpp.
    if (::RegisterClassExW(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    process.instance = instance;
    process.updateLayeredWindow = update;
    return true;
}

CWndShadow::~CWndShadow() {
    Unsubclass();
    // Unsubclass runs first, so the framework window's procedure and list entry are dealt with
    // before the shadow window goes.
    if (shadowWindow_ != nullptr && ::IsWindow(shadowWindow_)) ::DestroyWindow(shadowWindow_);
}

void CWndShadow::Unsubclass() {
    if (frameWindow_ == nullptr) return;
    // Only the shadow that the list maps to this window restores the procedure and removes the
    // pair.
    if (ShadowOf(frameWindow_) == this) {
        // Only put the old procedure back if nobody subclassed the window after us.
        if (::IsWindow(frameWindow_) &&
            ::GetWindowLongPtrW(frameWindow_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&SubclassProc)) {
            ::SetWindowLongPtrW(frameWindow_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc_));
        }
        Forget(frameWindow_);
    }
    frameWindow_ = nullptr;
}

void CWndShadow::Create(HWND frameWindow) {
    ShadowProcess& process = Process();
    // Does nothing before a successful Initialize, for a null window, or when this object already
    // has a shadow window.
    if (process.updateLayeredWindow == nullptr || frameWindow == nullptr || shadowWindow_ != nullptr) return;
    // WS_EX_TRANSPARENT lets mouse input pass through the shadow. Being owned by the framework
    // window, the popup stays above it in z-order.
    shadowWindow_ = ::CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT, kShadowWindowClass, nullptr, WS_POPUPWINDOW,
                                      CW_USEDEFAULT, 0, 0, 0, frameWindow, nullptr, process.instance, nullptr);
    if (shadowWindow_ == nullptr) return;
    frameWindow_ = frameWindow;
    // The pair is recorded before subclassing, so SubclassProc finds this shadow from the first
    // message it gets.
    process.shadows.emplace_back(frameWindow, this);

    const LONG_PTR style = ::GetWindowLongPtrW(frameWindow, GWL_STYLE);
    status_ = kEnabled;
    // A window shown already has had its first paint, or has it queued before the
    // shadow's own; only a hidden one makes the shadow wait.
    framePainted_ = (style & WS_VISIBLE) != 0;
    if ((style & WS_VISIBLE) != 0) {
        // A maximised or minimised window gets no shadow yet but counts as visible, so its next
        // restoring WM_SIZE is what shows the shadow.
        if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0) {
            status_ |= kWindowVisible;
        } else {
            status_ |= kShadowVisible | kWindowVisible;
            ::ShowWindow(shadowWindow_, SW_SHOWNA);
            Update(frameWindow);
        }
    }
    // SetWindowLongPtrW returns the replaced procedure, which SubclassProc forwards every message
    // to.
    previousProc_ = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(frameWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

LRESULT CALLBACK CWndShadow::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWndShadow* shadow = ShadowOf(hwnd);
    if (shadow == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    // previous is read before OnFrameMessage and Forget run, because those may unlink the shadow
    // from the window.
    const WNDPROC previous = shadow->previousProc_;
    shadow->OnFrameMessage(hwnd, message, wParam, lParam);
    // The pair and frameWindow_ are dropped on WM_NCDESTROY, so the destructor's Unsubclass later
    // finds nothing to restore.
    if (message == WM_NCDESTROY) {
        Forget(hwnd);
        shadow->frameWindow_ = nullptr;
    }
    const LRESULT result = ::CallWindowProcW(previous, hwnd, message, wParam, lParam);
    // The window first, its shadow after: the shadow's picture takes tens of milliseconds
    // that the first paint, and whoever waits for it, need not wait for.
    if (message == WM_PAINT) {
        if (CWndShadow* painted = ShadowOf(hwnd);
            painted && !painted->framePainted_ && !painted->waitingForFirstPaintTimer_ && painted->shadowWindow_) {
            painted->waitingForFirstPaintTimer_ = true;
            ::SetTimer(painted->shadowWindow_, kFramePaintedTimer, USER_TIMER_MINIMUM, nullptr);
        }
    }
    return result;
}

void CWndShadow::OnFramePainted() {
    // Only from here on is the shadow drawn: what asked for it since the first paint (a
    // second paint, an activation) is drawn now, once, instead of into a hidden window.
    waitingForFirstPaintTimer_ = false;
    framePainted_ = true;
    // A shadow hidden in the meantime (window maximised or hidden) stays hidden; only the painted
    // flag is recorded.
    if ((status_ & kShadowVisible) == 0 || frameWindow_ == nullptr) return;
    ::ShowWindow(shadowWindow_, SW_SHOWNA);
    updatePending_ = false;
    Update(frameWindow_);
}

void CWndShadow::ShowShadowWindow() {
    // Before the window's first paint the shadow only notes that it is wanted.
    if (framePainted_) ::ShowWindow(shadowWindow_, SW_SHOWNA);
}

void CWndShadow::Redraw(HWND frame) {
    // Before the first paint a redraw only sets updatePending_. OnFramePainted clears that flag
    // and draws once.
    if (framePainted_) {
        Update(frame);
    } else {
        updatePending_ = true;
    }
}

void CWndShadow::OnFrameMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_DESTROY:
        // The shadow window is destroyed on WM_DESTROY, and the null left in shadowWindow_ makes
        // any later Update return at once.
        if (shadowWindow_ != nullptr) ::DestroyWindow(shadowWindow_);
        shadowWindow_ = nullptr;
        break;
    case WM_MOVE:
        if ((status_ & kShadowVisible) != 0) {
            RECT window;
            ::GetWindowRect(frame, &window);
            ::SetWindowPos(shadowWindow_, nullptr, window.left + look_.xOffset - look_.size,
                           window.top + look_.yOffset - look_.size, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        break;
    case WM_SIZE:
        if ((status_ & kEnabled) == 0) break;
        // Maximised or minimised hides the shadow and clears kShadowVisible. The next restoring
        // WM_SIZE finds the bit clear and shows the shadow again.
        if (wParam == SIZE_MAXIMIZED || wParam == SIZE_MINIMIZED) {
            ::ShowWindow(shadowWindow_, SW_HIDE);
            status_ &= static_cast<uint8_t>(~kShadowVisible);
        } else if ((::GetWindowLongPtrW(frame, GWL_STYLE) & WS_VISIBLE) != 0) {
            const uint16_t width = LOWORD(lParam);
            const uint16_t height = HIWORD(lParam);
            // Growing waits for the next paint, when the region of the new size exists.
            if (width <= lastWidth_ && height <= lastHeight_) {
                Redraw(frame);
            } else {
                updatePending_ = true;
            }
            if ((status_ & kShadowVisible) == 0) {
                ShowShadowWindow();
                status_ |= kShadowVisible;
            }
        }
        // The size is recorded even while the shadow is hidden or the window maximised, so the
        // next comparison uses the latest size.
        lastWidth_ = LOWORD(lParam);
        lastHeight_ = HIWORD(lParam);
        break;
    case WM_ACTIVATE:
    // Activation and the end of a move or resize redraw the picture.
    case WM_EXITSIZEMOVE:
        if ((status_ & kShadowVisible) != 0) Redraw(frame);
        break;
    case WM_PAINT:
        // This runs before the previous procedure paints, because SubclassProc calls
        // OnFrameMessage first.
        if (updatePending_ && framePainted_) {
            Update(frame);
            updatePending_ = false;
        }
        break;
    case WM_SHOWWINDOW:
        if ((status_ & kEnabled) == 0) break;
        // Hiding clears both bits, so the next show passes the kWindowVisible test and brings the
        // shadow back.
        if (wParam == FALSE) {
            ::ShowWindow(shadowWindow_, SW_HIDE);
            status_ &= static_cast<uint8_t>(~(kShadowVisible | kWindowVisible));
        } else if ((status_ & kWindowVisible) == 0) {
            updatePending_ = true;
            ShowShadow();
        }
        break;
    default:
        break;
    }
}

void CWndShadow::ShowShadow() {
    ShowShadowWindow();
    status_ |= kShadowVisible | kWindowVisible;
}

void CWndShadow::Update(HWND frame) {
    if (shadowWindow_ == nullptr) return;
    RECT window;
    ::GetWindowRect(frame, &window);
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    const ShadowLook look = ScaleShadowLook(look_, DpiOfWindow(frame));
    const ShadowPicture picture = MakeShadow(OutlineRows(frame, width, height), width, height, look);
    // A picture with no area draws nothing and leaves the shadow window as it was.
    if (picture.width <= 0 || picture.height <= 0) return;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top-down, as the picture's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    MemoryDc memoryDc(::CreateCompatibleDC(nullptr));
    GdiBitmap bitmap(::CreateDIBSection(memoryDc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // If any GDI allocation fails, the update is abandoned and the shadow window keeps its
    // previous picture.
    if (!memoryDc || !bitmap || bits == nullptr) return;
    // With AC_SRC_ALPHA, UpdateLayeredWindow reads these 32-bit pixels as premultiplied alpha.
    std::copy(picture.pixels.begin(), picture.pixels.end(), static_cast<uint32_t*>(bits));
    ScopedSelect select(memoryDc.Get(), bitmap.Get());

    // Example: a window at (100,100) with size 8 and offsets 2,2 puts the shadow window at
    // (94,94).
    POINT position{window.left + look.xOffset - look.size, window.top + look.yOffset - look.size};
    SIZE size{picture.width, picture.height};
    POINT origin{0, 0};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::SetWindowPos(shadowWindow_, nullptr, position.x, position.y, size.cx, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    Process().updateLayeredWindow(shadowWindow_, nullptr, &position, &size, memoryDc.Get(), &origin, 0, &blend,
                                  ULW_ALPHA);
}

void CWndShadow::UpdateIfShown() {
    if (frameWindow_ != nullptr && (status_ & kShadowVisible) != 0) Redraw(frameWindow_);
}

bool CWndShadow::SetSize(int size) {
    // Each range check keeps the value inside its int8_t or uint8_t field of look_, and a rejected
    // value changes nothing.
    if (size < -20 || size > 20) return false;
    look_.size = static_cast<int8_t>(size);
    // Redraws only while the shadow is shown; otherwise the new look takes effect at the next
    // Update.
    UpdateIfShown();
    return true;
}

bool CWndShadow::SetSharpness(unsigned value) {
    if (value > 20) return false;
    look_.sharpness = static_cast<uint8_t>(value);
    UpdateIfShown();
    return true;
}

bool CWndShadow::SetDarkness(unsigned value) {
    if (value > 255) return false;
    look_.darkness = static_cast<uint8_t>(value);
    UpdateIfShown();
    return true;
}

bool CWndShadow::SetPosition(int x, int y) {
    // Both offsets must be in range, or neither is stored.
    if (x < -20 || x > 20 || y < -20 || y > 20) return false;
    look_.xOffset = static_cast<int8_t>(x);
    look_.yOffset = static_cast<int8_t>(y);
    UpdateIfShown();
    return true;
}

bool CWndShadow::SetColor(COLORREF colour) {
    look_.colour = colour;
    UpdateIfShown();
    return true;
}

}  // namespace SkinUI
