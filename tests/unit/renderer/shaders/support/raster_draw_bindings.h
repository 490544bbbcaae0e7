#pragma once
// What one raster draw of the shader tests reads, made on the shared device and bound to
// the raster pipeline layout: the records the interpreter writes for the draw (frame and
// framebuffer constants, RDP parameters, tiles, render indices and render parameters),
// the layout's four descriptor sets (textures are the caller's to place), the push block
// and the three vertex streams of six vertices.
#include <array>
#include <memory>
#include <vector>

#include "renderer/shaders/descriptor_sets.h"
#include "renderer/shaders/raster_pipeline.h"
#include "renderer/shaders/raster_shader_blocks.h"
#include "renderer/shaders/raster_shader_uber.h"
#include "renderer/workloads/draw_tile.h"
#include "shader_gpu.h"

namespace raster_draw_bindings {

using namespace pravik;

struct Records {
    Vexo::FrameParams frame;
    Vexo::FramebufferParams framebuffer;
    Vexo::RDPParams rdp;
    Vexo::RenderIndices indices;
    std::vector<Vexo::RDPTile> tiles;    // at least one
    std::vector<Vexo::GPUTile> gpuTiles; // one per tile
    std::array<uint32_t, 5> renderParams{}; // ccL, ccH, omL, omH, flags
};

struct Vertices {
    float positions[6][4];
    float texcoords[6][2];
    float colors[6][4];
};

class Bindings {
public:
    Vexo::RasterCommonDescriptorSet common;
    Vexo::TextureArrayDescriptorSet textures;
    Vexo::TextureArrayDescriptorSet tmem;
    Vexo::FramebufferDescriptorSet framebufferSet;

    Bindings(RenderDevice& device, const Vexo::ShaderLibrary& library, const Records& records, const Vertices& vertices)
        : common(&device, library, device.getCapabilities().raytracing),
          textures(&device, Vexo::FixedTextureSlots), // a set of the boundless layout may hold as many
          tmem(&device, Vexo::FixedTextureSlots), framebufferSet(&device) {
        using shader_gpu::makeBuffer;
        const auto storage = [&](const void* data, uint64_t size) {
            return makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::STORAGE, data, size);
        };
        frameBuffer = makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT, &records.frame, 256);
        fbBuffer = makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT, &records.framebuffer, 256);
        rdpBuffer = storage(&records.rdp, sizeof(records.rdp));
        tileBuffer = storage(records.tiles.data(), records.tiles.size() * sizeof(Vexo::RDPTile));
        gpuTileBuffer = storage(records.gpuTiles.data(), records.gpuTiles.size() * sizeof(Vexo::GPUTile));
        indexBuffer = storage(&records.indices, sizeof(records.indices));
        paramBuffer = storage(records.renderParams.data(), sizeof(records.renderParams));
        const RenderBufferStructuredView rdpView{128, 0}, tileView{64, 0}, gpuTileView{52, 0}, wordsView{20, 0};
        RenderDescriptorSet& set = *common.descriptorSet;
        set.setBuffer(common.FrParams, frameBuffer.get(), sizeof(records.frame), nullptr, nullptr);
        set.setBuffer(common.instanceRDPParams, rdpBuffer.get(), sizeof(records.rdp), &rdpView, nullptr);
        set.setBuffer(common.RDPTiles, tileBuffer.get(), records.tiles.size() * 64, &tileView, nullptr);
        set.setBuffer(common.GPUTiles, gpuTileBuffer.get(), records.gpuTiles.size() * 52, &gpuTileView, nullptr);
        set.setBuffer(common.instanceRenderIndices, indexBuffer.get(), 20, &wordsView, nullptr);
        set.setBuffer(common.DynamicRenderParams, paramBuffer.get(), 20, &wordsView, nullptr);
        framebufferSet.descriptorSet->setBuffer(framebufferSet.FbParams, fbBuffer.get(), sizeof(records.framebuffer),
                                                nullptr, nullptr);

        positionBuffer = makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, vertices.positions,
                                    sizeof(vertices.positions));
        texcoordBuffer = makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, vertices.texcoords,
                                    sizeof(vertices.texcoords));
        colorBuffer = makeBuffer(device, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX, vertices.colors,
                                 sizeof(vertices.colors));
        views[0] = {{positionBuffer.get(), 0}, uint32_t(sizeof(vertices.positions))};
        views[1] = {{texcoordBuffer.get(), 0}, uint32_t(sizeof(vertices.texcoords))};
        views[2] = {{colorBuffer.get(), 0}, uint32_t(sizeof(vertices.colors))};
    }

    /// Binds the layout, the four sets, the push block and the vertex streams, and sets a
    /// viewport and scissor of `side` pixels square.
    void bind(RenderCommandList& list, const RenderPipelineLayout* layout, const Vexo::RasterParams& push,
              uint32_t side) const {
        list.setGraphicsPipelineLayout(layout);
        list.setGraphicsDescriptorSet(common.descriptorSet.get(), 0);
        list.setGraphicsDescriptorSet(textures.descriptorSet.get(), 1);
        list.setGraphicsDescriptorSet(tmem.descriptorSet.get(), 2);
        list.setGraphicsDescriptorSet(framebufferSet.descriptorSet.get(), 3);
        list.setGraphicsPushConstants(0, &push, 0, sizeof(push));
        list.setVertexBuffers(0, views.data(), 3, Vexo::rasterInputSlots.data());
        const RenderViewport viewport = {0.0f, 0.0f, float(side), float(side), 0.0f, 1.0f};
        list.setViewports(&viewport, 1);
        const RenderRect scissor = {0, 0, int32_t(side), int32_t(side)};
        list.setScissors(&scissor, 1);
    }

private:
    std::unique_ptr<RenderBuffer> frameBuffer, fbBuffer, rdpBuffer, tileBuffer, gpuTileBuffer, indexBuffer, paramBuffer;
    std::unique_ptr<RenderBuffer> positionBuffer, texcoordBuffer, colorBuffer;
    std::array<RenderVertexBufferView, 3> views{};
};

} // namespace raster_draw_bindings
