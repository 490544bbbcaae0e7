/*
 * Forwards the UI's rendering calls to an implementation object that exists only between create
 * and destroy. Outside that span the frame calls do nothing, queued images are dropped and get
 * returns null, so callers need not track whether the renderer is up.
 */
#include "trelicui/ui_render_interface.h"

#include <algorithm>

#include "renderer/ui_render_interface_impl.h"

namespace trelicui {

RmlRenderInterface_Vexo::RmlRenderInterface_Vexo() = default;

// Defaulted here, where the implementation's header is included, because unique_ptr needs the
// complete type to delete it.
RmlRenderInterface_Vexo::~RmlRenderInterface_Vexo() = default;

void RmlRenderInterface_Vexo::create(pravik::RenderInterface* render_interface, pravik::RenderDevice* device) {
    // The earlier implementation goes only once the new one is in place.
    auto made = std::make_unique<RmlRenderInterface_Vexo_impl>(render_interface, device);
    // After the swap, made holds the earlier implementation and destroys it on return. If
    // construction throws, impl_ is left untouched.
    impl_.swap(made);
}

uidoc::RenderInterface* RmlRenderInterface_Vexo::get() {
    return impl_.get();
}

// Moving the pointer out first leaves impl_ null while the implementation is being destroyed, so a
// call arriving from its destructor finds nothing to forward to.
void RmlRenderInterface_Vexo::destroy() {
    std::unique_ptr<RmlRenderInterface_Vexo_impl> detached = std::move(impl_);
    detached.reset();
}

void RmlRenderInterface_Vexo::start(pravik::RenderCommandList* command_list, uint32_t width, uint32_t height) {
    if (impl_ != nullptr) {
        impl_->start(command_list, width, height);
    }
}

void RmlRenderInterface_Vexo::end(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer) {
    if (impl_ != nullptr) {
        impl_->end(command_list, framebuffer);
    }
}

bool RmlRenderInterface_Vexo::last_frame_repeated() const {
    return impl_ != nullptr && impl_->last_frame_repeated();
}

// The name and bytes are copied into the request, so the caller may release its own at once. The
// zero sizes mark an encoded file.
void RmlRenderInterface_Vexo::queue_image_from_bytes_file(const std::string& name, const std::vector<char>& bytes) {
    if (impl_ != nullptr) {
        impl_->queue_image(ImageFromBytes{ImageFromBytes::EncodedFile, 0, 0, name, bytes});
    }
}

void RmlRenderInterface_Vexo::queue_image_from_bytes_rgba(const std::string& name, const std::vector<char>& bytes,
                                                          int width, int height) {
    if (impl_ != nullptr) {
        // A negative size is no size: the load refuses it.
        impl_->queue_image(ImageFromBytes{ImageFromBytes::RawRGBA, static_cast<uint32_t>(std::max(width, 0)),
                                          static_cast<uint32_t>(std::max(height, 0)), name, bytes});
    }
}

} // namespace trelicui
