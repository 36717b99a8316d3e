/*
 * A skinned text box that paints its own text, tip value or password mask, and opens a native edit
 * box (CEditWnd) over itself only when it gains the focus or is clicked while focused. While a box
 * exists, setters forward their values to it by window message, and layout and visibility changes
 * call Reposition. The box reports typing through OnNativeTextChanged and its end through
 * OnNativeBoxClosed. SetAttribute maps layout attribute names onto these setters and falls back to
 * the label's table.
 */
#include "ui/controls/edit.h"

#include "ui/controls/edit_window.h"
#include "ui/core/attribute_table.h"
#include "ui/core/drawing.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
// Edit boxes default to a white background and 4-by-3 padding around the text.
CEditUI::CEditUI() {
    textPadding_ = {4, 3, 4, 3};
    bkColor_ = 0xFFFFFFFF;
}

CEditUI::~CEditUI() {
    CloseNativeBox();
}

std::wstring_view CEditUI::GetClass() const { return L"Edit"; }

void* CEditUI::GetInterface(std::wstring_view name) {
    if (name == L"Edit") return this;
    return CLabelUI::GetInterface(name);
}

UINT CEditUI::GetInputFlags() const {
    // A disabled edit neither takes Tab focus nor sets the cursor.
    return IsEnabled() ? (kInputTabStop | kInputSetCursor) : 0;
}

HWND CEditUI::GetNativeHandle() const {
    return nativeBox_ != nullptr ? nativeBox_->Handle() : nullptr;
}

std::wstring CEditUI::GetText() const { return text_; }

void CEditUI::SetText(const std::wstring& text) {
    // Equal text returns early without touching the native box.
    if (text == text_) return;
    CLabelUI::SetText(text);
    if (nativeBox_ != nullptr) nativeBox_->ReplaceText(text);
}

void CEditUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    if (nativeBox_ != nullptr) ::EnableWindow(nativeBox_->Handle(), enabled);
}

void CEditUI::SetVisible(bool visible) {
    CLabelUI::SetVisible(visible);
    // Reposition hides the box because NativeBoxRect is empty for an invisible control; clearing
    // the focus then ends the edit.
    if (!IsVisible() && nativeBox_ != nullptr) {
        nativeBox_->Reposition();
        // Taking the focus back into the window makes the box close itself.
        if (manager_ != nullptr) manager_->SetFocus(nullptr);
    }
}

// Same as SetVisible, for visibility lost through an ancestor.
void CEditUI::SetInheritedVisible(bool visible) {
    CLabelUI::SetInheritedVisible(visible);
    if (!IsVisible() && nativeBox_ != nullptr) {
        nativeBox_->Reposition();
        if (manager_ != nullptr) manager_->SetFocus(nullptr);
    }
}

void CEditUI::SetPos(RECT rect, bool needInvalidate) {
    CLabelUI::SetPos(rect, needInvalidate);
    if (nativeBox_ != nullptr) nativeBox_->Reposition();
}

void CEditUI::SetMaxChar(UINT maxChar) {
    maxChar_ = maxChar;
    // Takes effect at once in an open box; Configure applies maxChar_ to each new box.
    if (nativeBox_ != nullptr) ::SendMessageW(nativeBox_->Handle(), EM_LIMITTEXT, maxChar_, 0);
}

void CEditUI::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (nativeBox_ != nullptr) ::SendMessageW(nativeBox_->Handle(), EM_SETREADONLY, readOnly_, 0);
    Invalidate();
}

void CEditUI::SetPasswordMode(bool password) {
    password_ = password;
    // Only repaints: the password style is read when a box is created, so an open box keeps the
    // mode it had.
    Invalidate();
}

void CEditUI::SetPasswordChar(wchar_t character) {
    passwordChar_ = character;
    Invalidate();
}

// Only stored: ES_NUMBER goes into the style of the next box Create makes.
void CEditUI::SetNumberOnly(bool on) {
    extraStyle_ = on ? (extraStyle_ | ES_NUMBER) : (extraStyle_ & ~static_cast<DWORD>(ES_NUMBER));
}

