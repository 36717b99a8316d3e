#pragma once
// The one native tool-tip window of a framework window, created on the first hover and
// reconfigured for whichever control the mouse rests on.
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace SkinUI {

class CToolTipHost {
public:
    CToolTipHost() = default;
    CToolTipHost(const CToolTipHost&) = delete;
    CToolTipHost& operator=(const CToolTipHost&) = delete;
    ~CToolTipHost() { Destroy(); }

    // Shows text for the client rectangle of owner, at most maxWidth pixels wide.
    void Show(HWND owner, const std::wstring& text, const RECT& rect, int maxWidth);
    void Hide();
    void Destroy();
    // The hover delay to arm mouse tracking with: the tip's own initial delay once it
    // exists, else the default.
    UINT HoverTime() const;

private:
    HWND window_ = nullptr;
    TOOLINFOW info_{};
    std::wstring text_;
    int pendingMaxWidth_ = -1;  // a width asked for before the window existed
    UINT defaultHoverTime_ = 1000;
};

}  // namespace SkinUI
