#pragma once
// The commands of the microcode families, written from their bit layouts as two
// words ({w0, w1}) for DisplayListEncoder::command, and the guest records they point
// at (matrices, viewports, vertices, lights, background and object-texture records),
// written into emulated RAM in the console's byte order.
#include <cstdint>
#include <initializer_list>

#include "display_list_encoder.h"
#include "renderer/common/rdram_access.h"

namespace test {

struct Words {
    uint32_t w0;
    uint32_t w1;
};

inline DisplayListEncoder& put(DisplayListEncoder& list, Words words) {
    return list.command(words.w0, words.w1);
}

constexpr uint32_t op(uint8_t opcode) {
    return rcp::commandWord0(opcode);
}

/// The older layout (F3D, F3DEX, S2DEX).
namespace f3d {
constexpr Words matrix(uint32_t params, uint32_t address) {
    return {op(rcp::f3d::G_MTX) | encodeField(params, 16, 8), address};
}
constexpr Words moveMemory(uint32_t index, uint32_t address) {
    return {op(rcp::f3d::G_MOVEMEM) | rcp::f3d::MoveMemoryIndex.place(index), address};
}
/// Slots [index, index + count).
constexpr Words vertex(uint32_t index, uint32_t count, uint32_t address) {
    return {op(rcp::f3d::G_VTX) | encodeField(count - 1, 20, 4) | encodeField(index, 16, 4), address};
}
/// Vertex slots are byte offsets of 10-byte records.
constexpr Words triangle(uint32_t a, uint32_t b, uint32_t c) {
    return {op(rcp::f3d::G_TRI1), encodeField(a * 10, 16, 8) | encodeField(b * 10, 8, 8) | encodeField(c * 10, 0, 8)};
}
constexpr Words setGeometryMode(uint32_t bits) {
    return {op(rcp::f3d::G_SETGEOMETRYMODE), bits};
}
constexpr Words popMatrix(uint32_t which) {
    return {op(rcp::f3d::G_POPMTX), which};
}
constexpr Words moveWord(uint32_t index, uint32_t offset, uint32_t value) {
    return {op(rcp::f3d::G_MOVEWORD) | rcp::f3d::MoveWordOffset.place(offset) | rcp::f3d::MoveWordIndex.place(index),
            value};
}
constexpr Words end() {
    return {op(rcp::f3d::G_ENDDL), 0};
}
constexpr Words displayList(uint32_t address, bool branch = false) {
    return {op(rcp::f3d::G_DL) | encodeField(branch ? 1 : 0, 16, 8), address};
}
} // namespace f3d

/// The newer layout (F3DEX2, S2DEX2). Vertex slots are doubled in the triangle fields.
namespace f3dex2 {
constexpr uint32_t vertices(uint32_t a, uint32_t b, uint32_t c) {
    return rcp::f3dex2::TriangleVertexA.place(a) | rcp::f3dex2::TriangleVertexB.place(b) |
           rcp::f3dex2::TriangleVertexC.place(c);
}
/// `count` vertices ending before slot `end`.
constexpr Words vertex(uint32_t count, uint32_t end, uint32_t address) {
    return {op(rcp::f3dex2::G_VTX) | rcp::f3dex2::VertexCount.place(count) | rcp::f3dex2::VertexEnd.place(end),
            address};
}
constexpr Words triangle(uint32_t a, uint32_t b, uint32_t c) {
    return {op(rcp::f3dex2::G_TRI1) | vertices(a, b, c), 0};
}
constexpr Words quadrangle(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return {op(rcp::f3dex2::G_QUAD) | vertices(a, b, c), vertices(a, c, d)};
}
constexpr Words special1(uint32_t value) {
    return {op(rcp::f3dex2::G_SPECIAL_1) | value, 0};
}
constexpr Words texture(uint32_t tile, uint32_t level, uint32_t on, uint32_t scaleS, uint32_t scaleT) {
    return {op(rcp::f3dex2::G_TEXTURE) | encodeField(level, 11, 3) | encodeField(tile, 8, 3) | encodeField(on, 1, 7),
            encodeField(scaleS, 16, 16) | encodeField(scaleT, 0, 16)};
}
constexpr Words popMatrix(uint32_t bytes) {
    return {op(rcp::f3dex2::G_POPMTX) | rcp::f3dex2::MoveMemoryLength.place(7) |
                rcp::f3dex2::MoveMemoryIndex.place(rcp::f3dex2::G_MV_MMTX),
            bytes};
}
constexpr Words geometryMode(uint32_t clearMask, uint32_t setBits) {
    return {op(rcp::f3dex2::G_GEOMETRYMODE) | rcp::f3dex2::GeometryModeKeep.place(clearMask), setBits};
}
/// Parameters as the microcode reads them: the push bit inverted.
constexpr uint32_t MtxNoPush = rcp::f3dex2::G_MTX_NOPUSH ^ rcp::f3dex2::G_MTX_PUSH;
constexpr uint32_t MtxPush = rcp::f3dex2::G_MTX_PUSH ^ rcp::f3dex2::G_MTX_PUSH;
constexpr uint32_t MtxLoad = rcp::f3dex2::G_MTX_LOAD;
constexpr uint32_t MtxProjection = rcp::f3dex2::G_MTX_PROJECTION;
constexpr Words matrix(uint32_t params, uint32_t address) {
    return {op(rcp::f3dex2::G_MTX) | rcp::f3dex2::MoveMemoryLength.place(7) | encodeField(params, 0, 8), address};
}
constexpr Words moveWord(uint32_t index, uint32_t offset, uint32_t value) {
    return {op(rcp::f3dex2::G_MOVEWORD) | rcp::f3dex2::MoveWordIndex.place(index) |
                rcp::f3dex2::MoveWordOffset.place(offset),
            value};
}
/// `offset` in 8-byte units, `length` in bytes, as the standard macros encode them
/// (the length field holds the number of 8-byte units minus one).
constexpr Words moveMemory(uint32_t index, uint32_t offset, uint32_t length, uint32_t address) {
    return {rcp::f3dex2::moveMemoryWord0(static_cast<uint8_t>(index), offset * 8, length), address};
}
/// The sizes of the records the standard macros move.
constexpr uint32_t ViewportBytes = 16;
constexpr uint32_t LightBytes = 16;
constexpr uint32_t ForcedMatrixBytes = 64;
constexpr Words viewport(uint32_t address) {
    return moveMemory(rcp::f3dex2::G_MV_VIEWPORT, 0, ViewportBytes, address);
}
/// Light 0 to 7 (the ambient light is the one after the last).
constexpr Words light(uint32_t index, uint32_t address) {
    return moveMemory(rcp::f3dex2::G_MV_LIGHT, (rcp::f3dex2::G_MVO_L0 + index * 24) / 8, LightBytes, address);
}
constexpr Words numLights(uint32_t count) {
    return moveWord(rcp::G_MW_NUMLIGHT, 0, count * 24);
}
constexpr Words segment(uint32_t index, uint32_t base) {
    return moveWord(rcp::G_MW_SEGMENT, index * 4, base);
}
constexpr Words otherModeL(uint32_t a, uint32_t b, uint32_t data) {
    return {op(rcp::f3dex2::G_SETOTHERMODE_L) | rcp::f3dex2::OtherModeTopDistance.place(b) |
                rcp::f3dex2::OtherModeLengthMinus1.place(a),
            data};
}
constexpr Words image(uint8_t opcode, uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
    return {rcp::imageWord0(opcode, static_cast<uint8_t>(fmt), static_cast<uint8_t>(siz), width), address};
}
} // namespace f3dex2

/// S2DEX2 commands.
namespace s2dex2 {
/// The record's length in bytes travels as length - 1 in the low byte.
constexpr Words objLoadTexture(uint32_t address, uint32_t length = 24) {
    return {op(rcp::s2dex2::G_OBJ_LOADTXTR) | encodeField(length - 1, 0, 8), address};
}
constexpr Words background1Cycle(uint32_t address) {
    return {op(rcp::s2dex2::G_BG_1CYC), address};
}
constexpr Words backgroundCopy(uint32_t address) {
    return {op(rcp::s2dex2::G_BG_COPY), address};
}
constexpr Words objRenderMode(uint32_t mode) {
    return {op(rcp::s2dex2::G_OBJ_RENDERMODE), mode};
}
} // namespace s2dex2

/// Guest records, in the console's byte order.
class GuestRecords {
public:
    explicit GuestRecords(uint8_t* rdram) : rdram_(rdram) {}

