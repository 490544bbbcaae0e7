/*
 * Draws Dear ImGui's windows through the renderer's device, from font upload to the recorded draw
 * calls. The constructor builds the context, pipeline and font texture once. newFrame takes
 * frameMutex and endFrame releases it, so draw, which takes the same mutex, cannot meet a
 * half-built frame. ImGui keeps its current context in a global pointer, so newFrame, draw and
 * sdlEventFilter select theirs first, while endFrame relies on newFrame having done so.
 */
#include "renderer/app/overlay_host.h"

#include <cstring>
#include <string>

#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "gfxapi/render_descriptor_set_builder.h"
#include "gfxapi/render_interface.h"
#include "gfxapi/render_pipeline_layout_builder.h"
#include "platform/log.h"
#include "renderer/shaders/shader_creation.h"
#include "renderer/common/texture_description.h"
#include "renderer_spirv.h"

namespace Vexo {

namespace {

// The layout file name ImGui keeps a pointer to.
std::string overlayIniPath;

// Pushed to the vertex shader as raw memory, so the order and types of the fields must match what
// the shader reads: four floats, 16 bytes.
struct OverlayConstants {
    float scale[2];
    float translate[2];
};

// Place of the font texture in the descriptor set; it must agree with the order in which
// createDrawingObjects adds the descriptors.
constexpr uint32_t TextureDescriptor = 0;

// Everything but D3D12 takes SPIR-V, so an API with another shader format needs its own case here.
pravik::RenderShaderFormat shaderFormatOf(UserConfiguration::GraphicsAPI api) {
    return api == UserConfiguration::GraphicsAPI::D3D12 ? pravik::RenderShaderFormat::DXIL
                                                        : pravik::RenderShaderFormat::SPIRV;
}

// Creates a buffer the CPU can map and write. The flags name its use on the GPU: 0 for the font's
// staging copy, VERTEX or INDEX for the buffers of draw.
std::unique_ptr<pravik::RenderBuffer> uploadBuffer(pravik::RenderDevice* device, uint64_t size, uint32_t flags) {
    pravik::RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = pravik::RenderHeapType::UPLOAD;
    desc.flags = flags;
    return device->createBuffer(desc);
}

} // namespace

Inspector::Inspector(pravik::RenderDevice* renderDevice, pravik::RenderSwapChain* renderSwapChain,
                     UserConfiguration::GraphicsAPI api, SDL_Window* window)
    : device(renderDevice), swapChain(renderSwapChain), graphicsAPI(api), sdlWindow(window) {
    // The version and data layout this code was compiled against must be the linked library's.
    if (!ImGui::DebugCheckVersionAndDataLayout(IMGUI_VERSION, sizeof(ImGuiIO), sizeof(ImGuiStyle), sizeof(ImVec2),
                                               sizeof(ImVec4), sizeof(ImDrawVert), sizeof(ImDrawIdx))) {
        platform::log_line(platform::LogChannel::runtime, "ImGui version mismatch: built with %s, linked %s.",
                           IMGUI_VERSION, ImGui::GetVersion());
    }
    context = ImGui::CreateContext();
    ImGui::SetCurrentContext(context);
    // No layout file until the application names one in its data folder; ImGui's own
    // default would write one into the working folder.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::StyleColorsDark();
    // The SDL2 back end supplies input, display size and timing, not drawing, so the Vulkan
    // variant is started whichever graphics API is in use. Without a window platformBackend stays
    // false and newFrame sets the display size itself.
    if (sdlWindow != nullptr) {
        platformBackend = ImGui_ImplSDL2_InitForVulkan(sdlWindow);
    }
    // The order is fixed: uploadFontTexture writes into the descriptor set that
    // createDrawingObjects makes.
    createDrawingObjects();
    uploadFontTexture();
}

// The SDL back end keeps its state in the context, so it is shut down while that context is
// current and still exists. The device objects go afterwards with the members; nothing here waits
// for the GPU, so lists that draw recorded must have finished by then.
Inspector::~Inspector() {
    ImGui::SetCurrentContext(context);
    if (platformBackend) {
        ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context);
}

// Builds sampler, descriptor set, pipeline layout and pipeline in that order, since each later
// object refers to earlier ones.
void Inspector::createDrawingObjects() {
    pravik::RenderSamplerDesc samplerDesc;
    samplerDesc.minFilter = pravik::RenderFilter::LINEAR;
    samplerDesc.magFilter = pravik::RenderFilter::LINEAR;
    samplerDesc.mipmapMode = pravik::RenderMipmapMode::LINEAR;
    samplerDesc.addressU = pravik::RenderTextureAddressMode::WRAP;
    samplerDesc.addressV = pravik::RenderTextureAddressMode::WRAP;
    samplerDesc.addressW = pravik::RenderTextureAddressMode::WRAP;
    samplerDesc.comparisonFunc = pravik::RenderComparisonFunction::ALWAYS;
    samplerDesc.borderColor = pravik::RenderBorderColor::OPAQUE_BLACK;
    samplerDesc.maxAnisotropy = 1;
    sampler = device->createSampler(samplerDesc);

    pravik::RenderDescriptorSetBuilder setBuilder;
    setBuilder.begin();
    setBuilder.addTexture(0);
    // An immutable sampler is part of the set's layout and must outlive it. The sampler member is
    // declared before the set and is therefore destroyed after it.
    const pravik::RenderSampler* samplers[] = {sampler.get()};
    setBuilder.addImmutableSampler(1, samplers);
    setBuilder.end();
    fontDescriptorSet = device->createDescriptorSet(setBuilder.descriptorSetDesc);

    pravik::RenderPipelineLayoutBuilder layoutBuilder;
    layoutBuilder.begin(false, true);
    layoutBuilder.addPushConstant(0, 0, 0, sizeof(OverlayConstants), pravik::RenderShaderStageFlag::VERTEX);
    // Using the same description for the set and for the layout keeps the two compatible when draw
    // binds them together.
    layoutBuilder.addDescriptorSet(setBuilder.descriptorSetDesc);
    layoutBuilder.end();
    pipelineLayout = device->createPipelineLayout(layoutBuilder.pipelineLayoutDesc);

    // The shader objects are needed until the pipeline has been created and are released on
    // return.
    const pravik::RenderShaderFormat format = shaderFormatOf(graphicsAPI);
    const std::unique_ptr<pravik::RenderShader> vertexShader =
        createShader(device, format, ShaderForms{{}, spirv::overlay_vert()}, VertexEntryPoint);
    const std::unique_ptr<pravik::RenderShader> pixelShader =
        createShader(device, format, ShaderForms{{}, spirv::overlay_frag()}, PixelEntryPoint);

    const pravik::RenderInputSlot slot{0, sizeof(ImDrawVert), pravik::RenderInputSlotClassification::PER_VERTEX_DATA};
    // Offsets come from ImDrawVert itself, so they follow its layout; with ImGui's default vertex
    // they are 0, 8 and 16. The colour is four packed bytes read as normalized values, 255
    // becoming 1.0.
    const pravik::RenderInputElement elements[] = {
        {"POSITION", 0, 0, pravik::RenderFormat::R32G32_FLOAT, 0, offsetof(ImDrawVert, pos)},
        {"TEXCOORD", 0, 1, pravik::RenderFormat::R32G32_FLOAT, 0, offsetof(ImDrawVert, uv)},
        {"COLOR", 0, 2, pravik::RenderFormat::R8G8B8A8_UNORM, 0, offsetof(ImDrawVert, col)},
    };
    pravik::RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = pipelineLayout.get();
    desc.vertexShader = vertexShader.get();
    desc.pixelShader = pixelShader.get();
    desc.primitiveTopology = pravik::RenderPrimitiveTopology::TRIANGLE_LIST;
    // With no culling and no depth rejection, the order of the draw calls alone decides which
    // window covers which.
    desc.cullMode = pravik::RenderCullMode::NONE;
    desc.frontFace = pravik::RenderFrontFace::CLOCKWISE;
    desc.depthFunction = pravik::RenderComparisonFunction::ALWAYS;
    desc.renderTargetCount = 1;
    // Must equal the format of the framebuffer draw records into; a swap chain of another format
    // needs a change here too.
    desc.renderTargetFormat[0] = pravik::RenderFormat::B8G8R8A8_UNORM;
    desc.renderTargetBlend[0] = pravik::RenderBlendDesc::alphaOver();
    desc.inputSlots = &slot;
    desc.inputSlotsCount = 1;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    pipeline = device->createGraphicsPipeline(desc);
}

// Copies ImGui's font atlas to a GPU texture through a staging buffer, on a queue of its own, and
// blocks until the copy is done. It runs once, so fonts added to the atlas later do not reach the
// texture.
void Inspector::uploadFontTexture() {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Builds the atlas if that has not happened yet, with ImGui's default font when none was
    // added. The pixels stay owned by the atlas and must not be freed here.
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    const uint32_t w = static_cast<uint32_t>(width);
    const uint32_t h = static_cast<uint32_t>(height);
    fontTexture = device->createTexture(texture2DDescription(w, h, pravik::RenderFormat::R8G8B8A8_UNORM, 0));
    fontTexture->setName("Vexo Overlay Font");

    // Rows of the staging copy lie a multiple of 256 bytes apart.
    const uint32_t rowPitch = (w * 4 + 255) & ~255u;
    std::unique_ptr<pravik::RenderBuffer> staging = uploadBuffer(device, uint64_t{rowPitch} * h, 0);
    auto* mapped = static_cast<uint8_t*>(staging->map(0, nullptr));
    if (mapped != nullptr) {
        // ImGui's rows are tightly packed and the staging rows padded, so they are copied one at a
        // time. A row of 100 texels has 400 bytes and a pitch of (400 + 255) & ~255 = 512.
        for (uint32_t y = 0; y < h; ++y) {
            std::memcpy(mapped + uint64_t{y} * rowPitch, pixels + uint64_t{y} * w * 4, w * 4);
        }
        staging->unmap(0, nullptr);
    }
    std::unique_ptr<pravik::RenderCommandQueue> queue = device->createCommandQueue(pravik::RenderCommandListType::DIRECT);
    std::unique_ptr<pravik::RenderCommandList> list = queue->createCommandList();
    std::unique_ptr<pravik::RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    const pravik::RenderTextureBarrier toCopy{fontTexture.get(), pravik::RenderTextureLayout::COPY_DEST};
    list->barriers(pravik::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    const auto destination = pravik::RenderTextureCopyLocation::Subresource(fontTexture.get());
    // The footprint takes its row length in texels, hence the division by 4 bytes per texel: a
    // pitch of 512 gives 128.
    const auto source = pravik::RenderTextureCopyLocation::PlacedFootprint(
        staging.get(), pravik::RenderFormat::R8G8B8A8_UNORM, w, h, 1, rowPitch / 4);
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    const pravik::RenderTextureBarrier toRead{fontTexture.get(), pravik::RenderTextureLayout::SHADER_READ};
    list->barriers(pravik::RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    list->end();
    const pravik::RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    // The staging buffer, list and queue are destroyed on return, so the GPU must have finished
    // with them first.
    queue->waitForCommandFence(fence.get());

    // The layout named here is the one the second barrier left the texture in.
    fontDescriptorSet->setTexture(TextureDescriptor, fontTexture.get(), pravik::RenderTextureLayout::SHADER_READ,
                                  nullptr);
    // ImGui puts this id into its draw commands, but draw does not read it and binds the font's
    // set for all of them. Showing another texture in a window would need a set switch there.
    ImGui::GetIO().Fonts->SetTexID(static_cast<ImTextureID>(fontTexture.get()));
}

// Assigning the string may move its characters, so ImGui's pointer is taken again after each
// change. ImGui reads the layout at its first NewFrame; a path set later is used for saving only.
void Inspector::setIniPath(const std::filesystem::path& path) {
    ImGui::SetCurrentContext(context);
    overlayIniPath = path.string();
    // An empty path keeps no layout file (ImGui would otherwise write one into the working folder).
    ImGui::GetIO().IniFilename = overlayIniPath.empty() ? nullptr : overlayIniPath.c_str();
}

// Returns with frameMutex held. The mutex is not recursive, so each call needs its endFrame on the
// same thread, and calling draw on that thread in between would deadlock.
void Inspector::newFrame() {
    frameMutex.lock();
    ImGui::SetCurrentContext(context);
    if (platformBackend) {
        ImGui_ImplSDL2_NewFrame();
    } else {
        ImGui::GetIO().DisplaySize =
            ImVec2(static_cast<float>(swapChain->getWidth()), static_cast<float>(swapChain->getHeight()));
    }
    ImGui::NewFrame();
}

// ImGui's draw data stays valid until the next NewFrame, so draw can record the same frame
// repeatedly when presenting outpaces the editor. frameFinished is never reset.
void Inspector::endFrame() {
    ImGui::Render();
    frameFinished = true;
    frameMutex.unlock();
}

void Inspector::draw(pravik::RenderCommandList* list) {
    std::lock_guard lock(frameMutex);
    ImGui::SetCurrentContext(context);
    const ImDrawData* data = frameFinished ? ImGui::GetDrawData() : nullptr;
    // A zero display size would also divide by zero in the constants below.
    if (data == nullptr || data->TotalVtxCount == 0 || data->DisplaySize.x <= 0.0f || data->DisplaySize.y <= 0.0f) {
        return;
    }
    // The sets alternate 0, 1, 0, 1, so this one was last used two draws ago. The GPU must be done
    // with that draw, since the buffers are now overwritten or, on growth, released.
    FrameBuffers& buffers = frames[frameIndex];
    frameIndex = (frameIndex + 1) % static_cast<uint32_t>(frames.size());
    const uint64_t vertexBytes = uint64_t(data->TotalVtxCount) * sizeof(ImDrawVert);
    const uint64_t indexBytes = uint64_t(data->TotalIdxCount) * sizeof(ImDrawIdx);
    // Capacities are in bytes and grow with headroom: a frame of 3000 vertices allocates room for
    // 8000, and later frames up to that size reuse the buffer.
    if (buffers.vertexCapacity < vertexBytes) {
        buffers.vertexCapacity = vertexBytes + 5000 * sizeof(ImDrawVert);
        buffers.vertices = uploadBuffer(device, buffers.vertexCapacity, pravik::RenderBufferFlag::VERTEX);
    }
    if (buffers.indexCapacity < indexBytes) {
        buffers.indexCapacity = indexBytes + 10000 * sizeof(ImDrawIdx);
        buffers.indices = uploadBuffer(device, buffers.indexCapacity, pravik::RenderBufferFlag::INDEX);
    }
    auto* vertices = static_cast<ImDrawVert*>(buffers.vertices->map(0, nullptr));
    auto* indices = static_cast<ImDrawIdx*>(buffers.indices->map(0, nullptr));
    if (vertices == nullptr || indices == nullptr) {
        return;
    }
    // Packs the draw lists back to back. The recording loop below walks them in the same order to
    // find their offsets again.
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* drawList = data->CmdLists[n];
        std::memcpy(vertices, drawList->VtxBuffer.Data, drawList->VtxBuffer.Size * sizeof(ImDrawVert));
        std::memcpy(indices, drawList->IdxBuffer.Data, drawList->IdxBuffer.Size * sizeof(ImDrawIdx));
        vertices += drawList->VtxBuffer.Size;
        indices += drawList->IdxBuffer.Size;
    }
    buffers.vertices->unmap(0, nullptr);
    buffers.indices->unmap(0, nullptr);

    list->setPipeline(pipeline.get());
    list->setGraphicsPipelineLayout(pipelineLayout.get());
    list->setGraphicsDescriptorSet(fontDescriptorSet.get(), 0);
    // Maps ImGui's coordinates to -1..1 as position * scale + translate. With a width of 1280 and
    // DisplayPos.x of 100, x = 100 gives 0.15625 - 1.15625 = -1, and x = 1380 gives 1.
    const OverlayConstants constants = {
        {2.0f / data->DisplaySize.x, 2.0f / data->DisplaySize.y},
        {-1.0f - data->DisplayPos.x * 2.0f / data->DisplaySize.x, -1.0f - data->DisplayPos.y * 2.0f / data->DisplaySize.y},
    };
    list->setGraphicsPushConstants(0, &constants, 0, sizeof(constants));
    const pravik::RenderVertexBufferView vertexView{{buffers.vertices.get(), 0}, static_cast<uint32_t>(vertexBytes)};
    const pravik::RenderInputSlot slot{0, sizeof(ImDrawVert), pravik::RenderInputSlotClassification::PER_VERTEX_DATA};
    list->setVertexBuffers(0, &vertexView, 1, &slot);
    // ImDrawIdx is 16 bits by default, but ImGui can be built with 32-bit indices.
    const pravik::RenderIndexBufferView indexView{{buffers.indices.get(), 0}, static_cast<uint32_t>(indexBytes),
                                                  sizeof(ImDrawIdx) == 2 ? pravik::RenderFormat::R16_UINT
                                                                         : pravik::RenderFormat::R32_UINT};
    list->setIndexBuffer(&indexView);
    const pravik::RenderViewport viewport{0.0f, 0.0f, data->DisplaySize.x, data->DisplaySize.y, 0.0f, 1.0f};
    list->setViewports(&viewport, 1);

    // Indices count from the start of their own list, so the sizes of the lists before are added.
    // After a list of 100 vertices and 150 indices, a command with IdxOffset 30 starts at index
    // 180 with base vertex 100.
    uint32_t vertexOffset = 0;
    uint32_t indexOffset = 0;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* drawList = data->CmdLists[n];
        for (const ImDrawCmd& command : drawList->CmdBuffer) {
            if (command.UserCallback != nullptr) {
                continue; // the overlay's windows draw nothing of their own
            }
            // Clip rectangles are in ImGui's coordinates and may reach outside the display, while
            // Vulkan rejects negative scissor offsets. A span from -20 to 300 becomes 0 to 300;
            // one wholly outside turns out empty and is skipped.
            const float left = std::max(command.ClipRect.x - data->DisplayPos.x, 0.0f);
            const float top = std::max(command.ClipRect.y - data->DisplayPos.y, 0.0f);
            const float right = std::min(command.ClipRect.z - data->DisplayPos.x, data->DisplaySize.x);
            const float bottom = std::min(command.ClipRect.w - data->DisplayPos.y, data->DisplaySize.y);
            if (right <= left || bottom <= top) {
                continue;
            }
            const pravik::RenderRect scissor{static_cast<int32_t>(left), static_cast<int32_t>(top),
                                             static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
            list->setScissors(&scissor, 1);
            list->drawIndexedInstanced(command.ElemCount, 1, indexOffset + command.IdxOffset,
                                       static_cast<int32_t>(vertexOffset + command.VtxOffset), 0);
        }
        vertexOffset += static_cast<uint32_t>(drawList->VtxBuffer.Size);
        indexOffset += static_cast<uint32_t>(drawList->IdxBuffer.Size);
    }
}

bool Inspector::windowMessageFilter(uint32_t, uint64_t, int64_t) {
    return false;
}

// With a platform back end ImGui is given the event whatever the answer is; true tells the caller
// to keep it from the rest of the program. ImGui updates the capture flags in NewFrame, so the
// answer reflects the latest frame started.
bool Inspector::sdlEventFilter(SDL_Event* event) {
    ImGui::SetCurrentContext(context);
    if (!platformBackend || !ImGui_ImplSDL2_ProcessEvent(event)) {
        return false;
    }
    const ImGuiIO& io = ImGui::GetIO();
    switch (event->type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

} // namespace Vexo
