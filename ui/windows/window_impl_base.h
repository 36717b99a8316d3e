#pragma once
// A framework window: owns the manager that joins it to its control tree, builds the tree
// from its layout when created, routes notifications through its message map and makes a
// borderless window behave (caption dragging, resize bands, round corners), and answers
// screen readers and automation tools with its control tree.
#include <windows.h>

#include <string>

#include "ui/core/control_event.h"
#include "ui/core/control_factory.h"
#include "ui/core/window_manager.h"
#include "ui/windows/accessible_window.h"
#include "ui/windows/notify_pump.h"
#include "ui/windows/window_wnd.h"

namespace SkinUI {

// Where a window's layout comes from.
enum SkinKind : int32_t {
    kSkinFolder = 1,          // plain files under the skin folder
    kSkinArchiveFile = 2,     // an archive file (GetArchiveFileName)
    kSkinLayoutResource = 3,  // the layout is a module resource of type "xml"
    kSkinArchiveResource = 4, // the archive is a module resource of type "ZIPRES"
};

// Shown (with the "SkinUI" title) when a window's layout cannot be built; the process
// then ends with exit code 1.
inline constexpr wchar_t kLayoutFailureText[] = L"加载资源文件失败";
inline constexpr UINT kLayoutFailureExitCode = 1;

class WindowImplBase : public CWindowWnd,
                       public CNotifyPump,
                       public INotifyUI,
                       public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase() = default;
    ~WindowImplBase() override = default;

    virtual void InitWindow() {}
    virtual void OnClick(NotifyEvent& event);

    void Notify(NotifyEvent& event) override;
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override;
    CControlUI* CreateControl(std::wstring_view className) override;

    CWindowManagerUI& GetManager() noexcept { return manager_; }

protected:
    virtual std::wstring GetSkinFolder() const = 0;
    virtual std::wstring GetLayoutFile() const = 0;
    virtual LRESULT HandleDefaultKey(WPARAM key);
    virtual int32_t GetSkinKind() const { return kSkinFolder; }
    virtual std::wstring GetArchiveFileName() const { return L""; }
    // A numeric resource name (MAKEINTRESOURCE) or null.
    virtual const wchar_t* GetSkinResourceId() const { return nullptr; }

    virtual LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcActivate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcCalcSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcPaint(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnNcHitTest(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseWheel(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseHover(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // The window moved to a screen of another DPI: it takes the rectangle the system
    // suggests, its fonts and layout follow.
    virtual LRESULT OnDpiChanged(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnChar(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSysCommand(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnKillFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnSetFocus(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnLButtonUp(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LRESULT OnMouseMove(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    // Derived windows handle their own messages here.
    virtual LRESULT HandleOtherMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    virtual LONG GetStyle() const;

    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed(HWND hwnd) override;

    CWindowManagerUI manager_;

    // The table derived windows chain their own notification tables to.
    static const Map& BaseNotifyMap();
    const Map& GetNotifyMap() const override { return BaseNotifyMap(); }

private:
    LRESULT RouteMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    bool LocateSkin();
    CControlUI* BuildLayout();
    void ShowMaximiseButtons(bool maximised);
    void ApplyRoundCorners();

    AccessibleWindow accessibility_;
};

}  // namespace SkinUI
