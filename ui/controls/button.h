#pragma once
// A label that reacts to the mouse and keyboard: state pictures and colours for hot,
// pushed, focused and disabled, and "click" when activated.
#include "ui/controls/button_state.h"
#include "ui/controls/label.h"

namespace SkinUI {

class CButtonUI : public CLabelUI {
public:
    static constexpr UINT kFadeTimerId = 11;

    CButtonUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    UINT GetInputFlags() const override;
    // Exactly what a click does: "click", for a visible, enabled button.
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void HandleEvent(ControlEvent& event) override;

    void SetNormalImage(const std::wstring& description);
    void SetHotImage(const std::wstring& description);
    void SetPushedImage(const std::wstring& description);
    void SetFocusedImage(const std::wstring& description);
    void SetDisabledImage(const std::wstring& description);
    void SetForeImage(const std::wstring& description);
    void SetHotForeImage(const std::wstring& description);
    // One picture holding five equal side-by-side strips: normal, pushed, hot, focused,
    // disabled.
    void SetFiveStatusImage(const std::wstring& fileName);
    void SetHotBkColor(uint32_t argb);
    void SetPushedBkColor(uint32_t argb);
    void SetDisabledBkColor(uint32_t argb);
    void SetHotTextColor(uint32_t argb);
    void SetPushedTextColor(uint32_t argb);
    void SetFocusedTextColor(uint32_t argb);
    void SetFadeDelta(uint8_t delta);
    uint32_t GetState() const noexcept { return state_; }

    SIZE MeasureSize(SIZE available) override;
    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    // Draws an image attribute if it holds a picture; false when it has none.
    bool DrawStateImage(HDC dc, ImageDescriptionCache& image, std::optional<uint8_t> fade = std::nullopt);
    bool IsInside(POINT point) const;
    void StartFade();

    uint32_t state_ = 0;
    ImageDescriptionCache normalImage_;
    ImageDescriptionCache hotImage_;
    ImageDescriptionCache pushedImage_;
    ImageDescriptionCache focusedImage_;
    ImageDescriptionCache disabledImage_;
    ImageDescriptionCache hotForeImage_;
    uint32_t hotBkColor_ = 0;
    uint32_t pushedBkColor_ = 0;
    uint32_t disabledBkColor_ = 0;
    uint32_t hotTextColor_ = 0;
    uint32_t pushedTextColor_ = 0;
    uint32_t focusedTextColor_ = 0;
    uint8_t fadeDelta_ = 0;
    uint8_t fadeLevel_ = 255;
};

}  // namespace SkinUI
