#pragma once
// Joins one native window to one control tree: turns window messages into control
// events, lays out and paints with double buffering, keeps names, timers and focus,
// delivers notifications, and holds the window's fonts, images and attribute tables.
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/core/control_event.h"
#include "ui/core/focus_navigator.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/image_description_cache.h"
#include "ui/core/image_table.h"
#include "ui/core/message_translator.h"
#include "ui/core/notification_queue.h"
#include "ui/core/paint_buffer.h"
#include "ui/core/paint_resources.h"
#include "ui/core/timer_table.h"
#include "ui/core/tool_tip_host.h"

namespace SkinUI {

class CControlUI;


struct FontInfo {
    GdiFont font;
    std::wstring faceName;
    int size = 0;  // character height in pixels of a 96-DPI screen, as the markup says
    UINT dpi = 96; // the screen the handle was made for
    bool bold = false;
    bool underline = false;
    bool italic = false;
    TEXTMETRICW metrics{};
    bool hasMetrics = false;
};

// Reads the font's metrics in dc, or in a screen DC when dc is null: single-line label
// heights come from them, whatever font a control ends up with.
void ReadTextMetrics(FontInfo& info, HDC dc);

class CWindowManagerUI : public IPaintResources {
public:
    CWindowManagerUI();
    CWindowManagerUI(const CWindowManagerUI&) = delete;
    CWindowManagerUI& operator=(const CWindowManagerUI&) = delete;
    ~CWindowManagerUI() override;

    void Init(HWND hwnd, const std::wstring& name = L"");
    HWND GetWindow() const noexcept { return hwnd_; }
    HDC GetPaintDC() const noexcept { return paintDc_; }
    const std::wstring& GetName() const noexcept { return name_; }

    // The manager owns the root from here on; the previous root is deleted later.
    bool AttachRoot(CControlUI* control);
    CControlUI* GetRoot() const noexcept { return root_; }
    bool InitTree(CControlUI* control, CControlUI* parent = nullptr);
    // Forgets every reference to the control: focus, hot, pushed (releasing the mouse),
    // key-pressed, timers, name, queued notifications, mouse-leave list, option groups,
    // hosted windows. Ownership of the root stays: a window forgetting its root's
    // references when its native window goes still has the tree deleted with it.
    void ReapObjects(CControlUI* control);
    // Called by a control's destructor: the references go, and a deleted root is no
    // longer owned.
    void OnControlDeleted(CControlUI* control);
    // A subtree taken out of the window without being deleted: every control of it is
    // forgotten (ReapObjects) and loses its manager; the subtree's top loses its parent.
    void DetachTree(CControlUI* control);

    CControlUI* FindControlByName(const std::wstring& name) const;
    CControlUI* FindControlAt(POINT point) const;
    CControlUI* GetFocus() const noexcept { return focus_.Focused(); }
    void SetFocus(CControlUI* control, bool moveNativeFocus = true);
    // Moves the focus to the next (or previous) tab stop, wrapping around.
    bool SetNextTabControl(bool forward = true);
    // The focus goes to the first visible tab stop marked autofocus="true", else to the
    // first tab stop; after the layout when one is pending.
    void FocusStart();
    // The tab stops in the order Tab visits them: markup order, the caption strip's last.
    std::vector<CControlUI*> GetTabOrder() const;

    bool SetTimer(CControlUI* control, UINT id, UINT elapseMs);
    bool KillTimer(CControlUI* control, UINT id);
    void KillTimers(CControlUI* control);

    void SendNotification(CControlUI* control, const std::wstring& type, WPARAM wParam = 0,
                          LPARAM lParam = 0, bool async = false);
    void SendNotification(NotifyEvent& record, bool async = false, bool allowRepeat = true);
    // For worker threads: queues the notification for the window's thread and touches
    // nothing else of the window or the control (the mouse point and virtual window are
    // filled in on delivery). The sender must outlive the delivery or be deleted on the
    // window's thread, which drops it from the queue.
    void PostNotification(CControlUI* control, const std::wstring& type, WPARAM wParam = 0, LPARAM lParam = 0);
    bool AddNotificationListener(INotifyUI* listener);
    bool RemoveNotificationListener(INotifyUI* listener);
    bool AddPreMessageFilter(IMessageFilterUI* filter);
    bool RemovePreMessageFilter(IMessageFilterUI* filter);
    bool AddMessageFilter(IMessageFilterUI* filter);
    bool RemoveMessageFilter(IMessageFilterUI* filter);
    bool AddTranslateAccelerator(ITranslateAccelerator* translator);
    bool RemoveTranslateAccelerator(ITranslateAccelerator* translator);
    void AddMouseLeaveNeeded(CControlUI* control);
    bool RemoveMouseLeaveNeeded(CControlUI* control);
    void AddDelayedCleanup(CControlUI* control);
    // A native window hosted by a control (an edit box): focus moves into it count as
    // focusing the control, and reflected messages reach it. Unregister it before it is
    // destroyed.
    void AddNativeWindow(CControlUI* control, HWND hwnd);
    bool RemoveNativeWindow(HWND hwnd);

