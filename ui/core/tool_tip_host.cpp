#include "ui/core/tool_tip_host.h"

#include <mutex>

namespace SkinUI {
namespace {

// The tool tip is the only common control the skins use. comctl32 is loaded when the
// first tip shows, not at start: most runs never show one, and the library costs the
// first window a few milliseconds and the process over a megabyte.
void RegisterToolTipClass() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_TAB_CLASSES};
        ::InitCommonControlsEx(&controls);
    });
}

}  // namespace

void CToolTipHost::Show(HWND owner, const std::wstring& text, const RECT& rect, int maxWidth) {
    text_ = text;
    info_ = {};
    info_.cbSize = sizeof(info_);
    info_.uFlags = TTF_IDISHWND;
    info_.hwnd = owner;
    info_.uId = reinterpret_cast<UINT_PTR>(owner);
    info_.hinst = ::GetModuleHandleW(nullptr);
    info_.lpszText = text_.data();
    info_.rect = rect;
    if (window_ == nullptr) {
        RegisterToolTipClass();
        window_ = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                    ::GetModuleHandleW(nullptr), nullptr);
        if (window_ == nullptr) return;
        if (pendingMaxWidth_ >= 0) ::SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, pendingMaxWidth_);
        ::SendMessageW(window_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info_));
    }
    ::SendMessageW(window_, TTM_SETMAXTIPWIDTH, 0, maxWidth);
    ::SendMessageW(window_, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&info_));
    ::SendMessageW(window_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&info_));
}

void CToolTipHost::Hide() {
    if (window_ != nullptr) ::SendMessageW(window_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&info_));
}

void CToolTipHost::Destroy() {
    if (window_ != nullptr) ::DestroyWindow(window_);
    window_ = nullptr;
}

UINT CToolTipHost::HoverTime() const {
    if (window_ == nullptr) return defaultHoverTime_;
    return static_cast<UINT>(::SendMessageW(window_, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
}

}  // namespace SkinUI
