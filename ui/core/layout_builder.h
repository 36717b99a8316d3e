#pragma once
// Turns a layout document into a control tree and registers its resources (fonts,
// images, default attribute lists, texts, window attributes) with the window's manager.
#include <windows.h>

#include <string>

#include "ui/core/markup_document.h"

namespace SkinUI {

class CControlUI;
class CWindowManagerUI;
class IDialogBuilderCallback;

class CLayoutBuilder {
public:
    // Include nesting beyond this depth, and element nesting beyond kMaxElementDepth
    // (counted through includes), are not built: a skin that includes itself or nests
    // without end must not take the process down.
    static constexpr int kMaxIncludeDepth = 16;
    static constexpr int kMaxElementDepth = 256;
    // Larger "count" values of an "Include" are held to this.
    static constexpr int kMaxIncludeCount = 1000;
    // One budget for a whole build, includes and what they build included: a skin
    // asking for more fails with "Layout too large". The installer's largest layout
    // has a few hundred elements and no include.
    static constexpr int kMaxBuiltElements = 10000;
    static constexpr int kMaxIncludes = 256;

    CLayoutBuilder() = default;
    CLayoutBuilder(const CLayoutBuilder&) = delete;
    CLayoutBuilder& operator=(const CLayoutBuilder&) = delete;

    // layout is markup text when it starts with '<', otherwise a skin file name.
    CControlUI* Create(const std::wstring& layout, IDialogBuilderCallback* callback,
                       CWindowManagerUI* manager, CControlUI* parent = nullptr);
    // A layout stored as a module resource of the given type (read as UTF-8).
    CControlUI* Create(UINT resourceId, const std::wstring& resourceType, IDialogBuilderCallback* callback,
                       CWindowManagerUI* manager, CControlUI* parent = nullptr);

    CMarkupDocument& GetMarkup() noexcept { return markup_; }
    // A markup or read error, or "Layout too large" when the build ran out of budget.
    const std::wstring& GetLastErrorMessage() const noexcept {
        return buildError_.empty() ? markup_.GetLastErrorMessage() : buildError_;
    }
    const std::wstring& GetLastErrorLocation() const noexcept { return markup_.GetLastErrorLocation(); }

private:
    // Shared by a top-level build and every include under it.
    struct Budget {
        int elementsLeft = kMaxBuiltElements;
        int includesLeft = kMaxIncludes;
        bool exhausted = false;
    };

    void Reset(IDialogBuilderCallback* callback, bool fromResource, const std::wstring& resourceType);
    CControlUI* Build(CWindowManagerUI* manager, CControlUI* parent);
    void RegisterResources(CWindowManagerUI* manager);
    // Null result with failed set means the whole build must fail.
    CControlUI* BuildChildren(MarkupNode node, CControlUI* parent, CWindowManagerUI* manager, int depth,
                              bool& failed);
    // The include's result when parent is null (otherwise the parent owns what it built).
    CControlUI* BuildInclude(MarkupNode node, CControlUI* parent, CWindowManagerUI* manager, int depth,
                             bool& failed);
    bool TakeFromBudget(int Budget::*counter);
    void ApplyAttributes(MarkupNode node, CControlUI* control, CWindowManagerUI* manager);

    CMarkupDocument markup_;
    IDialogBuilderCallback* callback_ = nullptr;
    std::wstring resourceType_;
    bool fromResource_ = false;
    int includeDepth_ = 0;
    int baseDepth_ = 0;  // element depth of this builder's top level (nonzero in includes)
    Budget ownBudget_;
    Budget* budget_ = &ownBudget_;
    std::wstring buildError_;
};

}  // namespace SkinUI
