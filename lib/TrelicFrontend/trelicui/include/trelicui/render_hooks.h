#pragma once
// The UI inside the renderer: built once the graphics device exists (Gfx thread), updated
// and drawn over every presented frame ("Vexo Present" thread), torn down with the
// renderer application.

namespace pravik {
struct RenderCommandList;
struct RenderDevice;
struct RenderFramebuffer;
struct RenderInterface;
} // namespace pravik

namespace trelicui {

/// Stores init_ui, update_and_draw_ui and shutdown_ui in the renderer's hook slots.
void register_render_hooks();

/// Builds a new UI state on the device and replaces the old one once complete; throws
/// std::runtime_error when no primary font was registered (the old state stays).
void init_ui(pravik::RenderInterface* render_interface, pravik::RenderDevice* device);
/// One UI frame drawn into the swap-chain framebuffer through the open command list.
void update_and_draw_ui(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer);
/// Destroys every UI context, then the state with its render interface.
void shutdown_ui();

} // namespace trelicui
