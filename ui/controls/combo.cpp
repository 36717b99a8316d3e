/*
 * Implements the combo box: the face is a button whose text is the selected item's text, and the
 * items are child controls kept in items_. The items are positioned where the popup's rows will
 * appear, and the popup itself is a CComboWnd that OpenDropList creates and CloseDropList
 * destroys. While the list is open, two filters are registered with the manager. One steers keys
 * and clicks to the list before the window handles them; the other closes the list when the window
 * moves, resizes or loses activation or focus. Every change of selection goes through SelectItem,
 * which refreshes the face and may send "itemselect". Every change to the items closes the list
 * first and then places the items again.
 */
#include "ui/controls/combo.h"

#include <windowsx.h>

#include <algorithm>
#include <limits>

#include "ui/controls/combo_window.h"
#include "ui/controls/drop_list_rules.h"
#include "ui/core/attribute_table.h"
#include "ui/core/drawing.h"
#include "ui/core/item_order.h"
#include "ui/core/multi_language.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Notification names passed to SendNotify: the selection change and the opening of the list.
constexpr wchar_t kItemSelect[] = L"itemselect";
constexpr wchar_t kDropDown[] = L"dropdown";
// Letters typed within this time of each other make one prefix.
constexpr ULONGLONG kTypeAheadPauseMs = 1000;
// Border width before scaling. The rows sit inside it on every side, so the popup is two borders
// taller and wider than its rows.
constexpr int kBorder = 1;

// Field-for-field conversions between the Win32 RECT and the IntRect that PlaceDropList takes and
// returns.
IntRect ToIntRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
RECT ToRect(const IntRect& r) { return {r.left, r.top, r.right, r.bottom}; }

}  // namespace

// While the list is open, the keys and clicks queued for the skinned window are the
// list's: arrows, Enter and Escape steer it (before the window's own Enter and Escape
// handling sees them), and a click anywhere but on the face closes it and goes on.
class CComboUI::InputFilter final : public IMessageFilterUI {
public:
    explicit InputFilter(CComboUI& combo) : combo_(combo) {}
    // Runs before the window's own handling of each queued message. Setting handled keeps that
    // message from the window.
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
        switch (message) {
        case WM_KEYDOWN:
            // Only the keys that HandleDroppedKey claims are withheld. Tab and any other key still
            // reach the window, so Tab can move the focus after closing the list.
            handled = combo_.HandleDroppedKey(wParam);
            break;
        // Alt+Up and Alt+Down close an open list, mirroring HandleEvent, where they open a closed
        // one.
        case WM_SYSKEYDOWN:
            if (wParam == VK_UP || wParam == VK_DOWN) {
                combo_.CloseDropList();
                handled = true;
            }
            break;
        case WM_CHAR:
            // Every character is swallowed while the list is open; TypeAhead itself drops the
            // control characters.
            combo_.TypeAhead(static_cast<wchar_t>(wParam));
            handled = true;
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // A click on the face closes the list through the face's own click.
            const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // lParam holds client coordinates. A click on the face is left to the face, because
            // Activate toggles the list: closing the list here as well would let that same click
            // reopen it.
            if (::PtInRect(&combo_.GetPos(), point) == FALSE) combo_.CloseDropList();
            break;
        }
        // Clicks on the title bar or frame can never be on the face, so they always close the
        // list.
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
            combo_.CloseDropList();
            break;
        default:
            break;
        }
        return 0;
    }

private:
    CComboUI& combo_;
};

// The list belongs under the face: when the window moves, changes size, loses the
// activation or the focus, the list closes.
class CComboUI::WindowFilter final : public IMessageFilterUI {
public:
    explicit WindowFilter(CComboUI& combo) : combo_(combo) {}
    // This filter only watches: it never sets handled, so the window still processes each of these
    // messages itself.
    LRESULT MessageHandler(UINT message, WPARAM wParam, LPARAM, bool&) override {
        switch (message) {
        case WM_ACTIVATE:
            // Only deactivation closes the list; WA_ACTIVE and WA_CLICKACTIVE leave it open.
            if (LOWORD(wParam) == WA_INACTIVE) combo_.CloseDropList();
            break;
        case WM_MOVE:
        case WM_SIZE:
        case WM_KILLFOCUS:
        case WM_CANCELMODE:
        case WM_DESTROY:
            combo_.CloseDropList();
            break;
        default:
            break;
        }
        return 0;
    }

private:
    CComboUI& combo_;
};

