// "img" elements: their "src" texture, loaded when the source changes and released
// with the element or when the context changes its render interface.
#include "uidoc/context.h"

namespace uidoc {

void Element::release_image() {
    if (image_texture_ != 0 && owner_ && owner_->context() && owner_->context()->render_interface()) {
        owner_->context()->render_interface()->release_texture(image_texture_);
    }
    image_texture_ = 0;
    image_size_ = {0, 0};
    image_source_.clear();
    image_tried_ = false;
    image_mesh_.clear();
}

void Element::update_image() {
    if (tag_ != "img") {
        return;
    }
    const std::string* src = attribute("src");
    const std::string wanted = src ? *src : std::string();
    RenderInterface* render = owner_ && owner_->context() ? owner_->context()->render_interface() : nullptr;
    if (wanted == image_source_ && (image_tried_ || !render)) {
        return;
    }
    release_image();
    image_source_ = wanted;
    if (!render || wanted.empty()) {
        return;
    }
    image_tried_ = true; // a source that fails is not asked for again until it changes
    TextureHandle handle = 0;
    Vector2i size{0, 0};
    if (render->load_texture(handle, size, wanted) && handle != 0 && size.x > 0 && size.y > 0) {
        image_texture_ = handle;
        image_size_ = size;
    } else if (handle != 0) {
        render->release_texture(handle); // a texture without pixels shows nothing
    }
    geometry_dirty_ = true;
}

} // namespace uidoc
