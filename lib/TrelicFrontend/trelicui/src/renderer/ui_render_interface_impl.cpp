/*
 * Draws a document's user interface one frame at a time, between start and end. Start maps the
 * vertex and index streams and sets the projection; render_geometry then copies each mesh into the
 * streams, fixes its scissor and matrix, and adds what the draw depends on to the frame signature.
 * With one sample the draw is recorded at once; otherwise it waits for end, which skips the redraw
 * when the signature matches the last drawn one. Texture calls upload through one copy list, wait,
 * and file a record under the handle that draws look up. Buffers replaced and textures released
 * during a frame are held until the next start.
 */
#include "renderer/ui_render_interface_impl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <utility>

#include "gfxapi/render_pipeline_layout_builder.h"
#include "renderer/common/texture_description.h"
#include "renderer/shaders/sampler_set.h"
#include "renderer/shaders/shader_creation.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/textures/texture_image.h"
#include "trelicui_spirv.h"
#include "uidoc/matrix.h"

namespace trelicui {

namespace {

constexpr pravik::RenderFormat target_format = pravik::RenderFormat::B8G8R8A8_UNORM;
// Four bytes per texel, red first. The row sizes computed as width * 4 and the pitch divided by 4
// in create_texture_rgba depend on this.
constexpr pravik::RenderFormat texture_format = pravik::RenderFormat::R8G8B8A8_UNORM;
constexpr uint32_t upload_row_alignment = 256;

constexpr UiMatrix identity_matrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct UiPushConstants {
    float matrix[16];
    float translation[2];
};
// 16 + 2 floats are 72 bytes with no padding. The pipeline layout declares a range of just this
// size, so a new field needs push_constant_bytes and the vertex shader changed with it.
static_assert(sizeof(UiPushConstants) == RmlRenderInterface_Vexo_impl::push_constant_bytes);

// A triangle past the viewport's corners, so that its inside covers the viewport with
// texture coordinates 0 to 1.
struct CompositeVertex {
    float position[2];
    uint8_t colour[4];
    float tex_coord[2];
};
// The composite pipeline reads these vertices through the input elements and stride of
// uidoc::Vertex, so both structs must keep the same layout: 8 + 4 + 8 bytes make 20, and three
// vertices 60.
static_assert(sizeof(CompositeVertex) * 3 == RmlRenderInterface_Vexo_impl::composite_vertex_bytes);
// Positions are already clip coordinates, drawn with the identity matrix. Along x, -1 to 3 maps to
// u 0 to 2, so the right edge x = 1 gets u = 1; along y, the bottom edge y = -1 lies halfway from
// 1 to -3 and gets v = 1.
constexpr CompositeVertex composite_triangle[3] = {
    {{-1.0f, 1.0f}, {0xFF, 0xFF, 0xFF, 0xFF}, {0.0f, 0.0f}},
    {{-1.0f, -3.0f}, {0xFF, 0xFF, 0xFF, 0xFF}, {0.0f, 2.0f}},
    {{3.0f, 1.0f}, {0xFF, 0xFF, 0xFF, 0xFF}, {2.0f, 0.0f}},
};

constexpr uint8_t white_pixel[4] = {0xFF, 0xFF, 0xFF, 0xFF};
constexpr uint8_t transparent_pixel[4] = {0x00, 0x00, 0x00, 0x00};

pravik::RenderTextureDesc target_description(uint32_t width, uint32_t height, const pravik::RenderMultisampling& samples) {
    pravik::RenderTextureDesc desc =
        Vexo::texture2DDescription(width, height, target_format, pravik::RenderTextureFlag::RENDER_TARGET);
    desc.multisampling = samples;
    desc.committed = true;
    return desc;
}

pravik::RenderBufferDesc upload_buffer_description(uint64_t size, uint32_t usage) {
    pravik::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = pravik::RenderHeapType::UPLOAD;
    desc.flags = usage;
    return desc;
}

// The largest count up to eight that the device supports for the swap-chain format.
uint32_t supported_sample_count(pravik::RenderDevice* device, uint32_t limit) {
    const uint32_t supported = device->getSampleCountsSupported(target_format);
    // Halving keeps the count a power of two, so it is also the bit to test in the mask. With a
    // limit of 8 and a mask of 1 | 4, 8 fails and 4 is returned; a limit of 3 skips 8 and 4 and
    // tries 2. A limit of 0 or 1 gives 1.
    for (uint32_t count = RmlRenderInterface_Vexo_impl::largest_sample_count; count > 1; count /= 2) {
        if (count <= limit && (supported & count) != 0) {
            return count;
        }
    }
    return 1;
}

void append_bytes(std::vector<uint8_t>& out, const void* bytes, size_t size) {
    const auto* first = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), first, first + size);
}

// Adds half as much again so that a growing frame does not replace its buffer at each draw: 10400
// bytes become 15600. The product is taken in 64 bits and capped, because capacities are 32-bit.
uint32_t grown_capacity(uint64_t needed) {
    const uint64_t grown = needed * 3 / 2;
    return static_cast<uint32_t>(std::min<uint64_t>(grown, std::numeric_limits<uint32_t>::max()));
}