// The filters are built once here but are only in the manager's lists while the list is open. They
// hold a reference to this combo.
CComboUI::CComboUI()
    : inputFilter_(std::make_unique<InputFilter>(*this)), windowFilter_(std::make_unique<WindowFilter>(*this)) {
    // The face shows one line, vertically centred, with an ellipsis. The right padding of 24
    // leaves room for the arrow that PaintText draws.
    textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX;
    textPadding_ = {8, 0, 24, 0};
}

CComboUI::~CComboUI() {
    // Closing first removes the filters from the manager and destroys the popup, since both refer
    // to this object.
    CloseDropList();
    std::vector<CControlUI*> items;
    // The items are moved out before they are deleted, so items_ is already empty if a deletion
    // reaches back into this combo.
    items.swap(items_);
    for (CControlUI* item : items) item->Delete();
}

std::wstring_view CComboUI::GetClass() const { return L"Combo"; }

void* CComboUI::GetInterface(std::wstring_view name) {
    if (name == L"Combo") return this;
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    return CButtonUI::GetInterface(name);
}

// CControlUI::Activate decides whether the control may act at all. The result is true even when
// OpenDropList declines to open (for example, when there are no items).
bool CComboUI::Activate() {
    if (!CControlUI::Activate()) return false;
    if (IsDropped()) {
        CloseDropList();
    } else {
        OpenDropList();
    }
    return true;
}

void CComboUI::SetEnabled(bool enabled) {
    // Disabling closes the list before the state changes; enabling never opens it.
    if (!enabled) CloseDropList();
    CButtonUI::SetEnabled(enabled);
}

void CComboUI::SetVisible(bool visible) {
    CButtonUI::SetVisible(visible);
    if (!IsVisible()) CloseDropList();
    // Items receive IsVisible() after the change, not the argument, so they follow the combo's
    // resulting visibility.
    for (CControlUI* item : items_) item->SetInheritedVisible(IsVisible());
}

void CComboUI::SetInheritedVisible(bool visible) {
    CButtonUI::SetInheritedVisible(visible);
    if (!IsVisible()) CloseDropList();
    for (CControlUI* item : items_) item->SetInheritedVisible(IsVisible());
}

void CComboUI::SetPos(RECT rect, bool needInvalidate) {
    CButtonUI::SetPos(rect, needInvalidate);
    // Item positions are derived from the face rectangle, so moving the face must place the rows
    // again.
    PlaceItems();
}

void CComboUI::AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    // The filters hang in the old manager's lists.
    if (manager != manager_) CloseDropList();
    for (CControlUI* item : items_) item->AttachManager(manager, this, init);
    CButtonUI::AttachManager(manager, parent, init);
}

CControlUI* CComboUI::VisitControls(FindControlProc proc, void* data, UINT flags) {
    // The rows are in the drop list's own window: a point of this window never hits one.
    if ((flags & kFindHitTest) != 0) return CButtonUI::VisitControls(proc, data, flags);
    // An invisible or disabled combo hides its items from a search that asks for visible or
    // enabled controls.
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    if ((flags & kFindUpdateTest) != 0 && proc(this, data) != nullptr) return nullptr;
    // With kFindMeFirst the combo is offered to proc before its items; otherwise it is offered
    // after them, and only if no item matched.
    const bool meFirst = (flags & kFindMeFirst) != 0;
    if (meFirst) {
        if (CControlUI* found = proc(this, data)) return found;
    }
    // A copy: a visitor may add or remove items.
    for (CControlUI* item : std::vector<CControlUI*>(items_)) {
        if (CControlUI* found = item->VisitControls(proc, data, flags)) return found;
    }
    return meFirst ? nullptr : proc(this, data);
}

