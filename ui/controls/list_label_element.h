#pragma once
// One item of a combo box's drop list: a line of text. The combo paints it in its list
// and places it where its row is on the screen, so screen readers find it there.
#include "ui/controls/label.h"

namespace SkinUI {

class CComboUI;

class CListLabelElementUI : public CLabelUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    // Picks this item in its combo box, exactly as a click on its row does.
    bool Activate() override;

    // The combo box holding the item; null while it has none.
    CComboUI* GetOwner() const;
    bool IsSelected() const;
};

}  // namespace SkinUI
