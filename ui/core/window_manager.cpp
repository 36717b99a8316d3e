/*
 * Runs one skinned window: it owns the root of the control tree, lays it out lazily, paints it on
 * WM_PAINT, and passes window messages through registered filters to an input translator. Controls
 * reach back through it for names, focus, timers, option groups and notifications, and ReapObjects
 * drops all of these references when a control leaves. Notifications are delivered at once, or
 * queued and flushed on kAsyncNotifyMessage. Controls awaiting deletion wait in delayedCleanup_
 * until that flush. A process-wide list of managers lets the static PreTranslateMessage find the
 * manager of a message's window.
 */
#include "ui/core/window_manager.h"

#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "ui/core/control.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/drawing.h"
#include "ui/core/window_dpi.h"

namespace SkinUI {
namespace {

// Init adds a manager once and the destructor removes it, so PreTranslateMessage only walks
// managers that still exist.
std::vector<CWindowManagerUI*>& AllManagers() {
    static std::vector<CWindowManagerUI*> managers;
    return managers;
}

// Marks a worker's notification, whose mouse point is read on delivery.
constexpr POINT kMouseFilledOnDelivery = {LONG_MIN, LONG_MIN};

POINT PointFromLParam(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// A negative GetKeyState value means the key is down. The state is the thread's as of the message
// being handled, not the live keyboard.
uint16_t CurrentKeyState() {
    uint16_t state = 0;
    if (::GetKeyState(VK_LBUTTON) < 0) state |= kKeyStateLeftButton;
    if (::GetKeyState(VK_RBUTTON) < 0) state |= kKeyStateRightButton;
    if (::GetKeyState(VK_SHIFT) < 0) state |= kKeyStateShift;
    if (::GetKeyState(VK_CONTROL) < 0) state |= kKeyStateControl;
    if (::GetKeyState(VK_MENU) < 0) state |= kKeyStateAlt;
    return state;
}

// Null and already-present items are refused, so a listener or filter registered twice is still
// called once. The return says whether the item was added.
template <typename T>
bool AddUnique(std::vector<T*>& list, T* item) {
    if (item == nullptr || std::find(list.begin(), list.end(), item) != list.end()) return false;
    list.push_back(item);
    return true;
}

template <typename T>
bool RemoveItem(std::vector<T*>& list, T* item) {
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

CControlUI* AcceptControl(CControlUI* control, void*) {
    return control;
}

// Returns null every time, collecting each control VisitControls offers into the vector passed as
// data.
CControlUI* CollectControl(CControlUI* control, void* data) {
    static_cast<std::vector<CControlUI*>*>(data)->push_back(control);
    return nullptr;
}

// Adds each control that needs an update at most once, even if the walk offers it twice.
CControlUI* CollectIfUpdateNeeded(CControlUI* control, void* data) {
    if (!control->IsUpdateNeeded()) return nullptr;
    auto* found = static_cast<std::vector<CControlUI*>*>(data);
    if (std::find(found->begin(), found->end(), control) == found->end()) found->push_back(control);
    return control;
}

// Copies DEFAULT_GUI_FONT's description and takes the absolute height, so -11 (character height)
// and 11 (cell height) both count as 11 pixels at the system DPI.
std::unique_ptr<FontInfo> SystemDefaultFont() {
    LOGFONTW logFont{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    logFont.lfCharSet = DEFAULT_CHARSET;
    auto info = std::make_unique<FontInfo>();
    info->font.Reset(::CreateFontIndirectW(&logFont));
    info->faceName = logFont.lfFaceName;
    // The system's font is made for the system's DPI; kept as a 96-DPI size, a window on
    // a screen of another DPI gets it made anew at its own scale.
    info->dpi = DpiOfWindow(nullptr);
    info->size = MarkupFromPixels(logFont.lfHeight < 0 ? -logFont.lfHeight : logFont.lfHeight, info->dpi);
    ReadTextMetrics(*info, nullptr);
    return info;
}

}  // namespace

CWindowManagerUI::CWindowManagerUI() {
    systemFont_ = SystemDefaultFont();
}

// Native timers and the tool tip go first, then the controls waiting for deletion, then the root.
// The paint DC is released against hwnd_. Leaving AllManagers keeps PreTranslateMessage from
// reaching this object afterwards.
CWindowManagerUI::~CWindowManagerUI() {
    timers_.Clear();
    toolTip_.Destroy();
    RunDelayedCleanup();
    if (root_ != nullptr) root_->Delete();
    root_ = nullptr;
    paintBuffer_.Drop();
    if (paintDc_ != nullptr) ::ReleaseDC(hwnd_, paintDc_);
    auto& managers = AllManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
}

// The per-skin tables (names, fonts, default attribute lists, images, timers) are reset on every
// call. The paint DC, the DPI and the entry in AllManagers are redone only when the window handle
// changes.
void CWindowManagerUI::Init(HWND hwnd, const std::wstring& name) {
    nameMap_.clear();
    fonts_.clear();
    defaultAttributeLists_.clear();
    images_.Clear();
    timers_.Clear();
    name_ = name;
    if (hwnd_ != hwnd) {
        // ReleaseDC must name the window the DC came from, so it is called with the old handle
        // before hwnd_ is replaced.
        if (paintDc_ != nullptr) ::ReleaseDC(hwnd_, paintDc_);
        hwnd_ = hwnd;
        notifyQueue_.SetWindow(hwnd);
        paintDc_ = ::GetDC(hwnd);
        dpi_ = DpiOfWindow(hwnd);
        fontsAtOwnDpi_.clear();
        // The picture set (1x, 1.5x, 2x) follows the window's DPI.
        images_.SetDpi(dpi_);
        auto& managers = AllManagers();
        if (std::find(managers.begin(), managers.end(), this) == managers.end()) managers.push_back(this);
    }
}

// Nothing happens when the usable DPI is unchanged. Otherwise fonts and images follow the new DPI,
// each visited control is flagged for layout and the window is invalidated, so the next WM_PAINT
// places the tree again through LayoutIfNeeded.
void CWindowManagerUI::SetDpi(UINT dpi) {
    dpi = UsableDpi(dpi);
    if (dpi == dpi_) return;
    dpi_ = dpi;
    RemakeFontsForDpi();
    images_.SetDpi(dpi_);
    // Text heights and every scaled length change: the whole tree is placed again.
    if (root_ != nullptr) root_->VisitControls([](CControlUI* control, void*) -> CControlUI* {
        control->RequestLayout();
        return nullptr;
    }, nullptr, 0);
    RequestLayout();
    Invalidate();
}

int CWindowManagerUI::Scale(int length) const noexcept { return ScaleToDpi(length, dpi_); }

SIZE CWindowManagerUI::Scale(SIZE size) const noexcept {
    return {ScaleToDpi(size.cx, dpi_), ScaleToDpi(size.cy, dpi_)};
}

RECT CWindowManagerUI::Scale(RECT sides) const noexcept {
    return {ScaleToDpi(sides.left, dpi_), ScaleToDpi(sides.top, dpi_), ScaleToDpi(sides.right, dpi_),
            ScaleToDpi(sides.bottom, dpi_)};
}

int CWindowManagerUI::MarkupLength(int pixels) const noexcept { return MarkupLengthCovering(pixels, dpi_); }

// The old tree is detached at once but deleted only at the next flush, through delayedCleanup_ and
// PostFlush, so its controls outlive this call. Deletions queued earlier run first, and pending
// async notifications are dropped. With a null control the state is still reset and false is
// returned.
bool CWindowManagerUI::AttachRoot(CControlUI* control) {
    focus_.DropFocusOfOldRoot();
    translator_.ResetForNewRoot();
    if (root_ != nullptr) {
        RunDelayedCleanup();
        notifyQueue_.Clear();
        // The old tree leaves for good: its timers stop and it keeps no manager, so
        // nothing of it reaches the listeners between now and its deletion.
        CControlUI* old = root_;
        root_ = nullptr;
        DetachTree(old);
        nameMap_.clear();
        nativeWindows_.clear();
        nativeWindowControls_.clear();
        delayedCleanup_.push_back(old);
        PostFlush();
    }
    root_ = control;
    firstLayoutPending_ = true;
    updateNeeded_ = true;
    focus_.DeferFirstTabStop();
    if (root_ == nullptr) return false;
    // Even an idle window must paint once more for the new tree to be laid out and to
    // hear "windowinit".
    Invalidate();
    return InitTree(root_);
}

bool CWindowManagerUI::InitTree(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) return false;
    // Without an explicit parent, the control keeps the parent it already has.
    control->AttachManager(this, parent != nullptr ? parent : control->GetParent(), true);
    RegisterNames(control);
    return true;
}

void CWindowManagerUI::RegisterNames(CControlUI* control) {
    // Children before their container, siblings in markup order; a later control of the
    // same name replaces an earlier one.
    std::vector<CControlUI*> controls;
    control->VisitControls(CollectControl, &controls, 0);
    for (CControlUI* each : controls) {
        const std::wstring name = each->GetName();
        if (!name.empty()) nameMap_[name] = each;
    }
}

void CWindowManagerUI::OnControlDeleted(CControlUI* control) {
    // Clearing root_ sends later paints to the black-fill path rather than into a deleted tree.
    if (control == root_) root_ = nullptr;
    ReapObjects(control);
}

void CWindowManagerUI::DetachTree(CControlUI* control) {
    if (control == nullptr) return;
    std::vector<CControlUI*> controls;
    control->VisitControls(CollectControl, &controls, 0);
    // Each control of the subtree loses every reference the manager keeps; then the top control is
    // attached to no manager.
    for (CControlUI* each : controls) ReapObjects(each);
    control->AttachManager(nullptr, nullptr, false);
}

// Drops the manager's references to one control: its focus and mouse state, its timers, every name
// mapped to it, its queued notifications and its option-group memberships (a group left empty is
// erased). Its native windows are removed too.
void CWindowManagerUI::ReapObjects(CControlUI* control) {
    if (control == nullptr) return;
    focus_.Forget(control);
    translator_.Forget(control);
    KillTimers(control);
    for (auto it = nameMap_.begin(); it != nameMap_.end();) {
        it = it->second == control ? nameMap_.erase(it) : std::next(it);
    }
    // Delivered later, it would name a control that no longer exists.
    notifyQueue_.Forget(control);
    for (auto group = optionGroups_.begin(); group != optionGroups_.end();) {
        RemoveItem(group->second, control);
        group = group->second.empty() ? optionGroups_.erase(group) : std::next(group);
    }
    // nativeWindows_ and nativeWindowControls_ are parallel, so both erase the same index. Walking
    // backwards keeps the indices not yet visited valid.
    for (size_t i = nativeWindowControls_.size(); i-- > 0;) {
        if (nativeWindowControls_[i] == control) {
            nativeWindowControls_.erase(nativeWindowControls_.begin() + static_cast<ptrdiff_t>(i));
            nativeWindows_.erase(nativeWindows_.begin() + static_cast<ptrdiff_t>(i));
        }
    }
}

CControlUI* CWindowManagerUI::FindControlByName(const std::wstring& name) const {
    const auto found = nameMap_.find(name);
    return found != nameMap_.end() ? found->second : nullptr;
}

CControlUI* CWindowManagerUI::FindControlAt(POINT point) const {
    if (root_ == nullptr) return nullptr;
    return root_->VisitControls(AcceptControl, &point, kFindVisible | kFindHitTest | kFindTopFirst);
}

bool CWindowManagerUI::BelongsHere(CControlUI* control) const {
    return control != nullptr && control->GetManager() == this;
}

void CWindowManagerUI::SetFocus(CControlUI* control, bool moveNativeFocus) {
    focus_.SetFocus(control, moveNativeFocus);
}

bool CWindowManagerUI::SetNextTabControl(bool forward) {
    return focus_.SetNextTabControl(forward);
}

void CWindowManagerUI::FocusStart() {
    focus_.FocusStart();
}

std::vector<CControlUI*> CWindowManagerUI::GetTabOrder() const {
    return focus_.TabOrder();
}

bool CWindowManagerUI::SetTimer(CControlUI* control, UINT id, UINT elapseMs) {
    return timers_.Set(hwnd_, control, id, elapseMs);
}

bool CWindowManagerUI::KillTimer(CControlUI* control, UINT id) {
    return timers_.Kill(hwnd_, control, id);
}

void CWindowManagerUI::KillTimers(CControlUI* control) {
    timers_.KillAll(control);
}

void CWindowManagerUI::SendNotification(CControlUI* control, const std::wstring& type, WPARAM wParam,
                                        LPARAM lParam, bool async) {
    NotifyEvent record;
    record.type = type;
    record.sender = control;
    record.wParam = wParam;
    record.lParam = lParam;
    SendNotification(record, async, true);
}

// The time and mouse position are stamped when sent, not when delivered. A synchronous send
// reaches listeners before this returns; an asynchronous one waits for the next flush.
void CWindowManagerUI::SendNotification(NotifyEvent& record, bool async, bool allowRepeat) {
    record.timestamp = ::GetTickCount();
    record.mouse = GetLastMousePos();
    if (routeByVirtualWindow_ && record.sender != nullptr) record.virtualWnd = record.sender->GetVirtualWnd();
    if (!async) {
        DeliverToListeners(record);
        return;
    }
    notifyQueue_.Post(record, allowRepeat);
}

// Unlike SendNotification, this reads no window state and calls nothing on the sender. The
// sentinel point tells FlushAsyncNotifications to fill in the mouse position and virtual window at
// delivery.
void CWindowManagerUI::PostNotification(CControlUI* control, const std::wstring& type, WPARAM wParam,
                                        LPARAM lParam) {
    NotifyEvent record;
    record.type = type;
    record.sender = control;
    record.wParam = wParam;
    record.lParam = lParam;
    record.timestamp = ::GetTickCount();
    record.mouse = kMouseFilledOnDelivery;
    notifyQueue_.Post(record, true);
}

// The sender's own handlers run first, then the window's listeners. The listener list is copied,
// so a listener removed during delivery is skipped, and one added meanwhile is not told this time.
void CWindowManagerUI::DeliverToListeners(NotifyEvent& record) {
    if (record.sender != nullptr) {
        for (const auto& handler : record.sender->notifyHandlers) handler(record);
    }
    // A listener may remove itself while being told.
    const std::vector<INotifyUI*> listeners = notifiers_;
    for (INotifyUI* listener : listeners) {
        if (std::find(notifiers_.begin(), notifiers_.end(), listener) != notifiers_.end()) listener->Notify(record);
    }
}

void CWindowManagerUI::FlushAsyncNotifications() {
    while (std::optional<NotifyEvent> record = notifyQueue_.TakeNext()) {
        // What a worker could not read safely is filled in here, on the window's thread.
        if (record->mouse.x == kMouseFilledOnDelivery.x && record->mouse.y == kMouseFilledOnDelivery.y) {
            record->mouse = GetLastMousePos();
            if (routeByVirtualWindow_ && record->sender != nullptr) record->virtualWnd = record->sender->GetVirtualWnd();
        }
        DeliverToListeners(*record);
    }
    // Deletions wait until every queued notification has been delivered.
    RunDelayedCleanup();
}

void CWindowManagerUI::RunDelayedCleanup() {
    std::vector<CControlUI*> doomed;
    // Swapping first lets a Delete queue more controls through AddDelayedCleanup without
    // disturbing this loop; those wait for the next run.
    doomed.swap(delayedCleanup_);
    for (CControlUI* control : doomed) control->Delete();
}

bool CWindowManagerUI::AddNotificationListener(INotifyUI* listener) { return AddUnique(notifiers_, listener); }
bool CWindowManagerUI::RemoveNotificationListener(INotifyUI* listener) { return RemoveItem(notifiers_, listener); }
bool CWindowManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) { return AddUnique(preMessageFilters_, filter); }
bool CWindowManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) { return RemoveItem(preMessageFilters_, filter); }
bool CWindowManagerUI::AddMessageFilter(IMessageFilterUI* filter) { return AddUnique(messageFilters_, filter); }
bool CWindowManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) { return RemoveItem(messageFilters_, filter); }
bool CWindowManagerUI::AddTranslateAccelerator(ITranslateAccelerator* translator) {
    return AddUnique(translateAccelerators_, translator);
}
bool CWindowManagerUI::RemoveTranslateAccelerator(ITranslateAccelerator* translator) {
    return RemoveItem(translateAccelerators_, translator);
}

