/*
 * A text control that caches its measured size. Setters that can change the size set
 * measureNeeded_, and MeasureSize recomputes only then, after a DPI change, or when a multi-line
 * label is offered a different size. Measuring and painting use the manager's paint DC and fonts,
 * so without a manager they give zero, the fixed size or nothing. Sizes and padding are kept
 * unscaled and mostly pass through Scaled before use. SetAttribute maps layout attribute names
 * onto the setters and passes unknown names to the base control.
 */
#include "ui/controls/label.h"

#include <algorithm>

#include "ui/controls/label_text_rules.h"
#include "ui/core/attribute_table.h"
#include "ui/core/drawing.h"
#include "ui/core/gdi_handles.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
CLabelUI::CLabelUI() = default;

std::wstring_view CLabelUI::GetClass() const { return L"Label"; }

void* CLabelUI::GetInterface(std::wstring_view name) {
    if (name == L"Label") return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetText(const std::wstring& text) {
    if (text == text_) return;
    // Marked before the base call so the new text is measured next time.
    measureNeeded_ = true;
    CControlUI::SetText(text);
}

void CLabelUI::SetFixedWidth(int cx) {
    measureNeeded_ = true;
    CControlUI::SetFixedWidth(cx);
}

void CLabelUI::SetFixedHeight(int cy) {
    measureNeeded_ = true;
    CControlUI::SetFixedHeight(cy);
}

void CLabelUI::SetFont(int fontId) {
    font_ = fontId;
    measureNeeded_ = true;
    Invalidate();
}

void CLabelUI::SetTextColor(uint32_t argb) {
    textColor_ = argb;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(uint32_t argb) {
    disabledTextColor_ = argb;
    Invalidate();
}

void CLabelUI::SetTextStyle(UINT style) {
    textStyle_ = style;
    measureNeeded_ = true;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding) {
    textPadding_ = padding;
    measureNeeded_ = true;
    Invalidate();
}

RECT CLabelUI::TextArea() const {
    const RECT p = Scaled(textPadding_);
    // Padding is scaled for DPI and taken off each side of the item rectangle.
    return {itemRect_.left + p.left, itemRect_.top + p.top, itemRect_.right - p.right, itemRect_.bottom - p.bottom};
}

SIZE CLabelUI::SingleLineSize() const {
    // A fixed height wins; otherwise one font line plus 8 scaled pixels, with the scaled fixed
    // width (0 when unset).
    if (fixedSize_.cy > 0) return Scaled(fixedSize_);
    return {Scaled(fixedSize_.cx), FontHeight() + Scaled(8)};
}

bool CLabelUI::PassOnWhenMouseDisabled(ControlEvent& event) {
    // Returns false, leaving the event to the caller, unless mouse input is off and the event is a
    // mouse one.
    if (IsMouseEnabled() || !IsMouseEvent(event.type)) return false;
    if (parent_ != nullptr) {
        parent_->HandleEvent(event);
    } else {
        // Without a parent this label's own handler takes it, not a subclass's.
        CLabelUI::HandleEvent(event);
    }
    return true;
}

int CLabelUI::FontHeight() const {
    if (manager_ == nullptr || manager_->GetPaintDC() == nullptr) return 0;
    HDC dc = manager_->GetPaintDC();
    // Selected into the paint DC so GetTextMetricsW reports this control's font.
    ScopedSelect font(dc, manager_->GetFont(font_));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    return metrics.tmHeight;
}

RECT CLabelUI::MeasureText(HDC dc, const RECT& rect, std::wstring_view text, UINT style) const {
    // DT_CALCRECT is added, and callers read the text's extent from the returned rectangle.
    return DrawText(dc, *manager_, rect, text, 0, font_, style | DT_CALCRECT);
}

int CLabelUI::TextHeightAt(int width) const {
    if (manager_ == nullptr || manager_->GetPaintDC() == nullptr) return 0;
    const RECT tp = Scaled(textPadding_);
    // Measured with horizontal alignment removed, inside the width less padding, under a tall
    // 0x7FFF limit so the height is not cut.
    const RECT text = MeasureText(manager_->GetPaintDC(), {tp.left, 0, width - tp.right, 0x7FFF}, text_,
                                  (textStyle_ & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT);
    return tp.top + tp.bottom + (text.bottom - text.top);
}

SIZE CLabelUI::MeasureSize(SIZE available) {
    // Both sides fixed: no measuring.
    if (fixedSize_.cx > 0 && fixedSize_.cy > 0) return Scaled(fixedSize_);
    // Without a window there is no font to measure with.
    if (manager_ == nullptr || manager_->GetPaintDC() == nullptr) return fixedSize_;
    const bool singleLine = (textStyle_ & DT_SINGLELINE) != 0;
    // Another DPI means other fonts: what was measured no longer holds.
    if (measuredDpi_ != manager_->GetDpi()) measureNeeded_ = true;
    measuredDpi_ = manager_->GetDpi();
    // Wrapped text depends on the width offered; single-line text does not.
    if (!singleLine && (available.cx != lastAvailable_.cx || available.cy != lastAvailable_.cy)) measureNeeded_ = true;
    if (!measureNeeded_) return measuredSize_;

    measureNeeded_ = false;
    lastAvailable_ = available;
    // Fixed sides are kept; only zero sides are measured below.
    measuredSize_ = Scaled(fixedSize_);
    HDC dc = manager_->GetPaintDC();
    const UINT style = (textStyle_ & ~(DT_CENTER | DT_RIGHT)) | DT_CALCRECT;
    const RECT tp = Scaled(textPadding_);
    if (singleLine) {
        // E.g. top and bottom padding 3 with a 16-pixel font, where Scaled(8) is 8, gives a height
        // of 30.
        if (measuredSize_.cy == 0) measuredSize_.cy = tp.top + tp.bottom + FontHeight() + Scaled(8);
        if (measuredSize_.cx == 0) {
            // 9999 wide so the line never wraps; the width is the text plus left and right
            // padding.
            const RECT text = MeasureText(dc, {0, 0, 9999, measuredSize_.cy}, text_, style);
            measuredSize_.cx = tp.left + tp.right + (text.right - text.left);
        }
    } else {
        // With no fixed width a multi-line label takes all the width offered and grows downward to
        // fit.
        if (measuredSize_.cx == 0) measuredSize_.cx = available.cx;
        const RECT text = MeasureText(dc, {tp.left, 0, measuredSize_.cx - tp.right, 9999}, text_, style);
        measuredSize_.cy = tp.top + tp.bottom + (text.bottom - text.top);
    }
    return measuredSize_;
}

void CLabelUI::ResolveTextColors() {
    if (manager_ == nullptr) return;
    // Zero means unset: the manager's colours are filled in on first use and kept.
    if (textColor_ == 0) textColor_ = manager_->GetDefaultFontColor();
    if (disabledTextColor_ == 0) disabledTextColor_ = manager_->GetDisabledFontColor();
}

void CLabelUI::PaintText(HDC dc) {
    if (manager_ == nullptr || text_.empty()) return;
    ResolveTextColors();
    RECT rect = TextArea();
    // When LabelTextNeedsMeasuring says so, the text height is measured to offset the text
    // vertically within the area.
    if (LabelTextNeedsMeasuring(textStyle_)) {
        const RECT tp = Scaled(textPadding_);
        // Measured at no less than the scaled fixed width.
        const LONG width = std::max<LONG>(Scaled(fixedSize_.cx), rect.right - rect.left);
        const RECT text = MeasureText(dc, {tp.left, 0, width - tp.right, 9999}, text_, textStyle_);
        rect.top += LabelTextTopOffset(textStyle_, rect.bottom - rect.top, text.bottom - text.top);
    }
    DrawText(dc, *manager_, rect, text_, IsEnabled() ? textColor_ : disabledTextColor_, font_, textStyle_);
}

void CLabelUI::FitWidthToText() {
    if (manager_ == nullptr) return;
    const SIZE size = manager_->GetTextSize(manager_->GetPaintDC(), text_, font_, textStyle_);
    // Converted back to layout units through MarkupLength, counting only the left padding.
    SetFixedWidth(manager_->MarkupLength(size.cx + Scaled(textPadding_.left)));
}

void CLabelUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CLabelUI;
    static const AttributeTable<CLabelUI> table = {
        {L"align", [](Self& self, std::wstring_view v) { self.SetTextStyle(ApplyHorizontalAlignWords(self.textStyle_, v)); }},
        {L"valign", [](Self& self, std::wstring_view v) { self.SetTextStyle(ApplyVerticalAlignWords(self.textStyle_, v)); }},
        {L"endellipsis",
         [](Self& self, std::wstring_view v) {
             const UINT style = self.textStyle_;
             self.SetTextStyle(ParseControlBoolean(v) ? (style | DT_END_ELLIPSIS) : (style & ~DT_END_ELLIPSIS));
         }},
        {L"multiline",
         [](Self& self, std::wstring_view v) {
             const UINT style = self.textStyle_;
             // Turning multiline on drops DT_SINGLELINE and adds word breaking; turning it off
             // only adds DT_SINGLELINE, leaving DT_WORDBREAK as it was.
             self.SetTextStyle(ParseControlBoolean(v) ? ((style & ~DT_SINGLELINE) | DT_WORDBREAK) : (style | DT_SINGLELINE));
         }},
        {L"textpadding",
         [](Self& self, std::wstring_view v) {
             const IntRect r = ParseRect(v);
             self.SetTextPadding({r.left, r.top, r.right, r.bottom});
         }},
        {L"textcolor", [](Self& self, std::wstring_view v) { self.SetTextColor(ParseColor(v)); }},
        {L"disabledtextcolor", [](Self& self, std::wstring_view v) { self.SetDisabledTextColor(ParseColor(v)); }},
        {L"font", [](Self& self, std::wstring_view v) { self.SetFont(ParseInteger(v)); }},
        {L"showhtml", [](Self& self, std::wstring_view v) { self.showHtml_ = ParseControlBoolean(v); }},
    };
    // Names not in this table go to the base control.
    if (!table.Apply(*this, name, value)) CControlUI::SetAttribute(name, value);
}

}  // namespace SkinUI
