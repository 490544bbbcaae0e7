#pragma once
// Builds a workload's framebuffer pair the way the interpreter's frame end leaves it, for
// GPU tests that draw it: draw calls with their per-draw records (RDP parameters and
// render parameters, in draw order), raw vertices of rectangles and triangles, texture
// tiles, and the draw-data upload that the
// interpreter and the frame drawing make before the workload is drawn.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gfxapi/render_interface.h"
#include "renderer/common/draw_call.h"
#include "renderer/workloads/buffer_uploader.h"
#include "renderer/workloads/draw_data.h"
#include "renderer/workloads/workload.h"

namespace Vexo::test {

inline FixedRect pixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect(left * 4, top * 4, right * 4, bottom * 4);
}

// Combiner input codes of colour C and alpha C.
constexpr uint32_t CombineTexel0 = 1;
constexpr uint32_t CombineShade = 4;
constexpr uint32_t FillCycleBits = 3u << 20; // other mode high
// Other mode high: the texture filter's bi-lerp bits, set as games set them (clear, the
// filter converts YUV in place of filtering).
constexpr uint32_t TextureFilterBits = 6u << 9;

/// A one-cycle combine giving `(ONE - ZERO) x input + ZERO` for colour and alpha (the
/// second cycle's fields, which one cycle runs).
inline DrawCall::Combine passThroughCombine(uint32_t colorInput, uint32_t alphaInput) {
    constexpr uint32_t one = 6, zero = 8, dZero = 7, alphaOne = 6, alphaZero = 7;
    DrawCall::Combine combine;
    combine.L = (one << 20) | (colorInput << 15) | (alphaOne << 12) | (alphaInput << 9) | (one << 5) | colorInput;
    combine.H = (zero << 28) | (zero << 24) | (alphaOne << 21) | (alphaInput << 18) | (dZero << 15) |
                (alphaZero << 12) | (alphaZero << 9) | (dZero << 6) | (alphaZero << 3) | alphaZero;
    return combine;
}

struct RasterSceneWorkload {
    static constexpr uint32_t GPUTileRange = 19;

    Workload& workload;
    uint32_t pairIndex = 0;

    FramebufferPair& pair() { return workload.fbPairs[pairIndex]; }

    /// Appends `call` to the pair's last projection (or a new one of `type`) with its
    /// per-draw records; the scissor defaults to `scissor`.
    void addDraw(DrawCall call, const FixedRect& scissor) {
        call.shaderDescription.ccL = call.combine.L;
        call.shaderDescription.ccH = call.combine.H;
        call.shaderDescription.omL = call.otherMode.low;
        call.shaderDescription.omH = call.otherMode.high;
        call.scissorRect = scissor;
        pair().addDrawCall(call);
        workload.drawParams.push_back(call.rdpParams);
        workload.shaderDescriptions.push_back(call.shaderDescription);
    }

    /// A fill-cycle rectangle of a 32-bit (or, by the pair's pixel size, 16-bit) colour.
    static DrawCall fill(const FixedRect& rect, uint32_t color) {
        DrawCall call;
        call.rect = rect;
        call.otherMode.high = FillCycleBits;
        call.fillColor = color;
        return call;
    }

    /// A draw over raw vertices (three per triangle), all shaded `shade`; numbered after
    /// the face indices as the interpreter numbers them. Raw triangles give native screen
    /// pixels (with w); rectangles the unit quad in device coordinates with y up.
    DrawCall rawDraw(const std::vector<float4>& positions, const std::vector<float2>& texcoords, float4 shade) {
        DrawCall call;
        call.otherMode.high = TextureFilterBits;
        call.firstVertexIndex = static_cast<uint32_t>(workload.vertexLists.faceIndices.size() +
                                                      workload.rawTrianglePositions.size());
        call.triangleCount = static_cast<uint32_t>(positions.size() / 3);
        workload.rawTrianglePositions.insert(workload.rawTrianglePositions.end(), positions.begin(), positions.end());
        workload.rawTriangleTexcoords.insert(workload.rawTriangleTexcoords.end(), texcoords.begin(), texcoords.end());
        workload.rawTriangleColors.insert(workload.rawTriangleColors.end(), positions.size(), shade);
        return call;
    }

    /// A rectangle over `rect` (the interpreter's unit quad) whose texel 0 is the cached
    /// texture `hash`, sampled at point with s and t running from 0 to `texels` across it.
    DrawCall texturedRectangle(const FixedRect& rect, uint64_t hash, uint32_t texels) {
        static const std::vector<float4> quad = {{-1, 1, 0, 1}, {1, 1, 0, 1},  {-1, -1, 0, 1},
                                                 {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}};
        const float s = float(texels);
        DrawCall call = rawDraw(quad, {{0, 0}, {s, 0}, {0, s}, {s, s}, {s, 0}, {0, s}}, {});
        call.rect = rect;
        call.combine = passThroughCombine(CombineTexel0, CombineTexel0);
        call.shaderDescription.flags |= ShaderFlag::Rectangle;
        call.tileIndex = static_cast<uint32_t>(workload.drawTiles.size());
        call.tileCount = 1;
        RDPTile tile;
        tile.shifts = tile.shiftt = 1.0f;
        tile.lrs = tile.lrt = float(texels - 1);
        tile.cms = tile.cmt = 2; // clamp
        workload.rdpTiles.push_back(tile);
        DrawTile drawTile;
        drawTile.valid = 1;
        drawTile.textureHash = hash;
        drawTile.sampleWidth = drawTile.sampleHeight = static_cast<uint16_t>(texels);
        workload.drawTiles.push_back(drawTile);
        workload.gpuTiles.emplace_back();
        return call;
    }

    /// The interpreter's draw-data upload together with the frame drawing's GPU-tile
    /// upload (after the tiles are resolved), on `uploader`; the output buffers sized.
    void uploadDrawData(pravik::RenderDevice* device, BufferUploader& uploader) {
        const DrawLists lists = drawListsOf(workload);
        workload.drawData.updateDrawRanges(lists);
        std::vector<BufferUpload> uploads = workload.drawData.drawDataUploads(lists, device->getCapabilities());
        uploads.push_back({workload.gpuTiles.data(), 0, workload.gpuTiles.size(), sizeof(GPUTile),
                           pravik::RenderBufferFlag::STORAGE, {}, &workload.drawData.drawBuffers[GPUTileRange]});
        uploader.submit(device, uploads);
        workload.drawData.ensureOutputBuffers(device, std::max<uint64_t>(workload.vertexLists.vertexCount(), 1),
                                              std::max<uint64_t>(workload.indexCount, 3));
    }
};

} // namespace Vexo::test
