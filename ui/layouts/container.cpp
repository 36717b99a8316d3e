/*
 * Owns child controls as raw pointers in items_, whose order is both layout order and paint order.
 * Insertion attaches a child to the manager and to this container's visibility, and removal either
 * detaches it or deletes it, as autoDestroy_ and delayedDestroy_ decide. SetPos computes the
 * client area (itemRect_ minus the scaled inset) and stretches every visible non-floating child
 * over it less that child's padding; floating children go through PlaceFloatingChild. Painting
 * clips to the container and then to the client area for non-floating children, and paintStop_
 * carries the caller's stop control down to PaintChildren.
 */
#include "ui/layouts/container.h"

#include <algorithm>

#include "ui/core/attribute_table.h"
#include "ui/core/item_order.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

bool Intersect(RECT& result, const RECT& a, const RECT& b) {
    return ::IntersectRect(&result, &a, &b) != FALSE;
}

// Restricts drawing to a rectangle until the scope ends.
class ScopedClip {
public:
    // SaveDC returns a saved-state index. The destructor restores to that index, which undoes this
    // clip and anything else changed on the DC in between.
    ScopedClip(HDC dc, const RECT& rect) : dc_(dc), saved_(::SaveDC(dc)) {
        ::IntersectClipRect(dc, rect.left, rect.top, rect.right, rect.bottom);
    }
    // Copying is deleted so the saved state is restored once only.
    ScopedClip(const ScopedClip&) = delete;
    ScopedClip& operator=(const ScopedClip&) = delete;
    ~ScopedClip() { ::RestoreDC(dc_, saved_); }

private:
    HDC dc_;
    int saved_;
};

}  // namespace

