/*
 * Supplies a minimal container and button so framework tests can build control trees without the
 * real layouts. TestContainer owns a vector of raw child pointers: adding attaches a child to the
 * container's window manager (or to no manager), removing deletes or detaches it, and every
 * successful change requests a new layout. SetPos, Paint and VisitControls walk the children in
 * vector order, so later children paint over earlier ones and top-first searches meet them first.
 * TestButton records every event it receives and turns a press-then-release inside its rectangle,
 * or Space/Enter, into Activate, which sends the click notification.
 */
#include "tests/ui/test_controls.h"

#include <algorithm>

#include "ui/core/item_order.h"
#include "ui/core/window_manager.h"

namespace SkinTest {

using namespace SkinUI;

// Every remaining child is deleted here through RemoveAll, so the container owns what it was given
// unless a child was taken back with doNotDestroy.
TestContainer::~TestContainer() {
    RemoveAll();
}

// Both container names return this container, but "IContainer" is cast to the IContainerUI base,
// whose address can differ from this under multiple inheritance.
void* TestContainer::GetInterface(std::wstring_view name) {
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name == L"Container") return this;
    return CControlUI::GetInterface(name);
}

// Children are re-attached first, with this container as their parent and the same manager and
// init flag, and only then does the container attach itself.
void TestContainer::AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    for (CControlUI* item : items_) item->AttachManager(manager, this, init);
    CControlUI::AttachManager(manager, parent, init);
}

// The base call runs first, so non-floating children all receive the itemRect_ it leaves and
// overlap one another; a floating child with fixed XY (10,20) and fixed size 50x30 gets
// {10,20,60,50}, and hidden children keep their old rectangles.
void TestContainer::SetPos(RECT rect, bool needInvalidate) {
    CControlUI::SetPos(rect, needInvalidate);
    for (CControlUI* item : items_) {
        if (!item->IsVisible()) continue;
        if (item->IsFloat()) {
            const SIZE xy = item->GetFixedXY();
            item->SetPos({xy.cx, xy.cy, xy.cx + item->GetFixedWidth(), xy.cy + item->GetFixedHeight()}, needInvalidate);
        } else {
            item->SetPos(itemRect_, needInvalidate);
        }
    }
}

CControlUI* TestContainer::VisitControls(FindControlProc proc, void* data, UINT flags) {
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    // With kFindHitTest, data must point at a POINT; a point outside this container prunes the
    // whole subtree.
    if ((flags & kFindHitTest) != 0 && !::PtInRect(&itemRect_, *static_cast<POINT*>(data))) return nullptr;
    // With kFindUpdateTest, a non-null answer for this container skips it and all its children.
    if ((flags & kFindUpdateTest) != 0 && proc(this, data) != nullptr) return nullptr;
    auto self = [&]() -> CControlUI* {
        // A container that ignores the mouse is never the hit itself, but its children can still
        // be found.
        if ((flags & kFindHitTest) != 0 && !IsMouseEnabled()) return nullptr;
        return proc(this, data);
    };
    if ((flags & kFindMeFirst) != 0) {
        if (CControlUI* found = self()) return found;
    }
    const bool topFirst = (flags & kFindTopFirst) != 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Top-first reverses the order: with 3 items, i = 0, 1, 2 visits indices 2, 1, 0, meeting
        // the last-painted child first.
        CControlUI* item = items_[topFirst ? items_.size() - 1 - i : i];
        if (CControlUI* found = item->VisitControls(proc, data, flags)) return found;
    }
    // Without kFindMeFirst the container is asked only after every child declined, so a child
    // under the point wins over its parent.
    if ((flags & kFindMeFirst) == 0) return self();
    return nullptr;
}

// A false from the base or any visible child stops painting at once and is passed up; hidden
// children are skipped.
bool TestContainer::Paint(HDC dc, const RECT& paintRect, CControlUI* stopControl) {
    if (!CControlUI::Paint(dc, paintRect, stopControl)) return false;
    for (CControlUI* item : items_) {
        if (item->IsVisible() && !item->Paint(dc, paintRect, stopControl)) return false;
    }
    return true;
}