    // Option groups: the options sharing a group name select one another out. A control
    // leaves every group when it is destroyed or detached; an emptied group disappears.
    bool AddOptionGroup(const std::wstring& groupName, CControlUI* control);
    // Null for an unknown group.
    const std::vector<CControlUI*>* GetOptionGroup(const std::wstring& groupName) const;
    void RemoveOptionGroup(const std::wstring& groupName, CControlUI* control);
    void RemoveAllOptionGroups();
    void SetRouteByVirtualWindow(bool on) noexcept { routeByVirtualWindow_ = on; }

    void Invalidate();
    void Invalidate(RECT rect);
    void RequestLayout() noexcept { updateNeeded_ = true; }
    bool IsLayoutPending() const noexcept { return updateNeeded_; }

    // Resources (fonts, default attribute lists, images, window attributes).
    bool IsUsingSharedResources() const noexcept { return sharedResources_; }
    void SetUseSharedResources(bool on) noexcept { sharedResources_ = on; }
    HFONT AddFont(int id, const std::wstring& faceName, int size, bool bold, bool underline,
                  bool italic, bool shared = false);
    void SetDefaultFont(const std::wstring& faceName, int size, bool bold, bool underline,
                        bool italic, bool shared = false);
    HFONT GetFont(int32_t id) override;
    const FontInfo* GetFontInfo(int32_t id);
    // Frees the process-wide fonts and attribute lists (at process end, and in tests).
    static void ReleaseSharedResources();
    void AddDefaultAttributeList(const std::wstring& className, const std::wstring& list,
                                 bool shared = false);
    const std::wstring* GetDefaultAttributeList(const std::wstring& className) const;
    ImageStore& GetImageStore() override { return images_; }
    void SetWindowAttribute(std::wstring_view name, std::wstring_view value);
    const std::wstring* GetWindowCustomAttribute(const std::wstring& name) const;
    // The window's frame in its own pixels (the markup gives them at 96 DPI).
    SIZE GetInitSize() const noexcept { return Scale(initSize_); }
    RECT GetSizeBox() const noexcept { return Scale(sizeBox_); }
    RECT GetCaptionRect() const noexcept { return Scale(caption_); }
    SIZE GetRoundCorner() const noexcept { return Scale(roundCorner_); }
    SIZE GetMinInfo() const noexcept { return Scale(minInfo_); }
    SIZE GetMaxInfo() const noexcept { return Scale(maxInfo_); }

    // Every length of the markup is in pixels of a 96-DPI screen; the tree is laid out
    // and painted in the window's own pixels, these lengths times GetDpi()/96.
    UINT GetDpi() const noexcept override { return dpi_; }
    // The window moved to a screen of another DPI (or a test pretends so): fonts are
    // made anew, pictures follow, and the tree is laid out again. The caller sizes the
    // native window.
    void SetDpi(UINT dpi);
    int Scale(int length) const noexcept;
    SIZE Scale(SIZE size) const noexcept;
    RECT Scale(RECT sides) const noexcept;
    // A length measured in the window's pixels (text), as the markup length that covers it.
    int MarkupLength(int pixels) const noexcept;
    uint8_t GetOpacity() const noexcept { return opacity_; }
    bool IsNoActivate() const noexcept { return noActivate_; }
    uint32_t GetDefaultFontColor() const noexcept { return defaultFontColor_; }
    uint32_t GetDisabledFontColor() const noexcept { return disabledFontColor_; }
    uint32_t GetLinkFontColor() const noexcept { return linkFontColor_; }
    uint32_t GetLinkHoverFontColor() const noexcept { return linkHoverFontColor_; }
    uint32_t GetSelectedColor() const noexcept { return selectedColor_; }