void CWindowManagerUI::AddMouseLeaveNeeded(CControlUI* control) {
    translator_.AddMouseLeaveNeeded(control);
}

bool CWindowManagerUI::RemoveMouseLeaveNeeded(CControlUI* control) {
    return translator_.RemoveMouseLeaveNeeded(control);
}

// Null controls and empty names are refused. The group is created on first use, and a control
// appears in it at most once.
bool CWindowManagerUI::AddOptionGroup(const std::wstring& groupName, CControlUI* control) {
    if (control == nullptr || groupName.empty()) return false;
    return AddUnique(optionGroups_[groupName], control);
}

// The returned pointer points into the map and is valid until the group is erased, which happens
// when it becomes empty.
const std::vector<CControlUI*>* CWindowManagerUI::GetOptionGroup(const std::wstring& groupName) const {
    const auto found = optionGroups_.find(groupName);
    return found != optionGroups_.end() ? &found->second : nullptr;
}

void CWindowManagerUI::RemoveOptionGroup(const std::wstring& groupName, CControlUI* control) {
    const auto found = optionGroups_.find(groupName);
    if (found == optionGroups_.end()) return;
    RemoveItem(found->second, control);
    if (found->second.empty()) optionGroups_.erase(found);
}

void CWindowManagerUI::RemoveAllOptionGroups() {
    optionGroups_.clear();
}

void CWindowManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (control == nullptr) return;
    // The control is attached to this manager with no parent and is deleted at the next flush, not
    // now.
    control->AttachManager(this, nullptr, false);
    delayedCleanup_.push_back(control);
    PostFlush();
}

void CWindowManagerUI::PostFlush() {
    notifyQueue_.RequestFlush();
}

void CWindowManagerUI::AddNativeWindow(CControlUI* control, HWND hwnd) {
    if (control == nullptr || hwnd == nullptr) return;
    // A window already registered keeps its first control, and the two parallel vectors always
    // grow together.
    if (std::find(nativeWindows_.begin(), nativeWindows_.end(), hwnd) != nativeWindows_.end()) return;
    nativeWindows_.push_back(hwnd);
    nativeWindowControls_.push_back(control);
}

bool CWindowManagerUI::RemoveNativeWindow(HWND hwnd) {
    const auto found = std::find(nativeWindows_.begin(), nativeWindows_.end(), hwnd);
    if (found == nativeWindows_.end()) return false;
    const auto index = found - nativeWindows_.begin();
    nativeWindows_.erase(found);
    nativeWindowControls_.erase(nativeWindowControls_.begin() + index);
    return true;
}

void CWindowManagerUI::Invalidate() {
    RECT client;
    if (hwnd_ != nullptr && ::GetClientRect(hwnd_, &client)) Invalidate(client);
}

