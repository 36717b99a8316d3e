#include "ui/controls/progress.h"

#include <algorithm>

#include "ui/core/value_grammar.h"

namespace SkinUI {

CProgressUI::CProgressUI() {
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
    range_.value = std::max(std::min(value, range_.max), range_.min);
    Invalidate();
}

void CProgressUI::SetForeImage(const std::wstring& description) {
    foreImage_.SetDescription(description);
    Invalidate();
}

void CProgressUI::PaintStateImage(HDC dc) {
    range_ = NormalizeProgress(range_);
    if (foreImage_.Description().empty()) return;
    const IntRect fill = ProgressFillDest(range_, GetWidth(), GetHeight(), horizontal_);
    ImageDrawOverride override;
    override.dest = RECT{fill.left, fill.top, fill.right, fill.bottom};
    DrawControlImage(dc, foreImage_, override);
}

void CProgressUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    if (name == L"foreimage") SetForeImage(std::wstring(value));
    else if (name == L"hor") SetHorizontal(ParseControlBoolean(value));
    else if (name == L"min") SetMinValue(ParseInteger(value));
    else if (name == L"max") SetMaxValue(ParseInteger(value));
    else if (name == L"value") SetValue(ParseInteger(value));
    else CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
