/*
 * Holds one shared pointer to the current picture content, initially a built-in object that
 * reports the full frame; installing swaps the pointer and reading dereferences it.
 */
#include "renderer/common/picture_content.h"

#include <atomic>

namespace Vexo {

namespace {

class WholePicture final : public PictureContent {
public:
    void noteScissor(float, float, float, float) override {}
    ContentRect normalizedContent() override { return ContentRect{0.0f, 0.0f, 1.0f, 1.0f}; }
    int32_t presentFillOverride() override { return -1; }
};

WholePicture whole;
std::atomic<PictureContent*> installedContent{&whole};

} // namespace

PictureContent& pictureContent() {
    return *installedContent.load(std::memory_order_acquire);
}

void installPictureContent(PictureContent* content) {
    // The pointer is stored, not owned, so the object must outlive its use; the release store
    // pairs with the acquire load, so a reader sees the object's earlier initialisation.
    installedContent.store(content != nullptr ? content : &whole, std::memory_order_release);
}

} // namespace Vexo