// The rectangle is clamped to non-negative, non-inverted bounds: {-5, 10, -2, 8} becomes {0, 10,
// 0, 10}, an empty area. FALSE leaves the background unerased.
void CWindowManagerUI::Invalidate(RECT rect) {
    rect.left = std::max<LONG>(rect.left, 0);
    rect.top = std::max<LONG>(rect.top, 0);
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    if (hwnd_ != nullptr) ::InvalidateRect(hwnd_, &rect, FALSE);
}

ControlEvent CWindowManagerUI::MakeEvent(int32_t type, CControlUI* sender, WPARAM wParam, LPARAM lParam) const {
    ControlEvent event;
    event.type = type;
    event.sender = sender;
    event.timestamp = ::GetTickCount();
    event.mouse = GetLastMousePos();
    event.keyState = CurrentKeyState();
    // Only types strictly between kEventKeyBegin and kEventKeyEnd carry wParam as their key
    // character.
    if (type > kEventKeyBegin && type < kEventKeyEnd) event.key = static_cast<wchar_t>(wParam);
    event.wParam = wParam;
    event.lParam = lParam;
    return event;
}

void CWindowManagerUI::Dispatch(CControlUI* control, int32_t type, WPARAM wParam, LPARAM lParam) {
    if (control == nullptr) return;
    ControlEvent event = MakeEvent(type, control, wParam, lParam);
    control->DispatchEvent(event);
}

