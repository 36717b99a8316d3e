#pragma once
// The skin exactly as the installer carries it: the packed archive is embedded in this
// test program as resource ZIPRES 147 and opened through the framework's own call.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/skin_archive.h"

namespace SkinTest {

// The six layout files under the names they are stored with.
inline constexpr const wchar_t* kLayoutFiles[] = {
    L"mainWnd.xml",        L"MessageBox1Wnd.xml", L"MessageBox2Wnd.xml",
    L"InstalledPathTipWnd.xml", L"NetworkTipWnd.xml", L"exitTipWnd.xml",
};

// Test messages in ASCII: every other character shows as '?'.
std::string Narrow(const std::wstring& text);

// The archive opened by the framework from this program's resource; fails the calling
// test when it cannot be opened.
const SkinUI::SkinArchive& ShippedSkin();
// The packed bytes of the resource.
std::vector<uint8_t> ShippedArchiveBytes();

// One element of a parsed layout, with its attributes as written.
struct LayoutElement {
    std::wstring className;
    std::vector<std::pair<std::wstring, std::wstring>> attributes;
    int parent = -1;
    std::vector<int> children;

    // The value the control ends up with: the last attribute of that exact name.
    std::optional<std::wstring> Attribute(std::wstring_view name) const;
    std::wstring AttributeOr(std::wstring_view name, std::wstring_view fallback = L"") const;
};

// A layout read with the framework's markup reader and flattened in document order; the
// root is element 0. A control's attributes start with the default list the layout
// registers for its class, as the builder applies them.
class Layout {
public:
    // Reads the layout through the skin lookup the windows use; empty with the reader's
    // error text when it cannot be read or parsed.
    static std::optional<Layout> Load(const std::wstring& file, std::wstring* error = nullptr);

    const std::vector<LayoutElement>& Elements() const noexcept { return elements_; }
    const LayoutElement& Root() const { return elements_.front(); }
    // The element carrying name="...", or null.
    const LayoutElement* Named(std::wstring_view name) const;
    int IndexOf(const LayoutElement* element) const;
    bool IsInside(const LayoutElement& element, const LayoutElement& ancestor) const;
    // Every element below (not including) the given one.
    std::vector<const LayoutElement*> Descendants(const LayoutElement& element) const;

private:
    void ApplyDefaults();

    std::vector<LayoutElement> elements_;
};

}  // namespace SkinTest