void texture_barrier(pravik::RenderCommandList* list, uint32_t stage, const pravik::RenderTexture* texture,
                     pravik::RenderTextureLayout layout) {
    const pravik::RenderTextureBarrier barrier{texture, layout};
    list->barriers(stage, nullptr, 0, &barrier, 1);
}

} // namespace

RmlRenderInterface_Vexo_impl::RmlRenderInterface_Vexo_impl(pravik::RenderInterface* render_interface,
                                                           pravik::RenderDevice* device, uint32_t sample_limit)
    : render_interface_(render_interface), device_(device) {
    projection_ = identity_matrix;
    transform_ = identity_matrix;
    combined_ = identity_matrix;
    // This must be settled before the pipelines are made: the count decides whether the
    // multisampled and composite pipelines exist, and offscreen() picks the drawing path from it
    // for the life of the object.
    multisampling_.sampleCount = supported_sample_count(device_, sample_limit);

    vertex_buffer_.usage = pravik::RenderBufferFlag::VERTEX;
    vertex_buffer_.capacity = initial_vertex_capacity;
    vertex_buffer_.buffer = create_stream_buffer(initial_vertex_capacity, vertex_buffer_.usage);
    index_buffer_.usage = pravik::RenderBufferFlag::INDEX;
    index_buffer_.capacity = initial_index_capacity;
    index_buffer_.buffer = create_stream_buffer(initial_index_capacity, index_buffer_.usage);

    // Linear, clamped on every axis, no anisotropy, no comparison, a sharper mip choice.
    pravik::RenderSamplerDesc sampler = Vexo::SamplerSet::description(
        pravik::RenderFilter::LINEAR, false, pravik::RenderTextureAddressMode::CLAMP,
        pravik::RenderTextureAddressMode::CLAMP);
    sampler.mipLODBias = -0.5f;
    sampler_ = device_->createSampler(sampler);

    // Needs sampler_, which is built into the sampler set here. It also fills
    // texture_set_builder_, from which create_composite_objects makes its set, so the order of
    // these calls matters.
    create_pipelines(render_interface_->getCapabilities().shaderFormat);
    if (multisampling_.sampleCount > 1) {
        create_composite_objects();
    }

    // One list, one fence and one queue serve every upload. That works because submit_upload waits
    // for the GPU before it returns, so the list is idle when the next upload begins it again.
    copy_queue_ = device_->createCommandQueue(pravik::RenderCommandListType::COPY);
    copy_list_ = copy_queue_->createCommandList();
    copy_fence_ = device_->createCommandFence();
}

RmlRenderInterface_Vexo_impl::~RmlRenderInterface_Vexo_impl() {
    // Sets and textures before the layout objects they were made from.
    images_.clear();
    // Members are destroyed in reverse order of declaration, and textures_ is declared before the
    // pipeline layout and the set builders. Without this clear its descriptor sets would outlive
    // them.
    textures_.clear();
    released_textures_.clear();
    retired_buffers_.clear();
    composite_set_.reset();
    msaa_framebuffer_.reset();
}

void RmlRenderInterface_Vexo_impl::create_pipelines(pravik::RenderShaderFormat shader_format) {
    // No DXIL is built on this platform: that form is empty, as the renderer's are.
    vertex_shader_ = Vexo::createShader(device_, shader_format, Vexo::ShaderForms{{}, spirv::ui_render_vert()},
                                        Vexo::VertexEntryPoint);
    pixel_shader_ = Vexo::createShader(device_, shader_format, Vexo::ShaderForms{{}, spirv::ui_render_frag()},
                                       Vexo::PixelEntryPoint);

    const pravik::RenderSampler* samplers[] = {sampler_.get()};
    sampler_set_builder_.begin();
    sampler_set_builder_.addImmutableSampler(1, samplers);
    sampler_set_builder_.end();
    sampler_set_ = device_->createDescriptorSet(sampler_set_builder_.descriptorSetDesc);

    texture_set_builder_.begin();
    // The returned slot is what setTexture takes, both for each texture's own set and for the
    // composite set, since all of them are made from this one description.
    texture_slot_ = texture_set_builder_.addTexture(2);
    texture_set_builder_.end();

    pravik::RenderPipelineLayoutBuilder layout;
    layout.begin(false, true);
    layout.addPushConstant(0, 0, 0, push_constant_bytes, pravik::RenderShaderStageFlag::VERTEX);
    // The order of these two calls gives the set numbers used when drawing: the sampler is set 0,
    // bound once per pass, and the texture is set 1, bound for each draw.
    layout.addDescriptorSet(sampler_set_builder_.descriptorSetDesc);
    layout.addDescriptorSet(texture_set_builder_.descriptorSetDesc);
    layout.end();
    pipeline_layout_ = device_->createPipelineLayout(layout.pipelineLayoutDesc);

    // This array and vertex_slot_ are referred to by pointer from the description and its two
    // copies below, so the array has to live until the last pipeline of this function is created.
    const pravik::RenderInputElement elements[] = {
        {"POSITION", 0, 0, pravik::RenderFormat::R32G32_FLOAT, 0, offsetof(uidoc::Vertex, position)},
        {"COLOR", 0, 1, pravik::RenderFormat::R8G8B8A8_UNORM, 0, offsetof(uidoc::Vertex, colour)},
        {"TEXCOORD", 0, 2, pravik::RenderFormat::R32G32_FLOAT, 0, offsetof(uidoc::Vertex, tex_coord)},
    };
    pravik::RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = pipeline_layout_.get();
    desc.vertexShader = vertex_shader_.get();
    desc.pixelShader = pixel_shader_.get();
    desc.depthFunction = pravik::RenderComparisonFunction::ALWAYS;
    desc.primitiveTopology = pravik::RenderPrimitiveTopology::TRIANGLE_LIST;
    // Both windings are drawn, so neither the y flip in the projection nor a mirroring document
    // transform can make geometry vanish.
    desc.cullMode = pravik::RenderCullMode::NONE;
    desc.frontFace = pravik::RenderFrontFace::CLOCKWISE;
    desc.renderTargetCount = 1;
    desc.renderTargetFormat[0] = target_format;
    desc.renderTargetBlend[0] = pravik::RenderBlendDesc::alphaOver();
    desc.inputSlots = &vertex_slot_;
    desc.inputSlotsCount = 1;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    pipeline_ = device_->createGraphicsPipeline(desc);

    if (multisampling_.sampleCount > 1) {
        pravik::RenderGraphicsPipelineDesc msaa = desc;
        msaa.multisampling = multisampling_;
        msaa_pipeline_ = device_->createGraphicsPipeline(msaa);

        // MENDED: the off-screen target holds colours already multiplied by their alpha
        // (the UI blended over transparent black), so the composite adds them as they
        // are; multiplying by alpha again would darken every translucent pixel and make
        // the multisampled picture differ from the one-sample one.
        pravik::RenderGraphicsPipelineDesc composite = desc;
        // Half-transparent white over the cleared target is stored as 0.5. A factor of ONE adds
        // that 0.5 to the frame, where source alpha would add only 0.25. The destination factor
        // stays that of alphaOver.
        composite.renderTargetBlend[0].srcBlend = pravik::RenderBlend::ONE;
        composite_pipeline_ = device_->createGraphicsPipeline(composite);
    }
}