void CComboUI::HandleEvent(ControlEvent& event) {
    // Keyboard steering applies only when the combo is enabled and keyboard-enabled. Keys not
    // listed, and all other events, fall through to the button.
    if (IsEnabled() && IsKeyboardEnabled()) {
        if (event.type == kEventKeyDown) {
            const int count = GetCount();
            int step = 0;
            switch (event.key) {
            case VK_UP: case VK_LEFT: step = -1; break;
            case VK_DOWN: case VK_RIGHT: step = 1; break;
            // Page and Home/End keys step by the whole count, for example -5 or +5 with five
            // items, a span that reaches from any row to past either end.
            case VK_PRIOR: case VK_HOME: step = -count; break;
            case VK_NEXT: case VK_END: step = count; break;
            // F4 only opens the list here. When the list is already open, the input filter sees F4
            // first and closes it.
            case VK_F4: OpenDropList(); return;
            default: break;
            }
            if (step != 0) {
                typed_.clear();  // a move starts the next word afresh
                // With the list closed, an arrow key changes the selection at once, and SelectItem
                // sends "itemselect" if the index moved.
                SelectItem(SteppedItem(curSel_, step, count));
                return;
            }
        } else if (event.type == kEventSysKey && (event.key == VK_DOWN || event.key == VK_UP)) {
            OpenDropList();
            return;
        } else if (event.type == kEventChar) {
            TypeAhead(event.key);
            return;
        }
    }
    // Losing the focus closes the list, whatever the keyboard flags are.
    if (event.type == kEventKillFocus) CloseDropList();
    CButtonUI::HandleEvent(event);
}

// Moves only the hot row. The selection changes only on Enter or a click, so Escape leaves the
// selection as it was. Returns whether the key is consumed.
bool CComboUI::HandleDroppedKey(WPARAM key) {
    const int count = GetCount();
    // Any key other than a modifier or a code from '0' to 'Z' (digits and letters) ends the typed
    // prefix, so Space, arrows and punctuation start a new word.
    if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU && (key < L'0' || key > L'Z')) typed_.clear();
    switch (key) {
    case VK_UP: HotTrack(SteppedItem(hotItem_, -1, count)); return true;
    case VK_DOWN: HotTrack(SteppedItem(hotItem_, 1, count)); return true;
    case VK_PRIOR: case VK_HOME: HotTrack(SteppedItem(hotItem_, -count, count)); return true;
    case VK_NEXT: case VK_END: HotTrack(SteppedItem(hotItem_, count, count)); return true;
    // Enter takes the hot row, or the current selection when no row is hot. PickItem closes the
    // list either way and selects nothing for -1.
    case VK_RETURN: PickItem(hotItem_ >= 0 ? hotItem_ : curSel_); return true;
    case VK_ESCAPE: case VK_F4: CloseDropList(); return true;
    case VK_TAB: CloseDropList(); return false;  // the focus moves on as usual
    default: return false;
    }
}

// Builds a prefix from characters typed less than a second apart and asks TypeAheadItem for a
// match. The search starts from the hot row while the list is open, or from the selection while it
// is closed. A match only becomes hot while the list is open, but is selected and notified while
// it is closed.
void CComboUI::TypeAhead(wchar_t character) {
    if (character < L' ') return;  // Enter, Escape, Backspace: no letters
    if (character == L' ' && typed_.empty()) return;  // the space that opened the list
    const ULONGLONG now = ::GetTickCount64();
    // For example, 'a' at 5000 ms then 'b' at 5600 ms makes "ab"; a 'b' at 6200 ms instead is 1200
    // ms later and restarts with "b".
    if (now - lastTypedAt_ > kTypeAheadPauseMs) typed_.clear();
    lastTypedAt_ = now;
    typed_ += character;
    const int found = TypeAheadItem(ItemTexts(), typed_, IsDropped() ? hotItem_ : curSel_);
    if (found < 0) return;
    if (IsDropped()) {
        HotTrack(found);
    } else {
        SelectItem(found);
    }
}

// One text per item, in item order, with references resolved, so matching uses the resolved text
// rather than the raw stored text.
std::vector<std::wstring> CComboUI::ItemTexts() const {
    std::vector<std::wstring> texts;
    texts.reserve(items_.size());
    for (const CControlUI* item : items_) texts.push_back(ResolveTextReferences(item->GetText()));
    return texts;
}

// -1 is accepted and empties the face. An unchanged index still refreshes the face and the list,
// but sends nothing. The old index goes out as lParam.
bool CComboUI::SelectItem(int index, bool notify) {
    if (index < -1 || index >= GetCount()) return false;
    const int old = curSel_;
    curSel_ = index;
    RefreshFace();
    if (dropList_ != nullptr) dropList_->Invalidate();
    if (notify && index != old) SendNotify(kItemSelect, static_cast<WPARAM>(index), static_cast<LPARAM>(old));
    return true;
}