void TestContainer::HandleEvent(ControlEvent& event) {
    handledEvents.push_back(event.type);
    CControlUI::HandleEvent(event);
}

CControlUI* TestContainer::GetItemAt(int index) const {
    // Any index outside 0..count-1, including the -1 that GetItemIndex returns for a stranger,
    // yields nullptr.
    return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

int TestContainer::GetItemIndex(CControlUI* control) const {
    const auto found = std::find(items_.begin(), items_.end(), control);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool TestContainer::MoveItem(CControlUI* control, int newIndex) {
    return MoveItems(control, 1, newIndex);
}

bool TestContainer::MoveItems(CControlUI* firstControl, int count, int newIndex) {
    // A control that is not a child arrives as index -1; layout is requested only when the block
    // actually moved.
    if (!MoveItemBlock(items_, GetItemIndex(firstControl), count, newIndex)) return false;
    RequestLayout();
    return true;
}

bool TestContainer::Add(CControlUI* control) {
    return AddAt(control, GetCount());
}

bool TestContainer::AddAt(CControlUI* control, int index) {
    // index may equal the count, which appends; Add relies on this.
    if (control == nullptr || index < 0 || index > GetCount()) return false;
    // Without a manager the child is still given this container as parent, with init false.
    if (manager_ != nullptr) manager_->InitTree(control, this);
    else control->AttachManager(nullptr, this, false);
    items_.insert(items_.begin() + index, control);
    RequestLayout();
    return true;
}

bool TestContainer::Remove(CControlUI* control, bool doNotDestroy) {
    return RemoveAt(GetItemIndex(control), doNotDestroy);
}

bool TestContainer::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* item = GetItemAt(index);
    if (item == nullptr) return false;
    // The pointer leaves the vector before it is deleted or detached, so the vector never holds a
    // deleted control.
    items_.erase(items_.begin() + index);
    if (!doNotDestroy) {
        item->Delete();
    } else if (manager_ != nullptr) {
        manager_->DetachTree(item);
    } else {
        item->AttachManager(nullptr, nullptr, false);
    }
    RequestLayout();
    return true;
}

void TestContainer::RemoveAll() {
    std::vector<CControlUI*> items;
    // items_ is emptied before any Delete runs, so anything called during the deletions sees an
    // empty container; no layout is requested here.
    items.swap(items_);
    for (CControlUI* item : items) item->Delete();
}

UINT TestButton::GetInputFlags() const {
    // A disabled button gets no cursor and is no tab stop; an enabled one is a tab stop only when
    // keyboard input is enabled.
    if (!IsEnabled()) return 0;
    return kInputSetCursor | (IsKeyboardEnabled() ? kInputTabStop : 0);
}

bool TestButton::Activate() {
    // The click notification goes out only if the base accepted activation.
    if (!CControlUI::Activate()) return false;
    SendNotify(Notify::kClick);
    return true;
}

void TestButton::HandleEvent(ControlEvent& event) {
    events.push_back(event.type);
    // The key range bounds are exclusive, so only event types strictly between them record a key.
    if (event.type > kEventKeyBegin && event.type < kEventKeyEnd) keys.push_back(event.key);
    switch (event.type) {
    case kEventButtonDown:
    case kEventDblClick:
        // A double click counts as a press; the press is remembered only when it lands inside the
        // button.
        pressed_ = ::PtInRect(&itemRect_, event.mouse) != FALSE;
        return;
    case kEventButtonUp:
        // A click needs both the press and the release inside; pressed_ is cleared either way, so
        // a later release cannot click on its own.
        if (pressed_ && ::PtInRect(&itemRect_, event.mouse)) Activate();
        pressed_ = false;
        return;
    case kEventKeyDown:
        if (event.wParam == VK_SPACE || event.wParam == VK_RETURN) Activate();
        return;
    case kEventMouseEnter:
        SendNotify(Notify::kMouseEnter, event.wParam, event.lParam);
        return;
    case kEventMouseLeave:
        SendNotify(Notify::kMouseLeave, event.wParam, event.lParam);
        return;
    // Mouse enter and leave become notifications and are not handed to the base; every other event
    // is.
    default:
        CControlUI::HandleEvent(event);
    }
}

}  // namespace SkinTest
