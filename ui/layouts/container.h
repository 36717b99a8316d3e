#pragma once
// A control that owns and lays out children. The plain container puts every child over
// its whole client area; the box and tab layouts derive from it and place them their way.
#include <windows.h>

#include <string_view>
#include <vector>

#include "ui/core/container_interface.h"
#include "ui/core/control.h"
#include "ui/layouts/box_arithmetic.h"

namespace SkinUI {

// Child alignment values as the markup names them.
inline constexpr int kChildAlignLeft = 0;
inline constexpr int kChildAlignCenter = 1;
inline constexpr int kChildAlignRight = 2;
inline constexpr int kChildVAlignTop = 0;
inline constexpr int kChildVAlignCenter = 4;
inline constexpr int kChildVAlignBottom = 8;

class CContainerUI : public CControlUI, public IContainerUI {
public:
    CContainerUI();
    ~CContainerUI() override;

    std::wstring_view GetClass() const override;
    void* GetInterface(std::wstring_view name) override;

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

    virtual RECT GetInset() const;
    virtual void SetInset(RECT inset);
    virtual int GetChildPadding() const;
    virtual void SetChildPadding(int padding);
    virtual int GetChildAlign() const;
    virtual void SetChildAlign(int align);
    virtual int GetChildVAlign() const;
    virtual void SetChildVAlign(int align);
    virtual bool IsAutoDestroy() const;
    virtual void SetAutoDestroy(bool deleteRemovedChildren);
    virtual bool IsDelayedDestroy() const;
    virtual void SetDelayedDestroy(bool deferDeletion);
    virtual bool IsMouseChildEnabled() const;
    virtual void SetMouseChildEnabled(bool enabled);
    // Places the visible floating child at index by its fixed position, size and
    // fractions of this container's size.
    virtual void PlaceFloatingChild(int index);
    // Scroll bars are not built: nothing scrolls, so this changes no position.
    virtual void UpdateScrollBars(const RECT& client, int requiredWidth, int requiredHeight);

    // What the box arithmetic needs to know of a child, measuring it on demand.
    BoxChild DescribeForLayoutOf(CControlUI* child) const;

    void SetVisible(bool visible = true) override;
    void SetInheritedVisible(bool visible = true) override;
    void AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(RECT rect, bool needInvalidate = true) override;
    CControlUI* VisitControls(FindControlProc proc, void* data, UINT flags) override;
    void SetAttribute(std::wstring_view name, std::wstring_view value) override;
    bool Paint(HDC dc, const RECT& paintRect, CControlUI* stopControl) override;
    bool DoPaint(HDC dc, const RECT& paintRect) override;

protected:
    // The area children may use: itemRect shrunk by the inset.
    RECT ClientArea() const;
    // True when this container hangs in its manager's attached tree (not in a tree
    // still being built).
    bool IsInWindowTree() const;

    std::vector<CControlUI*> items_;
    RECT inset_{};
    int childPadding_ = 0;
    int childAlign_ = kChildAlignLeft;
    int childVAlign_ = kChildVAlignTop;
    bool autoDestroy_ = true;
    bool delayedDestroy_ = true;
    bool mouseChildren_ = true;

private:
    bool InsertChild(CControlUI* control, int index);
    bool PaintChildren(HDC dc, const RECT& paintRect);
    CControlUI* paintStop_ = nullptr;  // the stop control of the paint in progress
};

IntRect ToIntRect(const RECT& rect) noexcept;
RECT ToRect(const IntRect& rect) noexcept;

}  // namespace SkinUI
