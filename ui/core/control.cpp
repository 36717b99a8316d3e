/*
 * Implements the base control of the skinned window: its placement, visibility, focus, events,
 * markup attributes and painting, each of which works both with and without an attached window
 * manager. A control owns one optional cover control, which it attaches, places, shows, hides,
 * searches and paints together with itself. Setters store a value and then either repaint the
 * control or ask the parent for a new layout; layout arrives through SetPos, which runs the size
 * handlers and places the cover. Lengths set in markup stay in 96-DPI units and are scaled to the
 * window only when pixels are computed, and scaling is the identity while no manager is attached.
 */
#include "ui/core/control.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "ui/core/attribute_table.h"
#include "ui/core/dpi_scale.h"
#include "ui/core/drawing.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// A rectangle with zero width or height, or with inverted sides, counts as empty.
bool IsEmpty(const RECT& r) noexcept {
    return r.left >= r.right || r.top >= r.bottom;
}

// Calls every handler, even after one has returned false, because the handler is evaluated before
// the && and so nothing short-circuits. The result is true only if all handlers return true, and
// an empty list gives true.
template <typename Handlers, typename... Args>
bool RunAll(const Handlers& handlers, Args&&... args) {
    bool all = true;
    for (const auto& handler : handlers) all = handler(args...) && all;
    return all;
}

// Absurd coordinates in a skin must not overflow; a negative result is ignored later.
int SizeBetween(int32_t from, int32_t to) noexcept {
    // The difference is taken in 64 bits and then clamped, so "-2147483648" to "2147483647" gives
    // INT32_MAX instead of wrapping around.
    return static_cast<int>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
}

// Four fractions "l,t,r,b" for percentage floating.
FloatFractions ParseFractions(std::wstring_view text) {
    // wcstod needs a null-terminated string, which a wstring_view does not promise, so the text is
    // copied first.
    const std::wstring copy(text);
    const wchar_t* cursor = copy.c_str();
    double values[4] = {};
    for (double& value : values) {
        wchar_t* end = nullptr;
        value = std::wcstod(cursor, &end);
        // Infinities and NaN from text such as "inf" are stored as 0.
        if (!std::isfinite(value)) value = 0;
        // If nothing could be parsed, or the text has ended, the cursor stays where it is, so
        // every later fraction also parses to 0. For example, "0.5,0.5" gives {0.5, 0.5, 0, 0}.
        if (end == cursor || *end == L'\0') {
            cursor = end;
            continue;
        }
        // Steps over the one separator character that follows the number, whatever that character
        // is.
        cursor = end + 1;
    }
    return {values[0], values[1], values[2], values[3]};
}

// While a clip region is in effect, the previous clipping is restored on scope exit.
class ScopedRoundClip {
public:
    // SaveDC records the whole DC state, so the destructor's RestoreDC also undoes any other DC
    // changes made inside the scope.
    ScopedRoundClip(HDC dc, const RECT& rect, SIZE round) : dc_(dc), saved_(::SaveDC(dc)) {
        // The right and bottom edges are widened by one pixel before the rounded region is built
        // from the rectangle.
        GdiRegion region(::CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                                              round.cx, round.cy));
        // RGN_AND intersects the region with the existing clip, so painting never reaches outside
        // the area already clipped. If the region cannot be created, the clip is left unchanged.
        if (region) ::ExtSelectClipRgn(dc, region.Get(), RGN_AND);
    }
    ScopedRoundClip(const ScopedRoundClip&) = delete;
    ScopedRoundClip& operator=(const ScopedRoundClip&) = delete;
    ~ScopedRoundClip() { ::RestoreDC(dc_, saved_); }

private:
    HDC dc_;
    int saved_;
};

}  // namespace

CControlUI::CControlUI() = default;

// Frees the object with delete this, so a control must have been allocated with new. The virtual
// destructor runs the derived destructors.
void CControlUI::Delete() {
    delete this;
}

// The cover is deleted first, then the destroy handlers run on a control that no longer has a
// cover, and the manager is told last so it can forget this pointer.
CControlUI::~CControlUI() {
    delete cover_;
    cover_ = nullptr;
    RunAll(destroyHandlers, *this);
    if (manager_ != nullptr) manager_->OnControlDeleted(this);
}

std::wstring CControlUI::GetName() const { return name_; }
void CControlUI::SetName(const std::wstring& name) { name_ = name; }

std::wstring_view CControlUI::GetClass() const { return L"Control"; }

void* CControlUI::GetInterface(std::wstring_view name) {
    return name == L"Control" ? this : nullptr;
}

UINT CControlUI::GetInputFlags() const { return 0; }
HWND CControlUI::GetNativeHandle() const { return nullptr; }

