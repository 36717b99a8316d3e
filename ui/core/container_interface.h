#pragma once
// What the layout builder, the window manager and application code need of a container:
// its children. Containers implement it; GetInterface(L"IContainer") returns it.
namespace SkinUI {

class CControlUI;

class IContainerUI {
public:
    virtual ~IContainerUI() = default;
    virtual CControlUI* GetItemAt(int index) const = 0;
    // -1 when the control is not a child.
    virtual int GetItemIndex(CControlUI* control) const = 0;
    // The child ends at newIndex of the reordered list; false (and nothing moved) when it
    // is not a child or newIndex is out of range. Both ask for a new layout.
    virtual bool MoveItem(CControlUI* control, int newIndex) = 0;
    // count consecutive children starting at firstControl move together, the first of
    // them ending at newIndex (ui/core/item_order.h has the shared index rule).
    virtual bool MoveItems(CControlUI* firstControl, int count, int newIndex) = 0;
    virtual int GetCount() const = 0;
    // The container takes ownership when adding succeeds.
    virtual bool Add(CControlUI* control) = 0;
    virtual bool AddAt(CControlUI* control, int index) = 0;
    // Removing deletes the child, unless doNotDestroy: then the child is handed back to
    // the caller, who owns it from then on, detached from the window (no manager, no
    // parent, and the manager has forgotten it and its subtree: focus, timers, names,
    // queued notifications), ready to be added elsewhere.
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
    virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
    virtual void RemoveAll() = 0;
};

}  // namespace SkinUI
