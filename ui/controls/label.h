#pragma once
// A line (or block) of text in the window's fonts and colours, measured to fit.
#include <windows.h>

#include "ui/core/control.h"

namespace SkinUI {

class CLabelUI : public CControlUI {
public:
    CLabelUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    void SetText(const std::wstring& text) override;
    void SetFixedWidth(int cx) override;
    void SetFixedHeight(int cy) override;
    virtual void SetFont(int fontId);
    int GetFont() const noexcept { return font_; }
    virtual void SetTextColor(uint32_t argb);
    uint32_t GetTextColor() const noexcept { return textColor_; }
    virtual void SetDisabledTextColor(uint32_t argb);
    uint32_t GetDisabledTextColor() const noexcept { return disabledTextColor_; }
    virtual void SetTextStyle(UINT style);
    UINT GetTextStyle() const noexcept { return textStyle_; }
    virtual void SetTextPadding(RECT padding);
    RECT GetTextPadding() const noexcept { return textPadding_; }
    // The height the current text takes, padding included, wrapped at this width.
    int TextHeightAt(int width) const;

    // Makes the fixed width the text's measured width (references resolved) plus the left
    // text padding, on the window's DC: a text that changes language keeps its
    // neighbours clear. Nothing without a window.
    void FitWidthToText();

    SIZE MeasureSize(SIZE available) override;
    void PaintText(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

protected:
    // The control's rectangle less its text padding: where the text goes.
    RECT TextArea() const;
    // A single line's box: the fixed size when a height is fixed, else the fixed width and
    // the font's line height plus 8 (buttons and edit boxes measure so).
    SIZE SingleLineSize() const;
    // Mouse events of a control that does not take the mouse go to its parent; true when
    // the event was passed on.
    bool PassOnWhenMouseDisabled(ControlEvent& event);
    // The height of a line in the label's font (tmHeight), measured on the window's DC.
    int FontHeight() const;
    // Text measured with DT_CALCRECT in the label's font, inside the given rectangle.
    RECT MeasureText(HDC dc, const RECT& rect, std::wstring_view text, UINT style) const;
    // Replaces unset text colours by the window's default and disabled font colours.
    void ResolveTextColors();

    uint32_t textColor_ = 0;
    uint32_t disabledTextColor_ = 0;
    int font_ = -1;
    UINT textStyle_ = DT_VCENTER | DT_SINGLELINE;
    RECT textPadding_{};
    bool showHtml_ = false;
    bool measureNeeded_ = true;
    SIZE lastAvailable_{};
    SIZE measuredSize_{};
    UINT measuredDpi_ = 0;
};

}  // namespace SkinUI
