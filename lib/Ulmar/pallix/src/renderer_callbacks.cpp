/*
 * Keeps the host's two renderer callbacks and calls them on request. Creating a render context
 * without its callback is fatal, while a missing name callback only means that built-in names are
 * used.
 */
#include <atomic>

#include "pallix/errors.h"
#include "pallix/renderer_context.h"

namespace pallix {

namespace {
std::atomic<renderer::create_render_context_t*> registered_create_render_context{nullptr};
std::atomic<renderer::get_graphics_api_name_t*> registered_get_graphics_api_name{nullptr};
} // namespace

// The pointers are stored one after the other, so a thread reading during the call can see one new
// and one old. A null pointer unregisters its callback.
void set_renderer_callbacks(renderer::create_render_context_t* create_render_context,
                            renderer::get_graphics_api_name_t* get_graphics_api_name) {
    registered_create_render_context.store(create_render_context);
    registered_get_graphics_api_name.store(get_graphics_api_name);
}

} // namespace pallix

namespace pallix::renderer {

std::unique_ptr<RendererContext> create_render_context(uint8_t* rdram, WindowHandle window_handle,
                                                       bool developer_mode) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // registers a new one in between.
    create_render_context_t* create = registered_create_render_context.load();
    if (create == nullptr) {
        PALLIX_FATAL("[Error] The mandatory render callback `create_render_context` was not registered");
    }
    return create(rdram, window_handle, developer_mode);
}

std::string get_graphics_api_name(GraphicsApi api) {
    if (get_graphics_api_name_t* name = registered_get_graphics_api_name.load()) {
        return name(api);
    }
    switch (api) {
        case GraphicsApi::Auto: return "Auto";
        case GraphicsApi::D3D12: return "D3D12";
        case GraphicsApi::Vulkan: return "Vulkan";
        case GraphicsApi::Metal: return "Metal";
    }
    // Reached for a value that matches no enumerator above, such as one cast from an integer.
    return "[Unknown graphics API]";
}

} // namespace pallix::renderer