void RmlRenderInterface_Vexo_impl::create_composite_objects() {
    // Made once and pointed at a new resolve texture on each resize, so this must have run before
    // the first resize_offscreen_targets.
    composite_set_ = device_->createDescriptorSet(texture_set_builder_.descriptorSetDesc);
    composite_vertices_ = device_->createBuffer(
        upload_buffer_description(composite_vertex_bytes, pravik::RenderBufferFlag::VERTEX));
    composite_vertices_size_ = composite_vertex_bytes;
    if (void* mapped = composite_vertices_->map(0, nullptr); mapped != nullptr) {
        std::memcpy(mapped, composite_triangle, sizeof(composite_triangle));
        composite_vertices_->unmap(0, nullptr);
    }
}

std::unique_ptr<pravik::RenderBuffer> RmlRenderInterface_Vexo_impl::create_stream_buffer(uint32_t capacity,
                                                                                        uint32_t usage) {
    return device_->createBuffer(upload_buffer_description(capacity, usage));
}

void RmlRenderInterface_Vexo_impl::resize_offscreen_targets(uint32_t width, uint32_t height) {
    // The framebuffer refers to the old multisampled texture, so it goes first. The old textures
    // are destroyed directly instead of being retired, which is allowed only because start
    // requires the previous frame to be finished on the GPU.
    msaa_framebuffer_.reset();
    pravik::RenderMultisampling single;
    resolve_texture_ = device_->createTexture(target_description(width, height, single));
    msaa_texture_ = device_->createTexture(target_description(width, height, multisampling_));
    const pravik::RenderTexture* attachments[] = {msaa_texture_.get()};
    pravik::RenderFramebufferDesc framebuffer;
    framebuffer.colorAttachments = attachments;
    framebuffer.colorAttachmentsCount = 1;
    msaa_framebuffer_ = device_->createFramebuffer(framebuffer);
    composite_set_->setTexture(texture_slot_, resolve_texture_.get(), pravik::RenderTextureLayout::SHADER_READ,
                               nullptr);
    offscreen_width_ = width;
    offscreen_height_ = height;
    // The new resolve texture holds no picture yet. Suppose size A was drawn, then a frame at size
    // B began but ended without a framebuffer, then A returns with the same draws: the signatures
    // match, and without this reset end would blend an empty texture.
    resolved_valid_ = false;
}

void RmlRenderInterface_Vexo_impl::recompute_combined() {
    uidoc::Matrix4 transform;
    uidoc::Matrix4 projection;
    transform.m = transform_;
    projection.m = projection_;
    // Points are row vectors, so the left factor applies first: the document's transform works in
    // pixels, then the projection takes the result to clip space. This has to run after either
    // input changes, since draws read only combined_.
    combined_ = (transform * projection).m;
}

