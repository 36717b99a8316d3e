#pragma once
// Loaded pictures by name. Names are compared exactly: "res\a.png" and "res/a.png" are
// two entries even though both load the same skin file. Pictures are shared with the
// controls that draw them, so replacing an entry never leaves a control holding a
// destroyed bitmap.
#include <memory>
#include <string>
#include <unordered_map>
#include <cstdint>

#include "ui/core/image_info.h"

namespace SkinUI {

class ImageTable {
public:
    std::shared_ptr<ImageInfo> Find(const std::wstring& name) const;
    // Stores the image under name, destroying an entry of that name; returns the stored one.
    std::shared_ptr<ImageInfo> Store(const std::wstring& name, std::shared_ptr<ImageInfo> image);
    void Remove(const std::wstring& name);
    void Clear() { images_.clear(); }
    // Removes the entries only this table holds; returns how many.
    size_t RemoveUnshared();
    // Removes that entry if only this table holds it; true when it did.
    bool RemoveIfUnshared(const std::wstring& name);
    size_t Size() const noexcept { return images_.size(); }

private:
    std::unordered_map<std::wstring, std::shared_ptr<ImageInfo>> images_;
};

// The process-wide table for images registered as shared, one per picture set (windows
// on screens of different scale share only pictures of the same set); lives until the
// process ends.
ImageTable& SharedImageTable(int32_t setPercent = 100);

// One window's view of the images: its own table first, then the shared one. Pictures
// are decoded on first use, from the picture set that suits the window's DPI.
class ImageStore {
public:
    std::shared_ptr<ImageInfo> GetImage(const std::wstring& name) const;
    // Loads and stores the image (in the shared table when shared is set); null when it
    // fails to load, in which case nothing is stored.
    std::shared_ptr<ImageInfo> AddImage(const std::wstring& name, const std::wstring& type,
                                        uint32_t mask, bool useHsl, bool shared);
    std::shared_ptr<ImageInfo> GetOrLoadImage(const std::wstring& name, const std::wstring& type,
                                              uint32_t mask, bool useHsl);
    void RemoveImage(const std::wstring& name);
    void Clear();
    size_t OwnImageCount() const noexcept { return own_.Size(); }
    // Frees the window's own pictures that no control holds any more (a page background
    // replaced by the next page's); they are decoded again, as registered, if drawn again.
    // Returns how many were freed.
    size_t ReleaseUnused();
    // The same for one picture, by the name it was loaded under; true when it was freed.
    bool ReleaseIfUnused(const std::wstring& name);

    // The DPI of the window the pictures are drawn for (96 until told otherwise). When it
    // calls for another picture set, the window's own pictures are dropped and decoded
    // again from that set on next use; pictures registered by the layout keep their
    // type and mask. Markup lengths of image descriptions scale by dpi / 96.
    void SetDpi(uint32_t dpi);
    uint32_t Dpi() const noexcept { return dpi_; }
    // The picture set preferred at the current DPI, in percent of 1x.
    int32_t PreferredSet() const noexcept { return preferredSet_; }
    // Changes whenever loaded pictures were dropped, so holders of a picture know to
    // look it up again.
    uint32_t Generation() const noexcept { return generation_; }

private:
    struct Registration {
        std::wstring type;
        uint32_t mask = 0;
        bool useHsl = false;
    };

    ImageTable own_;
    std::unordered_map<std::wstring, Registration> registered_;
    uint32_t dpi_ = 96;
    int32_t preferredSet_ = 100;
    uint32_t generation_ = 0;
};

}  // namespace SkinUI
