#pragma once
// Makes a framework window's painted controls visible to screen readers and automation
// tools: WM_GETOBJECT for the client area answers with an accessible object whose
// children are the visible controls, and a default action requested from outside runs
// the control's own activation later, from the window's message loop.
#include <windows.h>

#include <memory>

namespace SkinUI {

class CWindowManagerUI;
struct AccessibleContext;

class AccessibleWindow {
public:
    AccessibleWindow();
    AccessibleWindow(const AccessibleWindow&) = delete;
    AccessibleWindow& operator=(const AccessibleWindow&) = delete;
    ~AccessibleWindow();

    void Attach(HWND hwnd, CWindowManagerUI* manager);
    // Objects handed out earlier answer "not connected" from here on.
    void Detach();

    LRESULT OnGetObject(WPARAM wParam, LPARAM lParam, bool& handled);
    bool IsActivateRequest(UINT message) const;
    LRESULT OnActivateRequest(WPARAM wParam, bool& handled);

private:
    std::shared_ptr<AccessibleContext> context_;
};

}  // namespace SkinUI