IntRect ToIntRect(const RECT& rect) noexcept {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

RECT ToRect(const IntRect& rect) noexcept {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

CContainerUI::CContainerUI() = default;

CContainerUI::~CContainerUI() {
    // Children go with their container at once; nothing may outlive it in a list.
    std::vector<CControlUI*> children;
    // The swap empties items_ before any Delete runs, so the container lists no children while
    // they are being destroyed. autoDestroy_ and delayedDestroy_ are not consulted here.
    children.swap(items_);
    for (CControlUI* child : children) child->Delete();
}

std::wstring_view CContainerUI::GetClass() const { return L"Container"; }

void* CContainerUI::GetInterface(std::wstring_view name) {
    // Under multiple inheritance this pointer is the IContainerUI subobject, not this, so callers
    // must cast it back as IContainerUI*.
    if (name == L"IContainer") return static_cast<IContainerUI*>(this);
    if (name == L"Container") return this;
    return CControlUI::GetInterface(name);
}

CControlUI* CContainerUI::GetItemAt(int index) const {
    // An index equal to GetCount() or a negative one gives nullptr rather than an out-of-range
    // read.
    return index >= 0 && index < GetCount() ? items_[static_cast<size_t>(index)] : nullptr;
}

int CContainerUI::GetItemIndex(CControlUI* control) const {
    const auto found = std::find(items_.begin(), items_.end(), control);
    // Returns the first match, or -1 when the control is not a child.
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

bool CContainerUI::MoveItem(CControlUI* control, int newIndex) {
    return MoveItems(control, 1, newIndex);
}

bool CContainerUI::MoveItems(CControlUI* firstControl, int count, int newIndex) {
    const int first = GetItemIndex(firstControl);
    // An unknown first control fails before MoveItemBlock. A layout is requested only when the
    // move succeeds.
    if (first < 0 || !MoveItemBlock(items_, first, count, newIndex)) return false;
    RequestLayout();
    return true;
}

int CContainerUI::GetCount() const { return static_cast<int>(items_.size()); }

bool CContainerUI::Add(CControlUI* control) {
    return InsertChild(control, GetCount());
}

bool CContainerUI::AddAt(CControlUI* control, int index) {
    return InsertChild(control, index);
}

// Add and AddAt share this rather than calling each other: derived layouts keep their
// own bookkeeping in both, and it must run once per child.
bool CContainerUI::InsertChild(CControlUI* control, int index) {
    // index may equal GetCount(), which appends.
    if (control == nullptr || index < 0 || index > GetCount()) return false;
    // The child is attached before it enters items_. Without a manager, only the parent link is
    // set, with no initialisation.
    if (manager_ != nullptr) {
        manager_->InitTree(control, this);
    } else {
        control->AttachManager(nullptr, this, false);
    }
    // Inside a hidden container the new child is marked as inherited-hidden instead of triggering
    // a layout.
    if (IsVisible()) {
        RequestLayout();
    } else {
        control->SetInheritedVisible(false);
    }
    items_.insert(items_.begin() + index, control);
    return true;
}

bool CContainerUI::Remove(CControlUI* control, bool doNotDestroy) {
    // Through the virtual RemoveAt on purpose: layouts track removals there only.
    const int index = GetItemIndex(control);
    return index >= 0 && RemoveAt(index, doNotDestroy);
}

bool CContainerUI::RemoveAt(int index, bool doNotDestroy) {
    CControlUI* control = GetItemAt(index);
    if (control == nullptr) return false;
    RequestLayout();
    items_.erase(items_.begin() + index);
    // doNotDestroy hands the child back detached, and the caller then owns it. With autoDestroy_
    // off and doNotDestroy false, the child is only taken out of the list.
    if (doNotDestroy) {
        if (manager_ != nullptr) {
            manager_->DetachTree(control);
        } else {
            control->AttachManager(nullptr, nullptr, false);
        }
    } else if (autoDestroy_) {
        // Deferred deletion needs a manager; without one the child is deleted at once.
        if (delayedDestroy_ && manager_ != nullptr) {
            manager_->AddDelayedCleanup(control);
        } else {
            control->Delete();
        }
    }
    return true;
}

void CContainerUI::RemoveAll() {
    std::vector<CControlUI*> children;
    children.swap(items_);
    // RemoveAll does not go through RemoveAt, so overrides of RemoveAt see none of these removals.
    if (autoDestroy_) {
        for (CControlUI* child : children) {
            if (delayedDestroy_ && manager_ != nullptr) {
                manager_->AddDelayedCleanup(child);
            } else {
                child->Delete();
            }
        }
    }
    RequestLayout();
}

RECT CContainerUI::GetInset() const { return inset_; }

void CContainerUI::SetInset(RECT inset) {
    inset_ = inset;
    RequestLayout();
}

int CContainerUI::GetChildPadding() const { return childPadding_; }

void CContainerUI::SetChildPadding(int padding) {
    // Negative values become 0; for example, -5 is stored as 0.
    childPadding_ = std::max(padding, 0);
    RequestLayout();
}

int CContainerUI::GetChildAlign() const { return childAlign_; }

void CContainerUI::SetChildAlign(int align) {
    // Any integer is stored. Only the values the layouts recognise change placement.
    childAlign_ = align;
    RequestLayout();
}

int CContainerUI::GetChildVAlign() const { return childVAlign_; }

void CContainerUI::SetChildVAlign(int align) {
    childVAlign_ = align;
    RequestLayout();
}

bool CContainerUI::IsAutoDestroy() const { return autoDestroy_; }
void CContainerUI::SetAutoDestroy(bool deleteRemovedChildren) { autoDestroy_ = deleteRemovedChildren; }
bool CContainerUI::IsDelayedDestroy() const { return delayedDestroy_; }
void CContainerUI::SetDelayedDestroy(bool deferDeletion) { delayedDestroy_ = deferDeletion; }
bool CContainerUI::IsMouseChildEnabled() const { return mouseChildren_; }
void CContainerUI::SetMouseChildEnabled(bool enabled) { mouseChildren_ = enabled; }

void CContainerUI::PlaceFloatingChild(int index) {
    CControlUI* child = GetItemAt(index);
    if (child == nullptr || !child->IsVisible() || !child->IsFloat()) return;
    const FloatFractions f = child->GetFloatFractions();
    const SIZE xy = child->GetFixedXY();
    // Fractions apply to the container's full size, not its client area. For example, a 200 by 100
    // container with left fraction 0.5 moves the left edge by 100.
    const IntRect placed = PlaceFloating({GetWidth(), GetHeight()}, {f.left, f.top, f.right, f.bottom},
                                         {Scaled(xy.cx), Scaled(xy.cy)},
                                         {ScaledSpan(xy.cx, child->GetFixedWidth()), ScaledSpan(xy.cy, child->GetFixedHeight())});
    child->SetPos(ToRect(placed), false);
}

// Ignores its arguments. The box layouts call it after placing their children.
void CContainerUI::UpdateScrollBars(const RECT&, int, int) {}

void CContainerUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    // Children get the container's resulting visibility, not the argument, so a child of a hidden
    // container stays hidden.
    for (CControlUI* child : items_) child->SetInheritedVisible(IsVisible());
}

void CContainerUI::SetInheritedVisible(bool visible) {
    CControlUI::SetInheritedVisible(visible);
    for (CControlUI* child : items_) child->SetInheritedVisible(IsVisible());
}

void CContainerUI::AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    // Children are attached first, with this container as their parent, then the container itself
    // with the given parent.
    for (CControlUI* child : items_) child->AttachManager(manager, this, init);
    CControlUI::AttachManager(manager, parent, init);
}

RECT CContainerUI::ClientArea() const {
    // For example, itemRect_ (0,0,200,100) with inset (10,5,10,5) at scale 1 gives a client area
    // of (10,5,190,95).
    return ToRect(Deflate(ToIntRect(itemRect_), ToIntRect(Scaled(inset_))));
}

BoxChild CContainerUI::DescribeForLayoutOf(CControlUI* child) const {
    BoxChild box;
    box.padding = ToIntRect(Scaled(child->GetPadding()));
    box.fixed = {Scaled(child->GetFixedWidth()), Scaled(child->GetFixedHeight())};
    box.min = {Scaled(child->GetMinWidth()), Scaled(child->GetMinHeight())};
    box.max = {Scaled(child->GetMaxWidth()), Scaled(child->GetMaxHeight())};
    // The lambda keeps the raw child pointer and measures only when the arithmetic calls it, so
    // the BoxChild must not outlive the child.
    box.measure = [child](LayoutSize offered) {
        const SIZE size = child->MeasureSize({offered.cx, offered.cy});
        return LayoutSize{size.cx, size.cy};
    };
    return box;
}

bool CContainerUI::IsInWindowTree() const {
    if (manager_ == nullptr) return false;
    const CControlUI* top = this;
    while (top->GetParent() != nullptr) top = top->GetParent();
    return top == manager_->GetRoot();
}

void CContainerUI::SetPos(RECT rect, bool needInvalidate) {
    CControlUI::SetPos(rect, needInvalidate);
    if (items_.empty()) return;
    const RECT client = ClientArea();
    for (int i = 0; i < GetCount(); ++i) {
        CControlUI* child = items_[static_cast<size_t>(i)];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            PlaceFloatingChild(i);
        } else {
            // Every such child gets the same rectangle, so they overlap and later children paint
            // over earlier ones.
            child->SetPos(ToRect(Deflate(ToIntRect(client), ToIntRect(Scaled(child->GetPadding())))), false);
        }
    }
}

