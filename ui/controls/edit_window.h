#pragma once
// The native edit box a CEditUI hosts while the user edits: a child window of the
// skinned window, registered as "EditWnd" over the system's "Edit" class. It owns itself
// and goes away when it loses the focus.
#include <windows.h>

#include <string>

#include "ui/core/gdi_handles.h"

namespace SkinUI {

class CEditUI;

class CEditWnd {
public:
    // Creates the box over the control and gives it the focus; null when it cannot be
    // created.
    static CEditWnd* Open(CEditUI& owner);

    HWND Handle() const noexcept { return hwnd_; }
    // The control goes away first: the box is destroyed without calling back.
    void DetachAndDestroy();
    // Follows the control's position; an empty rectangle hides the box.
    void Reposition();
    void ReplaceText(const std::wstring& text);

private:
    explicit CEditWnd(CEditUI& owner) : owner_(&owner) {}
    bool Create();
    void Configure();
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ReflectedColor(HDC dc);
    void OnDestroyed();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CEditUI* owner_;
    HWND hwnd_ = nullptr;
    bool configuring_ = false;  // text set while creating is no user change
    GdiBrush nativeBrush_;
};

}  // namespace SkinUI
