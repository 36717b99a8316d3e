/*
 * A label drawn as a progress bar. The setters store the range or value and repaint. Painting
 * first normalises the stored range, then draws the fore image over the share of the bar that the
 * value reaches.
 */
#include "ui/controls/progress.h"

#include <algorithm>

#include "ui/core/attribute_table.h"
#include "ui/core/value_grammar.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
    // By default, text is centred on one line and the bar is 12 pixels high.
    textStyle_ = DT_SINGLELINE | DT_CENTER;
    SetFixedHeight(12);
}

std::wstring_view CProgressUI::GetClass() const { return L"Progress"; }

void* CProgressUI::GetInterface(std::wstring_view name) {
    if (name == L"Progress") return this;
    return CLabelUI::GetInterface(name);
}

void CProgressUI::SetHorizontal(bool horizontal) {
    if (horizontal_ == horizontal) return;
    horizontal_ = horizontal;
    Invalidate();
}

void CProgressUI::SetMinValue(int value) {
    range_.min = value;
    Invalidate();
}

void CProgressUI::SetMaxValue(int value) {
    range_.max = value;
    Invalidate();
}

void CProgressUI::SetValue(int value) {
    // The value is clamped against the current bounds, with min applied last: with min 10 and max
    // 5, a value of 7 becomes 10. Changing min or max later does not clamp the value again, but
    // painting does.
    range_.value = std::max(std::min(value, range_.max), range_.min);
    Invalidate();
}

void CProgressUI::SetForeImage(const std::wstring& description) {
    foreImage_.SetDescription(description);
    Invalidate();
}

void CProgressUI::PaintStateImage(HDC dc) {
    // The normalised range is stored back, even when there is no fore image, so the getters return
    // it after a paint.
    range_ = NormalizeProgress(range_);
    if (foreImage_.Description().empty()) return;
    // For a vertical bar, value 25 of 0..100 on a 40-pixel bar fills from top 30 down to 40.
    const IntRect fill = ProgressFillDest(range_, GetWidth(), GetHeight(), horizontal_);
    ImageDrawOverride override;
    override.dest = RECT{fill.left, fill.top, fill.right, fill.bottom};
    DrawControlImage(dc, foreImage_, override);
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CProgressUI;
    static const AttributeTable<CProgressUI> table = {
        {L"foreimage", [](Self& self, std::wstring_view v) { self.SetForeImage(std::wstring(v)); }},
        {L"hor", [](Self& self, std::wstring_view v) { self.SetHorizontal(ParseControlBoolean(v)); }},
        {L"min", [](Self& self, std::wstring_view v) { self.SetMinValue(ParseInteger(v)); }},
        {L"max", [](Self& self, std::wstring_view v) { self.SetMaxValue(ParseInteger(v)); }},
        {L"value", [](Self& self, std::wstring_view v) { self.SetValue(ParseInteger(v)); }},
    };
    if (!table.Apply(*this, name, value)) CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
