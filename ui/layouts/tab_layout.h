#pragma once
// Shows one child at a time: the pages of a window. The first visible child added is
// shown; SelectItem switches pages and tells the window with "tabselect".
#include "ui/layouts/box_layouts.h"
#include "ui/layouts/tab_page_index.h"

namespace SkinUI {

class CTabLayoutUI : public CVerticalLayoutUI {
public:
    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const noexcept { return pages_.Current(); }
    virtual bool SelectItem(int index, bool notify = true);
    bool SelectItem(CControlUI* control, bool notify = true);

    void SetPos(RECT rect, bool needInvalidate = true) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

private:
    TabPageIndex pages_;
};

}  // namespace SkinUI
