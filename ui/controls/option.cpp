/*
 * Option and check-box buttons: a selected flag mirrored into the button's state bits, group
 * membership kept by the window manager, and painting that swaps in selected images and colours.
 * An option joins its group only when attached with init, and leaves it when destroyed or when its
 * group changes. Selecting a grouped option deselects the group's other options, and only the
 * newly selected one notifies.
 */
#include "ui/controls/option.h"

#include <vector>

#include "ui/core/attribute_table.h"
#include "ui/core/drawing.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
COptionUI::~COptionUI() {
    // Only a joined option was ever added, so only it is removed. An empty group name is never
    // registered.
    if (joinsGroups_ && manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
}

std::wstring_view COptionUI::GetClass() const { return L"Option"; }

void* COptionUI::GetInterface(std::wstring_view name) {
    if (name == L"Option") return this;
    return CButtonUI::GetInterface(name);
}

void COptionUI::AttachManager(CWindowManagerUI* manager, CControlUI* parent, bool init) {
    CButtonUI::AttachManager(manager, parent, init);
    // A detach (null manager) ends membership, so later group changes and destruction leave the
    // manager alone.
    if (manager == nullptr) joinsGroups_ = false;
    if (init && manager != nullptr) {
        joinsGroups_ = true;
        if (!group_.empty()) manager->AddOptionGroup(group_, this);
    }
}

bool COptionUI::Activate() {
    if (!CButtonUI::Activate()) return false;
    // A grouped option always selects, so clicking the selected one keeps it selected. A lone
    // option toggles.
    SetSelected(group_.empty() ? !selected_ : true, true);
    return true;
}

void COptionUI::SetEnabled(bool enabled) {
    CButtonUI::SetEnabled(enabled);
    // While disabled, only the selected bit survives; hot, pushed and every other state bit is
    // dropped.
    if (!enabled) state_ = selected_ ? ButtonState::kSelected : 0;
}

void COptionUI::SetSelected(bool selected, bool notify) {
    // Returning on no change also ends the recursion when the other members are deselected.
    if (selected_ == selected) return;
    selected_ = selected;
    state_ = selected ? (state_ | ButtonState::kSelected) : (state_ & ~ButtonState::kSelected);
    // Without a manager, group handling and notification are skipped, but the state change and
    // repaint still happen.
    if (manager_ != nullptr) {
        if (!group_.empty()) {
            // A deselected group member only repaints and sends nothing, so a selection notifies
            // once.
            if (!selected) {
                Invalidate();
                return;
            }
            if (const std::vector<CControlUI*>* members = manager_->GetOptionGroup(group_)) {
                // A copy: a member's listener may change the group while it is told.
                for (CControlUI* member : std::vector<CControlUI*>(*members)) {
                    auto* option = static_cast<COptionUI*>(member->GetInterface(L"Option"));
                    // Members that are not options are skipped. Each other option is deselected
                    // through this same method.
                    if (option != nullptr && option != this) option->SetSelected(false, notify);
                }
            }
        }
        if (notify) SendNotify(Notify::kSelectChanged);
    }
    Invalidate();
}

void COptionUI::SetGroup(const std::wstring& name) {
    if (name == group_) return;
    if (joinsGroups_ && manager_ != nullptr && !group_.empty()) manager_->RemoveOptionGroup(group_, this);
    group_ = name;
    if (joinsGroups_ && manager_ != nullptr && !group_.empty()) manager_->AddOptionGroup(group_, this);
}

void COptionUI::SetSelectedImage(const std::wstring& d) { selectedImage_.SetDescription(d); Invalidate(); }
void COptionUI::SetSelectedHotImage(const std::wstring& d) { selectedHotImage_.SetDescription(d); Invalidate(); }
void COptionUI::SetOptionForeImage(const std::wstring& d) { optionForeImage_.SetDescription(d); Invalidate(); }
void COptionUI::SetSelectedBkColor(uint32_t argb) { selectedBkColor_ = argb; Invalidate(); }
void COptionUI::SetSelectedTextColor(uint32_t argb) { selectedTextColor_ = argb; Invalidate(); }

template <typename Painter>
void COptionUI::PaintAsButtonUnpushed(Painter paint) {
    // The pushed bit is cleared only for the call and restored afterwards, so later events still
    // see the real state.
    const uint32_t saved = state_;
    state_ &= ~ButtonState::kPushed;
    paint();
    state_ = saved;
}

void COptionUI::PaintStateImage(HDC dc) {
    // When selected, painting falls back in order: the selected hot image while hot, then the
    // selected image, then a non-zero selected background colour. Failing all of these, the plain
    // button look is used without its pushed state. The option's fore image is always drawn last,
    // on top.
    bool painted = false;
    if (selected_) {
        if ((state_ & ButtonState::kHot) != 0) painted = DrawStateImage(dc, selectedHotImage_);
        if (!painted) painted = DrawStateImage(dc, selectedImage_);
        if (!painted && selectedBkColor_ != 0) {
            DrawColor(dc, paintRect_, selectedBkColor_);
            painted = true;
        }
    }
    if (!painted) PaintAsButtonUnpushed([&] { CButtonUI::PaintStateImage(dc); });
    DrawStateImage(dc, optionForeImage_);
}

void COptionUI::PaintText(HDC dc) {
    if (!selected_) {
        PaintAsButtonUnpushed([&] { CButtonUI::PaintText(dc); });
        return;
    }
    if (manager_ == nullptr || text_.empty()) return;
    ResolveTextColors();
    // A zero selected text colour falls back to the label's text colour, after unset colours are
    // resolved from the window's defaults.
    const uint32_t color = selectedTextColor_ != 0 ? selectedTextColor_ : textColor_;
    DrawText(dc, *manager_, TextArea(), text_, color, font_, textStyle_);
}

void COptionUI::SetAttribute(std::wstring_view name, std::wstring_view value) {
    using Self = COptionUI;
    static const AttributeTable<COptionUI> table = {
        {L"group", [](Self& self, std::wstring_view v) { self.SetGroup(std::wstring(v)); }},
        {L"selected", [](Self& self, std::wstring_view v) { self.SetSelected(v == L"true", true); }},
        {L"selectedimage", [](Self& self, std::wstring_view v) { self.SetSelectedImage(std::wstring(v)); }},
        {L"selectedhotimage", [](Self& self, std::wstring_view v) { self.SetSelectedHotImage(std::wstring(v)); }},
        // An option's fore image is its own, drawn over the button's.
        {L"foreimage", [](Self& self, std::wstring_view v) { self.SetOptionForeImage(std::wstring(v)); }},
        {L"selectedbkcolor", [](Self& self, std::wstring_view v) { self.SetSelectedBkColor(ParseColor(v)); }},
        {L"selectedtextcolor", [](Self& self, std::wstring_view v) { self.SetSelectedTextColor(ParseColor(v)); }},
    };
    // Only the exact text "true" selects; any other value deselects, and both send a notification.
    // Names not in the table go to the button.
    if (!table.Apply(*this, name, value)) CButtonUI::SetAttribute(name, value);
}

std::wstring_view CCheckBoxUI::GetClass() const { return L"CheckBox"; }

void* CCheckBoxUI::GetInterface(std::wstring_view name) {
    if (name == L"CheckBox") return this;
    return COptionUI::GetInterface(name);
}

}  // namespace SkinUI
