/*
 * Turns skin markup, from a string, a file or a module resource, into a control tree. Build first
 * registers the root's Image, Font, Default and MultiLanguage children with the manager. When the
 * root is a Window, it also applies the root's attributes as window attributes. It then builds the
 * other elements depth first. Each copy an Include asks for runs in a nested builder that shares
 * the element and include budget, so one exhausted budget fails the whole build. With no parent
 * only the first top-level control is returned; with a parent every control is added to it.
 */
#include "ui/core/layout_builder.h"

#include <algorithm>

#include "ui/core/container_interface.h"
#include "ui/core/control.h"
#include "ui/core/control_factory.h"
#include "ui/core/multi_language.h"
#include "ui/core/skin_resources.h"
#include "ui/core/value_grammar.h"
#include "ui/core/window_manager.h"

namespace SkinUI {
namespace {

// Compared ignoring case. These elements are handled by RegisterResources and skipped when
// controls are built.
bool IsResourceElement(std::wstring_view name) {
    return EqualsIgnoringCase(name, L"Image") || EqualsIgnoringCase(name, L"Font") ||
           EqualsIgnoringCase(name, L"Default") || EqualsIgnoringCase(name, L"MultiLanguage");
}

std::wstring Attribute(const MarkupNode& node, std::wstring_view name, std::wstring_view fallback = L"") {
    return std::wstring(node.FindAttribute(name).value_or(fallback));
}

bool Flag(const MarkupNode& node, std::wstring_view name) {
    return ParseWindowBoolean(node.FindAttribute(name).value_or(L""));
}

void RegisterImage(const MarkupNode& node, CWindowManagerUI& manager) {
    const std::wstring name = Attribute(node, L"name");
    // A nameless Image registers nothing. A registered picture is never loaded with HSL, and it
    // goes to the shared table when marked shared or when the manager uses shared resources.
    if (name.empty()) return;
    manager.GetImageStore().AddImage(name, Attribute(node, L"restype"), ParseColor(Attribute(node, L"mask")),
                                     false, Flag(node, L"shared") || manager.IsUsingSharedResources());
}

void RegisterFont(const MarkupNode& node, CWindowManagerUI& manager) {
    const auto id = node.FindAttribute(L"id");
    const int fontId = id ? ParseInteger(*id) : -1;
    const auto size = node.FindAttribute(L"size");
    const int fontSize = size ? ParseInteger(*size) : 12;
    const std::wstring face = Attribute(node, L"name");
    const bool bold = Flag(node, L"bold");
    const bool underline = Flag(node, L"underline");
    const bool italic = Flag(node, L"italic");
    const bool shared = Flag(node, L"shared");
    // Without a non-negative id and a face nothing is registered, and default is then ignored as
    // well. A missing size means 12, and a missing id means -1.
    if (fontId >= 0 && !face.empty()) {
        manager.AddFont(fontId, face, fontSize, bold, underline, italic, shared);
        if (Flag(node, L"default")) manager.SetDefaultFont(face, fontSize, bold, underline, italic, shared);
    }
}

void RegisterMultiLanguage(const MarkupNode& node) {
    const auto id = node.FindAttribute(L"id");
    const std::wstring value = Attribute(node, L"value");
    // Only a non-negative id with a non-empty value is stored.
    if (id && ParseInteger(*id) >= 0 && !value.empty()) SetMultiLanguageString(ParseInteger(*id), value);
}

}  // namespace

// budget_ points at ownBudget_ except in a builder made for an include, whose budget_ is the
// caller's, so only a top-level run starts with a fresh budget.
void CLayoutBuilder::Reset(IDialogBuilderCallback* callback, bool fromResource, const std::wstring& resourceType) {
    callback_ = callback;
    fromResource_ = fromResource;
    resourceType_ = resourceType;
    buildError_.clear();
    // A builder run for an include already had its budget and depth set by its caller.
    if (budget_ == &ownBudget_) ownBudget_ = Budget{};
}

CControlUI* CLayoutBuilder::Create(const std::wstring& layout, IDialogBuilderCallback* callback,
                                   CWindowManagerUI* manager, CControlUI* parent) {
    Reset(callback, false, L"");
    // Text starting with '<' is the markup itself; anything else is a file path.
    const bool loaded = !layout.empty() && layout.front() == L'<' ? markup_.LoadFromString(layout)
                                                                  : markup_.LoadFromFile(layout);
    return loaded ? Build(manager, parent) : nullptr;
}

CControlUI* CLayoutBuilder::Create(UINT resourceId, const std::wstring& resourceType,
                                   IDialogBuilderCallback* callback, CWindowManagerUI* manager,
                                   CControlUI* parent) {
    Reset(callback, true, resourceType);
    markup_.Release();
    // Ids from 0x10000 up cannot be carried by MAKEINTRESOURCEW, which keeps only 16 bits, so they
    // are rejected.
    if (resourceId >= 0x10000) return nullptr;
    const HMODULE module = GetResourceInstance();
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), resourceType.c_str());
    const HGLOBAL loaded = resource != nullptr ? ::LoadResource(module, resource) : nullptr;
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) return nullptr;
    if (!markup_.LoadFromMemory(bytes, ::SizeofResource(module, resource), MarkupEncoding::Utf8)) return nullptr;
    return Build(manager, parent);
}

