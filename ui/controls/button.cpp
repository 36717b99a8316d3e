#include "ui/controls/button.h"

#include <algorithm>
#include <string>

#include "ui/core/attribute_table.h"
#include "ui/core/drawing.h"
#include "ui/core/image_info.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
CButtonUI::CButtonUI() {
    // A caption sits in the middle of its button.
    textStyle_ = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
}

std::wstring_view CButtonUI::GetClass() const { return L"Button"; }

void* CButtonUI::GetInterface(std::wstring_view name) {
    if (name == L"Button") return this;
    return CLabelUI::GetInterface(name);
}

UINT CButtonUI::GetInputFlags() const {
    if (!IsEnabled()) return 0;
    return kInputSetCursor | (IsKeyboardEnabled() ? kInputTabStop : 0);
}

bool CButtonUI::Activate() {
    if (!CLabelUI::Activate()) return false;
    SendNotify(Notify::kClick);
    return true;
}

void CButtonUI::SetEnabled(bool enabled) {
    CLabelUI::SetEnabled(enabled);
    if (!enabled) state_ = 0;
}

bool CButtonUI::IsInside(POINT point) const {
    return ::PtInRect(&itemRect_, point) != FALSE;
}

void CButtonUI::StartFade() {
    if (fadeDelta_ != 0 && manager_ != nullptr) manager_->SetTimer(this, kFadeTimerId, 30);
}

void CButtonUI::HandleEvent(ControlEvent& event) {
    using namespace ButtonState;
    if (PassOnWhenMouseDisabled(event)) return;
    switch (event.type) {
    case kEventKeyDown:
        if (IsKeyboardEnabled() && IsEnabled() && (event.key == VK_SPACE || event.key == VK_RETURN)) {
            Activate();
            return;
        }
        break;
    case kEventButtonDown:
    case kEventDblClick:
        if (IsInside(event.mouse) && IsEnabled()) {
            state_ |= kPushed | kCaptured;
            Invalidate();
        }
        return;
    case kEventMouseMove:
        if ((state_ & kCaptured) != 0) {
            state_ = IsInside(event.mouse) ? (state_ | kPushed) : (state_ & ~kPushed);
            Invalidate();
        }
        return;
    case kEventButtonUp:
        if ((state_ & kCaptured) != 0) {
            state_ &= ~(kPushed | kCaptured);
            Invalidate();
            // Last: a click may close the window or delete this button.
            if (IsInside(event.mouse) && IsEnabled()) Activate();
        }
        return;
    case kEventContextMenu:
        if (menuUsed_ && IsEnabled()) SendNotify(Notify::kMenu, event.wParam, event.lParam);
        return;
    case kEventMouseEnter:
        if (IsInside(event.mouse) && IsEnabled() && (state_ & kHot) == 0) {
            state_ |= kHot;
            Invalidate();
            SendNotify(Notify::kMouseEnter, event.wParam, event.lParam);
            return;
        }
        StartFade();
        return;
    case kEventMouseLeave:
        if (IsInside(event.mouse)) {
            if (manager_ != nullptr) manager_->AddMouseLeaveNeeded(this);
            return;
        }
        if (IsEnabled() && (state_ & kHot) != 0) {
            state_ &= ~kHot;
            Invalidate();
            SendNotify(Notify::kMouseLeave, event.wParam, event.lParam);
            return;
        }
        if (manager_ != nullptr) manager_->RemoveMouseLeaveNeeded(this);
        StartFade();
        return;
    case kEventSetCursor:
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
    case kEventTimer:
        if (event.wParam == kFadeTimerId) {
            const bool hot = (state_ & kHot) != 0;
            const int level = hot ? std::max(0, fadeLevel_ - fadeDelta_) : std::min(255, fadeLevel_ + fadeDelta_);
            fadeLevel_ = static_cast<uint8_t>(level);
            if ((level == 0 || level == 255) && manager_ != nullptr) manager_->KillTimer(this, kFadeTimerId);
            Invalidate();
            return;
        }
        break;
    default:
        break;
    }
    CLabelUI::HandleEvent(event);
}

