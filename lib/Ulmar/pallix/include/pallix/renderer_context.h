#pragma once
// The runtime's view of the port's renderer: an abstract context that the Gfx
// thread creates, feeds and destroys, and the callbacks that create and name it.
#include <cstdint>
#include <memory>
#include <string>

#include "pallix/graphics_config.h"

struct OSTask;

namespace pallix {

/// The window to render into, passed unchanged from the runtime's start to the renderer.
struct WindowHandle {
    void* window;       // the native window handle; null when none was given
    uint32_t thread_id; // id of the thread that created the window; 0xFFFFFFFF when none was given
};

} // namespace pallix

namespace pallix::renderer {

enum class SetupResult : uint32_t {
    Ok = 0,
    LibrariesMissing = 1,
    ApiUnsupported = 2,
    ApiInitFailed = 3,
    NoCompatibleDevice = 4,
};

// Created, called and destroyed only on the Gfx thread. The renderer is built
// against this slot order, so the operations are never reordered.
class RendererContext {
public:
    virtual ~RendererContext() = default;

    /// False when the renderer could not be set up; get_setup_result then says why.
    virtual bool valid() = 0;
    virtual SetupResult get_setup_result() = 0;
    virtual GraphicsApi get_chosen_api() = 0;
    /// Applies new_config; true when it took effect (false changes nothing).
    virtual bool update_config(const GraphicsConfig& old_config, const GraphicsConfig& new_config) = 0;
    virtual void enable_instant_present() = 0;
    /// Draws the graphics task's display list; returns once the list has been processed.
    virtual void send_dl(const OSTask* task) = 0;
    /// Keeps presentation going while no game runs.
    virtual void send_dummy_workload(uint32_t framebuffer) = 0;
    /// Presents from the VI register block of pallix::get_vi_regs.
    virtual void update_screen() = 0;
    virtual void shutdown() = 0;
    virtual uint32_t get_display_framerate() = 0;
    virtual float get_resolution_scale() = 0;
};

using create_render_context_t = std::unique_ptr<RendererContext>(uint8_t* rdram, WindowHandle window_handle,
                                                                  bool developer_mode);
using get_graphics_api_name_t = std::string(GraphicsApi api);

/// Creates the renderer context through the registered callback; without one the
/// process ends with a fatal error.
std::unique_ptr<RendererContext> create_render_context(uint8_t* rdram, WindowHandle window_handle,
                                                       bool developer_mode);

/// The registered naming callback's answer, else the API's own name.
std::string get_graphics_api_name(GraphicsApi api);

} // namespace pallix::renderer

namespace pallix {

/// Stores the renderer callback group (create_render_context is mandatory, the name callback optional).
void set_renderer_callbacks(renderer::create_render_context_t* create_render_context,
                            renderer::get_graphics_api_name_t* get_graphics_api_name);

} // namespace pallix
