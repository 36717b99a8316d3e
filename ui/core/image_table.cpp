/*
 * Holds loaded pictures in name-keyed tables of shared pointers: one per window (ImageStore's own
 * table) and one process-wide table per picture set. ImageStore looks in its own table first, then
 * in the shared table of its preferred set, and loads on a miss. It remembers how
 * layout-registered pictures were loaded, so that a DPI change, which clears the own table and
 * bumps the generation, can reload them the same way.
 */
#include "ui/core/image_table.h"

#include <map>

#include "ui/core/picture_sets.h"

namespace SkinUI {

std::shared_ptr<ImageInfo> ImageTable::Find(const std::wstring& name) const {
    const auto found = images_.find(name);
    return found != images_.end() ? found->second : nullptr;
}

std::shared_ptr<ImageInfo> ImageTable::Store(const std::wstring& name,
                                             std::shared_ptr<ImageInfo> image) {
    // An entry of the same name is replaced; holders of the old picture keep it alive.
    images_[name] = image;
    return image;
}

void ImageTable::Remove(const std::wstring& name) {
    images_.erase(name);
}

size_t ImageTable::RemoveUnshared() {
    // A use count of 1 means only this table holds the pointer. A picture a control still draws
    // has a count of 2 or more and stays.
    return std::erase_if(images_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

bool ImageTable::RemoveIfUnshared(const std::wstring& name) {
    const auto found = images_.find(name);
    if (found == images_.end() || found->second.use_count() != 1) return false;
    images_.erase(found);
    return true;
}

ImageTable& SharedImageTable(int32_t setPercent) {
    static std::map<int32_t, ImageTable> tables;
    // operator[] creates an empty table the first time a set is asked for.
    return tables[setPercent];
}

std::shared_ptr<ImageInfo> ImageStore::GetImage(const std::wstring& name) const {
    if (auto image = own_.Find(name)) return image;
    return SharedImageTable(preferredSet_).Find(name);
}

void ImageStore::RemoveImage(const std::wstring& name) {
    own_.Remove(name);
    // Dropping the registration as well keeps GetOrLoadImage from reviving the entry with its old
    // type and mask.
    registered_.erase(name);
}

void ImageStore::Clear() {
    own_.Clear();
    registered_.clear();
}

size_t ImageStore::ReleaseUnused() {
    return own_.RemoveUnshared();
}

bool ImageStore::ReleaseIfUnused(const std::wstring& name) {
    return own_.RemoveIfUnshared(name);
}

void ImageStore::SetDpi(uint32_t dpi) {
    // A zero DPI is ignored. Only a change of the preferred set clears the own table and bumps the
    // generation; the shared tables are never touched here.
    if (dpi == 0) return;
    dpi_ = dpi;
    const int32_t preferred = PictureSetsForDpi(dpi).front();
    if (preferred == preferredSet_) return;
    preferredSet_ = preferred;
    own_.Clear();
    ++generation_;
}

std::shared_ptr<ImageInfo> ImageStore::AddImage(const std::wstring& name, const std::wstring& type,
                                                uint32_t mask, bool useHsl, bool shared) {
    if (name.empty()) return nullptr;
    std::shared_ptr<ImageInfo> image = LoadImageForDpi(name, type, mask, dpi_);
    if (!image) return nullptr;
    image->useHsl = useHsl;
    if (useHsl) {
        // Hue/saturation/lightness changes are computed from the untouched pixels.
        const size_t count = static_cast<size_t>(image->width) * static_cast<size_t>(image->height);
        image->unadjustedBits.assign(image->bits, image->bits + count);
    }
    if (!shared) registered_[name] = Registration{type, mask, useHsl};
    return (shared ? SharedImageTable(preferredSet_) : own_).Store(name, std::move(image));
}

std::shared_ptr<ImageInfo> ImageStore::GetOrLoadImage(const std::wstring& name,
                                                      const std::wstring& type, uint32_t mask,
                                                      bool useHsl) {
    if (auto image = GetImage(name)) return image;
    // A picture the layout registered, dropped by a change of DPI, comes back as it was
    // registered rather than as this description asks.
    if (const auto registration = registered_.find(name); registration != registered_.end()) {
        const Registration kept = registration->second;
        return AddImage(name, kept.type, kept.mask, kept.useHsl, false);
    }
    return AddImage(name, type, mask, useHsl, false);
}

}  // namespace SkinUI
