#pragma once
// A button with a selected state: alone it toggles (a check box), in a group selecting
// one deselects the others. The window's manager keeps the groups.
#include "ui/controls/button.h"

namespace SkinUI {

class COptionUI : public CButtonUI {
public:
    ~COptionUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true) override;
    // "click", then selected (in a group) or toggled (alone): exactly what a click does.
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;

    bool IsSelected() const noexcept { return selected_; }
    virtual void SetSelected(bool selected, bool notify = true);
    const std::wstring& GetGroup() const noexcept { return group_; }
    void SetGroup(const std::wstring& name);
    void SetSelectedImage(const std::wstring& description);
    void SetSelectedHotImage(const std::wstring& description);
    void SetOptionForeImage(const std::wstring& description);
    void SetSelectedBkColor(uint32_t argb);
    void SetSelectedTextColor(uint32_t argb);

    void PaintStateImage(HDC dc) override;
    void PaintText(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    // Paints as a plain button that is never shown pushed.
    template <typename Painter>
    void PaintAsButtonUnpushed(Painter paint);

    bool selected_ = false;
    std::wstring group_;
    // Set while the option belongs to a window's tree (attached with init); a tree still
    // being built borrows the manager without joining its groups.
    bool joinsGroups_ = false;
    ImageDescriptionCache selectedImage_;
    ImageDescriptionCache selectedHotImage_;
    ImageDescriptionCache optionForeImage_;
    uint32_t selectedBkColor_ = 0;
    uint32_t selectedTextColor_ = 0;
};

class CCheckBoxUI : public COptionUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
};

}  // namespace SkinUI
