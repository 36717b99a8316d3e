#pragma once
// A bar whose fore image covers the part of it that the value has reached.
#include "ui/controls/label.h"
#include "ui/controls/progress_range.h"

namespace SkinUI {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    bool IsHorizontal() const noexcept { return horizontal_; }
    void SetHorizontal(bool horizontal);
    int GetMinValue() const noexcept { return range_.min; }
    void SetMinValue(int value);
    int GetMaxValue() const noexcept { return range_.max; }
    void SetMaxValue(int value);
    int GetValue() const noexcept { return range_.value; }
    // Held inside [min, max].
    void SetValue(int value);
    void SetForeImage(const std::wstring& description);

    void PaintStateImage(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    bool horizontal_ = true;
    ProgressRange range_;
};

}  // namespace SkinUI
