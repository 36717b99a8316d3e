/*
 * Turns the container's alignment settings into BoxAlign values and runs the box arithmetic for
 * the vertical and horizontal layouts. In each SetPos the control takes its own rectangle first.
 * PlaceChildren then describes every visible, non-floating child, asks the arithmetic for their
 * rectangles, and hands those back in the same order. Floating children are placed by the
 * container itself, and the size the children asked for goes to UpdateScrollBars.
 */
#include "ui/layouts/box_layouts.h"

namespace SkinUI {
namespace {

// Center maps to Center and right maps to End; left and any unknown value map to Start.
BoxAlign FromChildAlign(int align) {
    switch (align) {
    case kChildAlignCenter:
        return BoxAlign::Center;
    case kChildAlignRight:
        return BoxAlign::End;
    default:
        return BoxAlign::Start;
    }
}

// These are the vertical counterparts (4 and 8). Top and any other value map to Start.
BoxAlign FromChildVAlign(int align) {
    switch (align) {
    case kChildVAlignCenter:
        return BoxAlign::Center;
    case kChildVAlignBottom:
        return BoxAlign::End;
    default:
        return BoxAlign::Start;
    }
}

// Both boxes place their visible children the same way once the arithmetic has spoken:
// floating ones by their own coordinates, the others where the box put them.
template <typename Place>
void PlaceChildren(CContainerUI& box, const std::vector<CControlUI*>& items, const RECT& client,
                          Place place) {
    // The rectangles come back one per BoxChild, so this filter has to match the one in the loop
    // below exactly.
    std::vector<BoxChild> boxed;
    for (CControlUI* child : items) {
        if (child->IsVisible() && !child->IsFloat()) boxed.push_back(box.DescribeForLayoutOf(child));
    }
    const BoxPlacement placement = place(ToIntRect(client), boxed);
    size_t next = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        CControlUI* child = items[i];
        if (!child->IsVisible()) continue;
        if (child->IsFloat()) {
            box.PlaceFloatingChild(static_cast<int>(i));
        } else {
            // next walks placement.rects in step with boxed. For items [A, B float, C hidden, D],
            // rects[0] goes to A and rects[1] to D.
            child->SetPos(ToRect(placement.rects[next++]), false);
        }
    }
    box.UpdateScrollBars(client, placement.required.cx, placement.required.cy);
}

}  // namespace

std::wstring_view CVerticalLayoutUI::GetClass() const { return L"VerticalLayout"; }

void* CVerticalLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"VerticalLayout") return this;
    return CContainerUI::GetInterface(name);
}

void CVerticalLayoutUI::SetPos(RECT rect, bool needInvalidate) {
    // Only the base control's SetPos runs here, which sets itemRect_ for ClientArea.
    // CContainerUI::SetPos is skipped, so children are not stretched over the client area first.
    CControlUI::SetPos(rect, needInvalidate);
    // With no children, UpdateScrollBars is not called either.
    if (items_.empty()) return;
    PlaceChildren(*this, items_, ClientArea(), [this](const IntRect& client, const std::vector<BoxChild>& children) {
        // The vertical box aligns across its width with childAlign_; the horizontal box below uses
        // childVAlign_.
        return PlaceVerticalBox(client, Scaled(childPadding_), FromChildAlign(childAlign_), children);
    });
}

std::wstring_view CHorizontalLayoutUI::GetClass() const { return L"HorizontalLayout"; }

void* CHorizontalLayoutUI::GetInterface(std::wstring_view name) {
    if (name == L"HorizontalLayout") return this;
    return CContainerUI::GetInterface(name);
}

void CHorizontalLayoutUI::SetPos(RECT rect, bool needInvalidate) {
    CControlUI::SetPos(rect, needInvalidate);
    if (items_.empty()) return;
    PlaceChildren(*this, items_, ClientArea(), [this](const IntRect& client, const std::vector<BoxChild>& children) {
        return PlaceHorizontalBox(client, Scaled(childPadding_), FromChildVAlign(childVAlign_), children);
    });
}

}  // namespace SkinUI