// Runs only when updateNeeded_ is set, and clears it first. If the root needs an update, the whole
// tree is laid out at the client rectangle and the paint buffer is dropped. Otherwise only flagged
// visible controls are placed again, floating ones at their position in the parent. "windowinit"
// follows the first pass synchronously, even when the client area is empty.
void CWindowManagerUI::LayoutIfNeeded(const RECT& client) {
    if (!updateNeeded_) return;
    updateNeeded_ = false;
    if (!::IsRectEmpty(&client) && root_ != nullptr) {
        if (root_->IsUpdateNeeded()) {
            paintBuffer_.Drop();
            root_->SetPos(client, true);
        } else {
            std::vector<CControlUI*> pending;
            root_->VisitControls(CollectIfUpdateNeeded, &pending, kFindVisible | kFindUpdateTest | kFindMeFirst);
            for (CControlUI* control : pending) {
                control->SetPos(control->IsFloat() ? control->GetPosInParent() : control->GetPos(), true);
            }
        }
    }
    if (firstLayoutPending_ && root_ != nullptr) {
        firstLayoutPending_ = false;
        SendNotification(root_, Notify::kWindowInit);
    }
}

void CWindowManagerUI::OnPaint() {
    if (root_ == nullptr) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(hwnd_, &ps);
        ::FillRect(dc, &ps.rcPaint, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::EndPaint(hwnd_, &ps);
        return;
    }
    RECT client;
    ::GetClientRect(hwnd_, &client);
    RECT update;
    // With no update region there is nothing to paint or validate, so BeginPaint is skipped.
    if (!::GetUpdateRect(hwnd_, &update, FALSE) || ::IsRectEmpty(&update)) return;
    // A pending focus move runs before layout and painting.
    if (focus_.IsFocusPending()) focus_.RunPendingMove();
    LayoutIfNeeded(client);
    if (root_ == nullptr) return;  // a listener of "windowinit" may have replaced the tree

    painting_ = true;
    PAINTSTRUCT ps;
    HDC windowDc = ::BeginPaint(hwnd_, &ps);
    const LONG width = client.right - client.left;
    const LONG height = client.bottom - client.top;
    // The off-screen buffer is used only for a non-empty client area. Otherwise controls draw
    // straight to the window DC, which is saved and restored so their DC changes do not persist.
    if (offscreenPaint_ && width > 0 && height > 0) {
        paintBuffer_.Paint(windowDc, paintDc_, {width, height}, update,
                           [&](HDC buffer) { root_->Paint(buffer, update, nullptr); });
    } else {
        const int saved = ::SaveDC(windowDc);
        root_->Paint(windowDc, update, nullptr);
        ::RestoreDC(windowDc, saved);
    }
    if (showDirty_) DrawRect(windowDc, update, 1, 0xFFDC0000, PS_SOLID);
    ::EndPaint(hwnd_, &ps);
    painting_ = false;
    // A focus move deferred during this paint asked for another one; BeginPaint has just
    // validated that request, so it is made again now.
    if (focus_.IsFocusPending()) Invalidate();
}