CControlUI* CContainerUI::VisitControls(FindControlProc proc, void* data, UINT flags) {
    const bool hitTest = (flags & kFindHitTest) != 0;
    if ((flags & kFindVisible) != 0 && !IsVisible()) return nullptr;
    if ((flags & kFindEnabled) != 0 && !IsEnabled()) return nullptr;
    // In a hit test, data is the POINT. A point outside itemRect_ excludes this whole subtree,
    // floating children included.
    if (hitTest && !::PtInRect(&itemRect_, *static_cast<POINT*>(data))) return nullptr;
    if ((flags & kFindUpdateTest) != 0 && proc(this, data) != nullptr) return nullptr;
    auto self = [&]() -> CControlUI* {
        // A container with the mouse disabled is never the hit itself, but its children still can
        // be.
        if (hitTest && !IsMouseEnabled()) return nullptr;
        return proc(this, data);
    };
    const bool meFirst = (flags & kFindMeFirst) != 0;
    if (meFirst) {
        if (CControlUI* found = self()) return found;
    }
    // The cover is searched before any child.
    if (cover_ != nullptr) {
        if (CControlUI* found = cover_->VisitControls(proc, data, flags)) return found;
    }
    // mouseChildren_ off hides the children from hit tests only; other searches still reach them.
    if (!hitTest || mouseChildren_) {
        const RECT client = ClientArea();
        const bool topFirst = (flags & kFindTopFirst) != 0;
        // A copy: a visitor may add or remove children.
        const std::vector<CControlUI*> children = items_;
        for (size_t i = 0; i < children.size(); ++i) {
            // With top-first set, the last child, which is painted last, is tried first.
            CControlUI* child = children[topFirst ? children.size() - 1 - i : i];
            CControlUI* found = child->VisitControls(proc, data, flags);
            if (found == nullptr) continue;
            // The inset belongs to the container: only floating children reach into it.
            if (hitTest && !child->IsFloat() && !::PtInRect(&client, *static_cast<POINT*>(data))) continue;
            return found;
        }
    }
    // Without me-first, the container matches only after no child did.
    return meFirst ? nullptr : self();
}

void CContainerUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    // The alignments take the whole value, exactly; anything else leaves them as they are.
    static const AttributeTable<CContainerUI> table = {
        {L"inset", [](CContainerUI& self, std::wstring_view v) { self.SetInset(ToRect(ParseRect(v))); }},
        {L"childpadding", [](CContainerUI& self, std::wstring_view v) { self.SetChildPadding(ParseInteger(v)); }},
        {L"childalign",
         [](CContainerUI& self, std::wstring_view v) {
             // Only exact, case-sensitive values match; for example, "Left" changes nothing.
             if (v == L"left") self.SetChildAlign(kChildAlignLeft);
             else if (v == L"center") self.SetChildAlign(kChildAlignCenter);
             else if (v == L"right") self.SetChildAlign(kChildAlignRight);
         }},
        {L"childvalign",
         [](CContainerUI& self, std::wstring_view v) {
             if (v == L"top") self.SetChildVAlign(kChildVAlignTop);
             else if (v == L"vcenter") self.SetChildVAlign(kChildVAlignCenter);
             else if (v == L"bottom") self.SetChildVAlign(kChildVAlignBottom);
         }},
        {L"mousechild", [](CContainerUI& self, std::wstring_view v) { self.SetMouseChildEnabled(ParseControlBoolean(v)); }},
    };
    // Names not in the table fall through to the base control.
    if (!table.Apply(*this, name, value)) CControlUI::SetAttribute(name, value);
}

bool CContainerUI::Paint(HDC dc, const RECT& paintRect, CControlUI* stopControl) {
    CControlUI* outerStop = paintStop_;
    // The outer value is restored afterwards, so a nested container painting with its own stop
    // control does not disturb this one.
    paintStop_ = stopControl;
    const bool result = CControlUI::Paint(dc, paintRect, stopControl);
    paintStop_ = outerStop;
    return result;
}

bool CContainerUI::DoPaint(HDC dc, const RECT& paintRect) {
    RECT outer;
    // No overlap with the paint area returns true, so the caller's paint goes on.
    if (!Intersect(outer, paintRect, itemRect_)) return true;
    ScopedClip clip(dc, outer);
    CControlUI::DoPaint(dc, paintRect);
    return PaintChildren(dc, paintRect);
}

bool CContainerUI::PaintChildren(HDC dc, const RECT& paintRect) {
    if (items_.empty()) return true;
    const RECT client = ClientArea();
    RECT inner;
    const bool clientPainted = Intersect(inner, paintRect, client);
    for (CControlUI* child : std::vector<CControlUI*>(items_)) {
        // Reaching the stop control returns false, and each parent's Paint passes that false
        // upward, ending the whole paint.
        if (child == paintStop_) return false;
        RECT ignored;
        if (!child->IsVisible() || !Intersect(ignored, paintRect, child->GetPos())) continue;
        if (child->IsFloat()) {
            // Floating children may cover the inset: they keep the container's own clip.
            if (!Intersect(ignored, itemRect_, child->GetPos())) continue;
            if (!child->Paint(dc, paintRect, paintStop_)) return false;
            continue;
        }
        // A non-floating child must overlap both the paint area and the client area, and it is
        // clipped to their intersection.
        if (!clientPainted || !Intersect(ignored, client, child->GetPos())) continue;
        ScopedClip clip(dc, inner);
        if (!child->Paint(dc, paintRect, paintStop_)) return false;
    }
    return true;
}

}  // namespace SkinUI
