// "img" elements: their "src" texture, loaded when the source changes and released
// with the element or when the context changes its render interface. "svg" elements:
// their "src" file rasterised at the laid-out content size, again when that changes.
#include <filesystem>
#include <string>

#include "svg_size_cache.h"
#include "uidoc/asset_problems.h"
#include "uidoc/context.h"
#include "uidoc/image_file.h"

namespace uidoc {

namespace {

// Where a missing file was looked for: in the document's folder when it has one, as a
// relative name alone says nothing of where.
std::filesystem::path where_looked(const Document* owner, const std::string& wanted) {
    const std::filesystem::path given(wanted);
    if (owner == nullptr || owner->base_folder().empty() || given.is_absolute()) return given;
    return owner->base_folder() / given;
}

} // namespace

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
    if (kind_ != Kind::img) {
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
    const std::string file = owner_->resolve_path(wanted);
    if (render->load_texture(handle, size, file) && handle != 0 && size.x > 0 && size.y > 0) {
        image_texture_ = handle;
        image_size_ = size;
    } else {
        if (handle != 0) render->release_texture(handle); // a texture without pixels shows nothing
        report_asset_problem(file, "it does not decode as an image");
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
    const std::filesystem::path file = owner_ ? owner_->resolve_path(wanted) : wanted;
    const auto bytes = read_file_bytes(file);
    if (!bytes) {
        std::error_code error;
        const std::filesystem::path named = std::filesystem::exists(file, error) ? file : where_looked(owner_, wanted);
        report_asset_problem(named, file_problem(named));
        return;
    }
    std::string problem;
    const auto image = rasterise_svg(*bytes, size, &problem);
    if (!image) {
        report_asset_problem(file, problem);
        return;
    }
    TextureHandle handle = 0;
    if (render->generate_texture(handle, image->rgba.data(), image->size) && handle != 0) {
        image_texture_ = handle;
    } else {
        report_asset_problem(file, "the renderer made no texture of it");
    }
}

Vector2i Element::intrinsic_image_size(SvgSizeLookup& svg_files) {
    if (kind_ != Kind::svg) {
        return image_size_;
    }
    const std::string* src = attribute("src");
    // Keyed by the resolved file: a new base folder is a new file.
    const std::string file = src == nullptr || src->empty() ? std::string()
                             : owner_                      ? svg_files.resolve(*owner_, *src)
                                                           : *src;
    if (file != svg_intrinsic_source_) {
        svg_intrinsic_source_ = file;
        // A file that cannot be read or parsed is named when it is drawn.
        svg_intrinsic_size_ = svg_files.size_of(file);
    }
    return svg_intrinsic_size_;
}

} // namespace uidoc
