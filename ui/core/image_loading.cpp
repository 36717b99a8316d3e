/*
 * Turns a picture name into a premultiplied 32-bit DIB. The bytes come from a module resource when
 * a type is given and from the skin otherwise; a colour type makes a one-pixel picture instead.
 * The decoded pixels are then converted into a fresh top-down DIB section. LoadImageForDpi tries
 * the picture sets for a DPI in order and records which set answered.
 */
#include "ui/core/image_info.h"

#include <optional>

#include "ui/core/image_description.h"
#include "ui/core/image_pixels.h"
#include "ui/core/picture_sets.h"
#include "ui/core/skin_resources.h"
#include "ui/core/decoded_image.h"
#include "ui/core/value_grammar.h"

namespace SkinUI {
namespace {

std::optional<std::vector<uint8_t>> ReadModuleResource(const std::wstring& name,
                                                       const std::wstring& type) {
    const HMODULE module = GetResourceInstance();
    // Names starting with a digit are numeric resource ids.
    const bool numeric = !name.empty() && name[0] >= L'0' && name[0] <= L'9';
    // A name led by a digit is parsed and cast to a 16-bit id, so "101" looks up resource id 101.
    const wchar_t* resourceName =
        numeric ? MAKEINTRESOURCEW(static_cast<WORD>(ParseInteger(name))) : name.c_str();
    const HRSRC resource = ::FindResourceW(module, resourceName, type.c_str());
    if (resource == nullptr) return std::nullopt;
    const HGLOBAL loaded = ::LoadResource(module, resource);
    const DWORD size = ::SizeofResource(module, resource);
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    // A missing, unlockable or empty resource gives nullopt; otherwise the bytes are copied out of
    // the module into the vector.
    if (data == nullptr || size == 0) return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}

std::optional<std::vector<uint8_t>> ReadImageBytes(const std::wstring& name,
                                                   const std::wstring& type) {
    if (!type.empty()) return ReadModuleResource(name, type);
    // Only the skin itself: a name it lacks is never looked for as a path. The process
    // runs elevated from a folder anyone can write to (Downloads), and the decoder is
    // not where a planted file should get a turn.
    SkinFileRead skinFile = ReadSkinFile(name);
    if (!skinFile.ok) return std::nullopt;
    return std::move(skinFile.bytes);
}

}  // namespace

GdiBitmap CreateTopDownDib(HDC dc, int32_t width, int32_t height, uint32_t** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, so row 0 is the top row; bits receives null when
    // creation fails.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    GdiBitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
    *bits = bitmap ? static_cast<uint32_t*>(pixels) : nullptr;
    return bitmap;
}

std::unique_ptr<ImageInfo> LoadImage(const std::wstring& name, const std::wstring& type,
                                     uint32_t mask) {
    DecodedImage decoded;
    if (type == kColorImageType) {
        const uint32_t argb = ParseColor(name);
        // The colour is ARGB: 0x80FF0000 splits into red 0xFF, green 0, blue 0 and alpha 0x80.
        decoded = DecodedImage::SolidPixel(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                                           static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 24));
    } else {
        const auto bytes = ReadImageBytes(name, type);
        if (!bytes) return nullptr;
        decoded = DecodedImage::Decode(bytes->data(), bytes->size());
    }
    if (!decoded) return nullptr;

    auto image = std::make_unique<ImageInfo>();
    image->bitmap = CreateTopDownDib(nullptr, decoded.Width(), decoded.Height(), &image->bits);
    if (!image->bitmap) return nullptr;
    image->width = decoded.Width();
    image->height = decoded.Height();
    // The pixel count is multiplied in size_t, so width times height is not limited to the range
    // of int. hasAlpha takes whatever the conversion returns.
    image->hasAlpha = ConvertToPremultipliedBgra(
        decoded.Pixels(), static_cast<size_t>(decoded.Width()) * static_cast<size_t>(decoded.Height()),
        mask, image->bits);
    image->resourceType = type;
    image->mask = mask;
    return image;
}

std::unique_ptr<ImageInfo> LoadImageForDpi(const std::wstring& name, const std::wstring& type,
                                           uint32_t mask, uint32_t dpi) {
    // Typed resources have one size. A skin picture is tried in each set PictureSetsForDpi lists,
    // and the first set that loads wins and has its percent recorded.
    if (!type.empty()) return LoadImage(name, type, mask);
    for (const int32_t percent : PictureSetsForDpi(dpi)) {
        if (auto image = LoadImage(PictureSetFileName(name, percent), type, mask)) {
            image->setPercent = percent;
            return image;
        }
    }
    return nullptr;
}

// Converts the pixel width to 1x units by way of the set the picture came from.
int32_t ImageInfo::UnitWidth() const noexcept {
    return ToUnits(width, setPercent);
}

int32_t ImageInfo::UnitHeight() const noexcept {
    return ToUnits(height, setPercent);
}

}  // namespace SkinUI