void RmlRenderInterface_Vexo_impl::start(pravik::RenderCommandList* command_list, uint32_t width, uint32_t height) {
    // A non-null list marks a frame as being recorded. render_geometry draws only while it is set,
    // and release_texture uses it to decide whether a texture must be kept until the next start.
    command_list_ = command_list;
    // MENDED: a minimised window (0 × 0) draws nothing: no target of that size can be
    // made, and its projection would divide by zero.
    const bool drawable = width > 0 && height > 0;
    if (drawable && multisampling_.sampleCount > 1 && (width != offscreen_width_ || height != offscreen_height_)) {
        resize_offscreen_targets(width, height);
    }
    // With one sample, draws are recorded as they arrive, so the state that record_draw takes for
    // granted is bound now. No framebuffer is set on this path: the draws go to the one the caller
    // has bound. Off screen, draw_offscreen_frame binds all of this itself.
    if (drawable && !offscreen()) {
        command_list_->setPipeline(pipeline_.get());
        command_list_->setGraphicsPipelineLayout(pipeline_layout_.get());
        command_list_->setGraphicsDescriptorSet(sampler_set_.get(), 0);
    }

    width_ = width;
    height_ = height;
    projection_ = {};
    if (drawable) {
        // Pixels with the origin at the top left become clip coordinates. At 1280 × 720, x = 0
        // gives -1 and x = 1280 gives 1280 * 2 / 1280 - 1 = 1; y = 0 gives 1 and y = 720 gives -1.
        // Depth is scaled down so that small z offsets from a transform stay near 0.
        projection_[0] = 2.0f / static_cast<float>(width);
        projection_[5] = -2.0f / static_cast<float>(height);
        projection_[10] = 0.0001f;
        projection_[12] = -1.0f;
        projection_[13] = 1.0f;
        projection_[14] = -0.0f;
        projection_[15] = 1.0f;
    } else {
        projection_ = identity_matrix;
    }
    recompute_combined();

    // The caller has waited for the previous frame's fence before this frame starts, so
    // what that frame read is no longer in use.
    retired_buffers_.clear();
    released_textures_.clear();

    for (UiStreamingBuffer* stream : {&vertex_buffer_, &index_buffer_}) {
        // Rewinding overwrites the bytes the last frame drew from, which also relies on that frame
        // being finished. A buffer that grew keeps its larger capacity, so a steady interface soon
        // stops replacing buffers.
        stream->cursor = 0;
        stream->mapped = static_cast<uint8_t*>(stream->buffer->map(0, nullptr));
    }

    deferred_draws_.clear();
    frame_signature_.clear();
    // The size leads the signature so that two frames without a single draw still count as
    // different when the window size changes.
    append_bytes(frame_signature_, &width, sizeof(width));
    append_bytes(frame_signature_, &height, sizeof(height));
}

void RmlRenderInterface_Vexo_impl::reserve_stream(UiStreamingBuffer& stream, uint32_t bytes) {
    // Summed in 64 bits, so a cursor near the 32-bit limit cannot wrap round and appear to fit.
    const uint64_t needed = uint64_t{stream.cursor} + bytes;
    if (needed <= stream.capacity) {
        return;
    }
    // The frame's earlier draws still read the old buffer: it lives until the next frame start.
    stream.buffer->unmap(0, nullptr);
    retired_buffers_.push_back(std::move(stream.buffer));
    // With a capacity of 10240, a cursor of 10000 and 400 more bytes, 10400 are needed and the new
    // buffer gets 15600. Nothing is copied over: earlier draws keep pointing into the old buffer,
    // and the new one starts empty at cursor 0.
    stream.capacity = grown_capacity(needed);
    stream.buffer = create_stream_buffer(stream.capacity, stream.usage);
    stream.mapped = static_cast<uint8_t*>(stream.buffer->map(0, nullptr));
    stream.cursor = 0;
}

pravik::RenderRect RmlRenderInterface_Vexo_impl::current_scissor() const {
    const auto frame_width = static_cast<int64_t>(width_);
    const auto frame_height = static_cast<int64_t>(height_);
    if (!scissor_enabled_) {
        return {0, 0, static_cast<int32_t>(frame_width), static_cast<int32_t>(frame_height)};
    }
    // MENDED: clamped to the frame; the graphics APIs refuse negative offsets, and a
    // region past the target is undefined there.
    auto clamp = [](int64_t value, int64_t limit) { return static_cast<int32_t>(std::clamp<int64_t>(value, 0, limit)); };
    // The edges are clamped, not the width. In an 800-pixel-wide frame, x = -20 with width 100
    // gives left 0 and right 80. Adding in 64 bits avoids integer overflow, and the max turns a
    // negative width into an empty rectangle instead of an inverted one.
    const int32_t left = clamp(scissor_x_, frame_width);
    const int32_t top = clamp(scissor_y_, frame_height);
    const int32_t right = std::max(left, clamp(int64_t{scissor_x_} + scissor_width_, frame_width));
    const int32_t bottom = std::max(top, clamp(int64_t{scissor_y_} + scissor_height_, frame_height));
    return {left, top, right, bottom};
}