// Only a control that is both visible and enabled can be activated.
bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

CWindowManagerUI* CControlUI::GetManager() const { return manager_; }

void CControlUI::AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    // The cover is attached with this control as its parent, so floating placement and GetParent
    // walks from the cover lead back here.
    if (cover_ != nullptr) cover_->AttachManager(manager, this, init);
    manager_ = manager;
    parent_ = parent;
    // Init runs only when a parent is given, so a control attached without a parent is never
    // initialised here.
    if (init && parent != nullptr) Init();
}

CControlUI* CControlUI::GetParent() const { return parent_; }
CControlUI* CControlUI::GetCoverControl() const { return cover_; }

void CControlUI::SetCoverControl(CControlUI* control) {
    // Setting the same pointer again returns early; otherwise the current cover would be deleted
    // and then kept.
    if (cover_ == control) return;
    // The control owns its cover: replacing it or passing nullptr deletes the old one.
    delete cover_;
    cover_ = control;
    if (cover_ == nullptr) return;
    if (manager_ != nullptr) manager_->InitTree(cover_, this);
    else cover_->AttachManager(nullptr, this, false);
    // A hidden control hides its new cover through inherited visibility. A visible one asks for a
    // layout so that SetPos places the cover.
    if (!IsVisible()) {
        cover_->SetInheritedVisible(false);
    } else {
        RequestLayout();
    }
}

std::wstring CControlUI::GetText() const { return text_; }

void CControlUI::SetText(const std::wstring& text) {
    if (text_ == text) return;
    text_ = text;
    Invalidate();
}

const RECT& CControlUI::GetPos() const { return itemRect_; }

// Gives itemRect_ relative to the parent's top-left corner. For a parent at (100,50) and a child
// at (110,60,130,80), the result is (10,10,30,30).
RECT CControlUI::GetPosInParent() const {
    RECT rect = itemRect_;
    if (parent_ != nullptr) {
        const RECT& parentRect = parent_->GetPos();
        ::OffsetRect(&rect, -parentRect.left, -parentRect.top);
    }
    return rect;
}

RECT CControlUI::GetClientPos() const { return itemRect_; }

void CControlUI::SetPos(RECT rect, bool needInvalidate) {
    // Inverted sides collapse to zero width or height instead of being rejected.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    // The area to repaint starts as the old rectangle, or as the new one if there was no earlier
    // placement, and the new rectangle is added below.
    RECT invalid = IsEmpty(itemRect_) ? rect : itemRect_;

    // For a floating control, the rect comes in relative to the parent. Without a parent,
    // itemRect_ is not updated here.
    if (floating_) {
        if (parent_ != nullptr) {
            const RECT& parentRect = parent_->GetPos();
            const double parentWidth = parentRect.right - parentRect.left;
            const double parentHeight = parentRect.bottom - parentRect.top;
            // The place is kept in markup units, so that a later layout (at any DPI)
            // puts the control back where it was moved to.
            const LONG left = rect.left - static_cast<LONG>(floatFractions_.left * parentWidth);
            // Example without a manager: parent left 100 and width 200, fraction left 0.5,
            // rect.left 30. Then left = 30 - 100 = -70 becomes fixedXY_.cx, and itemRect_.left
            // becomes 130 after the offset below.
            const LONG top = rect.top - static_cast<LONG>(floatFractions_.top * parentHeight);
            const LONG right = rect.right - static_cast<LONG>(floatFractions_.right * parentWidth);
            const LONG bottom = rect.bottom - static_cast<LONG>(floatFractions_.bottom * parentHeight);
            fixedXY_ = {Unscaled(left), Unscaled(top)};
            fixedSize_ = {Unscaled(right) - fixedXY_.cx, Unscaled(bottom) - fixedXY_.cy};
            ::OffsetRect(&rect, parentRect.left, parentRect.top);
            itemRect_ = rect;
        }
    } else {
        itemRect_ = rect;
    }

    // Without a manager there are no size handlers, no repaint and no cover placement.
    if (manager_ == nullptr) return;
    // A size handler that calls SetPos again does not run the handlers a second time, so they
    // cannot recurse without end.
    if (!setPosBusy_) {
        setPosBusy_ = true;
        RunAll(sizeHandlers, *this);
        setPosBusy_ = false;
    }
    // The control has now been placed, so the pending layout for it is marked done.
    updateNeeded_ = false;

    if (needInvalidate && IsVisible()) {
        ::UnionRect(&invalid, &invalid, &itemRect_);
        bool visible = true;
        // The repaint area is clipped by each ancestor in turn. If it falls outside any ancestor,
        // nothing is invalidated.
        for (CControlUI* ancestor = parent_; ancestor != nullptr && visible; ancestor = ancestor->GetParent()) {
            RECT clipped;
            visible = ::IntersectRect(&clipped, &invalid, &ancestor->GetPos()) != FALSE;
            invalid = clipped;
        }
        if (visible) manager_->Invalidate(invalid);
    }
    PlaceCover();
}

