/*
 * Loads the skin that the installer embeds in this test program and turns its layouts into flat
 * element tables that the tests query. ShippedSkin points the framework at this module, selects
 * the 7z archive format, opens resource kSkinResourceId and returns the framework's cached
 * archive. Layout::Load calls it first, so the archive is open before any file is read. Flatten
 * copies the markup tree depth-first into a vector linked by parent and child indices.
 * ApplyDefaults then puts each class's registered defaults in front of an element's own
 * attributes, and Attribute's search from the end lets written values override them.
 */
#include "tests/skin/shipped_skin.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "ui/core/markup_document.h"
#include "ui/core/skin_resources.h"
#include "ui/core/value_grammar.h"

namespace SkinTest {
namespace {

// The resource id used both to open the archive through the framework and to read its raw bytes in
// ShippedArchiveBytes.
constexpr UINT kSkinResourceId = 147;

// Pre-order copy: an element takes its index before its children are visited, so each child can
// record it as parent. For root→A→B the indices are 0, 1, 2, with A.parent 0 and B.parent 1. The
// parent is reached through out[index] rather than a held reference, because push_back may
// reallocate.
void Flatten(const SkinUI::MarkupNode& node, int parent, std::vector<LayoutElement>& out) {
    LayoutElement element;
    element.className = std::wstring(node.GetName());
    element.parent = parent;
    for (size_t i = 0; i < node.GetAttributeCount(); ++i) {
        element.attributes.emplace_back(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    const int index = static_cast<int>(out.size());
    out.push_back(std::move(element));
    if (parent >= 0) out[static_cast<size_t>(parent)].children.push_back(index);
    for (auto child = node.GetChild(); child.IsValid(); child = child.GetSibling()) {
        Flatten(child, index, out);
    }
}

}  // namespace

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

const SkinUI::SkinArchive& ShippedSkin() {
    // Opened once, as by the installer's first window; later calls find it open.
    SkinUI::SetInstance(::GetModuleHandleW(nullptr));
    SkinUI::SetArchiveFormat7z(true);
    // The cached archive is taken only when the open call reports success; otherwise archive stays
    // null.
    const SkinUI::SkinArchive* archive =
        SkinUI::OpenArchiveResource(kSkinResourceId) ? SkinUI::GetCachedArchive() : nullptr;
    if (archive == nullptr) {
        ADD_FAILURE() << "the skin resource cannot be opened";
        // ADD_FAILURE is non-fatal, so the calling test keeps running. The static empty archive
        // gives it a valid reference that finds nothing.
        static const SkinUI::SkinArchive empty;
        return empty;
    }
    return *archive;
}

// Reads the resource directly through the Win32 resource calls, with no decompression. The result
// is empty when the resource is missing or cannot be locked.
std::vector<uint8_t> ShippedArchiveBytes() {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(kSkinResourceId), SkinUI::kArchiveResourceType);
    if (resource == nullptr) return {};
    const auto* bytes = static_cast<const uint8_t*>(::LockResource(::LoadResource(module, resource)));
    return bytes == nullptr ? std::vector<uint8_t>{}
                            : std::vector<uint8_t>(bytes, bytes + ::SizeofResource(module, resource));
}

std::optional<std::wstring> LayoutElement::Attribute(std::wstring_view name) const {
    // Applied in order, so the last one wins.
    for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
        if (it->first == name) return it->second;
    }
    return std::nullopt;
}

// The fallback is used only when no attribute of that name exists; a written empty value stays
// empty.
std::wstring LayoutElement::AttributeOr(std::wstring_view name, std::wstring_view fallback) const {
    return Attribute(name).value_or(std::wstring(fallback));
}

std::optional<Layout> Layout::Load(const std::wstring& file, std::wstring* error) {
    ShippedSkin();
    SkinUI::CMarkupDocument document;
    if (!document.LoadFromFile(file)) {
        // The reader's message and location are joined as "<message> at <location>", and only when
        // the caller passes an error string.
        if (error != nullptr) *error = document.GetLastErrorMessage() + L" at " + document.GetLastErrorLocation();
        return std::nullopt;
    }
    Layout layout;
    // The root goes in with parent -1, which is what ShownWithin and IsInside use to stop their
    // upward walks.
    Flatten(document.GetRoot(), -1, layout.elements_);
    layout.ApplyDefaults();
    return layout;
}

// Only Default elements that are direct children of the root register defaults, and their tag is
// matched case-insensitively. The map is keyed by the Default's name, so a later one with the same
// name replaces an earlier one. The lookup by className is exact. Inserting at the front keeps
// written values winning: a Button default font "1" plus a written font="2" gives [font=1,
// font=2], and Attribute returns "2".
void Layout::ApplyDefaults() {
    std::map<std::wstring, std::vector<std::pair<std::wstring, std::wstring>>> defaults;
    for (const int child : Root().children) {
        const LayoutElement& element = elements_[static_cast<size_t>(child)];
        if (SkinUI::EqualsIgnoringCase(element.className, L"Default")) {
            defaults[element.AttributeOr(L"name")] = SkinUI::ParseAttributeList(element.AttributeOr(L"value"));
        }
    }
    for (auto& element : elements_) {
        const auto found = defaults.find(element.className);
        if (found != defaults.end()) {
            element.attributes.insert(element.attributes.begin(), found->second.begin(), found->second.end());
        }
    }
}

// Returns the first match in document order; an element without a name yields nullopt, which never
// equals the name.
const LayoutElement* Layout::Named(std::wstring_view name) const {
    for (const auto& element : elements_) {
        if (element.Attribute(L"name") == name) return &element;
    }
    return nullptr;
}

// Pointer difference from the vector's start, so the element must belong to this layout; null
// gives -1.
int Layout::IndexOf(const LayoutElement* element) const {
    return element == nullptr ? -1 : static_cast<int>(element - elements_.data());
}

// Strict ancestry: the walk starts at the element's parent, so an element is not inside itself and
// the root is inside nothing.
bool Layout::IsInside(const LayoutElement& element, const LayoutElement& ancestor) const {
    const int target = IndexOf(&ancestor);
    for (int at = element.parent; at >= 0; at = elements_[static_cast<size_t>(at)].parent) {
        if (at == target) return true;
    }
    return false;
}

// Checks every element against the given one, so the result comes back in document order.
std::vector<const LayoutElement*> Layout::Descendants(const LayoutElement& element) const {
    std::vector<const LayoutElement*> found;
    for (const auto& candidate : elements_) {
        if (IsInside(candidate, element)) found.push_back(&candidate);
    }
    return found;
}

}  // namespace SkinTest
