// Raw RDP triangles: a triangle command turned back into three vertices (the edge
// coefficients give the corners, the shade, texture and depth blocks give each
// corner's colour, texture coordinates and depth by stepping from the block's base
// along the edge and across the span), and their recording as draw calls of their own
// projection.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "renderer/interpreter/gbi.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t ShadeFlag = 0x04000000;
constexpr uint32_t TextureFlag = 0x02000000;
constexpr uint32_t DepthFlag = rcp::Opcode.place(rcp::G_RDP_TRI_ZBUFF_MASK);
constexpr uint32_t TexturePerspectiveBit = rcp::G_TP_PERSP;
constexpr uint32_t EdgeWords = 8;
constexpr uint32_t BlockWords = 16;

// The command's 32-bit words in host order, as emulated RAM keeps them.
struct Words {
    const uint8_t* bytes;

    uint32_t operator[](uint32_t index) const {
        uint32_t value;
        std::memcpy(&value, bytes + index * 4, sizeof(value));
        return value;
    }
};

// A coefficient whose integer half is one 16-bit half of word `index` and whose
// fraction is the same half of the word four later.
float coefficient(const Words& c, uint32_t index, bool highHalf) {
    const uint32_t shift = highHalf ? 16 : 0;
    const uint32_t integer = (c[index] >> shift) & 0xFFFF;
    const uint32_t fraction = (c[index + 4] >> shift) & 0xFFFF;
    return static_cast<float>(static_cast<int32_t>((integer << 16) | fraction)) / 65536.0f;
}

float fixed16(uint32_t word) {
    return static_cast<float>(static_cast<int32_t>(word)) / 65536.0f;
}

// Steps from the corner at the top edge: A along the major edge by d0, B by d1, C
// across the span by dx and down by dm.
struct Steps {
    float d0, d1, dm, dx;

    void apply(float base, float perX, float perEdge, float out[3]) const {
        out[0] = base + d0 * perEdge;
        out[1] = base + d1 * perEdge;
        out[2] = base + dx * perX + dm * perEdge;
    }
};

