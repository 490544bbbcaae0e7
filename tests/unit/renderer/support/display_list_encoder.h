#pragma once
// Writes display-list commands into emulated RAM from the commands' bit layouts:
// the RDP commands (at their display-list opcodes, or as raw RDP commands at their
// 6-bit ids) and the F3DEX2 commands the tests need (end, call and branch, the two
// half-word commands, no-op, microcode load). Each command is two 32-bit words kept
// in host order, as emulated RAM holds them. The encoder writes at its cursor and
// moves it past what it wrote; `address()` is where the next command goes.
#include <cstdint>
#include <cstring>

namespace test {

/// `value` placed in `bits` bits at bit `pos` (the inverse of the handlers' p0/p1).
constexpr uint32_t encodeField(uint32_t value, uint32_t pos, uint32_t bits) {
    return (value & ((bits >= 32 ? 0u : (1u << bits)) - 1u)) << pos;
}

/// F3DEX2 opcodes.
namespace f3dex2 {
constexpr uint8_t G_NOOP = 0x00;
constexpr uint8_t G_LOAD_UCODE = 0xDD;
constexpr uint8_t G_DL = 0xDE;
constexpr uint8_t G_ENDDL = 0xDF;
constexpr uint8_t G_RDPHALF_1 = 0xE1;
constexpr uint8_t G_RDPHALF_2 = 0xF1;
constexpr uint32_t G_DL_PUSH = 0x00;   // a call: the end of the target returns here
constexpr uint32_t G_DL_NOPUSH = 0x01; // a branch
} // namespace f3dex2

/// RDP command ids (the raw id; the display-list opcode is the id with bits 6 and 7 set).
namespace rdp {
constexpr uint8_t NoOp = 0x00;
constexpr uint8_t TriangleFirst = 0x08; // 0x08 to 0x0F: bit 2 shade, bit 1 texture, bit 0 depth
constexpr uint8_t TextureRectangle = 0x24;
constexpr uint8_t TextureRectangleFlip = 0x25;
constexpr uint8_t LoadSync = 0x26;
constexpr uint8_t PipeSync = 0x27;
constexpr uint8_t TileSync = 0x28;
constexpr uint8_t FullSync = 0x29;
constexpr uint8_t SetKeyGB = 0x2A;
constexpr uint8_t SetKeyR = 0x2B;
constexpr uint8_t SetConvert = 0x2C;
constexpr uint8_t SetScissor = 0x2D;
constexpr uint8_t SetPrimDepth = 0x2E;
constexpr uint8_t SetOtherModes = 0x2F;
constexpr uint8_t LoadTLUT = 0x30;
constexpr uint8_t SetTileSize = 0x32;
constexpr uint8_t LoadBlock = 0x33;
constexpr uint8_t LoadTile = 0x34;
constexpr uint8_t SetTile = 0x35;
constexpr uint8_t FillRectangle = 0x36;
constexpr uint8_t SetFillColor = 0x37;
constexpr uint8_t SetFogColor = 0x38;
constexpr uint8_t SetBlendColor = 0x39;
constexpr uint8_t SetPrimColor = 0x3A;
constexpr uint8_t SetEnvColor = 0x3B;
constexpr uint8_t SetCombine = 0x3C;
constexpr uint8_t SetTextureImage = 0x3D;
constexpr uint8_t SetDepthImage = 0x3E;
constexpr uint8_t SetColorImage = 0x3F;

/// Words of a raw triangle command with this id.
constexpr uint32_t triangleWords(uint8_t id) {
    return 4 + ((id & 0x04) != 0 ? 8 : 0) + ((id & 0x02) != 0 ? 8 : 0) + ((id & 0x01) != 0 ? 2 : 0);
}
} // namespace rdp

class DisplayListEncoder {
public:
    /// `rdram` is the base of the 8 MiB image; `address` a physical address in it.
    DisplayListEncoder(uint8_t* rdram, uint32_t address) : rdram_(rdram), address_(address) {}

    uint32_t address() const { return address_; }
    DisplayListEncoder& at(uint32_t address) {
        address_ = address;
        return *this;
    }

    /// One command from its two words.
    DisplayListEncoder& command(uint32_t w0, uint32_t w1) {
        putWord(address_, w0);
        putWord(address_ + 4, w1);
        address_ += 8;
        return *this;
    }

    /// One 32-bit word; raw RDP buffers may end after any word.
    DisplayListEncoder& word(uint32_t value) {
        putWord(address_, value);
        address_ += 4;
        return *this;
    }

    // F3DEX2 commands.
    DisplayListEncoder& noOp(uint32_t tag = 0) { return command(opcode(f3dex2::G_NOOP), tag); }
    DisplayListEncoder& call(uint32_t target) {
        return command(opcode(f3dex2::G_DL) | encodeField(f3dex2::G_DL_PUSH, 16, 8), target);
    }
    DisplayListEncoder& branch(uint32_t target) {
        return command(opcode(f3dex2::G_DL) | encodeField(f3dex2::G_DL_NOPUSH, 16, 8), target);
    }
    DisplayListEncoder& end() { return command(opcode(f3dex2::G_ENDDL), 0); }
    DisplayListEncoder& rdpHalf1(uint32_t value) { return command(opcode(f3dex2::G_RDPHALF_1), value); }
    DisplayListEncoder& rdpHalf2(uint32_t value) { return command(opcode(f3dex2::G_RDPHALF_2), value); }
    /// The data address travels in the first half word, the text address in the load itself.
    DisplayListEncoder& loadUCode(uint32_t textAddress, uint32_t dataAddress, uint32_t dataSize = 0x800) {
        rdpHalf1(dataAddress);
        return command(opcode(f3dex2::G_LOAD_UCODE) | encodeField(dataSize - 1, 0, 16), textAddress);
    }

