// The window manager's resource tables: fonts, default attribute lists, window
// attributes, and text measuring in the window's fonts.
#include "ui/core/window_manager.h"

#include <algorithm>

#include "ui/core/dpi_scale.h"
#include "ui/core/drawing.h"
#include "ui/core/value_grammar.h"

namespace SkinUI {
namespace {

// Resources registered as shared, for every window of the process.
struct SharedResources {
    // Font descriptions are keyed by the decimal text of their id, as AddFont stores them.
    // GetFontInfo looks here only after the window's own table has no entry for the id.
    std::unordered_map<std::wstring, std::unique_ptr<FontInfo>> fonts;
    std::unordered_map<std::wstring, std::wstring> defaultAttributeLists;
    std::unique_ptr<FontInfo> defaultFont;
};

// A function-local static, so one instance serves the whole process. It is built on first use and
// emptied by ReleaseSharedResources.
SharedResources& Shared() {
    static SharedResources shared;
    return shared;
}

}  // namespace

std::unique_ptr<FontInfo> CWindowManagerUI::CreateFontInfo(const std::wstring& faceName, int size, bool bold,
                                                           bool underline, bool italic) {
    // Starting from the stock GUI font's LOGFONT keeps that font's values for every field not set
    // below, such as weight, quality and pitch.
    LOGFONTW logFont{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    // Face names are cut to LF_FACESIZE - 1 characters to leave room for the terminating null. For
    // example, a 40-character name keeps its first 31.
    const size_t copied = std::min<size_t>(faceName.size(), LF_FACESIZE - 1);
    std::fill(std::begin(logFont.lfFaceName), std::end(logFont.lfFaceName), L'\0');
    std::copy_n(faceName.begin(), copied, logFont.lfFaceName);
    // The height comes from the markup size and the window's current DPI, so the same description
    // gives a different font at another DPI.
    logFont.lfHeight = FontHeightForDpi(size, dpi_);
    logFont.lfCharSet = DEFAULT_CHARSET;
    // Bold adds to the base weight rather than replacing it.
    if (bold) logFont.lfWeight += FW_BOLD;
    if (underline) logFont.lfUnderline = TRUE;
    if (italic) logFont.lfItalic = TRUE;
    auto info = std::make_unique<FontInfo>();
    info->font.Reset(::CreateFontIndirectW(&logFont));
    // When creation fails the result is null, and AddFont and SetDefaultFont then leave their
    // tables as they were.
    if (!info->font) return nullptr;
    // The truncated name is stored, so AtOwnDpi compares against the face that was actually
    // requested.
    info->faceName = std::wstring(faceName, 0, copied);
    info->size = size;
    // The recorded DPI is how AtOwnDpi and RemakeFontsForDpi tell which fonts must be made again.
    info->dpi = dpi_;
    info->bold = bold;
    info->underline = underline;
    info->italic = italic;
    // Metrics are read in the paint DC once there is one, else in a screen DC.
    ReadTextMetrics(*info, paintDc_);
    return info;
}

void ReadTextMetrics(FontInfo& info, HDC dc) {
    if (!info.font) return;
    // Only a DC borrowed from the screen here is released below; a caller's DC is left as it was.
    const bool ownDc = dc == nullptr;
    if (ownDc) dc = ::GetDC(nullptr);
    // Without any DC, hasMetrics and metrics keep their previous values.
    if (dc == nullptr) return;
    {
        ScopedSelect select(dc, info.font.Get());
        // GetTextMetricsW returns nonzero on success, so hasMetrics tells whether metrics holds
        // real values.
        info.hasMetrics = ::GetTextMetricsW(dc, &info.metrics) != FALSE;
    }
    if (ownDc) ::ReleaseDC(nullptr, dc);
}

HFONT CWindowManagerUI::AddFont(int id, const std::wstring& faceName, int size, bool bold, bool underline,
                                bool italic, bool shared) {
    std::unique_ptr<FontInfo> info = CreateFontInfo(faceName, size, bold, underline, italic);
    if (!info) return nullptr;
    // The handle is read before the move, because info is empty afterwards.
    const HFONT font = info->font.Get();
    // Either the call's flag or the window's sharedResources_ sends the font to the process-wide
    // table. A repeated id replaces the earlier FontInfo, which is destroyed.
    auto& table = (shared || sharedResources_) ? Shared().fonts : fonts_;
    table[std::to_wstring(id)] = std::move(info);
    return font;
}

void CWindowManagerUI::SetDefaultFont(const std::wstring& faceName, int size, bool bold, bool underline,
                                      bool italic, bool shared) {
    std::unique_ptr<FontInfo> info = CreateFontInfo(faceName, size, bold, underline, italic);
    if (!info) return;
    if (shared || sharedResources_) {
        Shared().defaultFont = std::move(info);
    } else {
        defaultFont_ = std::move(info);
    }
}

// A non-negative id is looked up in the window's fonts, then in the shared fonts. A negative id,
// or one found nowhere, falls through to the defaults. The window's own fonts come back unchanged
// because RemakeFontsForDpi keeps them at the window's DPI; shared ones pass through AtOwnDpi.
const FontInfo* CWindowManagerUI::GetFontInfo(int32_t id) {
    if (id >= 0) {
        const std::wstring key = std::to_wstring(id);
        if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second.get();
        if (const auto found = Shared().fonts.find(key); found != Shared().fonts.end()) {
            return AtOwnDpi(found->second.get());
        }
    }
    // The window's own default, then the process's shared one, then the system's.
    if (defaultFont_) return defaultFont_.get();
    if (Shared().defaultFont) return AtOwnDpi(Shared().defaultFont.get());
    // systemFont_ may be null, and AtOwnDpi passes null through. GetFont then falls back on the
    // stock GUI font.
    return AtOwnDpi(systemFont_.get());
}

const FontInfo* CWindowManagerUI::AtOwnDpi(const FontInfo* font) {
    // A font already made at this window's DPI is used directly, and no copy is kept for it.
    if (font == nullptr || font->dpi == dpi_) return font;
    // Keyed by address: a shared font replaced since may have left its address to
    // another description, so the copy must still describe the same font.
    auto& copy = fontsAtOwnDpi_[font];
    const bool stale = copy && (copy->faceName != font->faceName || copy->size != font->size ||
                                copy->bold != font->bold || copy->underline != font->underline ||
                                copy->italic != font->italic);
    if (!copy || stale) copy = CreateFontInfo(font->faceName, font->size, font->bold, font->underline, font->italic);
    // If the copy cannot be made, the original font, sized for another DPI, is returned rather
    // than nothing.
    return copy ? copy.get() : font;
}

void CWindowManagerUI::RemakeFontsForDpi() {
    // Copies of shared fonts are dropped here; AtOwnDpi remakes each one lazily at the new DPI on
    // its next lookup.
    fontsAtOwnDpi_.clear();
    auto remake = [this](std::unique_ptr<FontInfo>& font) {
        // A font whose remake fails keeps its old handle, sized for the old DPI.
        if (!font || font->dpi == dpi_) return;
        if (auto made = CreateFontInfo(font->faceName, font->size, font->bold, font->underline, font->italic)) {
            font = std::move(made);
        }
    };
    // Only the window's own fonts are remade here. Shared fonts stay as the window that made them
    // left them, and reach this window through AtOwnDpi.
    for (auto& entry : fonts_) remake(entry.second);
    remake(defaultFont_);
}

HFONT CWindowManagerUI::GetFont(int32_t id) {
    const FontInfo* info = GetFontInfo(id);
    return info != nullptr ? info->font.Get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

void CWindowManagerUI::ReleaseSharedResources() {
    // Assigning a fresh struct destroys every shared font, default font and attribute list.
    // FontInfo pointers obtained earlier for shared fonts no longer refer to live objects.
    Shared() = SharedResources{};
}

void CWindowManagerUI::AddDefaultAttributeList(const std::wstring& className, const std::wstring& list,
                                               bool shared) {
    // The choice of table follows the same rule as AddFont, and a repeated class name replaces the
    // earlier list.
    auto& table = (shared || sharedResources_) ? Shared().defaultAttributeLists : defaultAttributeLists_;
    table[className] = list;
}

// The window's own list wins over a shared list for the same class; the result is null when
// neither table has one.
const std::wstring* CWindowManagerUI::GetDefaultAttributeList(const std::wstring& className) const {
    if (const auto found = defaultAttributeLists_.find(className); found != defaultAttributeLists_.end()) {
        return &found->second;
    }
    const auto& shared = Shared().defaultAttributeLists;
    if (const auto found = shared.find(className); found != shared.end()) return &found->second;
    return nullptr;
}

void CWindowManagerUI::SetWindowAttribute(std::wstring_view name, std::wstring_view value) {
    auto is = [name](std::wstring_view known) { return EqualsIgnoringCase(name, known); };
    const auto toRect = [](std::wstring_view text) {
        const IntRect r = ParseRect(text);
        return RECT{r.left, r.top, r.right, r.bottom};
    };
    const auto toSize = [](std::wstring_view text) {
        const IntPair p = ParsePair(text);
        return SIZE{p.cx, p.cy};
    };
    if (is(L"size")) {
        initSize_ = toSize(value);
        // Before a root is attached, the native window is resized at once to the scaled size;
        // afterwards the value is only stored. For example, 400,300 at 144 DPI gives 600x450.
        if (root_ == nullptr && hwnd_ != nullptr) {
            const SIZE size = GetInitSize();
            ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy,
                           SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        }
    } else if (is(L"sizebox")) {
        sizeBox_ = toRect(value);
    } else if (is(L"caption")) {
        caption_ = toRect(value);
    } else if (is(L"roundcorner")) {
        roundCorner_ = toSize(value);
    } else if (is(L"mininfo")) {
        minInfo_ = toSize(value);
    } else if (is(L"maxinfo")) {
        maxInfo_ = toSize(value);
    } else if (is(L"showdirty")) {
        showDirty_ = ParseWindowBoolean(value);
    } else if (name == L"noactivate") {
        noActivate_ = ParseWindowBoolean(value);
    } else if (is(L"opacity")) {
        // Out-of-range values are clamped before the narrowing cast, so 300 becomes 255 and -5
        // becomes 0.
        opacity_ = static_cast<uint8_t>(std::clamp(ParseInteger(value), 0, 255));
        if (hwnd_ != nullptr) {
            // With a native window, the layered style is added and the alpha is applied to the
            // whole window. Without one, only the value is kept.
            const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
            ::SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, style | WS_EX_LAYERED);
            ::SetLayeredWindowAttributes(hwnd_, 0, opacity_, LWA_ALPHA);
        }
    } else if (name == L"layeredopacity") {
        layeredOpacity_ = static_cast<uint8_t>(std::clamp(ParseInteger(value), 0, 255));
    } else if (name == L"layeredimage") {
        layered_ = true;
        layeredImage_.SetDescription(std::wstring(value));
    } else if (is(L"disabledfontcolor")) {
        disabledFontColor_ = ParseColor(value);
    } else if (is(L"defaultfontcolor")) {
        defaultFontColor_ = ParseColor(value);
    } else if (is(L"linkfontcolor")) {
        linkFontColor_ = ParseColor(value);
    } else if (is(L"linkhoverfontcolor")) {
        linkHoverFontColor_ = ParseColor(value);
    } else if (is(L"selectedcolor")) {
        selectedColor_ = ParseColor(value);
    } else if (!name.empty()) {
        // The first value stored under a name is kept.
        windowCustomAttributes_.emplace(std::wstring(name), std::wstring(value));
    }
}

const std::wstring* CWindowManagerUI::GetWindowCustomAttribute(const std::wstring& name) const {
    // An empty name is never stored, so it is answered with null without a lookup.
    if (name.empty()) return nullptr;
    const auto found = windowCustomAttributes_.find(name);
    return found != windowCustomAttributes_.end() ? &found->second : nullptr;
}

SIZE CWindowManagerUI::GetTextSize(HDC dc, std::wstring_view text, int fontId, UINT style) {
    // This manager is passed along, so fontId resolves against this window's font tables.
    return SkinUI::GetTextSize(dc, *this, text, fontId, style);
}

}  // namespace SkinUI