    void half(uint32_t address, uint16_t value) { Vexo::rdramWriteHalfword(rdram_, address, value); }
    void word(uint32_t address, uint32_t value) { Vexo::rdramWriteWord(rdram_, address, value); }
    void byte(uint32_t address, uint8_t value) { Vexo::rdramWriteByte(rdram_, address, value); }

    /// A fixed-point matrix whose elements are the given whole numbers (row by row).
    void matrix(uint32_t address, std::initializer_list<int16_t> elements) {
        uint32_t i = 0;
        for (const int16_t value : elements) {
            half(address + i * 2, static_cast<uint16_t>(value));
            half(address + 32 + i * 2, 0);
            ++i;
        }
    }
    void identity(uint32_t address) { matrix(address, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}); }

    /// A viewport of a width x height screen (in pixels).
    void viewport(uint32_t address, int16_t width, int16_t height) {
        const int16_t values[8] = {static_cast<int16_t>(width * 2), static_cast<int16_t>(height * 2), 511, 0,
                                   static_cast<int16_t>(width * 2), static_cast<int16_t>(height * 2), 511, 0};
        for (uint32_t i = 0; i < 8; ++i) {
            half(address + i * 2, static_cast<uint16_t>(values[i]));
        }
    }

    /// A standard 16-byte vertex; `rgba` is the colour, or the normal and alpha when lit.
    void vertex(uint32_t address, int16_t x, int16_t y, int16_t z, int16_t s, int16_t t, uint32_t rgba) {
        half(address + 0, static_cast<uint16_t>(x));
        half(address + 2, static_cast<uint16_t>(y));
        half(address + 4, static_cast<uint16_t>(z));
        half(address + 6, 0);
        half(address + 8, static_cast<uint16_t>(s));
        half(address + 10, static_cast<uint16_t>(t));
        word(address + 12, rgba);
    }