void CEditUI::SetTipValue(const std::wstring& text) {
    tipValue_ = text;
    Invalidate();
}

void CEditUI::SetTipValueColor(uint32_t argb) {
    tipValueColor_ = argb;
    Invalidate();
}

RECT CEditUI::NativeBoxRect() const {
    if (!IsVisible()) return {};
    // Starts from the padded text area; when it is taller than one font line, only a font-high
    // band in its middle is kept, e.g. an area 30 high with a 16-pixel font moves down 7 and is 16
    // high.
    RECT rect = TextArea();
    const int fontHeight = FontHeight();
    const int height = rect.bottom - rect.top;
    if (height > fontHeight) {
        rect.top += (height - fontHeight) / 2;
        rect.bottom = rect.top + fontHeight;
    }
    // Every ancestor must be visible and overlap the rectangle, else the empty result makes
    // Reposition hide the box; the rectangle itself is not clipped.
    for (const CControlUI* ancestor = parent_; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        RECT visible;
        if (!ancestor->IsVisible() || !::IntersectRect(&visible, &rect, &ancestor->GetPos())) return {};
    }
    return rect;
}

void CEditUI::OpenNativeBox() {
    // At most one box per control, and none without a manager; Open returns null on failure,
    // leaving nativeBox_ null.
    if (nativeBox_ != nullptr || manager_ == nullptr) return;
    nativeBox_ = CEditWnd::Open(*this);
}

void CEditUI::CloseNativeBox() {
    if (nativeBox_ == nullptr) return;
    // nativeBox_ is cleared before destroying, and DetachAndDestroy drops the box's owner, so
    // OnNativeBoxClosed is not called for this close.
    CEditWnd* box = nativeBox_;
    nativeBox_ = nullptr;
    if (manager_ != nullptr) manager_->RemoveNativeWindow(box->Handle());
    box->DetachAndDestroy();
}

// Typing sets text_ directly, not through SetText, so nothing goes back to the box; the next
// MeasureSize redoes the size.
void CEditUI::OnNativeTextChanged(const std::wstring& text) {
    text_ = text;
    measureNeeded_ = true;
    SendNotify(Notify::kTextChanged);
}

void CEditUI::EnterText(const std::wstring& text) {
    // Through SetText an open box shows the text too; the notify makes the change look like
    // typing.
    if (text == text_) return;
    SetText(text);
    SendNotify(Notify::kTextChanged);
}

// The box deletes itself after this call; only its handle is kept, to unregister it from the
// manager.
void CEditUI::OnNativeBoxClosed(HWND hwnd) {
    nativeBox_ = nullptr;
    if (manager_ != nullptr) manager_->RemoveNativeWindow(hwnd);
    Invalidate();
}

