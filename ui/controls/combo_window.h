#pragma once
// The popup window a combo box shows its items in. It never takes the activation: the
// skinned window keeps the keyboard, so the combo box sees the keys while it is open.
#include <windows.h>

#include <memory>

namespace SkinUI {

class CComboUI;

class CComboWnd {
public:
    // Shown at the screen rectangle, owned by the combo's window; null when it cannot be
    // created.
    static std::unique_ptr<CComboWnd> Open(CComboUI& owner, const RECT& screenRect);
    ~CComboWnd();
    CComboWnd(const CComboWnd&) = delete;
    CComboWnd& operator=(const CComboWnd&) = delete;

    HWND Handle() const noexcept { return hwnd_; }
    void Invalidate();

private:
    explicit CComboWnd(CComboUI& owner) : owner_(owner) {}
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    int RowAtPoint(LPARAM lParam) const;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    CComboUI& owner_;
    HWND hwnd_ = nullptr;
};

}  // namespace SkinUI