void RmlRenderInterface_Vexo_impl::render_geometry(const uidoc::Vertex* vertices, int vertex_count, const int* indices,
                                                   int index_count, uidoc::TextureHandle texture,
                                                   uidoc::Vector2f translation) {
    // Placeholders are made on first use. Their upload goes through the copy list and waits there,
    // so nothing of it lands on the frame's command list. Handle 0, the white one, thus works
    // without being loaded first.
    if (texture == white_handle || texture == transparent_handle) {
        ensure_placeholder(texture);
    }
    if (!frame_drawable() || vertex_count <= 0 || index_count <= 0 || vertices == nullptr || indices == nullptr) {
        return;
    }
    // A handle already released (or never given out) has nothing to sample: the draw is
    // left out rather than shown untextured.
    auto record = textures_.find(texture);
    if (record == textures_.end()) {
        return;
    }
    const uint64_t vertex_bytes64 = uint64_t(vertex_count) * sizeof(uidoc::Vertex);
    const uint64_t index_bytes64 = uint64_t(index_count) * sizeof(uint32_t);
    // Keeping each size below about 2 GiB makes the 32-bit casts exact. It also means that a
    // replacement buffer, which starts at cursor 0, has room for the mesh even when grown_capacity
    // hits its cap.
    if (vertex_bytes64 > std::numeric_limits<uint32_t>::max() / 2 ||
        index_bytes64 > std::numeric_limits<uint32_t>::max() / 2) {
        return;
    }
    const auto vertex_bytes = static_cast<uint32_t>(vertex_bytes64);
    const auto index_bytes = static_cast<uint32_t>(index_bytes64);
    reserve_stream(vertex_buffer_, vertex_bytes);
    reserve_stream(index_buffer_, index_bytes);
    // Mapping can fail at frame start or when a stream is replaced. The draw is then dropped
    // before either cursor moves.
    if (vertex_buffer_.mapped == nullptr || index_buffer_.mapped == nullptr) {
        return;
    }
    // Offsets and buffer pointers are read only after both reservations, because reserve_stream
    // may swap the buffer and reset its cursor.
    const uint32_t vertex_offset = vertex_buffer_.cursor;
    const uint32_t index_offset = index_buffer_.cursor;
    std::memcpy(vertex_buffer_.mapped + vertex_offset, vertices, vertex_bytes);
    // The signed indices are copied bit for bit and read as 32-bit unsigned ones. Only whole
    // indices are written to this stream, so its offset stays a multiple of four.
    std::memcpy(index_buffer_.mapped + index_offset, indices, index_bytes);
    vertex_buffer_.cursor += vertex_bytes;
    index_buffer_.cursor += index_bytes;

    UiDeferredDraw draw;
    draw.vertex_buffer = vertex_buffer_.buffer.get();
    draw.vertex_offset = vertex_offset;
    draw.vertex_bytes = vertex_bytes;
    draw.index_buffer = index_buffer_.buffer.get();
    draw.index_offset = index_offset;
    draw.index_bytes = index_bytes;
    draw.index_count = static_cast<uint32_t>(index_count);
    draw.texture = texture;
    UiTextureRecord& used = record->second;
    if (!used.in_shader_read) {
        // Off screen this lands before the frame's pass, which frame end opens.
        texture_barrier(command_list_, pravik::RenderBarrierStage::GRAPHICS, used.texture.get(),
                        pravik::RenderTextureLayout::SHADER_READ);
        // Nothing moves the texture out of this layout again, so one barrier serves it for life.
        // The barrier is recorded even if end later skips the frame's draws, so the flag still
        // agrees with the command list.
        used.in_shader_read = true;
    }
    // The raw pointer stays good until the next start: a release or a rehash of the map moves the
    // owning record, not the set it points to.
    draw.descriptor_set = used.descriptor_set.get();
    draw.scissor = current_scissor();
    std::memcpy(draw.constants.data(), combined_.data(), sizeof(float) * combined_.size());
    draw.constants[16] = translation.x;
    draw.constants[17] = translation.y;

    if (!offscreen()) {
        record_draw(command_list_, draw);
    }
    // Textures never change under a handle, so the handle stands for the texels. One
    // sample draws at once and keeps the signature only to tell a frame like the last.
    append_bytes(frame_signature_, &draw.texture, sizeof(draw.texture));
    append_bytes(frame_signature_, &draw.scissor, sizeof(draw.scissor));
    append_bytes(frame_signature_, draw.constants.data(), sizeof(float) * draw.constants.size());
    // The byte counts go in ahead of the data to mark where vertices end and indices begin;
    // otherwise two different splits of the same bytes could compare equal. Stream offsets are
    // left out because they do not affect the picture.
    append_bytes(frame_signature_, &vertex_bytes, sizeof(vertex_bytes));
    append_bytes(frame_signature_, &index_bytes, sizeof(index_bytes));
    append_bytes(frame_signature_, vertices, vertex_bytes);
    append_bytes(frame_signature_, indices, index_bytes);
    if (offscreen()) {
        // The draw keeps plain buffer pointers. They hold until end because a stream replaced
        // meanwhile sits in retired_buffers_.
        deferred_draws_.push_back(draw);
    }
}