// The cover's rectangle is computed relative to this control, because the cover's parent is this
// control. A hidden cover is not placed.
void CControlUI::PlaceCover() {
    if (cover_ == nullptr || !cover_->IsVisible()) return;
    // A floating cover uses its fixed offset and size, scaled to pixels, plus its fractions of
    // this control's width and height.
    if (cover_->IsFloat()) {
        const SIZE xy = cover_->GetFixedXY();
        const FloatFractions fractions = cover_->GetFloatFractions();
        const LONG width = itemRect_.right - itemRect_.left;
        const LONG height = itemRect_.bottom - itemRect_.top;
        RECT rect;
        rect.left = Scaled(xy.cx) + static_cast<LONG>(fractions.left * width);
        rect.top = Scaled(xy.cy) + static_cast<LONG>(fractions.top * height);
        rect.right = rect.left + ScaledSpan(xy.cx, cover_->GetFixedWidth()) + static_cast<LONG>(fractions.right * width);
        rect.bottom = rect.top + ScaledSpan(xy.cy, cover_->GetFixedHeight()) + static_cast<LONG>(fractions.bottom * height);
        cover_->SetPos(rect, false);
        return;
    }
    // A non-floating cover sits at the top-left and takes this control's size, clamped to the
    // cover's minimum and maximum. The maximum is raised to the minimum if it is smaller. Example
    // without a manager: a width of 300 with min 50 and max 200 gives 200.
    const LONG minWidth = Scaled(cover_->GetMinWidth());
    const LONG minHeight = Scaled(cover_->GetMinHeight());
    const LONG width = std::clamp<LONG>(itemRect_.right - itemRect_.left, minWidth,
                                        std::max<LONG>(minWidth, Scaled(cover_->GetMaxWidth())));
    const LONG height = std::clamp<LONG>(itemRect_.bottom - itemRect_.top, minHeight,
                                         std::max<LONG>(minHeight, Scaled(cover_->GetMaxHeight())));
    cover_->SetPos({itemRect_.left, itemRect_.top, itemRect_.left + width, itemRect_.top + height}, false);
}

void CControlUI::Move(SIZE offset, bool needInvalidate) {
    RECT rect = itemRect_;
    ::OffsetRect(&rect, offset.cx, offset.cy);
    // SetPos reads a floating rect as relative to the parent, so the parent's origin is removed
    // from the absolute, moved rect.
    if (floating_ && parent_ != nullptr) {
        const RECT& parentRect = parent_->GetPos();
        ::OffsetRect(&rect, -parentRect.left, -parentRect.top);
    }
    SetPos(rect, needInvalidate);
}

int CControlUI::GetWidth() const { return itemRect_.right - itemRect_.left; }
int CControlUI::GetHeight() const { return itemRect_.bottom - itemRect_.top; }
int CControlUI::GetX() const { return itemRect_.left; }
int CControlUI::GetY() const { return itemRect_.top; }
RECT CControlUI::GetPadding() const { return padding_; }

void CControlUI::SetPadding(RECT padding) {
    padding_ = padding;
    RequestParentLayout();
}

SIZE CControlUI::GetFixedXY() const { return fixedXY_; }

void CControlUI::SetFixedXY(SIZE xy) {
    fixedXY_ = xy;
    RequestParentLayout();
}

FloatFractions CControlUI::GetFloatFractions() const { return floatFractions_; }

void CControlUI::SetFloatFractions(FloatFractions fractions) {
    floatFractions_ = fractions;
    RequestParentLayout();
}

int CControlUI::GetFixedWidth() const { return fixedSize_.cx; }

void CControlUI::SetFixedWidth(int cx) {
    // Negative sizes are ignored and the old value is kept.
    if (cx < 0) return;
    fixedSize_.cx = cx;
    RequestParentLayout();
}

int CControlUI::GetFixedHeight() const { return fixedSize_.cy; }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    fixedSize_.cy = cy;
    RequestParentLayout();
}

int CControlUI::GetMinWidth() const { return minSize_.cx; }

void CControlUI::SetMinWidth(int cx) {
    // Unchanged or negative values are ignored, so no layout is requested for them.
    if (minSize_.cx == cx || cx < 0) return;
    minSize_.cx = cx;
    RequestParentLayout();
}

int CControlUI::GetMaxWidth() const { return maxSize_.cx; }

void CControlUI::SetMaxWidth(int cx) {
    if (maxSize_.cx == cx || cx < 0) return;
    maxSize_.cx = cx;
    RequestParentLayout();
}

