#pragma once
// The two box layouts: children stacked top to bottom or left to right, fixed sizes
// kept, the rest shared among the stretchable children.
#include "ui/layouts/container.h"

namespace SkinUI {

class CVerticalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rect, bool needInvalidate = true) override;
};

class CHorizontalLayoutUI : public CContainerUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    void SetPos(RECT rect, bool needInvalidate = true) override;
};

}  // namespace SkinUI