// Sets everything that differs between draws. The framebuffer, pipeline, pipeline layout and
// sampler set must already be bound on the list, by start or draw_offscreen_frame with the
// caller's target in the one-sample case.
void RmlRenderInterface_Vexo_impl::record_draw(pravik::RenderCommandList* list, const UiDeferredDraw& draw) {
    const pravik::RenderViewport viewport{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_),
                                          0.0f, 1.0f};
    list->setViewports(&viewport, 1);
    list->setScissors(&draw.scissor, 1);

    const pravik::RenderIndexBufferView index_view{{draw.index_buffer, draw.index_offset}, draw.index_bytes,
                                                   pravik::RenderFormat::R32_UINT};
    list->setIndexBuffer(&index_view);
    // The view begins at this draw's own vertices, so the mesh's indices count from 0 and the base
    // vertex in the draw call stays 0.
    const pravik::RenderVertexBufferView vertex_view{{draw.vertex_buffer, draw.vertex_offset}, draw.vertex_bytes};
    list->setVertexBuffers(0, &vertex_view, 1, &vertex_slot_);

    list->setGraphicsDescriptorSet(draw.descriptor_set, 1);

    UiPushConstants constants{};
    std::memcpy(constants.matrix, draw.constants.data(), sizeof(constants.matrix));
    constants.translation[0] = draw.constants[16];
    constants.translation[1] = draw.constants[17];
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    list->drawIndexedInstanced(draw.index_count, 1, 0, 0, 0);
}

void RmlRenderInterface_Vexo_impl::draw_offscreen_frame(pravik::RenderCommandList* list) {
    // The last off-screen frame left this texture as a resolve source, so it has to become a
    // colour target again before the clear.
    texture_barrier(list, pravik::RenderBarrierStage::GRAPHICS, msaa_texture_.get(),
                    pravik::RenderTextureLayout::COLOR_WRITE);
    list->setFramebuffer(msaa_framebuffer_.get());
    // Alpha 0 matters as much as the black: pixels that no draw touches then leave the caller's
    // frame unchanged in the composite.
    list->clearColor(0, pravik::RenderColor{0.0f, 0.0f, 0.0f, 0.0f}, nullptr, 0);
    list->setPipeline(msaa_pipeline_.get());
    list->setGraphicsPipelineLayout(pipeline_layout_.get());
    list->setGraphicsDescriptorSet(sampler_set_.get(), 0);
    for (const UiDeferredDraw& draw : deferred_draws_) {
        record_draw(list, draw);
    }

    const pravik::RenderTextureBarrier to_resolve[] = {
        {msaa_texture_.get(), pravik::RenderTextureLayout::RESOLVE_SOURCE},
        {resolve_texture_.get(), pravik::RenderTextureLayout::RESOLVE_DEST},
    };
    list->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, to_resolve, 2);
    list->resolveTexture(resolve_texture_.get(), msaa_texture_.get());
    // The resolved picture stays in this layout after the frame. A repeated frame can therefore
    // sample it again without any barrier.
    texture_barrier(list, pravik::RenderBarrierStage::GRAPHICS, resolve_texture_.get(),
                    pravik::RenderTextureLayout::SHADER_READ);
    ++offscreen_frames_drawn_;
}

void RmlRenderInterface_Vexo_impl::enable_scissor_region(bool enable) {
    scissor_enabled_ = enable;
}

void RmlRenderInterface_Vexo_impl::set_scissor_region(int x, int y, int width, int height) {
    // Stored as given and clamped only in current_scissor, so the region follows the size of the
    // frame it is used in. Neither the region nor its enable flag is reset by start; both carry
    // over to later frames.
    scissor_x_ = x;
    scissor_y_ = y;
    scissor_width_ = width;
    scissor_height_ = height;
}

void RmlRenderInterface_Vexo_impl::set_transform(const float* matrix) {
    // Null stands for no transform. Otherwise the pointer must give 16 floats in the layout of
    // UiMatrix. The transform also stays in force across frames until it is set again.
    if (matrix == nullptr) {
        transform_ = identity_matrix;
    } else {
        std::memcpy(transform_.data(), matrix, sizeof(float) * transform_.size());
    }
    recompute_combined();
}

bool RmlRenderInterface_Vexo_impl::load_texture(uidoc::TextureHandle& handle, uidoc::Vector2i& dimensions,
                                                const std::string& source) {
    // QUIRK: the first image queued under a name is the one shown for the life of the
    // interface: a later one under that name is dropped, even after the texture was
    // released; and a name loaded before it was queued stays the transparent placeholder
    // until the document releases it and loads it again.
    image_queue_.drain([this](ImageFromBytes request) {
        // The name is copied so that the key does not refer into the request being moved.
        // try_emplace leaves an existing entry as it is, which is what makes the first image win.
        const std::string name = request.name;
        images_.try_emplace(name, std::move(request));
    });
    const auto found = images_.find(source);
    if (found == images_.end()) {
        // An unknown name counts as success, so the document gets a 1 × 1 invisible image instead
        // of an error. The handle is shared by all such names.
        ensure_placeholder(transparent_handle);
        handle = transparent_handle;
        dimensions = {1, 1};
        return true;
    }
    const ImageFromBytes& image = found->second;

    std::unique_ptr<Vexo::Texture> made;
    // Holds the pixels the copy list reads from, so it is declared out here to outlive
    // submit_upload. The list is begun, ended and submitted even if neither branch records
    // anything.
    std::unique_ptr<pravik::RenderBuffer> staging;
    copy_list_->begin();
    if (image.kind == ImageFromBytes::EncodedFile) {
        const std::vector<uint8_t> bytes(image.bytes.begin(), image.bytes.end());
        made = Vexo::TextureCache::loadTextureFromBytes(device_, copy_list_.get(), bytes, staging);
    } else if (image.kind == ImageFromBytes::RawRGBA && texture_size_allowed(image.width, image.height) &&
               image.bytes.size() >= uint64_t{image.width} * image.height * 4) {
        // MENDED: raw pixels fewer than their size promises, or of no size, are refused
        // instead of uploading whatever the staging memory held.
        made = std::make_unique<Vexo::Texture>();
        Vexo::uploadTextureRGBA8(made.get(), device_, copy_list_.get(), image.bytes.data(), image.bytes.size(),
                                 image.width, image.height, image.width * 4, staging);
    }
    copy_list_->end();
    submit_upload();

    // On failure no handle is used up, and the caller's handle and dimensions are left untouched.
    if (made == nullptr || made->texture == nullptr) {
        return false;
    }
    // Handles only count up from first_texture_handle, and a released one is not given out again.
    // The frame signature depends on this when it lets a handle stand for the texels.
    handle = next_handle_++;
    dimensions = {static_cast<int>(made->width), static_cast<int>(made->height)};
    UiTextureRecord record;
    record.descriptor_set = texture_descriptor_set(made->texture.get());
    record.texture = std::move(made->texture);
    record.width = made->width;
    record.height = made->height;
    textures_[handle] = std::move(record);
    return true;
}

