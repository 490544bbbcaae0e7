// "img" elements: their "src" texture, loaded when the source changes and released
// with the element or when the context changes its render interface. "svg" elements:
// their "src" file rasterised at the laid-out content size, again when that changes.
#include "uidoc/context.h"
#include "uidoc/image_file.h"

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
    if (render->load_texture(handle, size, owner_->resolve_path(wanted)) && handle != 0 && size.x > 0 && size.y > 0) {
        image_texture_ = handle;
        image_size_ = size;
    } else if (handle != 0) {
        render->release_texture(handle); // a texture without pixels shows nothing
    }
    geometry_dirty_ = true;
}

void Element::update_svg(Vector2i size) {
    const std::string* src = attribute("src");
    const std::string wanted = src ? *src : std::string();
    RenderInterface* render = owner_ && owner_->context() ? owner_->context()->render_interface() : nullptr;
    if (wanted == image_source_ && image_tried_ && size.x == image_size_.x && size.y == image_size_.y) {
        return;
    }
    release_image();
    image_source_ = wanted;
    image_tried_ = true;
    image_size_ = size;
    geometry_dirty_ = true;
    if (!render || wanted.empty() || size.x <= 0 || size.y <= 0) {
        return;
    }
    const auto bytes = read_file_bytes(owner_ ? owner_->resolve_path(wanted) : wanted);
    const auto image = bytes ? rasterise_svg(*bytes, size) : std::nullopt;
    TextureHandle handle = 0;
    if (image && render->generate_texture(handle, image->rgba.data(), image->size) && handle != 0) {
        image_texture_ = handle;
    }
}

} // namespace uidoc
