#pragma once
// The UI's render interface on the graphics API layer. Geometry streams into two
// mapped upload buffers at a running cursor; every draw is one indexed draw with the
// texture's descriptor set. With more than one sample the UI draws into an off-screen
// multisampled target, cleared to transparent black, that frame end resolves and
// blends over the frame; with one sample it draws straight into the caller's target.
// Off-screen draws are recorded at frame end: a frame whose draws are those of the
// frame before only blends the last resolved picture again (an idle menu costs the
// software rasteriser nothing but the blend).
// Textures upload on a copy queue of their own and the calls wait for them.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"
#include "renderer/ui_image_queue.h"
#include "uidoc/render_interface.h"

namespace trelicui {

/// A mapped upload buffer written at a running cursor during one frame.
struct UiStreamingBuffer {
    std::unique_ptr<pravik::RenderBuffer> buffer;
    uint32_t capacity = 0; // bytes
    uint32_t cursor = 0;   // bytes written this frame
    uint8_t* mapped = nullptr; // between frame start and frame end
    uint32_t usage = 0;        // RenderBufferFlag::VERTEX or INDEX
};

struct UiTextureRecord {
    std::unique_ptr<pravik::RenderTexture> texture;
    std::unique_ptr<pravik::RenderDescriptorSet> descriptor_set;
    // False until a frame's command list has moved the texture to the shader-read layout.
    bool in_shader_read = false;
    uint32_t width = 0;
    uint32_t height = 0;
};

/// 16 floats; a point is the row vector (x, y, z, 1) times the matrix.
using UiMatrix = std::array<float, 16>;

/// One off-screen draw, kept until frame end decides whether the frame is drawn at all.
struct UiDeferredDraw {
    const pravik::RenderBuffer* vertex_buffer = nullptr;
    uint32_t vertex_offset = 0;
    uint32_t vertex_bytes = 0;
    const pravik::RenderBuffer* index_buffer = nullptr;
    uint32_t index_offset = 0;
    uint32_t index_bytes = 0;
    uint32_t index_count = 0;
    uidoc::TextureHandle texture = 0;
    // Outlives the frame even when the document releases the texture meanwhile.
    pravik::RenderDescriptorSet* descriptor_set = nullptr;
    pravik::RenderRect scissor{};
    std::array<float, 18> constants{}; // the matrix, then the translation
};

class RmlRenderInterface_Vexo_impl final : public uidoc::RenderInterface {
public:
    static constexpr uint32_t initial_vertex_capacity = 10240;
    static constexpr uint32_t initial_index_capacity = 4096;
    static constexpr uint32_t push_constant_bytes = 72;
    static constexpr uint32_t composite_vertex_bytes = 60;
    static constexpr uint32_t largest_sample_count = 8;
    // Texture handles below this one are the placeholders.
    static constexpr uidoc::TextureHandle white_handle = 0;
    static constexpr uidoc::TextureHandle transparent_handle = 1;
    static constexpr uidoc::TextureHandle first_texture_handle = 2;

    /// `sample_limit` caps the sample count (tests ask for 1 to take the one-sample path).
    RmlRenderInterface_Vexo_impl(pravik::RenderInterface* render_interface, pravik::RenderDevice* device,
                                 uint32_t sample_limit = largest_sample_count);
    ~RmlRenderInterface_Vexo_impl() override;
    RmlRenderInterface_Vexo_impl(const RmlRenderInterface_Vexo_impl&) = delete;
    RmlRenderInterface_Vexo_impl& operator=(const RmlRenderInterface_Vexo_impl&) = delete;

    /// The caller has waited for the previous frame's fence: the buffers and textures that
    /// frame retired are destroyed here.
    void start(pravik::RenderCommandList* command_list, uint32_t width, uint32_t height);
    void end(pravik::RenderCommandList* command_list, pravik::RenderFramebuffer* framebuffer);
    void queue_image(ImageFromBytes request) { image_queue_.push(std::move(request)); }

    void render_geometry(const uidoc::Vertex* vertices, int vertex_count, const int* indices, int index_count,
                         uidoc::TextureHandle texture, uidoc::Vector2f translation) override;
    void enable_scissor_region(bool enable) override;
    void set_scissor_region(int x, int y, int width, int height) override;
    bool load_texture(uidoc::TextureHandle& handle, uidoc::Vector2i& dimensions, const std::string& source) override;
    bool generate_texture(uidoc::TextureHandle& handle, const uint8_t* rgba, uidoc::Vector2i dimensions) override;
    void release_texture(uidoc::TextureHandle handle) override;
    void set_transform(const float* matrix) override;