    /// A directional light (or the ambient light, whose direction is not read).
    void light(uint32_t address, uint8_t r, uint8_t g, uint8_t b, int8_t x, int8_t y, int8_t z) {
        const uint8_t colour[3] = {r, g, b};
        for (uint32_t i = 0; i < 3; ++i) {
            byte(address + i, colour[i]);
            byte(address + 4 + i, colour[i]);
        }
        byte(address + 8, static_cast<uint8_t>(x));
        byte(address + 9, static_cast<uint8_t>(y));
        byte(address + 10, static_cast<uint8_t>(z));
    }

    struct Background {
        uint16_t imageX = 0;
        uint16_t imageW = 0;
        int16_t frameX = 0;
        uint16_t frameW = 0;
        uint16_t imageY = 0;
        uint16_t imageH = 0;
        int16_t frameY = 0;
        uint16_t frameH = 0;
        uint32_t imagePtr = 0;
        uint16_t imageLoad = 0;
        uint8_t imageFmt = 0;
        uint8_t imageSiz = 2;
        uint16_t imagePal = 0;
        uint16_t imageFlip = 0;
        uint16_t scaleW = 0; // tmemW in copy mode
        uint16_t scaleH = 0; // tmemH (rows per strip, 10.2) in copy mode
        int32_t imageYorig = 0;
    };

    void background(uint32_t address, const Background& bg) {
        half(address + 0, bg.imageX);
        half(address + 2, bg.imageW);
        half(address + 4, static_cast<uint16_t>(bg.frameX));
        half(address + 6, bg.frameW);
        half(address + 8, bg.imageY);
        half(address + 10, bg.imageH);
        half(address + 12, static_cast<uint16_t>(bg.frameY));
        half(address + 14, bg.frameH);
        word(address + 16, bg.imagePtr);
        half(address + 20, bg.imageLoad);
        byte(address + 22, bg.imageFmt);
        byte(address + 23, bg.imageSiz);
        half(address + 24, bg.imagePal);
        half(address + 26, bg.imageFlip);
        half(address + 28, bg.scaleW);
        half(address + 30, bg.scaleH);
        word(address + 32, static_cast<uint32_t>(bg.imageYorig));
    }

    struct ObjectTexture {
        uint32_t type = 0;
        uint32_t image = 0;
        uint16_t tmem = 0;
        uint16_t tsize = 0;
        uint16_t tline = 0;
        uint16_t sid = 0;
        uint32_t flag = 0;
        uint32_t mask = 0;
    };

    void objectTexture(uint32_t address, const ObjectTexture& texture) {
        word(address + 0, texture.type);
        word(address + 4, texture.image);
        half(address + 8, texture.tmem);
        half(address + 10, texture.tsize);
        half(address + 12, texture.tline);
        half(address + 14, texture.sid);
        word(address + 16, texture.flag);
        word(address + 20, texture.mask);
    }

private:
    uint8_t* rdram_;
};

} // namespace test