int CControlUI::GetMinHeight() const { return minSize_.cy; }

void CControlUI::SetMinHeight(int cy) {
    if (minSize_.cy == cy || cy < 0) return;
    minSize_.cy = cy;
    RequestParentLayout();
}

int CControlUI::GetMaxHeight() const { return maxSize_.cy; }

void CControlUI::SetMaxHeight(int cy) {
    if (maxSize_.cy == cy || cy < 0) return;
    maxSize_.cy = cy;
    RequestParentLayout();
}

std::wstring CControlUI::GetToolTip() const { return toolTip_; }

void CControlUI::SetToolTip(const std::wstring& text) {
    toolTip_.clear();
    // Each "<n>" becomes CRLF, so "a<n>b" is stored as "a\r\nb". Other characters are copied as
    // they are.
    for (size_t pos = 0; pos < text.size();) {
        if (text.compare(pos, 3, L"<n>") == 0) {
            toolTip_ += L"\r\n";
            pos += 3;
        } else {
            toolTip_ += text[pos++];
        }
    }
}

void CControlUI::SetToolTipWidth(int width) { toolTipWidth_ = width; }
int CControlUI::GetToolTipWidth() const { return toolTipWidth_; }
wchar_t CControlUI::GetShortcut() const { return shortcut_; }
void CControlUI::SetShortcut(wchar_t shortcut) { shortcut_ = shortcut; }
bool CControlUI::HasContextMenu() const { return menuUsed_; }
void CControlUI::SetHasContextMenu(bool menuUsed) { menuUsed_ = menuUsed; }
std::wstring CControlUI::GetUserData() const { return userData_; }
void CControlUI::SetUserData(const std::wstring& text) { userData_ = text; }
intptr_t CControlUI::GetTag() const { return tag_; }
void CControlUI::SetTag(intptr_t tag) { tag_ = tag; }

// The control is shown only when it is visible itself and has not been hidden through inheritance,
// for example as a hidden control's cover.
bool CControlUI::IsVisible() const { return visible_ && inheritedVisible_; }

void CControlUI::SetVisible(bool visible) {
    if (visible_ == visible) return;
    const bool wasVisible = IsVisible();
    visible_ = visible;
    // Hiding the focused control clears the window's focus.
    if (focused_ && !visible && manager_ != nullptr) manager_->SetFocus(nullptr, false);
    // A layout is requested only when the effective visibility flips. Showing a control whose
    // inherited flag is false changes nothing on screen.
    if (IsVisible() != wasVisible) RequestParentLayout();
    // The cover follows the effective visibility of this control, not just visible_.
    if (cover_ != nullptr) cover_->SetInheritedVisible(IsVisible());
}

void CControlUI::SetInheritedVisible(bool visible) {
    inheritedVisible_ = visible;
    // Focus is cleared here whenever a focused control becomes hidden through inheritance, even if
    // it was already hidden.
    if (!visible && focused_ && manager_ != nullptr) manager_->SetFocus(nullptr, false);
    if (cover_ != nullptr) cover_->SetInheritedVisible(IsVisible());
}

bool CControlUI::IsEnabled() const { return enabled_; }

void CControlUI::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Invalidate();
}

bool CControlUI::IsMouseEnabled() const { return mouseEnabled_; }
void CControlUI::SetMouseEnabled(bool enabled) { mouseEnabled_ = enabled; }
bool CControlUI::IsKeyboardEnabled() const { return keyboardEnabled_; }
void CControlUI::SetKeyboardEnabled(bool enabled) { keyboardEnabled_ = enabled; }
bool CControlUI::IsFocused() const { return focused_; }

void CControlUI::SetFocus() {
    if (manager_ != nullptr) manager_->SetFocus(this, false);
}

bool CControlUI::IsFloat() const { return floating_; }

void CControlUI::SetFloat(bool floating) {
    if (floating_ == floating) return;
    floating_ = floating;
    RequestParentLayout();
}

CControlUI* CControlUI::MatchSelf(FindControlProc proc, void* data, UINT flags) {
    // During a hit test, a mouse-disabled control cannot be the match itself, but its cover is
    // still searched.
    if ((flags & kFindHitTest) != 0 && !IsMouseEnabled()) return nullptr;
    return proc(this, data);
}