    SIZE GetTextSize(HDC dc, std::wstring_view text, int fontId, UINT style);
    POINT GetLastMousePos() const noexcept { return translator_.LastMousePos(); }

    // The window procedure calls this first; true means the message was handled.
    bool HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // For the message loop: offers a message to the manager of its window (or of the
    // window's ancestors); true means it was consumed.
    static bool PreTranslateMessage(MSG* message);
    bool PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    // Hooks for the test of native timer ids.
    UINT LastNativeTimerId() const noexcept { return timers_.LastNativeId(); }

private:
    // The pieces that handle focus and input events on the manager's behalf.
    friend class CFocusNavigator;
    friend class CMessageTranslator;

    ControlEvent MakeEvent(int32_t type, CControlUI* sender, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void Dispatch(CControlUI* control, int32_t type, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostFlush();
    void OnPaint();
    void LayoutIfNeeded(const RECT& client);
    void FlushAsyncNotifications();
    void RunDelayedCleanup();
    void DeliverToListeners(NotifyEvent& record);
    void RegisterNames(CControlUI* control);
    bool BelongsHere(CControlUI* control) const;
    std::unique_ptr<FontInfo> CreateFontInfo(const std::wstring& faceName, int size, bool bold,
                                             bool underline, bool italic);
    // The font made for this window's DPI: a shared font another window made at another
    // DPI gets a copy of this window's own.
    const FontInfo* AtOwnDpi(const FontInfo* font);
    void RemakeFontsForDpi();

    std::wstring name_;
    HWND hwnd_ = nullptr;
    HDC paintDc_ = nullptr;
    CPaintBuffer paintBuffer_;
    CToolTipHost toolTip_;
    CFocusNavigator focus_{*this};
    CMessageTranslator translator_{*this};
    bool noActivate_ = false;
    bool showDirty_ = false;
    CControlUI* root_ = nullptr;
    SIZE minInfo_{};
    SIZE maxInfo_{};
    SIZE initSize_{};
    RECT sizeBox_{};
    RECT caption_{};
    SIZE roundCorner_{};
    bool firstLayoutPending_ = true;
    bool updateNeeded_ = false;
    bool offscreenPaint_ = true;
    uint8_t opacity_ = 255;
    bool layered_ = false;
    uint8_t layeredOpacity_ = 255;
    ImageDescriptionCache layeredImage_;
    bool painting_ = false;
    bool routeByVirtualWindow_ = false;
    std::vector<INotifyUI*> notifiers_;
    CTimerTable timers_;
    std::vector<IMessageFilterUI*> preMessageFilters_;
    std::vector<IMessageFilterUI*> messageFilters_;
    std::vector<ITranslateAccelerator*> translateAccelerators_;
    std::vector<HWND> nativeWindows_;
    std::vector<CControlUI*> nativeWindowControls_;
    std::vector<CControlUI*> delayedCleanup_;
    CNotificationQueue notifyQueue_;
    std::map<std::wstring, std::vector<CControlUI*>> optionGroups_;
    std::unordered_map<std::wstring, CControlUI*> nameMap_;
    std::map<std::wstring, std::wstring> windowCustomAttributes_;
    std::unordered_map<std::wstring, std::wstring> defaultAttributeLists_;
    std::unordered_map<std::wstring, std::unique_ptr<FontInfo>> fonts_;
    std::unique_ptr<FontInfo> defaultFont_;  // set by the window's markup, else null
    std::unique_ptr<FontInfo> systemFont_;   // when neither the window nor the process set one
    std::unordered_map<const FontInfo*, std::unique_ptr<FontInfo>> fontsAtOwnDpi_;
    UINT dpi_ = 96;
    ImageStore images_;
    bool sharedResources_ = false;
    uint32_t disabledFontColor_ = 0xFFA7A6AA;
    uint32_t defaultFontColor_ = 0xFF000000;
    uint32_t linkFontColor_ = 0xFF0000FF;
    uint32_t linkHoverFontColor_ = 0xFFD3215F;
    uint32_t selectedColor_ = 0xFFBAE4FF;
};

}  // namespace SkinUI
