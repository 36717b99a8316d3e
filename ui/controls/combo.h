#pragma once
// A drop-down list box: a button-like face showing the selected item, and a list of
// items (ListLabelElement children in the markup) that opens in a popup window under the
// face. Mouse and keyboard as in a system combo box: a click or F4 opens and closes the
// list, the arrows move the selection, Enter takes the highlighted item, Escape closes
// without a change, and typed letters jump to the item they begin. A change of selection
// sends "itemselect" (wParam the new index, lParam the old one).
#include <memory>
#include <vector>

#include "ui/controls/button.h"
#include "ui/core/container_interface.h"

namespace SkinUI {

class CComboWnd;

class CComboUI : public CButtonUI, public IContainerUI {
public:
    CComboUI();
    ~CComboUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;
    // Opens the list, or closes it when it is open (what a click on the face does).
    bool Activate() override;
    void SetEnabled(bool enabled = true) override;
    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void SetPos(RECT rect, bool needInvalidate = true) override;
    void AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true) override;
    CControlUI* VisitControls(FindControlProc proc, void* data, UINT flags) override;
    void HandleEvent(ControlEvent& event) override;
    void PaintText(HDC dc) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;

    // IContainerUI: the items.
    CControlUI* GetItemAt(int index) const override;
    int GetItemIndex(CControlUI* control) const override;
    bool MoveItem(CControlUI* control, int newIndex) override;
    bool MoveItems(CControlUI* firstControl, int count, int newIndex) override;
    int GetCount() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const noexcept { return curSel_; }
    // Selects the item (-1 for none) and shows its text on the face; "itemselect" when
    // the selection changed and notify is set. False for an index outside the list.
    bool SelectItem(int index, bool notify = true);
    // The item whose text (references resolved) is exactly this, or -1.
    int FindItemByText(const std::wstring& text) const;
    // What choosing an item in the list does: select it (with "itemselect") and close.
    void PickItem(int index);

    bool IsDropped() const noexcept { return dropList_ != nullptr; }
    void OpenDropList();
    void CloseDropList();
    // The highlighted row while the list is open (-1 for none).
    int GetHotItem() const noexcept { return hotItem_; }

    // What the drop list window needs to paint and hit-test its rows.
    int GetItemHeight() const;
    void PaintDropList(HDC dc, const RECT& client);
    void HotTrack(int row);

private:
    class InputFilter;
    class WindowFilter;

    bool InsertItem(CControlUI* control, int index);
    // The list's screen rectangle, and the items placed at their rows in the window's
    // client coordinates (where the list is, or would be when opened).
    RECT DropListScreenRect() const;
    void PlaceItems();
    bool HandleDroppedKey(WPARAM key);
    void TypeAhead(wchar_t character);
    std::vector<std::wstring> ItemTexts() const;
    std::wstring ShownText() const;
    void RefreshFace();

    std::vector<CControlUI*> items_;
    int curSel_ = -1;
    int hotItem_ = -1;
    std::unique_ptr<CComboWnd> dropList_;
    std::unique_ptr<InputFilter> inputFilter_;
    std::unique_ptr<WindowFilter> windowFilter_;
    std::wstring typed_;
    ULONGLONG lastTypedAt_ = 0;

    int itemHeight_ = 0;  // 0: the font's line height plus 8
    int dropWidth_ = 0;   // 0: the face's width
    RECT itemTextPadding_{6, 0, 6, 0};
    uint32_t dropBkColor_ = 0xFFFFFFFF;
    uint32_t dropBorderColor_ = 0xFFB8C0CC;
    uint32_t itemTextColor_ = 0;
    uint32_t itemHotBkColor_ = 0xFFE6F0FF;
    uint32_t itemHotTextColor_ = 0;
    uint32_t itemSelectedBkColor_ = 0xFFCCE0FF;
    uint32_t itemSelectedTextColor_ = 0;
    uint32_t arrowColor_ = 0xFF606A78;
};

}  // namespace SkinUI