bool RmlRenderInterface_Vexo_impl::texture_size_allowed(uint32_t width, uint32_t height) const {
    const uint64_t limit = device_->getCapabilities().maxTextureSize;
    // A reported limit of 0 is taken as no limit. Zero width or height is refused whatever the
    // limit.
    return width > 0 && height > 0 && (limit == 0 || (width <= limit && height <= limit));
}

bool RmlRenderInterface_Vexo_impl::generate_texture(uidoc::TextureHandle& handle, const uint8_t* rgba,
                                                    uidoc::Vector2i dimensions) {
    // This test comes before the null check, so an empty size succeeds even without pixels and
    // yields the shared white texture.
    if (dimensions.x == 0 || dimensions.y == 0) {
        ensure_placeholder(white_handle);
        handle = white_handle;
        return true;
    }
    if (dimensions.x < 0 || dimensions.y < 0 || rgba == nullptr) {
        return false;
    }
    // The caller must supply x * y * 4 bytes, as nothing here can check it. If creation fails, the
    // number is spent without a record, and a draw using it is left out.
    handle = next_handle_++;
    return create_texture_rgba(handle, rgba, static_cast<uint32_t>(dimensions.x), static_cast<uint32_t>(dimensions.y));
}

void RmlRenderInterface_Vexo_impl::ensure_placeholder(uidoc::TextureHandle handle) {
    // The result of the creation is not passed on. If it fails there is still no record, so the
    // next call tries again, and the draw that asked is skipped.
    if (textures_.count(handle) == 0) {
        create_texture_rgba(handle, handle == white_handle ? white_pixel : transparent_pixel, 1, 1);
    }
}

bool RmlRenderInterface_Vexo_impl::create_texture_rgba(uidoc::TextureHandle handle, const uint8_t* rgba,
                                                       uint32_t width, uint32_t height) {
    // A size the device cannot make fails here rather than in the driver.
    if (!texture_size_allowed(width, height)) {
        return false;
    }
    std::unique_ptr<pravik::RenderTexture> texture =
        device_->createTexture(Vexo::texture2DDescription(width, height, texture_format, pravik::RenderTextureFlag::NONE));
    if (texture == nullptr) {
        return false;
    }

    const uint64_t row_bytes = uint64_t{width} * 4;
    // Rows are padded to 256 bytes for the copy. A width of 100 has 400 bytes of pixels and a
    // pitch of 512, so rows are copied one by one; a width of 64 fills 256 exactly and goes in a
    // single copy.
    const uint64_t row_pitch = Vexo::alignUp(row_bytes, upload_row_alignment);
    const uint64_t size = row_pitch * height;
    // The staging buffer is shared by successive uploads and may be replaced or overwritten here,
    // because each upload has finished on the GPU before its call returns.
    if (upload_capacity_ < size) {
        upload_capacity_ = size * 3 / 2;
        upload_buffer_ = device_->createBuffer(upload_buffer_description(upload_capacity_, 0));
    }
    auto* mapped = static_cast<uint8_t*>(upload_buffer_->map(0, nullptr));
    if (mapped == nullptr) {
        return false;
    }
    if (row_bytes == row_pitch) {
        std::memcpy(mapped, rgba, size);
    } else {
        for (uint64_t row = 0; row < height; ++row) {
            std::memcpy(mapped + row * row_pitch, rgba + row * row_bytes, row_bytes);
        }
    }
    upload_buffer_->unmap(0, nullptr);

    copy_list_->begin();
    texture_barrier(copy_list_.get(), pravik::RenderBarrierStage::COPY, texture.get(),
                    pravik::RenderTextureLayout::COPY_DEST);
    // The footprint takes its row length in texels, hence the division by four: a pitch of 512
    // bytes is passed as 128.
    copy_list_->copyTextureRegion(
        pravik::RenderTextureCopyLocation::Subresource(texture.get()),
        pravik::RenderTextureCopyLocation::PlacedFootprint(upload_buffer_.get(), texture_format, width, height, 1,
                                                           static_cast<uint32_t>(row_pitch / 4)),
        0, 0, 0, nullptr);
    copy_list_->end();
    submit_upload();

    UiTextureRecord record;
    record.descriptor_set = texture_descriptor_set(texture.get());
    record.texture = std::move(texture);
    record.width = width;
    record.height = height;
    textures_[handle] = std::move(record);
    return true;
}

