#pragma once
// The draw call being recorded: a snapshot of the RSP and RDP state that applies to
// a run of triangles or to one rectangle, and the attribute bits that say which
// parts of the snapshot changed since it was last refreshed.
#include <cstdint>

#include "renderer/common/fixed_rect.h"
#include "renderer/common/shader_description.h"
#include "renderer/common/vector_types.h"

namespace Vexo {

/// Bit numbers of the State's `dirtyAttributes`.
enum class DrawAttribute : uint32_t {
    Scissor = 5,
    Combine = 7,
    Texture = 8,
    OtherMode = 9,
    GeometryMode = 11,
    PrimColor = 12,
    EnvColor = 13,
    FogColor = 14,
    FillColor = 15,
    BlendColor = 16,
    Lights = 18,
    Framebuffer = 21,
    PrimDepth = 22,
    Convert = 23,
    Key = 24,
    ObjRenderMode = 25,
    VertexTestZ = 26,
    ExtendedFlags = 27,
};

/// Every attribute marked: the first draw call after a reset takes everything.
constexpr uint32_t AllDrawAttributes = 0x0FFFFFFF;

/// The RDP colour state in the layout the GPU reads.
struct RDPParams {
    float4 primColor;
    float2 primLOD;   // LOD fraction / 256, minimum level / 32
    float2 primDepth; // z / 32767, delta z / 65535
    float4 envColor;
    float4 fogColor;
    float4 blendColor;
    float3 keyCenter;
    float3 keyScale;
    int32_t convertK[6] = {};
    // The scissor's field mode: bit 1 draws one field, bit 0 keeps the odd lines, else the even ones.
    uint32_t scissorField = 0;
    // The chroma key's widths, r, g, b, as the RDP's 12-bit 4.8 values.
    uint32_t keyWidth[3] = {};
};
static_assert(sizeof(RDPParams) == 144, "the GPU reads 144-byte RDP parameters");

struct DrawCall {
    struct Combine {
        uint32_t L = 0; // the set-combine command's first word, with its command byte
        uint32_t H = 0; // its second word
    };
    struct OtherMode {
        uint32_t low = 0;
        uint32_t high = 0;
    };

    uint32_t reserved = 0; // not written by the recording code
    uint32_t callIndex = 0;
    uint16_t minWorldIndex = 0xFFFF;
    uint16_t maxWorldIndex = 0;
    uint32_t triangleCount = 0;
    FixedRect rect;
    uint16_t rectDsdx = 0;
    uint16_t rectDtdy = 0;
    uint16_t rectLeftOrigin = 0x800; // 0x800 = no origin
    uint16_t rectRightOrigin = 0x800;
    FixedRect scissorRect;
    uint16_t scissorLeftOrigin = 0x800;
    uint16_t scissorRightOrigin = 0x800;
    Combine combine;
    OtherMode otherMode;
    RDPParams rdpParams;
    uint32_t fillColor = 0;
    uint32_t tileIndex = 0;
    uint32_t tileCount = 0;
    uint32_t loadOperationStart = 0;
    uint32_t loadOperationCount = 0;
    uint8_t rectFlag = 0;
    uint8_t scissorMode = 0;
    uint8_t textureOn = 0;
    uint8_t textureTile = 0;
    uint8_t textureLevels = 0;
    uint8_t noN = 0;
    uint32_t geometryMode = 0;
    uint32_t objRenderMode = 0;
    uint32_t cullBothMask = 0;
    uint32_t shadingSmoothMask = 0;
    uint8_t vertexTestZMode = 0;
    uint32_t vertexTestZIndex = 0;
    uint32_t extendedFlags = 0;
    uint32_t attributesChanged = 0; // `dirtyAttributes` when the call was closed
    // Filled when the frame is closed.
    uint32_t firstVertexIndex = 0;  // its first index in the frame's index ranges
    uint8_t interpolationEnabled = 1;
    ShaderDescription shaderDescription;
    uint32_t highlightColor = 0; // the debugger's tint, 0xRRGGBBAA; 0 = none

    /// The reset form. Key and convert keep their values, as the RDP keeps them; the
    /// call index and the depth-test index are not part of it.
    void reset() {
        DrawCall fresh;
        fresh.callIndex = callIndex;
        fresh.vertexTestZIndex = vertexTestZIndex;
        fresh.rdpParams.keyCenter = rdpParams.keyCenter;
        fresh.rdpParams.keyScale = rdpParams.keyScale;
        for (int i = 0; i < 3; ++i) {
            fresh.rdpParams.keyWidth[i] = rdpParams.keyWidth[i];
        }
        for (int i = 0; i < 6; ++i) {
            fresh.rdpParams.convertK[i] = rdpParams.convertK[i];
        }
        *this = fresh;
    }
};

} // namespace Vexo
