#pragma once
// The UI's render interface over the graphics API layer: it draws the documents into the
// command list of each presented frame, after the game's image, with its own shaders,
// pipelines, buffers and textures. Images that are not files (mod and game-mode
// thumbnails) arrive as bytes through a lock-free queue and become textures when a
// document first asks for their name.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pravik {
struct RenderCommandList;
struct RenderDevice;
struct RenderFramebuffer;
struct RenderInterface;
} // namespace pravik

namespace uidoc {
class RenderInterface;
}

namespace trelicui {

class RmlRenderInterface_Vexo_impl;

/// The owner the rest of the UI holds: one implementation at a time.
class RmlRenderInterface_Vexo {
public:
    RmlRenderInterface_Vexo();
    ~RmlRenderInterface_Vexo();
    RmlRenderInterface_Vexo(const RmlRenderInterface_Vexo&) = delete;
    RmlRenderInterface_Vexo& operator=(const RmlRenderInterface_Vexo&) = delete;

    /// A new implementation on the device; an earlier one goes once the new one is in place.
    void create(pravik::RenderInterface* render_interface, pravik::RenderDevice* device);
    /// What the documents draw with; null before create.
    uidoc::RenderInterface* get();
    void destroy();

    /// Brackets one frame's UI update and drawing; the size is the framebuffer's.
    void start(pravik::RenderCommandList* command_list, uint32_t width, uint32_t height);
    void end(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer);
    /// Whether the last frame drew exactly what the frame before drew; false before a frame.
    bool last_frame_repeated() const;

    /// An encoded image file registered under `name` as an image source.
    void queue_image_from_bytes_file(const std::string& name, const std::vector<char>& bytes);
    /// RGBA8 pixels, rows packed.
    void queue_image_from_bytes_rgba(const std::string& name, const std::vector<char>& bytes, int width, int height);

private:
    std::unique_ptr<RmlRenderInterface_Vexo_impl> impl_;
};

} // namespace trelicui