    // What the tests look at.
    uint32_t sample_count() const { return multisampling_.sampleCount; }
    const UiMatrix& combined_matrix() const { return combined_; }
    const UiStreamingBuffer& vertex_stream() const { return vertex_buffer_; }
    const UiStreamingBuffer& index_stream() const { return index_buffer_; }
    size_t retired_buffer_count() const { return retired_buffers_.size(); }
    size_t texture_count() const { return textures_.size(); }
    bool has_texture(uidoc::TextureHandle handle) const { return textures_.count(handle) != 0; }
    const pravik::RenderTexture* offscreen_texture() const { return msaa_texture_.get(); }
    const pravik::RenderTexture* resolve_texture() const { return resolve_texture_.get(); }
    /// Off-screen frames whose draws were recorded; a frame like the one before is not.
    uint64_t offscreen_frames_drawn() const { return offscreen_frames_drawn_; }
    /// Whether the last frame's draws were those of the frame before, on either path.
    bool last_frame_repeated() const { return last_frame_repeated_; }
    /// The scissor the next draw gets: the region when enabled, clamped to the frame.
    pravik::RenderRect current_scissor() const;

private:
    void create_pipelines(pravik::RenderShaderFormat shader_format);
    void create_composite_objects();
    void resize_offscreen_targets(uint32_t width, uint32_t height);
    void recompute_combined();
    /// Room for `bytes` at the cursor, replacing the buffer when it is too small.
    void reserve_stream(UiStreamingBuffer& stream, uint32_t bytes);
    std::unique_ptr<pravik::RenderBuffer> create_stream_buffer(uint32_t capacity, uint32_t usage);
    bool texture_size_allowed(uint32_t width, uint32_t height) const;
    bool create_texture_rgba(uidoc::TextureHandle handle, const uint8_t* rgba, uint32_t width, uint32_t height);
    void ensure_placeholder(uidoc::TextureHandle handle);
    std::unique_ptr<pravik::RenderDescriptorSet> texture_descriptor_set(const pravik::RenderTexture* texture);
    /// Runs the upload list on the copy queue and returns once it is done.
    void submit_upload();
    bool frame_drawable() const { return width_ > 0 && height_ > 0 && command_list_ != nullptr; }
    bool offscreen() const { return multisampling_.sampleCount > 1; }
    void record_draw(pravik::RenderCommandList* list, const UiDeferredDraw& draw);
    /// Clears the off-screen target and records the frame's draws into it, then resolves.
    void draw_offscreen_frame(pravik::RenderCommandList* list);

    pravik::RenderInterface* render_interface_;
    pravik::RenderDevice* device_;
    int32_t scissor_x_ = 0;
    int32_t scissor_y_ = 0;
    int32_t scissor_width_ = 0;
    int32_t scissor_height_ = 0;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    pravik::RenderMultisampling multisampling_;
    UiMatrix projection_{};
    UiMatrix transform_{};
    UiMatrix combined_{};
    std::unordered_map<uidoc::TextureHandle, UiTextureRecord> textures_;
    uint64_t next_handle_ = first_texture_handle;
    UiStreamingBuffer vertex_buffer_;
    UiStreamingBuffer index_buffer_;
    std::unique_ptr<pravik::RenderSampler> sampler_;
    std::unique_ptr<pravik::RenderShader> vertex_shader_;
    std::unique_ptr<pravik::RenderShader> pixel_shader_;
    pravik::RenderDescriptorSetBuilder sampler_set_builder_;
    std::unique_ptr<pravik::RenderDescriptorSet> sampler_set_;
    pravik::RenderDescriptorSetBuilder texture_set_builder_;
    uint32_t texture_slot_ = 0;
    std::unique_ptr<pravik::RenderPipelineLayout> pipeline_layout_;
    std::unique_ptr<pravik::RenderPipeline> pipeline_;
    std::unique_ptr<pravik::RenderPipeline> msaa_pipeline_;
    std::unique_ptr<pravik::RenderPipeline> composite_pipeline_;
    std::unique_ptr<pravik::RenderTexture> msaa_texture_;
    std::unique_ptr<pravik::RenderTexture> resolve_texture_;
    std::unique_ptr<pravik::RenderFramebuffer> msaa_framebuffer_;
    std::unique_ptr<pravik::RenderDescriptorSet> composite_set_;
    std::unique_ptr<pravik::RenderBuffer> composite_vertices_;
    uint32_t composite_vertices_size_ = 0;
    uint32_t offscreen_width_ = 0;
    uint32_t offscreen_height_ = 0;
    std::unique_ptr<pravik::RenderCommandQueue> copy_queue_;
    std::unique_ptr<pravik::RenderCommandList> copy_list_;
    std::unique_ptr<pravik::RenderBuffer> upload_buffer_;
    uint64_t upload_capacity_ = 0;
    std::unique_ptr<pravik::RenderCommandFence> copy_fence_;
    pravik::RenderInputSlot vertex_slot_{0, sizeof(uidoc::Vertex), pravik::RenderInputSlotClassification::PER_VERTEX_DATA};
    pravik::RenderCommandList* command_list_ = nullptr;
    bool scissor_enabled_ = false;
    std::vector<std::unique_ptr<pravik::RenderBuffer>> retired_buffers_;
    // Released while a frame was being recorded; destroyed with the retired buffers.
    std::vector<UiTextureRecord> released_textures_;
    UiImageQueue image_queue_;
    std::unordered_map<std::string, ImageFromBytes> images_;
    std::vector<UiDeferredDraw> deferred_draws_;
    // Everything the frame's draws depend on, byte for byte, against what the last frame
    // that differed was drawn from (exact: no hash can collide); off screen, that is the
    // picture last resolved.
    std::vector<uint8_t> frame_signature_;
    std::vector<uint8_t> resolved_signature_;
    bool resolved_valid_ = false;
    uint64_t offscreen_frames_drawn_ = 0;
    bool last_frame_repeated_ = false;
};

} // namespace trelicui