void CButtonUI::SetNormalImage(const std::wstring& d) { normalImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetHotImage(const std::wstring& d) { hotImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetPushedImage(const std::wstring& d) { pushedImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetFocusedImage(const std::wstring& d) { focusedImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetDisabledImage(const std::wstring& d) { disabledImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetForeImage(const std::wstring& d) { foreImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetHotForeImage(const std::wstring& d) { hotForeImage_.SetDescription(d); Invalidate(); }
void CButtonUI::SetHotBkColor(uint32_t argb) { hotBkColor_ = argb; Invalidate(); }
void CButtonUI::SetPushedBkColor(uint32_t argb) { pushedBkColor_ = argb; Invalidate(); }
void CButtonUI::SetDisabledBkColor(uint32_t argb) { disabledBkColor_ = argb; Invalidate(); }
void CButtonUI::SetHotTextColor(uint32_t argb) { hotTextColor_ = argb; Invalidate(); }
void CButtonUI::SetPushedTextColor(uint32_t argb) { pushedTextColor_ = argb; Invalidate(); }
void CButtonUI::SetFocusedTextColor(uint32_t argb) { focusedTextColor_ = argb; Invalidate(); }
void CButtonUI::SetFadeDelta(uint8_t delta) { fadeDelta_ = delta; }

void CButtonUI::SetFiveStatusImage(const std::wstring& fileName) {
    // The strips' width comes from the picture itself, so it must be loadable now.
    if (manager_ == nullptr) return;
    ImageDescriptionCache probe;
    probe.SetDescription(fileName);
    const auto& image = probe.Resolve(manager_->GetImageStore());
    if (!image) return;
    // The descriptions are markup, so in 1x units whatever set the picture came from.
    const int strip = image->UnitWidth() / 5;
    ImageDescriptionCache* targets[] = {&normalImage_, &pushedImage_, &hotImage_, &focusedImage_, &disabledImage_};
    for (int i = 0; i < 5; ++i) {
        targets[i]->SetDescription(L"file='" + fileName + L"' source='" + std::to_wstring(i * strip) + L",0," +
                                   std::to_wstring((i + 1) * strip) + L"," + std::to_wstring(image->UnitHeight()) + L"'");
    }
    Invalidate();
}

SIZE CButtonUI::MeasureSize(SIZE) {
    return SingleLineSize();
}

bool CButtonUI::DrawStateImage(HDC dc, ImageDescriptionCache& image, std::optional<uint8_t> fade) {
    if (image.Description().empty()) return false;
    ImageDrawOverride override;
    override.fade = fade;
    return DrawControlImage(dc, image, override);
}

void CButtonUI::PaintStateImage(HDC dc) {
    using namespace ButtonState;
    state_ = IsFocused() ? (state_ | kFocused) : (state_ & ~kFocused);
    state_ = IsEnabled() ? (state_ & ~kDisabled) : (state_ | kDisabled);
    const bool fading = fadeDelta_ != 0;

    if ((state_ & kDisabled) != 0) {
        if (disabledBkColor_ != 0) DrawColor(dc, paintRect_, disabledBkColor_);
        if (!DrawStateImage(dc, disabledImage_)) DrawStateImage(dc, normalImage_);
        DrawStateImage(dc, foreImage_);
        return;
    }
    if ((state_ & kPushed) != 0) {
        if (pushedBkColor_ != 0) DrawColor(dc, paintRect_, pushedBkColor_);
        if (!DrawStateImage(dc, pushedImage_)) DrawStateImage(dc, normalImage_);
        DrawStateImage(dc, foreImage_);
        return;
    }
    if ((state_ & kHot) != 0) {
        if (hotBkColor_ != 0) DrawColor(dc, paintRect_, hotBkColor_);
        if (fading) {
            DrawStateImage(dc, normalImage_, fadeLevel_);
            DrawStateImage(dc, hotImage_, static_cast<uint8_t>(255 - fadeLevel_));
        } else if (!DrawStateImage(dc, hotImage_)) {
            DrawStateImage(dc, normalImage_);
        }
        if (!DrawStateImage(dc, hotForeImage_)) DrawStateImage(dc, foreImage_);
        return;
    }
    if ((state_ & kFocused) != 0 && !focusedImage_.Description().empty()) {
        if (DrawStateImage(dc, focusedImage_)) {
            DrawStateImage(dc, foreImage_);
            return;
        }
    }
    if (fading && fadeLevel_ < 255) {
        DrawStateImage(dc, hotImage_, static_cast<uint8_t>(255 - fadeLevel_));
        DrawStateImage(dc, normalImage_, fadeLevel_);
    } else {
        DrawStateImage(dc, normalImage_);
    }
    DrawStateImage(dc, foreImage_);
}

void CButtonUI::PaintText(HDC dc) {
    using namespace ButtonState;
    if (manager_ == nullptr || text_.empty()) return;
    ResolveTextColors();
    uint32_t color = IsEnabled() ? textColor_ : disabledTextColor_;
    if ((state_ & kPushed) != 0 && pushedTextColor_ != 0) {
        color = pushedTextColor_;
    } else if ((state_ & kHot) != 0 && hotTextColor_ != 0) {
        color = hotTextColor_;
    } else if ((state_ & kFocused) != 0 && focusedTextColor_ != 0) {
        color = focusedTextColor_;
    }
    DrawText(dc, *manager_, TextArea(), text_, color, font_, textStyle_);
}

void CButtonUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = CButtonUI;
    static const AttributeTable<CButtonUI> table = {
        {L"normalimage", [](Self& self, std::wstring_view v) { self.SetNormalImage(std::wstring(v)); }},
        {L"hotimage", [](Self& self, std::wstring_view v) { self.SetHotImage(std::wstring(v)); }},
        {L"pushedimage", [](Self& self, std::wstring_view v) { self.SetPushedImage(std::wstring(v)); }},
        {L"focusedimage", [](Self& self, std::wstring_view v) { self.SetFocusedImage(std::wstring(v)); }},
        {L"disabledimage", [](Self& self, std::wstring_view v) { self.SetDisabledImage(std::wstring(v)); }},
        {L"foreimage", [](Self& self, std::wstring_view v) { self.SetForeImage(std::wstring(v)); }},
        {L"hotforeimage", [](Self& self, std::wstring_view v) { self.SetHotForeImage(std::wstring(v)); }},
        {L"fivestatusimage", [](Self& self, std::wstring_view v) { self.SetFiveStatusImage(std::wstring(v)); }},
        {L"fadedelta",
         [](Self& self, std::wstring_view v) { self.SetFadeDelta(static_cast<uint8_t>(std::clamp(ParseInteger(v), 0, 255))); }},
        {L"hotbkcolor", [](Self& self, std::wstring_view v) { self.SetHotBkColor(ParseColor(v)); }},
        {L"pushedbkcolor", [](Self& self, std::wstring_view v) { self.SetPushedBkColor(ParseColor(v)); }},
        {L"disabledbkcolor", [](Self& self, std::wstring_view v) { self.SetDisabledBkColor(ParseColor(v)); }},
        {L"hottextcolor", [](Self& self, std::wstring_view v) { self.SetHotTextColor(ParseColor(v)); }},
        {L"pushedtextcolor", [](Self& self, std::wstring_view v) { self.SetPushedTextColor(ParseColor(v)); }},
        {L"focusedtextcolor", [](Self& self, std::wstring_view v) { self.SetFocusedTextColor(ParseColor(v)); }},
    };
    if (!table.Apply(*this, name, value)) CLabelUI::SetAttribute(name, value);
}

}  // namespace SkinUI