CControlUI* CControlUI::VisitControls(FindControlProc proc, void* data, UINT flags) {
    // The visible, enabled and hit-test filters reject the whole subtree, including the cover.
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    // With kFindHitTest, data must point to a POINT in window pixels, the same space as itemRect_.
    if ((flags & kFindHitTest) != 0 && !::PtInRect(&itemRect_, *static_cast<POINT*>(data))) return nullptr;
    // If the visitor already accepts this control, it returns nullptr without searching further.
    if ((flags & kFindUpdateTest) != 0 && proc(this, data) != nullptr) return nullptr;
    if ((flags & kFindMeFirst) != 0) {
        if (CControlUI* found = MatchSelf(proc, data, flags)) return found;
    }
    // The cover is tried before the control itself unless kFindMeFirst is set, so a hit on the
    // cover wins over its owner.
    if (cover_ != nullptr) {
        if (CControlUI* found = cover_->VisitControls(proc, data, flags)) return found;
    }
    if ((flags & kFindMeFirst) == 0) return MatchSelf(proc, data, flags);
    return nullptr;
}

// InitSelf runs before the application's init handlers, so the handlers see a control that has
// finished its own setup.
void CControlUI::Init() {
    InitSelf();
    RunAll(initHandlers, *this);
}

void CControlUI::InitSelf() {}

void CControlUI::DispatchEvent(ControlEvent& event) {
    // If any event handler returns false, the control's own handling is skipped, but all the
    // handlers still run.
    if (RunAll(eventHandlers, event)) HandleEvent(event);
}

void CControlUI::HandleEvent(ControlEvent& event) {
    switch (event.type) {
    // The arrow cursor is loaded from the system each time the event arrives.
    case kEventSetCursor:
        ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
        return;
    case kEventKillFocus:
        focused_ = false;
        Invalidate();
        return;
    case kEventSetFocus:
        focused_ = true;
        Invalidate();
        return;
    case kEventTimer:
        // A timer event becomes a timer notification carrying the same wParam and lParam.
        SendNotify(Notify::kTimer, event.wParam, event.lParam);
        return;
    case kEventContextMenu:
        // Without a context menu, the event falls through and bubbles up to the parent.
        if (menuUsed_) {
            SendNotify(Notify::kMenu, event.wParam, event.lParam);
            return;
        }
        break;
    default:
        break;
    }
    // Events not handled here go to the parent's HandleEvent directly, not to DispatchEvent, so
    // the parent's event handlers do not see them.
    if (parent_ != nullptr) parent_->HandleEvent(event);
}

void CControlUI::SendNotify(const wchar_t* type, WPARAM wParam, LPARAM lParam) {
    if (manager_ != nullptr) manager_->SendNotification(this, type, wParam, lParam);
}

std::wstring CControlUI::GetAttribute(std::wstring_view) { return L""; }

void CControlUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CControlUI;
    using Value = std::wstring_view;
    // The table is static, so it is built once and shared by all controls. Each entry calls a
    // setter, so the usual checks and repaints still apply.
    static const AttributeTable<CControlUI> table = {
        {L"pos", [](Self& self, Value v) {
             // pos is x1,y1,x2,y2 and gives the fixed offset plus size. For "10,10,5,20", the
             // width of -5 is rejected by SetFixedWidth and the height becomes 10.
             const IntRect rect = ParseRect(v);
             // fixedXY_ is written directly instead of through SetFixedXY, and the layout is
             // requested once after the sizes are set.
             self.fixedXY_ = {rect.left, rect.top};
             self.SetFixedWidth(SizeBetween(rect.left, rect.right));
             self.SetFixedHeight(SizeBetween(rect.top, rect.bottom));
             self.RequestParentLayout();
         }},
        {L"padding", [](Self& self, Value v) {
             const IntRect rect = ParseRect(v);
             self.SetPadding({rect.left, rect.top, rect.right, rect.bottom});
         }},
        {L"bkcolor", [](Self& self, Value v) { self.SetBkColor(ParseColor(v)); }},
        {L"bkcolor1", [](Self& self, Value v) { self.SetBkColor(ParseColor(v)); }},
        {L"bkcolor2", [](Self& self, Value v) { self.SetBkColor2(ParseColor(v)); }},
        {L"bkcolor3", [](Self& self, Value v) { self.SetBkColor3(ParseColor(v)); }},
        {L"bordercolor", [](Self& self, Value v) { self.SetBorderColor(ParseColor(v)); }},
        {L"focusbordercolor", [](Self& self, Value v) { self.SetFocusBorderColor(ParseColor(v)); }},
        {L"colorhsl", [](Self& self, Value v) { self.SetColorHSL(ParseControlBoolean(v)); }},
        {L"bordersize", [](Self& self, Value v) {
             // A single number sets all four border widths; several numbers are read as left, top,
             // right and bottom.
             if (!HoldsSeveralNumbers(v)) {
                 self.SetBorderSize(ParseInteger(v));
             } else {
                 const IntRect rect = ParseRect(v);
                 self.SetBorderSize(RECT{rect.left, rect.top, rect.right, rect.bottom});
             }
         }},
        {L"borderstyle", [](Self& self, Value v) { self.SetBorderStyle(ParseInteger(v)); }},
        {L"borderround", [](Self& self, Value v) {
             const IntPair pair = ParsePair(v);
             self.SetBorderRound({pair.cx, pair.cy});
         }},
        {L"bkimage", [](Self& self, Value v) { self.SetBkImage(std::wstring(v)); }},
        {L"width", [](Self& self, Value v) { self.SetFixedWidth(ParseInteger(v)); }},
        {L"height", [](Self& self, Value v) { self.SetFixedHeight(ParseInteger(v)); }},
        {L"minwidth", [](Self& self, Value v) { self.SetMinWidth(ParseInteger(v)); }},
        {L"minheight", [](Self& self, Value v) { self.SetMinHeight(ParseInteger(v)); }},
        {L"maxwidth", [](Self& self, Value v) { self.SetMaxWidth(ParseInteger(v)); }},
        {L"maxheight", [](Self& self, Value v) { self.SetMaxHeight(ParseInteger(v)); }},
        {L"name", [](Self& self, Value v) { self.SetName(std::wstring(v)); }},
        {L"text", [](Self& self, Value v) { self.SetText(std::wstring(v)); }},
        {L"tooltip", [](Self& self, Value v) { self.SetToolTip(std::wstring(v)); }},
        {L"userdata", [](Self& self, Value v) { self.SetUserData(std::wstring(v)); }},
        {L"tag", [](Self& self, Value v) { self.SetTag(ParseInteger(v)); }},
        {L"enabled", [](Self& self, Value v) { self.SetEnabled(ParseControlBoolean(v)); }},
        {L"mouse", [](Self& self, Value v) { self.SetMouseEnabled(ParseControlBoolean(v)); }},
        {L"keyboard", [](Self& self, Value v) { self.SetKeyboardEnabled(ParseControlBoolean(v)); }},
        {L"visible", [](Self& self, Value v) { self.SetVisible(ParseControlBoolean(v)); }},
        {L"float", [](Self& self, Value v) {
             // float takes either a boolean or four fractions, and giving fractions also turns
             // floating on.
             if (!HoldsSeveralNumbers(v)) {
                 self.SetFloat(ParseControlBoolean(v));
             } else {
                 self.SetFloatFractions(ParseFractions(v));
                 self.SetFloat(true);
             }
         }},
        {L"shortcut", [](Self& self, Value v) { self.SetShortcut(v.empty() ? L'\0' : v.front()); }},
        {L"menu", [](Self& self, Value v) { self.SetHasContextMenu(ParseControlBoolean(v)); }},
        {L"virtualwnd", [](Self& self, Value v) { self.SetVirtualWnd(std::wstring(v)); }},
    };
    // Names the table does not know are kept as custom attributes instead of being dropped.
    if (!table.Apply(*this, name, value)) AddCustomAttribute(std::wstring(name), std::wstring(value));
}

std::wstring CControlUI::GetAttributeList() { return L""; }

void CControlUI::ApplyAttributeList(std::wstring_view list) {
    // Attributes are applied in list order, so a later duplicate overrides an earlier one, and
    // each one triggers its own repaint or layout request.
    for (const auto& [name, value] : ParseAttributeList(list)) SetAttribute(name, value);
}

// The available size is ignored; the result is the fixed size scaled to window pixels, or 0 where
// no fixed size is set.
SIZE CControlUI::MeasureSize(SIZE) { return {Scaled(fixedSize_.cx), Scaled(fixedSize_.cy)}; }

int CControlUI::Scaled(int length) const noexcept {
    return manager_ != nullptr ? manager_->Scale(length) : length;
}

RECT CControlUI::Scaled(const RECT& sides) const noexcept {
    return manager_ != nullptr ? manager_->Scale(sides) : sides;
}

SIZE CControlUI::Scaled(SIZE size) const noexcept {
    return manager_ != nullptr ? manager_->Scale(size) : size;
}

int CControlUI::ScaledSpan(int start, int length) const noexcept {
    // Scales a length based on its starting coordinate, so the start is passed in as well as the
    // length.
    return manager_ != nullptr ? ScaleSpan(start, length, manager_->GetDpi()) : length;
}

int CControlUI::Unscaled(int pixels) const noexcept {
    return manager_ != nullptr ? MarkupFromPixels(pixels, manager_->GetDpi()) : pixels;
}