// Compares whole resolved texts exactly; when texts repeat, the first equal item wins.
int CComboUI::FindItemByText(const std::wstring& text) const {
    const std::vector<std::wstring> texts = ItemTexts();
    const auto found = std::find(texts.begin(), texts.end(), text);
    return found == texts.end() ? -1 : static_cast<int>(found - texts.begin());
}

void CComboUI::PickItem(int index) {
    // Closed first: the list's window may be the caller, and a listener of
    // "itemselect" may rebuild the window.
    CloseDropList();
    if (index >= 0) SelectItem(index);
}

std::wstring CComboUI::ShownText() const {
    // curSel_ is kept within the items by every change to items_, so any index other than -1 is
    // valid here.
    return curSel_ >= 0 ? items_[static_cast<size_t>(curSel_)]->GetText() : std::wstring();
}

void CComboUI::RefreshFace() {
    // The item's own text, references and all: they are resolved when drawn.
    CLabelUI::SetText(ShownText());
}

// Does nothing if the list is already open or the combo is unattached, hidden, disabled or empty.
// The focus is taken first so the steered keys belong to this combo. The items are placed again,
// and the hot row starts on the selection.
void CComboUI::OpenDropList() {
    if (IsDropped() || manager_ == nullptr || manager_->GetWindow() == nullptr || !IsVisible() || !IsEnabled() ||
        items_.empty()) {
        return;
    }
    if (!IsFocused()) SetFocus();
    SendNotify(kDropDown);
    PlaceItems();
    hotItem_ = curSel_;
    typed_.clear();
    dropList_ = CComboWnd::Open(*this, DropListScreenRect());
    // If the popup cannot be created, no filters are added and the combo stays closed.
    if (dropList_ == nullptr) return;
    // The filters are added only once the popup exists, so they are registered exactly while
    // IsDropped is true, which is the condition CloseDropList checks before removing them.
    manager_->AddPreMessageFilter(inputFilter_.get());
    manager_->AddMessageFilter(windowFilter_.get());
    Invalidate();
}

void CComboUI::CloseDropList() {
    // Calling this when the list is closed does nothing, so the destructor, the item changes and
    // the filters may all call it.
    if (!IsDropped()) return;
    if (manager_ != nullptr) {
        manager_->RemovePreMessageFilter(inputFilter_.get());
        manager_->RemoveMessageFilter(windowFilter_.get());
    }
    // Resetting dropList_ destroys the popup window. The hot row is then cleared, and the face is
    // repainted so the arrow points down again.
    dropList_.reset();
    hotItem_ = -1;
    Invalidate();
}

int CComboUI::GetItemHeight() const {
    // A markup itemheight is scaled. Otherwise the row height is the font height plus 8 scaled
    // pixels: a 16-pixel font where Scaled(8) is 8 gives 24.
    return itemHeight_ > 0 ? Scaled(itemHeight_) : FontHeight() + Scaled(8);
}

RECT CComboUI::DropListScreenRect() const {
    // The rows plus a top and bottom border: five 24-pixel rows with a 1-pixel border make 122.
    const int listHeight = GetItemHeight() * GetCount() + 2 * Scaled(kBorder);
    const int listWidth = dropWidth_ > 0 ? Scaled(dropWidth_) : GetWidth();
    RECT face = itemRect_;
    HWND window = manager_ != nullptr ? manager_->GetWindow() : nullptr;
    // Without a window there is no monitor to fit against, so the list is placed within a very
    // large area.
    if (window == nullptr) return ToRect(PlaceDropList(ToIntRect(face), listWidth, listHeight, {0, 0, 1 << 20, 1 << 20}));
    ::MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&face), 2);
    // The face is mapped to screen coordinates, and the list is fitted into the work area of the
    // monitor the window is on, or the nearest one.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return ToRect(PlaceDropList(ToIntRect(face), listWidth, listHeight, ToIntRect(monitor.rcWork)));
}