// A message for a managed window goes to the first matching manager's accelerators and
// pre-handler, and the pre-handler's answer is returned. For a descendant window, every ancestor
// manager sees the message, but only an accelerator can consume it; otherwise false lets it reach
// the child. The manager list is copied, so a handler may add or remove managers.
bool CWindowManagerUI::PreTranslateMessage(MSG* message) {
    const std::vector<CWindowManagerUI*> managers = AllManagers();
    LRESULT ignored = 0;
    for (CWindowManagerUI* manager : managers) {
        if (manager->hwnd_ != message->hwnd) continue;
        for (ITranslateAccelerator* translator : manager->translateAccelerators_) {
            if (translator->TranslateAccelerator(message)) return true;
        }
        return manager->PreMessageHandler(message->message, message->wParam, message->lParam, ignored);
    }
    // A child window (such as a hosted edit box): its ancestors' managers see it too.
    for (CWindowManagerUI* manager : managers) {
        if (manager->hwnd_ == nullptr || !::IsChild(manager->hwnd_, message->hwnd)) continue;
        for (ITranslateAccelerator* translator : manager->translateAccelerators_) {
            if (translator->TranslateAccelerator(message)) return true;
        }
        manager->PreMessageHandler(message->message, message->wParam, message->lParam, ignored);
    }
    return false;
}