bool CControlUI::Paint(HDC dc, const RECT& paintRect, CControlUI* stopControl) {
    // Reaching stopControl returns false, and every caller up the chain stops painting too.
    if (stopControl == this) return false;
    // A control outside the area being painted is skipped but still returns true, so painting
    // continues with other controls. paintRect_ keeps the overlap for the painters below.
    if (!::IntersectRect(&paintRect_, &paintRect, &itemRect_)) return true;
    // A paint handler returning false skips the control and its cover without stopping the rest of
    // the painting.
    if (!RunAll(paintHandlers, *this, dc)) return true;
    if (!DoPaint(dc, paintRect)) return false;
    if (cover_ != nullptr && cover_->IsVisible()) {
        if (!cover_->Paint(dc, paintRect, stopControl)) return false;
    }
    return true;
}

bool CControlUI::DoPaint(HDC dc, const RECT&) {
    if (borderRound_.cx > 0 || borderRound_.cy > 0) {
        // The rounded clip applies to all five layers, border included, and is undone when the
        // block ends.
        ScopedRoundClip clip(dc, itemRect_, Scaled(borderRound_));
        PaintBkColor(dc);
        PaintBkImage(dc);
        PaintStateImage(dc);
        PaintText(dc);
        PaintBorder(dc);
    } else {
        PaintBkColor(dc);
        PaintBkImage(dc);
        PaintStateImage(dc);
        PaintText(dc);
        PaintBorder(dc);
    }
    return true;
}

void CControlUI::PaintBkColor(HDC dc) {
    // A colour of 0 means no background is painted.
    if (bkColor_ == 0) return;
    if (bkColor2_ == 0) {
        // A fully opaque single colour fills only the area being painted. Any other alpha fills
        // the whole control rectangle.
        if ((bkColor_ >> 24) == 0xFF) {
            DrawColor(dc, paintRect_, bkColor_);
        } else {
            DrawColor(dc, itemRect_, bkColor_);
        }
        return;
    }
    // Two colours make one gradient over the whole control. Three colours make two gradients,
    // first to second in the upper half and second to third in the lower half.
    if (bkColor3_ == 0) {
        DrawGradient(dc, itemRect_, bkColor_, bkColor2_, true, 16);
        return;
    }
    RECT upper = itemRect_;
    // The halves split at the midpoint with integer division: top 0 and bottom 101 give an upper
    // half of 0–50 and a lower half of 50–101.
    upper.bottom = (itemRect_.top + itemRect_.bottom) / 2;
    RECT lower = itemRect_;
    lower.top = upper.bottom;
    DrawGradient(dc, upper, bkColor_, bkColor2_, true, 8);
    DrawGradient(dc, lower, bkColor2_, bkColor3_, true, 8);
}

void CControlUI::PaintBkImage(HDC dc) {
    if (!bkImage_.Description().empty()) DrawControlImage(dc, bkImage_);
}

void CControlUI::PaintStateImage(HDC) {}
void CControlUI::PaintText(HDC) {}

void CControlUI::PaintBorder(HDC dc) {
    // With no border colour and no focus colour set, no border is drawn.
    if (borderColor_ == 0 && focusBorderColor_ == 0) return;
    const RECT w = Scaled(borderWidths_);
    if (w.left <= 0 && w.top <= 0 && w.right <= 0 && w.bottom <= 0) return;
    // The focus colour is used only while the control is focused and that colour is set.
    const uint32_t color = (focused_ && focusBorderColor_ != 0) ? focusBorderColor_ : borderColor_;
    // Only a focus colour is set and the control is not focused: no border, not black.
    if (color == 0) return;
    if (borderRound_.cx > 0 || borderRound_.cy > 0) {
        const SIZE round = Scaled(borderRound_);
        // A rounded border uses the left width for every side.
        DrawRoundRect(dc, itemRect_, w.left, round.cx, round.cy, color, borderStyle_);
        return;
    }
    // Equal widths on all sides are drawn as one rectangle.
    if (w.left == w.top && w.left == w.right && w.left == w.bottom) {
        DrawRect(dc, itemRect_, w.left, color, borderStyle_);
        return;
    }
    const RECT& r = itemRect_;
    if (w.left > 0) DrawLine(dc, {r.left, r.top, r.left, r.bottom}, w.left, color, borderStyle_);
    if (w.top > 0) DrawLine(dc, {r.left, r.top, r.right, r.top}, w.top, color, borderStyle_);
    // The right and bottom lines are moved inward by their own width so they stay inside the
    // control.
    if (w.right > 0) {
        DrawLine(dc, {r.right - w.right, r.top, r.right - w.right, r.bottom}, w.right, color, borderStyle_);
    }
    if (w.bottom > 0) {
        DrawLine(dc, {r.left, r.bottom - w.bottom, r.right, r.bottom - w.bottom}, w.bottom, color, borderStyle_);
    }
}

void CControlUI::PaintOverlay(HDC dc, const RECT&) {
    RunAll(overlayHandlers, *this, dc);
}