std::unique_ptr<pravik::RenderDescriptorSet> RmlRenderInterface_Vexo_impl::texture_descriptor_set(
    const pravik::RenderTexture* texture) {
    std::unique_ptr<pravik::RenderDescriptorSet> set =
        device_->createDescriptorSet(texture_set_builder_.descriptorSetDesc);
    // The set names the shader-read layout although the texture is not in it yet after an upload.
    // render_geometry adds the barrier before the first draw that samples it.
    set->setTexture(texture_slot_, texture, pravik::RenderTextureLayout::SHADER_READ, nullptr);
    return set;
}

void RmlRenderInterface_Vexo_impl::submit_upload() {
    const pravik::RenderCommandList* lists[] = {copy_list_.get()};
    copy_queue_->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, copy_fence_.get());
    // Blocks the calling thread until the copy is done. Reusing the copy list and the staging
    // memory, and dropping staging in load_texture, all depend on this wait.
    copy_queue_->waitForCommandFence(copy_fence_.get());
}

void RmlRenderInterface_Vexo_impl::release_texture(uidoc::TextureHandle handle) {
    // The placeholders are shared by every user of their handle, so one release must not take them
    // from the others.
    if (handle == white_handle || handle == transparent_handle) {
        return;
    }
    auto found = textures_.find(handle);
    if (found == textures_.end()) {
        return;
    }
    // MENDED: a texture drawn in the frame being recorded is still to be read by the
    // GPU; it goes with the frame's retired buffers at the next frame start.
    if (command_list_ != nullptr) {
        released_textures_.push_back(std::move(found->second));
    }
    // The handle leaves the map at once, so a later draw with it in the same frame is left out,
    // while earlier draws keep the texture parked above.
    textures_.erase(found);
}

void RmlRenderInterface_Vexo_impl::end(pravik::RenderCommandList* command_list,
                                       pravik::RenderFramebuffer* framebuffer) {
    const bool drawn = width_ > 0 && height_ > 0 && framebuffer != nullptr;
    // Compares with the last frame that was drawn, not merely the last one started. For frames A,
    // A, B, the second A counts as repeated and B does not. With one sample the draws are already
    // on the list, so here the result is only reported.
    last_frame_repeated_ = drawn && resolved_valid_ && frame_signature_ == resolved_signature_;
    if (drawn && !last_frame_repeated_) {
        if (offscreen()) {
            draw_offscreen_frame(command_list);
        }
        // Swapping avoids a copy and lets both vectors keep their memory. The old bytes left in
        // frame_signature_ are cleared by the next start.
        resolved_signature_.swap(frame_signature_);
        resolved_valid_ = true;
    }
    if (drawn && offscreen()) {

        // Runs for repeated frames too, reusing the last resolved picture. The caller's
        // framebuffer must be bound here because draw_offscreen_frame may have left its own on the
        // list.
        command_list->setFramebuffer(framebuffer);
        command_list->setPipeline(composite_pipeline_.get());
        command_list->setGraphicsPipelineLayout(pipeline_layout_.get());
        command_list->setGraphicsDescriptorSet(sampler_set_.get(), 0);
        command_list->setGraphicsDescriptorSet(composite_set_.get(), 1);
        // MENDED: the composite covers the frame under a viewport of its own; the one last
        // set on the list may be another pass's, or none at all when the UI drew nothing.
        const pravik::RenderViewport viewport{0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_),
                                              0.0f, 1.0f};
        command_list->setViewports(&viewport, 1);
        const pravik::RenderRect scissor{0, 0, static_cast<int32_t>(width_), static_cast<int32_t>(height_)};
        command_list->setScissors(&scissor, 1);
        const pravik::RenderVertexBufferView view{{composite_vertices_.get(), 0}, composite_vertices_size_};
        command_list->setVertexBuffers(0, &view, 1, &vertex_slot_);
        UiPushConstants constants{};
        // The triangle is already in clip space, so it gets the identity matrix and, from the
        // zeroed struct, no translation. The document's transform must not reach it.
        std::memcpy(constants.matrix, identity_matrix.data(), sizeof(constants.matrix));
        command_list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
        command_list->drawInstanced(3, 1, 0, 0);
    }
    // Runs even when nothing was drawn, since start maps both streams for every frame. The check
    // passes over a stream whose mapping failed.
    for (UiStreamingBuffer* stream : {&vertex_buffer_, &index_buffer_}) {
        if (stream->mapped != nullptr) {
            stream->buffer->unmap(0, nullptr);
            stream->mapped = nullptr;
        }
    }
    // Closes the frame: until the next start, geometry is ignored and released textures are no
    // longer parked.
    command_list_ = nullptr;
}

} // namespace trelicui
