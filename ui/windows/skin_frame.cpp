/*
 * Adds installer behaviour on top of WindowImplBase. Escape is swallowed before the base handler
 * sees it. InitWindow removes the caption, and when the layout's showshadow window attribute
 * equals true in any letter case, it creates the drop shadow and configures it from other custom
 * window attributes.
 */
#include "ui/windows/skin_frame.h"

#include <cstdlib>

#include "ui/core/value_grammar.h"

namespace SkinUI {

LRESULT CSkinFrame::MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        handled = true;  // an installer window is never closed by Escape
        return 0;
    }
    return WindowImplBase::MessageHandler(message, wParam, lParam, handled);
}

void CSkinFrame::InitWindow() {
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, style & ~(WS_CAPTION | WS_MAXIMIZEBOX));
    const std::wstring* showShadow = manager_.GetWindowCustomAttribute(L"showshadow");
    // A missing attribute, or any other value, leaves the window without a shadow.
    if (showShadow != nullptr && EqualsIgnoringCase(*showShadow, L"true")) ConfigureShadow();
}

void CSkinFrame::ConfigureShadow() {
    // Created before any setter runs; each missing attribute leaves the shadow's own default for
    // that setting.
    shadow_.Create(hwnd_);
    const auto number = [this](const wchar_t* name, auto&& apply) {
        // _wtoi gives 0 for text that is not a number, so a malformed value sets zero rather than
        // being skipped.
        if (const std::wstring* value = manager_.GetWindowCustomAttribute(name)) apply(_wtoi(value->c_str()));
    };
    number(L"shadowsize", [this](int value) { shadow_.SetSize(value); });
    number(L"shadowsharpness", [this](int value) { shadow_.SetSharpness(static_cast<unsigned>(value)); });
    number(L"shadowdarkness", [this](int value) { shadow_.SetDarkness(static_cast<unsigned>(value)); });
    if (const std::wstring* position = manager_.GetWindowCustomAttribute(L"shadowposition")) {
        // One attribute carries both offsets; ParsePair splits it into x and y.
        const IntPair offset = ParsePair(*position);
        shadow_.SetPosition(offset.cx, offset.cy);
    }
    if (const std::wstring* colour = manager_.GetWindowCustomAttribute(L"shadowcolor")) {
        // Read as a COLORREF: the lowest byte is red.
        shadow_.SetColor(static_cast<COLORREF>(ParseColor(*colour)));
    }
}

}  // namespace SkinUI