CControlUI* CLayoutBuilder::Build(CWindowManagerUI* manager, CControlUI* parent) {
    const MarkupNode root = markup_.GetRoot();
    if (!root.IsValid()) return nullptr;
    // Resources are registered before any control, so attributes can name the fonts, images and
    // default lists just declared.
    if (manager != nullptr) RegisterResources(manager);
    bool failed = false;
    CControlUI* result = BuildChildren(root, parent, manager, baseDepth_, failed);
    // The budget is shared with includes, so running out anywhere, even inside a nested file, sets
    // this message.
    if (budget_->exhausted) buildError_ = L"Layout too large";
    return failed ? nullptr : result;
}

bool CLayoutBuilder::TakeFromBudget(int Budget::*counter) {
    // counter picks the field through a pointer to member. Reaching zero sets exhausted, which
    // stays set for this builder and every builder sharing the budget.
    if (budget_->*counter <= 0) {
        budget_->exhausted = true;
        return false;
    }
    --(budget_->*counter);
    return true;
}

void CLayoutBuilder::RegisterResources(CWindowManagerUI* manager) {
    const MarkupNode root = markup_.GetRoot();
    for (MarkupNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const std::wstring_view name = node.GetName();
        if (EqualsIgnoringCase(name, L"Image")) {
            RegisterImage(node, *manager);
        } else if (EqualsIgnoringCase(name, L"Font")) {
            RegisterFont(node, *manager);
        } else if (EqualsIgnoringCase(name, L"Default")) {
            const std::wstring className = Attribute(node, L"name");
            if (!className.empty()) {
                manager->AddDefaultAttributeList(className, Attribute(node, L"value"), Flag(node, L"shared"));
            }
        } else if (EqualsIgnoringCase(name, L"MultiLanguage")) {
            RegisterMultiLanguage(node);
        }
    }
    // Window attributes are applied only from a root named Window, and only when the manager
    // already has a window.
    if (EqualsIgnoringCase(root.GetName(), L"Window") && manager->GetWindow() != nullptr) {
        for (size_t i = 0; i < root.GetAttributeCount(); ++i) {
            manager->SetWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
        }
    }
}

CControlUI* CLayoutBuilder::BuildInclude(MarkupNode node, CControlUI* parent, CWindowManagerUI* manager,
                                         int depth, bool& failed) {
    const auto countText = node.FindAttribute(L"count");
    // count is clamped to kMaxIncludeCount. A missing source, a count of 0 or less, or too deep a
    // nesting builds nothing and does not fail.
    const int count = std::min(countText ? ParseInteger(*countText) : 1, kMaxIncludeCount);
    const std::wstring source = Attribute(node, L"source");
    if (source.empty() || count <= 0 || includeDepth_ >= kMaxIncludeDepth) return nullptr;
    CControlUI* first = nullptr;
    for (int i = 0; i < count; ++i) {
        if (!TakeFromBudget(&Budget::includesLeft)) break;
        CLayoutBuilder builder;
        builder.includeDepth_ = includeDepth_ + 1;
        // baseDepth_ carries the element depth into the nested file, so kMaxElementDepth counts
        // across includes.
        builder.baseDepth_ = depth;
        builder.budget_ = budget_;
        // When this builder loaded from a resource, source is a resource id of the same type;
        // otherwise it is a markup string or a file path.
        CControlUI* built = fromResource_
            ? builder.Create(static_cast<UINT>(ParseInteger(source)), resourceType_, callback_, manager, parent)
            : builder.Create(source, callback_, manager, parent);
        if (budget_->exhausted) break;
        // Without a parent nobody owns what an include built but the caller, who takes
        // one control.
        if (parent == nullptr && built != nullptr) {
            if (first == nullptr) first = built;
            else built->Delete();
        }
    }
    if (budget_->exhausted) {
        failed = true;
        if (first != nullptr) first->Delete();
        return nullptr;
    }
    // With a parent, first stays null, so an include under a parent returns null even after adding
    // its copies.
    return first;
}