    // RDP commands at their display-list opcodes.
    /// The rectangle, then its texture coordinates in the two half-word commands.
    DisplayListEncoder& textureRectangle(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile,
                                         uint32_t s, uint32_t t, uint32_t dsdx, uint32_t dtdy, bool flip = false) {
        const auto [w0, w1] = textureRectangleWords(ulx, uly, lrx, lry, tile, flip);
        command(w0 | 0xC0000000u, w1);
        rdpHalf1(encodeField(s, 16, 16) | encodeField(t, 0, 16));
        return rdpHalf2(encodeField(dsdx, 16, 16) | encodeField(dtdy, 0, 16));
    }
    DisplayListEncoder& fullSync() { return command(opcode(rdp::FullSync | 0xC0), 0); }
    DisplayListEncoder& setScissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return command(opcode(rdp::SetScissor | 0xC0) | encodeField(ulx, 12, 12) | encodeField(uly, 0, 12),
                       encodeField(mode, 24, 2) | encodeField(lrx, 12, 12) | encodeField(lry, 0, 12));
    }
    DisplayListEncoder& setOtherModes(uint32_t high, uint32_t low) {
        return command(opcode(rdp::SetOtherModes | 0xC0) | encodeField(high, 0, 24), low);
    }
    DisplayListEncoder& fillRectangle(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return command(opcode(rdp::FillRectangle | 0xC0) | encodeField(lrx, 12, 12) | encodeField(lry, 0, 12),
                       encodeField(ulx, 12, 12) | encodeField(uly, 0, 12));
    }
    DisplayListEncoder& setFillColor(uint32_t color) { return command(opcode(rdp::SetFillColor | 0xC0), color); }
    DisplayListEncoder& setPrimColor(uint32_t minLevel, uint32_t lodFraction, uint32_t color) {
        return command(opcode(rdp::SetPrimColor | 0xC0) | encodeField(minLevel, 8, 5) | encodeField(lodFraction, 0, 8),
                       color);
    }
    DisplayListEncoder& setCombine(uint32_t w0Fields, uint32_t w1) {
        return command(opcode(rdp::SetCombine | 0xC0) | encodeField(w0Fields, 0, 24), w1);
    }
    DisplayListEncoder& setImage(uint8_t id, uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
        return command(opcode(id | 0xC0) | encodeField(fmt, 21, 3) | encodeField(siz, 19, 2) |
                           encodeField(width - 1, 0, 12),
                       address);
    }
    DisplayListEncoder& setDepthImage(uint32_t address) { return command(opcode(rdp::SetDepthImage | 0xC0), address); }
    DisplayListEncoder& setTile(uint32_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem,
                                uint32_t palette, uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms,
                                uint32_t masks, uint32_t shifts) {
        return command(opcode(rdp::SetTile | 0xC0) | encodeField(fmt, 21, 3) | encodeField(siz, 19, 2) |
                           encodeField(line, 9, 9) | encodeField(tmem, 0, 9),
                       encodeField(tile, 24, 3) | encodeField(palette, 20, 4) | encodeField(cmt, 18, 2) |
                           encodeField(maskt, 14, 4) | encodeField(shiftt, 10, 4) | encodeField(cms, 8, 2) |
                           encodeField(masks, 4, 4) | encodeField(shifts, 0, 4));
    }
    /// Load TLUT, set tile size, load block and load tile share one layout (the last
    /// field is lrt, or dxt for load block).
    DisplayListEncoder& tileCommand(uint8_t id, uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                                    uint32_t last) {
        return command(opcode(id | 0xC0) | encodeField(uls, 12, 12) | encodeField(ult, 0, 12),
                       encodeField(tile, 24, 3) | encodeField(lrs, 12, 12) | encodeField(last, 0, 12));
    }

    // Raw RDP commands at their ids.
    /// Two words: the rectangle, then s, t, dsdx and dtdy in the command's own second word.
    DisplayListEncoder& rawTextureRectangle(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile,
                                            uint32_t s, uint32_t t, uint32_t dsdx, uint32_t dtdy) {
        const auto [w0, w1] = textureRectangleWords(ulx, uly, lrx, lry, tile, false);
        command(w0, w1);
        return command(encodeField(s, 16, 16) | encodeField(t, 0, 16),
                       encodeField(dsdx, 16, 16) | encodeField(dtdy, 0, 16));
    }
    DisplayListEncoder& rawSetFillColor(uint32_t color) { return command(opcode(rdp::SetFillColor), color); }
    DisplayListEncoder& rawFullSync() { return command(opcode(rdp::FullSync), 0); }
    /// A triangle command whose words after the first are `fill` plus their index.
    DisplayListEncoder& rawTriangle(uint8_t id, uint32_t fill) {
        command(opcode(id), fill + 1);
        for (uint32_t i = 2; i < rdp::triangleWords(id) * 2; i += 2) {
            command(fill + i, fill + i + 1);
        }
        return *this;
    }

private:
    struct Words {
        uint32_t w0;
        uint32_t w1;
    };

    static constexpr uint32_t opcode(uint8_t value) { return encodeField(value, 24, 8); }

    static Words textureRectangleWords(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry, uint32_t tile,
                                       bool flip) {
        const uint8_t id = flip ? rdp::TextureRectangleFlip : rdp::TextureRectangle;
        return {opcode(id) | encodeField(lrx, 12, 12) | encodeField(lry, 0, 12),
                encodeField(tile, 24, 3) | encodeField(ulx, 12, 12) | encodeField(uly, 0, 12)};
    }

    void putWord(uint32_t address, uint32_t value) { std::memcpy(rdram_ + address, &value, sizeof(value)); }

    uint8_t* rdram_;
    uint32_t address_;
};

} // namespace test