void CControlUI::Invalidate() {
    // Hidden or detached controls do not repaint.
    if (!IsVisible() || manager_ == nullptr) return;
    RECT invalid = itemRect_;
    for (CControlUI* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        RECT clipped;
        // A control clipped away entirely by any ancestor invalidates nothing.
        if (!::IntersectRect(&clipped, &invalid, &ancestor->GetPos())) return;
        invalid = clipped;
    }
    manager_->Invalidate(invalid);
}

void CControlUI::RequestLayout() {
    // Hidden controls do not ask for a layout; a layout will follow when they are shown.
    if (!IsVisible()) return;
    updateNeeded_ = true;
    Invalidate();
    if (manager_ != nullptr) manager_->RequestLayout();
}

void CControlUI::RequestParentLayout() {
    // A visible parent is marked for layout. A control without a parent asks for its own layout
    // instead.
    if (parent_ != nullptr) {
        if (parent_->IsVisible()) {
            parent_->updateNeeded_ = true;
            parent_->Invalidate();
            if (manager_ != nullptr) manager_->RequestLayout();
        }
        parent_->Invalidate();
    } else {
        RequestLayout();
    }
    if (manager_ != nullptr) manager_->RequestLayout();
}

void CControlUI::SetBkColor(uint32_t argb) {
    if (bkColor_ == argb) return;
    bkColor_ = argb;
    Invalidate();
}

void CControlUI::SetBkColor2(uint32_t argb) {
    if (bkColor2_ == argb) return;
    bkColor2_ = argb;
    Invalidate();
}

void CControlUI::SetBkColor3(uint32_t argb) {
    if (bkColor3_ == argb) return;
    bkColor3_ = argb;
    Invalidate();
}

void CControlUI::SetBkImage(const std::wstring& description) {
    // The early return needs the image to be already resolved, so setting the same description
    // again can still trigger a new decode.
    if (bkImage_.Description() == description && bkImage_.Image()) return;
    bkImage_.SetDescription(description);
    // Decoded now only when the picture sizes the control; otherwise on first draw, so
    // the pages not shown yet cost nothing at start-up.
    if (manager_ != nullptr && !description.empty() && floating_ && fixedSize_.cx == 0 && fixedSize_.cy == 0) {
        if (const auto& image = bkImage_.Resolve(manager_->GetImageStore())) {
            SetFixedWidth(image->UnitWidth());
            SetFixedHeight(image->UnitHeight());
        }
    }
    Invalidate();
}

bool CControlUI::DrawControlImage(HDC dc, ImageDescriptionCache& image, const ImageDrawOverride& override) {
    // Nothing is drawn without a manager, because image lookup and drawing both go through it.
    if (manager_ == nullptr) return false;
    return DrawImageDescription(dc, *manager_, itemRect_, paintRect_, image, override);
}

void CControlUI::SetBorderColor(uint32_t argb) {
    if (borderColor_ == argb) return;
    borderColor_ = argb;
    Invalidate();
}

void CControlUI::SetFocusBorderColor(uint32_t argb) {
    if (focusBorderColor_ == argb) return;
    focusBorderColor_ = argb;
    Invalidate();
}

void CControlUI::SetBorderSize(int width) {
    borderWidths_ = {width, width, width, width};
    Invalidate();
}

void CControlUI::SetBorderSize(RECT widths) {
    borderWidths_ = widths;
    Invalidate();
}

void CControlUI::SetBorderRound(SIZE round) {
    borderRound_ = round;
    Invalidate();
}

void CControlUI::SetBorderStyle(int style) {
    borderStyle_ = style;
    Invalidate();
}

void CControlUI::SetColorHSL(bool on) {
    if (colorHsl_ == on) return;
    colorHsl_ = on;
    Invalidate();
}

std::wstring CControlUI::GetVirtualWnd() const {
    // The control's own non-empty name wins; otherwise the nearest ancestor's name is used, and an
    // empty string is returned if no ancestor has one.
    if (!virtualWnd_.empty()) return virtualWnd_;
    return parent_ != nullptr ? parent_->GetVirtualWnd() : std::wstring();
}

void CControlUI::SetVirtualWnd(const std::wstring& name) {
    virtualWnd_ = name;
}

void CControlUI::AddCustomAttribute(const std::wstring& name, const std::wstring& value) {
    // Empty names are ignored, and a repeated name replaces the earlier value.
    if (!name.empty()) customAttributes_[name] = value;
}

const std::wstring* CControlUI::GetCustomAttribute(const std::wstring& name) const {
    const auto found = customAttributes_.find(name);
    // The pointer refers into the map and is valid only until that entry is replaced or the
    // control is destroyed.
    return found != customAttributes_.end() ? &found->second : nullptr;
}

}  // namespace SkinUI