bool CWindowManagerUI::PreMessageHandler(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    // Filters run on a copy. The first filter that reports handled wins and supplies the result;
    // otherwise the translator decides.
    for (IMessageFilterUI* filter : std::vector<IMessageFilterUI*>(preMessageFilters_)) {
        bool handled = false;
        const LRESULT filtered = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            result = filtered;
            return true;
        }
    }
    return translator_.PreTranslate(message, wParam, lParam);
}

bool CWindowManagerUI::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    if (hwnd_ == nullptr) return false;
    for (IMessageFilterUI* filter : std::vector<IMessageFilterUI*>(messageFilters_)) {
        bool handled = false;
        const LRESULT filtered = filter->MessageHandler(message, wParam, lParam, handled);
        if (handled) {
            // A consumed mouse message still updates the remembered mouse position, so later
            // events and notifications see where the pointer is.
            if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) translator_.RememberMousePos(PointFromLParam(lParam));
            result = filtered;
            return true;
        }
    }
    switch (message) {
    case kAsyncNotifyMessage:
        FlushAsyncNotifications();
        return true;
    case WM_ERASEBKGND:
        // Reporting the background as erased stops Windows from clearing it before WM_PAINT draws
        // over it.
        result = 1;
        return true;
    case WM_PAINT:
        OnPaint();
        return true;
    // Paints the whole tree into the given DC. With PRF_CHILDREN, each child window is printed
    // with the origin moved by its client position, so a child at (10, 20) gets origin (-10, -20)
    // and draws from (10, 20).
    case WM_PRINTCLIENT: {
        if (root_ == nullptr) return false;
        RECT client;
        ::GetClientRect(hwnd_, &client);
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int saved = ::SaveDC(dc);
        root_->Paint(dc, client, nullptr);
        if ((lParam & PRF_CHILDREN) != 0) {
            for (HWND child = ::GetWindow(hwnd_, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
                RECT pos;
                ::GetWindowRect(child, &pos);
                ::MapWindowPoints(HWND_DESKTOP, hwnd_, reinterpret_cast<POINT*>(&pos), 2);
                ::SetWindowOrgEx(dc, -pos.left, -pos.top, nullptr);
                ::SendMessageW(child, WM_PRINT, wParam, lParam | PRF_NONCLIENT);
                ::SetWindowOrgEx(dc, 0, 0, nullptr);
            }
        }
        ::RestoreDC(dc, saved);
        return true;
    }
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        const SIZE minimum = GetMinInfo();
        const SIZE maximum = GetMaxInfo();
        if (minimum.cx > 0) info->ptMinTrackSize.x = minimum.cx;
        if (minimum.cy > 0) info->ptMinTrackSize.y = minimum.cy;
        if (maximum.cx > 0) info->ptMaxTrackSize.x = maximum.cx;
        if (maximum.cy > 0) info->ptMaxTrackSize.y = maximum.cy;
        // Only positive limits replace the defaults, and returning false lets default processing
        // see the message too.
        return false;
    }
    default:
        return translator_.Translate(message, wParam, lParam, result);
    }
}

}  // namespace SkinUI