void CEditUI::HandleEvent(ControlEvent& event) {
    // With mouse input off, mouse events are handed to the parent.
    if (PassOnWhenMouseDisabled(event)) return;
    switch (event.type) {
    case kEventSetCursor:
        if (!IsEnabled()) break;
        ::SetCursor(::LoadCursorW(nullptr, IDC_IBEAM));
        return;
    case kEventWindowSize:
        if (nativeBox_ != nullptr) nativeBox_->Reposition();
        return;
    case kEventSetFocus:
        CLabelUI::HandleEvent(event);
        // The label's handler runs first; the box opens only when enabled.
        if (IsEnabled()) OpenNativeBox();
        return;
    case kEventButtonDown:
    case kEventRButtonDown:
    case kEventDblClick:
        if (!IsEnabled()) return;
        // The native box takes the mouse from here on.
        ::ReleaseCapture();
        // A focused control with no box opens one. When a box is open, the click is replayed into
        // it in box coordinates so the caret lands where the user clicked; without autoSelectAll_
        // the selection is cleared first.
        if (IsFocused() && nativeBox_ == nullptr) {
            OpenNativeBox();
        } else if (nativeBox_ != nullptr) {
            const HWND box = nativeBox_->Handle();
            if (!autoSelectAll_) ::SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
            POINT point = event.mouse;
            ::MapWindowPoints(::GetParent(box), box, &point, 1);
            ::PostMessageW(box, WM_LBUTTONDOWN, event.wParam, MAKELPARAM(point.x, point.y));
        }
        return;
    case kEventMouseMove:
    case kEventButtonUp:
    case kEventContextMenu:
        // Swallowed so the label's handler does not act on them.
        return;
    case kEventMouseEnter:
        if (IsEnabled()) {
            // hot_ selects the hot image in PaintStateImage.
            hot_ = true;
            Invalidate();
        }
        return;
    case kEventMouseLeave:
        if (hot_) {
            hot_ = false;
            Invalidate();
        }
        return;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

SIZE CEditUI::MeasureSize(SIZE) {
    return SingleLineSize();
}

void CEditUI::PaintStateImage(HDC dc) {
    // State images are tried disabled, focused, hot in that order; when the chosen one is unset or
    // fails to draw, the normal image is drawn instead.
    ImageDescriptionCache* state = nullptr;
    if (!IsEnabled()) state = &disabledImage_;
    else if (IsFocused()) state = &focusedImage_;
    else if (hot_) state = &hotImage_;
    if (state != nullptr && !state->Description().empty() && DrawControlImage(dc, *state)) return;
    if (!normalImage_.Description().empty()) DrawControlImage(dc, normalImage_);
}

void CEditUI::PaintText(HDC dc) {
    if (manager_ == nullptr) return;
    ResolveTextColors();
    // Empty text shows the tip value in its own colour; password mode shows one passwordChar_ per
    // character of text_.
    std::wstring shown = text_;
    uint32_t color = IsEnabled() ? textColor_ : disabledTextColor_;
    if (shown.empty()) {
        shown = tipValue_;
        color = tipValueColor_;
    } else if (password_) {
        shown.assign(text_.size(), passwordChar_);
    }
    if (shown.empty()) return;
    // Forced to one line without word breaks, like the single-line native box.
    DrawText(dc, *manager_, TextArea(), shown, color, font_,
             (textStyle_ | DT_SINGLELINE) & ~static_cast<UINT>(DT_WORDBREAK));
}

void CEditUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CEditUI;
    // Built once; names not in this table go to the label's SetAttribute.
    static const AttributeTable<CEditUI> table = {
        {L"readonly", [](Self& self, std::wstring_view v) { self.SetReadOnly(ParseControlBoolean(v)); }},
        {L"numberonly", [](Self& self, std::wstring_view v) { self.SetNumberOnly(ParseControlBoolean(v)); }},
        {L"password", [](Self& self, std::wstring_view v) { self.SetPasswordMode(ParseControlBoolean(v)); }},
        {L"autoselall", [](Self& self, std::wstring_view v) { self.SetAutoSelectAll(ParseControlBoolean(v)); }},
        {L"maxchar", [](Self& self, std::wstring_view v) { self.SetMaxChar(static_cast<UINT>(ParseInteger(v))); }},
        {L"normalimage", [](Self& self, std::wstring_view v) { self.normalImage_.SetDescription(std::wstring(v)); }},
        {L"hotimage", [](Self& self, std::wstring_view v) { self.hotImage_.SetDescription(std::wstring(v)); }},
        {L"focusedimage", [](Self& self, std::wstring_view v) { self.focusedImage_.SetDescription(std::wstring(v)); }},
        {L"disabledimage", [](Self& self, std::wstring_view v) { self.disabledImage_.SetDescription(std::wstring(v)); }},
        {L"nativebkcolor", [](Self& self, std::wstring_view v) { self.nativeBkColor_ = ParseColor(v); }},
        {L"nativetextcolor", [](Self& self, std::wstring_view v) { self.nativeTextColor_ = ParseColor(v); }},
        {L"tipvalue", [](Self& self, std::wstring_view v) { self.SetTipValue(std::wstring(v)); }},
        {L"tipvaluecolor", [](Self& self, std::wstring_view v) { self.SetTipValueColor(ParseColor(v)); }},
    };
    if (!table.Apply(*this, name, value)) CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
