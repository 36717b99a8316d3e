/*
 * Caches the parse of one image description and the shared picture it names, so drawing parses
 * again only after SetDescription and reloads only when the store's generation moves on.
 */
#include "ui/core/image_description_cache.h"

#include "ui/core/image_table.h"

namespace SkinUI {

void ImageDescriptionCache::SetDescription(const std::wstring& description) {
    description_ = description;
    parsed_ = false;
    properties_ = ImageDescription();
    image_.reset();
}

const std::shared_ptr<ImageInfo>& ImageDescriptionCache::Resolve(ImageStore& store) {
    if (parsed_ && storeGeneration_ == store.Generation()) return image_;
    if (!parsed_) properties_ = ParseImageDescription(description_);
    parsed_ = true;
    storeGeneration_ = store.Generation();
    image_.reset();
    // An empty name leaves image_ null.
    if (!properties_.name.empty()) {
        image_ = store.GetOrLoadImage(properties_.name, properties_.resourceType, properties_.mask,
                                      properties_.hsl);
    }
    return image_;
}

}  // namespace SkinUI
