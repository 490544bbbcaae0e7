#pragma once
// The synthetic frame of typical traffic that the renderer's benchmarks and tests interpret:
// 20,000 commands. The display list, in the F3DEX2 layout the game's lists use,
// alternates RDP blocks (state changes, tile set-up and loads, texture and fill
// rectangles) with geometry blocks (a modelview push, mode and texture changes, a
// load of 32 vertices, lit every other block, sixteen two-triangle commands and the
// pop); then raw RDP triangles with colour changes follow as a raw command buffer.
#include <cstdint>

#include "display_list_encoder.h"
#include "family_commands.h"

namespace synthetic_frame {

using test::encodeField;
using test::put;
namespace rdp = test::rdp;
namespace f3dex2 = test::f3dex2;

constexpr uint32_t ListAddress = 0x100000;
constexpr uint32_t RawAddress = 0x200000;
constexpr uint32_t TextureAddress = 0x300000;
constexpr uint32_t VertexAddress = 0x080000;
constexpr uint32_t MatrixAddress = 0x090000;
constexpr uint32_t ViewportAddress = 0x090100;
constexpr uint32_t LightAddress = 0x090200;
constexpr uint32_t FrameCommands = 20000;
constexpr uint32_t RawCommands = 2000; // half colour changes, half triangles
constexpr uint32_t TriangleId = 0x0E;  // shaded and textured
constexpr uint32_t BlockVertices = 32;
constexpr uint32_t VertexSets = 4;
constexpr uint32_t G_SHADE = 0x4;
constexpr uint32_t G_LIGHTING = 0x00020000;
constexpr uint32_t G_SHADING_SMOOTH = 0x00200000;

/// The guest records the geometry blocks read: a projection, a modelview, a viewport,
/// two lights and four sets of 32 vertices in a grid on the screen.
inline void writeRecords(uint8_t* rdram) {
    test::GuestRecords records(rdram);
    records.matrix(MatrixAddress, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    records.viewport(ViewportAddress, 320, 240);
    records.light(LightAddress, 0xC0, 0xC0, 0xC0, 0, 0, 0x7F);
    records.light(LightAddress + 16, 0x40, 0x40, 0x40, 0, 0, 0);
    for (uint32_t set = 0; set < VertexSets; ++set) {
        for (uint32_t i = 0; i < BlockVertices; ++i) {
            const auto x = static_cast<int16_t>(-300 + (i % 8) * 80 + static_cast<int32_t>(set) * 4);
            const auto y = static_cast<int16_t>(-200 + (i / 8) * 100);
            records.vertex(VertexAddress + (set * BlockVertices + i) * 16, x, y, static_cast<int16_t>(i), 0, 0,
                           0x20407FFF);
        }
    }
}

/// Eight commands of RDP state, loads and rectangles; returns their count.
inline uint32_t writeRDPBlock(test::DisplayListEncoder& list, uint32_t block) {
    const uint32_t combineA = 0x00127E24 | encodeField(block & 1, 20, 1);
    list.setImage(rdp::SetTextureImage, 0, 2, 32, TextureAddress + (block % 8) * 2048)
        .setTile(7, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0)
        .command(encodeField(rdp::LoadSync | 0xC0, 24, 8), 0)
        .tileCommand(rdp::LoadBlock, 7, 0, 0, 1023, 0x100)
        .command(encodeField(rdp::PipeSync | 0xC0, 24, 8), 0)
        .setTile(0, 0, 2, 8, 0, 0, 0, 5, 0, 0, 5, 0)
        .tileCommand(rdp::SetTileSize, 0, 0, 0, 31 << 2, 31 << 2)
        .setCombine(combineA, 0xFFFFF3F8)
        .setOtherModes(0x00EF2C00 ^ (block & 1) << 20, 0x00504240)
        .setPrimColor(0, 0, 0xFF000000 | block)
        .command(encodeField(rdp::SetEnvColor | 0xC0, 24, 8), 0x80808080)
        .textureRectangle(block % 64 << 2, 16 << 2, (block % 64 + 32) << 2, 48 << 2, 0, 0, 0, 1 << 10, 1 << 10)
        .textureRectangle(block % 64 << 2, 64 << 2, (block % 64 + 32) << 2, 96 << 2, 0, 0, 0, 1 << 10, 1 << 10)
        .setFillColor(0x00010001)
        .fillRectangle(0, 0, 319 << 2, 8 << 2)
        .setScissor(0, 0, 0, 320 << 2, 240 << 2)
        .command(encodeField(rdp::TileSync | 0xC0, 24, 8), 0);
    return 23;
}

/// A modelview push, modes, 32 vertices and 32 triangles, and the pop; returns the
/// command count.
inline uint32_t writeGeometryBlock(test::DisplayListEncoder& list, uint32_t block) {
    const uint32_t lit = (block & 1) != 0 ? G_LIGHTING : 0;
    put(list, f3dex2::matrix(f3dex2::MtxLoad | f3dex2::MtxPush, MatrixAddress));
    put(list, f3dex2::geometryMode(~(G_LIGHTING), G_SHADE | G_SHADING_SMOOTH | lit));
    put(list, f3dex2::texture(0, 0, 1, 0x8000, 0x8000));
    put(list, f3dex2::vertex(BlockVertices, BlockVertices, VertexAddress + (block % VertexSets) * BlockVertices * 16));
    for (uint32_t row = 0; row < 4; ++row) {
        for (uint32_t column = 0; column < 7; column += 2) {
            const uint32_t a = row * 8 + column;
            // Two quads' worth: (a, a+1, a+9) and (a, a+9, a+8) of the grid, wrapped into the batch.
            const uint32_t b = (a + 1) % BlockVertices;
            const uint32_t c = (a + 9) % BlockVertices;
            const uint32_t d = (a + 8) % BlockVertices;
            put(list, {test::op(0x06) | encodeField(a, 17, 7) | encodeField(b, 9, 7) | encodeField(c, 1, 7),
                       encodeField(a, 17, 7) | encodeField(c, 9, 7) | encodeField(d, 1, 7)});
        }
    }
    put(list, f3dex2::popMatrix(64));
    return 5 + 16;
}

/// The frame's display list; returns its command count (the end included).
inline uint32_t writeDisplayList(uint8_t* rdram) {
    test::DisplayListEncoder list(rdram, ListAddress);
    put(list, f3dex2::image(0xFF, 0, 2, 320, 0x380000));
    put(list, {0xFE000000, 0x3C0000});
    put(list, f3dex2::viewport(ViewportAddress));
    put(list, f3dex2::matrix(f3dex2::MtxProjection | f3dex2::MtxLoad | f3dex2::MtxNoPush, MatrixAddress));
    put(list, f3dex2::numLights(1));
    put(list, f3dex2::light(0, LightAddress));
    put(list, f3dex2::light(1, LightAddress + 16));
    uint32_t commands = 7;
    for (uint32_t block = 0; commands + 23 + 21 < FrameCommands - RawCommands; ++block) {
        commands += writeRDPBlock(list, block);
        commands += writeGeometryBlock(list, block);
    }
    while (commands < FrameCommands - RawCommands - 1) {
        list.command(encodeField(rdp::PipeSync | 0xC0, 24, 8), 0);
        ++commands;
    }
    list.end();
    return commands + 1;
}

/// The frame's raw buffer of triangles between colour changes; returns its end.
inline uint32_t writeRawBuffer(uint8_t* rdram) {
    test::DisplayListEncoder buffer(rdram, RawAddress);
    for (uint32_t i = 0; i < RawCommands / 2; ++i) {
        buffer.command(encodeField(rdp::SetPrimColor, 24, 8), 0x10203000 | i);
        // Edges of a small triangle (y 8 to 24, x 10 to 40); shade and texture blocks
        // with flat values.
        buffer.word(encodeField(TriangleId, 24, 8) | 96).word((64u << 16) | 32).word(40u << 16).word(0);
        buffer.word(10u << 16).word(0x8000).word(0).word(0);
        for (uint32_t word = 0; word < 32; ++word) {
            buffer.word(word == 0 ? (128u << 16) | 128 : word == 16 ? (64u << 16) | 32 : 0);
        }
    }
    return buffer.address();
}

} // namespace synthetic_frame
