#pragma once
// A native window owned by a C++ object: class registration (own class or a superclass
// of a system class), creation, the modal loop, centring and icons.
#include <windows.h>

#include <string>

namespace SkinUI {

class CWindowWnd {
public:
    CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;
    virtual ~CWindowWnd() = default;

    HWND GetHWND() const noexcept { return hwnd_; }
    operator HWND() const noexcept { return hwnd_; }

    // Null when the class cannot be registered or the window cannot be created.
    HWND Create(HWND parent, const wchar_t* title, DWORD style, DWORD exStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU menu = nullptr);
    // Shows the window, disables its owner and runs messages until the window is gone.
    // The result is the wParam of the WM_CLOSE that ended it (0 when none was seen).
    UINT ShowModal();
    void Close(UINT result = IDOK);
    void ShowWindow(bool show = true, bool takeFocus = true);
    // Centres on the owner (or the work area) and keeps the window inside the work area.
    void CenterWindow();
    void SetIcon(UINT resourceId);

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual std::wstring GetWindowClassName() const = 0;
    // Null: an own class is registered. Otherwise the system class to superclass.
    virtual const wchar_t* GetSuperClassName() const { return nullptr; }
    virtual UINT GetClassStyle() const { return 0; }
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnDestroyed(HWND hwnd);

    // The window procedure before this object took the window over.
    LRESULT CallPreviousProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;

private:
    bool RegisterWindowClass();
    bool RegisterSuperclass();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK SuperclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT Route(CWindowWnd* self, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    WNDPROC previousProc_ = ::DefWindowProcW;
};

}  // namespace SkinUI