// Puts each item exactly where its row will be drawn in the popup, but in the skinned window's
// client coordinates, so item positions track the rows.
void CComboUI::PlaceItems() {
    RECT list = DropListScreenRect();
    if (HWND window = manager_ != nullptr ? manager_->GetWindow() : nullptr) {
        ::MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&list), 2);
    }
    const int height = GetItemHeight();
    const int border = Scaled(kBorder);
    for (size_t i = 0; i < items_.size(); ++i) {
        // Row i starts i row heights below the inside of the top border: with list.top 100, border
        // 1 and height 24, row 2 starts at 149.
        const int top = list.top + border + static_cast<int>(i) * height;
        // Positions are set without invalidating, because the popup draws the rows itself from the
        // items' texts.
        items_[i]->SetPos({list.left + border, top, list.right - border, top + height}, false);
    }
}

void CComboUI::HotTrack(int row) {
    // Out-of-range rows are ignored and -1 clears the highlight. An unchanged row causes no
    // repaint.
    if (row == hotItem_ || row < -1 || row >= GetCount()) return;
    hotItem_ = row;
    if (dropList_ != nullptr) dropList_->Invalidate();
}

// Called from the popup's WM_PAINT with its client rectangle. It fills the background, draws each
// row, then draws the border last, on top.
void CComboUI::PaintDropList(HDC dc, const RECT& client) {
    if (manager_ == nullptr) return;
    ResolveTextColors();
    DrawColor(dc, client, dropBkColor_);
    const int height = GetItemHeight();
    const int border = Scaled(kBorder);
    const RECT itemTextPadding = Scaled(itemTextPadding_);
    for (int i = 0; i < GetCount(); ++i) {
        const RECT row{client.left + border, client.top + border + i * height, client.right - border,
                       client.top + border + (i + 1) * height};
        // Throughout, a colour of 0 means unset: item text falls back to the face's text colour,
        // and hot or selected text falls back to that.
        uint32_t textColor = itemTextColor_ != 0 ? itemTextColor_ : textColor_;
        // When the hot row is also the selected row, only the hot colours are used.
        if (i == hotItem_) {
            DrawColor(dc, row, itemHotBkColor_);
            if (itemHotTextColor_ != 0) textColor = itemHotTextColor_;
        } else if (i == curSel_) {
            DrawColor(dc, row, itemSelectedBkColor_);
            if (itemSelectedTextColor_ != 0) textColor = itemSelectedTextColor_;
        }
        const RECT text{row.left + itemTextPadding.left, row.top + itemTextPadding.top,
                        row.right - itemTextPadding.right, row.bottom - itemTextPadding.bottom};
        DrawText(dc, *manager_, text, items_[static_cast<size_t>(i)]->GetText(), textColor, font_,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    DrawRect(dc, client, border, dropBorderColor_, PS_SOLID);
}

void CComboUI::PaintText(HDC dc) {
    CButtonUI::PaintText(dc);
    // The arrow, in the middle of the right text padding: a chevron pointing down, or up
    // while the list is open.
    const int centreX = itemRect_.right - Scaled(std::max<int>(textPadding_.right, 20)) / 2;
    const int centreY = (itemRect_.top + itemRect_.bottom) / 2;
    const int half = Scaled(4);
    // The lines run from outer points at centreY - rise to the tip at centreY + rise, so a
    // positive rise puts the tip below and a negative one puts it above.
    const int rise = Scaled(IsDropped() ? -2 : 2);
    const int stroke = Scaled(1);
    DrawLine(dc, {centreX - half, centreY - rise, centreX, centreY + rise}, stroke, arrowColor_, PS_SOLID);
    DrawLine(dc, {centreX, centreY + rise, centreX + half, centreY - rise}, stroke, arrowColor_, PS_SOLID);
}

void CComboUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CComboUI;
    // Built once and shared by every combo. Negative itemheight or dropwidth values become 0,
    // which selects the defaults.
    static const AttributeTable<CComboUI> table = {
        {L"itemheight", [](Self& self, std::wstring_view v) { self.itemHeight_ = std::max(0, ParseInteger(v)); }},
        {L"dropwidth", [](Self& self, std::wstring_view v) { self.dropWidth_ = std::max(0, ParseInteger(v)); }},
        {L"itemtextpadding", [](Self& self, std::wstring_view v) { self.itemTextPadding_ = ToRect(ParseRect(v)); }},
        {L"dropbkcolor", [](Self& self, std::wstring_view v) { self.dropBkColor_ = ParseColor(v); }},
        {L"dropbordercolor", [](Self& self, std::wstring_view v) { self.dropBorderColor_ = ParseColor(v); }},
        {L"itemtextcolor", [](Self& self, std::wstring_view v) { self.itemTextColor_ = ParseColor(v); }},
        {L"itemhotbkcolor", [](Self& self, std::wstring_view v) { self.itemHotBkColor_ = ParseColor(v); }},
        {L"itemhottextcolor", [](Self& self, std::wstring_view v) { self.itemHotTextColor_ = ParseColor(v); }},
        {L"itemselectedbkcolor", [](Self& self, std::wstring_view v) { self.itemSelectedBkColor_ = ParseColor(v); }},
        {L"itemselectedtextcolor",
         [](Self& self, std::wstring_view v) { self.itemSelectedTextColor_ = ParseColor(v); }},
        {L"arrowcolor", [](Self& self, std::wstring_view v) { self.arrowColor_ = ParseColor(v); }},
        // The markup's choice is no user's: it sends nothing.
        {L"cursel", [](Self& self, std::wstring_view v) { self.SelectItem(ParseInteger(v), false); }},
    };
    // Names not in the table go to the button, so button and label attributes still apply to a
    // combo.
    if (!table.Apply(*this, name, value)) CButtonUI::SetAttribute(name, value);
}

CControlUI* CComboUI::GetItemAt(int index) const {
    // Returns null for any index outside the list, including -1, which lets MoveItems pass curSel_
    // straight in.
    return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

int CComboUI::GetItemIndex(CControlUI* control) const {
    const auto found = std::find(items_.begin(), items_.end(), control);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool CComboUI::MoveItem(CControlUI* control, int newIndex) { return MoveItems(control, 1, newIndex); }

bool CComboUI::MoveItems(CControlUI* firstControl, int count, int newIndex) {
    // The selected item is remembered as a pointer and looked up again after the move. The list
    // closes only when the move succeeds.
    CControlUI* selected = GetItemAt(curSel_);
    const int first = GetItemIndex(firstControl);
    if (first < 0 || !MoveItemBlock(items_, first, count, newIndex)) return false;
    CloseDropList();
    // The selection stays with its item.
    curSel_ = selected != nullptr ? GetItemIndex(selected) : -1;
    PlaceItems();
    return true;
}

int CComboUI::GetCount() const { return static_cast<int>(items_.size()); }

bool CComboUI::Add(CControlUI* control) { return InsertItem(control, GetCount()); }
bool CComboUI::AddAt(CControlUI* control, int index) { return InsertItem(control, index); }

bool CComboUI::InsertItem(CControlUI* control, int index) {
    // index may equal the count, which appends. The item is attached with this combo as its
    // parent, and hidden when the combo is hidden, before it is inserted.
    if (control == nullptr || index < 0 || index > GetCount()) return false;
    CloseDropList();
    if (manager_ != nullptr) {
        manager_->InitTree(control, this);
    } else {
        control->AttachManager(nullptr, this, false);
    }
    if (!IsVisible()) control->SetInheritedVisible(false);
    items_.insert(items_.begin() + index, control);
    // An insertion at or before the selection shifts it so that the same item stays selected:
    // inserting at 0 with curSel_ 2 gives 3.
    if (curSel_ >= index) ++curSel_;
    PlaceItems();
    return true;
}

bool CComboUI::Remove(CControlUI* control, bool doNotDestroy) {
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CComboUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) return false;
    CloseDropList();
    items_.erase(items_.begin() + index);
    // Removing the selected item clears the selection and empties the face. Removing an earlier
    // item shifts the index down: removing 0 with curSel_ 3 gives 2. No "itemselect" is sent.
    if (index == curSel_) {
        curSel_ = -1;
        RefreshFace();
    } else if (index < curSel_) {
        --curSel_;
    }
    // With doNotDestroy, the control is detached from the manager but kept; otherwise it is
    // deleted here.
    if (!doNotDestroy) {
        control->Delete();
    } else if (manager_ != nullptr) {
        manager_->DetachTree(control);
    } else {
        control->AttachManager(nullptr, nullptr, false);
    }
    PlaceItems();
    return true;
}

void CComboUI::RemoveAll() {
    // Uses the same swap-then-delete as the destructor. The selection and face are reset without
    // "itemselect".
    CloseDropList();
    std::vector<CControlUI*> items;
    items.swap(items_);
    for (CControlUI* item : items) item->Delete();
    curSel_ = -1;
    RefreshFace();
}

}  // namespace SkinUI