// Quarter pixels of a vertex coordinate, kept inside int32 (NaN gives 0).
int32_t boundedQuarters(float pixels) {
    const double quarters = static_cast<double>(pixels) * 4.0;
    if (std::isnan(quarters)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(quarters, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

void RDP::drawRawTriangles(uint32_t count, const float4* positions, const float2* textureCoordinates,
                           const float4* colors, uint8_t tile, uint8_t levels) {
    setDrawTexture(tile, static_cast<uint8_t>(levels + 1));
    checkFramebufferPair();
    FramebufferPair* pair = currentFramebufferPair();
    if (pair != nullptr && !pair->isLastProjection(0, ProjectionType::Triangle)) {
        state->flush();
        pair->addProjection(0, ProjectionType::Triangle);
    }
    const bool flushed = state->checkAttributes();
    DrawCall& call = state->drawCall;
    call.minWorldIndex = 0;
    call.maxWorldIndex = 0;
    if (flushed) {
        state->updateDrawStatus();
    }

    // Without a pair the draw call is dropped at the next flush, and its vertices with it.
    Workload* workload = state->currentWorkload();
    if (pair == nullptr || workload == nullptr || count == 0) {
        return;
    }
    const size_t vertices = size_t{count} * 3;
    workload->rawTrianglePositions.insert(workload->rawTrianglePositions.end(), positions, positions + vertices);
    workload->rawTriangleTexcoords.insert(workload->rawTriangleTexcoords.end(), textureCoordinates,
                                          textureCoordinates + vertices);
    workload->rawTriangleColors.insert(workload->rawTriangleColors.end(), colors, colors + vertices);
    call.triangleCount += count;

    float minX = positions[0].x;
    float minY = positions[0].y;
    float maxX = positions[0].x;
    float maxY = positions[0].y;
    for (size_t i = 1; i < vertices; ++i) {
        minX = std::min(minX, positions[i].x);
        minY = std::min(minY, positions[i].y);
        maxX = std::max(maxX, positions[i].x);
        maxY = std::max(maxY, positions[i].y);
    }
    const FixedRect bounds(boundedQuarters(minX), boundedQuarters(minY), boundedQuarters(std::ceil(maxX)),
                           boundedQuarters(std::ceil(maxY)));
    mergeDrawnArea(*pair, bounds);
}

void State::rawTriangle(const DisplayList* command) {
    const Words c{reinterpret_cast<const uint8_t*>(command)};
    const uint32_t first = c[0];
    const bool shade = (first & ShadeFlag) != 0;
    const bool texture = (first & TextureFlag) != 0;
    const bool depth = (first & DepthFlag) != 0;
    const auto tile = static_cast<uint8_t>((first >> 16) & 7);
    const auto levels = static_cast<uint8_t>((first >> 19) & 7);

    const float yh = static_cast<float>(static_cast<int16_t>(c[1] & 0xFFFF)) / 4.0f;
    const float ym = static_cast<float>(static_cast<int32_t>(c[1]) >> 16) / 4.0f;
    const float yl = static_cast<float>(static_cast<int16_t>(first & 0xFFFF)) / 4.0f;
    const float xl = fixed16(c[2]);
    const float xh = fixed16(c[4]);
    const float dxhdy = fixed16(c[5]);
    const float y0 = std::floor(yh);
    const float xBase = xh - dxhdy * y0;
    const Steps steps{yh - y0, yl - y0, ym - y0, xl - (dxhdy * ym + xBase)};

    float4 positions[3] = {{dxhdy * yh + xBase, yh, 0.0f, 1.0f},
                           {dxhdy * yl + xBase, yl, 0.0f, 1.0f},
                           {xl, ym, 0.0f, 1.0f}};
    float4 colors[3] = {};
    float2 textureCoordinates[3] = {};

    uint32_t block = EdgeWords;
    if (shade) {
        float channels[4][3];
        for (uint32_t channel = 0; channel < 4; ++channel) {
            const uint32_t word = channel / 2;
            const bool highHalf = (channel & 1) == 0;
            steps.apply(coefficient(c, block + word, highHalf), coefficient(c, block + 2 + word, highHalf),
                        coefficient(c, block + 8 + word, highHalf), channels[channel]);
        }
        for (uint32_t vertex = 0; vertex < 3; ++vertex) {
            colors[vertex] = float4{channels[0][vertex] / 255.0f, channels[1][vertex] / 255.0f,
                                    channels[2][vertex] / 255.0f, channels[3][vertex] / 255.0f};
        }
        block += BlockWords;
    }
    if (texture) {
        float s[3];
        float t[3];
        steps.apply(coefficient(c, block, true), coefficient(c, block + 2, true), coefficient(c, block + 8, true), s);
        steps.apply(coefficient(c, block, false), coefficient(c, block + 2, false), coefficient(c, block + 8, false),
                    t);
        const bool perspective = (rdp->otherModeHigh() & TexturePerspectiveBit) != 0;
        if (perspective) {
            float w[3];
            steps.apply(coefficient(c, block + 1, true), coefficient(c, block + 3, true),
                        coefficient(c, block + 9, true), w);
            for (uint32_t vertex = 0; vertex < 3; ++vertex) {
                positions[vertex].w = 65536000.0f / w[vertex];
                textureCoordinates[vertex] = float2{s[vertex] / w[vertex] * 1024.0f, t[vertex] / w[vertex] * 1024.0f};
            }
        } else {
            // MENDED: s and t were divided by 16, which put every texel at twice its
            // coordinate; the block holds them in 10.5 texels, 32 to the texel.
            for (uint32_t vertex = 0; vertex < 3; ++vertex) {
                textureCoordinates[vertex] = float2{s[vertex] / 32.0f, t[vertex] / 32.0f};
            }
        }
        block += BlockWords;
    }
    if (depth) {
        constexpr float Scale = 1.0f / 2147483648.0f;
        const float z = static_cast<float>(static_cast<int32_t>(c[block])) * Scale;
        const float dzdx = static_cast<float>(static_cast<int32_t>(c[block + 1])) * Scale;
        const float dzde = static_cast<float>(static_cast<int32_t>(c[block + 2])) * Scale;
        float zs[3];
        steps.apply(z, dzdx, dzde, zs);
        for (uint32_t vertex = 0; vertex < 3; ++vertex) {
            positions[vertex].z = zs[vertex];
        }
    }

    rdp->rawPositions.assign(positions, positions + 3);
    rdp->rawTextureCoordinates.assign(textureCoordinates, textureCoordinates + 3);
    rdp->rawColors.assign(colors, colors + 3);
    rdp->drawRawTriangles(1, rdp->rawPositions.data(), rdp->rawTextureCoordinates.data(), rdp->rawColors.data(), tile,
                          levels);
}

} // namespace Vexo