void CLayoutBuilder::ApplyAttributes(MarkupNode node, CControlUI* control, CWindowManagerUI* manager) {
    // Without a manager the node's attributes are set directly, and no default list applies.
    if (manager == nullptr) {
        for (size_t i = 0; i < node.GetAttributeCount(); ++i) {
            control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
        }
        return;
    }
    // The control sees the manager while its attributes are set (images load, default
    // lists apply) but is initialised only when the tree is attached.
    CWindowManagerUI* previous = control->GetManager();
    control->AttachManager(manager, control->GetParent(), false);
    // The default list for the element's name is applied before the node's own attributes, so the
    // markup overrides it. The previous manager is put back afterwards.
    if (const std::wstring* defaults = manager->GetDefaultAttributeList(std::wstring(node.GetName()))) {
        control->ApplyAttributeList(*defaults);
    }
    for (size_t i = 0; i < node.GetAttributeCount(); ++i) {
        control->SetAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    control->AttachManager(previous, control->GetParent(), false);
}

CControlUI* CLayoutBuilder::BuildChildren(MarkupNode node, CControlUI* parent, CWindowManagerUI* manager,
                                          int depth, bool& failed) {
    CControlUI* first = nullptr;
    // Too deep a nesting builds nothing here but is not a failure.
    if (depth >= kMaxElementDepth) return nullptr;
    for (MarkupNode child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
        const std::wstring_view className = child.GetName();
        if (IsResourceElement(className)) continue;
        if (EqualsIgnoringCase(className, L"Include")) {
            CControlUI* included = BuildInclude(child, parent, manager, depth, failed);
            if (failed) {
                if (parent == nullptr && first != nullptr) first->Delete();
                return nullptr;
            }
            if (included != nullptr) {
                // A control built by an include becomes first when none was built yet; any further
                // ones are deleted.
                if (first == nullptr) first = included;
                else included->Delete();
            }
            continue;
        }
        // Budget is spent before the class is known, so an element no factory creates still
        // counts.
        if (!TakeFromBudget(&Budget::elementsLeft)) {
            failed = true;
            if (parent == nullptr && first != nullptr) first->Delete();
            return nullptr;
        }
        CControlUI* control = CreateRegisteredControl(className);
        if (control == nullptr && callback_ != nullptr) control = callback_->CreateControl(className);
        // An unknown class is skipped together with its whole subtree.
        if (control == nullptr) continue;

        if (child.HasChildren()) {
            // Children are built into the control before it joins its parent.
            BuildChildren(child, control, manager, depth + 1, failed);
            if (failed) {
                // On failure this control is deleted, and so is the first control kept so far when
                // there is no parent.
                control->Delete();
                if (parent == nullptr && first != nullptr) first->Delete();
                return nullptr;
            }
        }
        // Joining an attached parent initialises the control and registers its name, so
        // its attributes must be in place by then. A detached parent keeps the markup
        // order: added first, attributes after.
        const bool attributesFirst = parent != nullptr && parent->GetManager() != nullptr;
        if (attributesFirst) ApplyAttributes(child, control, manager);
        if (parent != nullptr) {
            // cover="true" makes the control the parent's cover control instead of a container
            // item.
            if (child.FindAttribute(L"cover").value_or(L"") == L"true") {
                parent->SetCoverControl(control);
            } else {
                auto* container = static_cast<IContainerUI*>(parent->GetInterface(L"IContainer"));
                // A parent that is not a container fails the whole build.
                if (container == nullptr) {
                    control->Delete();
                    failed = true;
                    return nullptr;
                }
                // A refused Add drops only this control, and the build goes on.
                if (!container->Add(control)) {
                    control->Delete();
                    continue;
                }
            }
        }
        if (!attributesFirst) ApplyAttributes(child, control, manager);
        if (first == nullptr) {
            first = control;
        } else if (parent == nullptr) {
            // Without a parent only the first control has an owner (the caller); later
            // ones would be lost.
            control->Delete();
        }
    }
    return first;
}

}  // namespace SkinUI
