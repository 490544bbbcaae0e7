#pragma once
// Writes display-list commands into emulated RAM from the commands' bit layouts:
// the RDP commands (at their display-list opcodes, or as raw RDP commands at their
// 6-bit ids) and the F3DEX2 commands the tests need (end, call and branch, the two
// half-word commands, no-op, microcode load). Each command is two 32-bit words kept
// in host order, as emulated RAM holds them. The encoder writes at its cursor and
// moves it past what it wrote; `address()` is where the next command goes. Opcodes
// and fields are the console's graphics constants the interpreter decodes with.
#include <cstdint>
#include <cstring>

#include "renderer/common/console_graphics.h"

namespace test {

/// `value` placed in `bits` bits at bit `pos` (the inverse of the handlers' p0/p1).
constexpr uint32_t encodeField(uint32_t value, uint32_t pos, uint32_t bits) {
    return rcp::BitRange{pos, bits}.place(value);
}

/// F3DEX2 opcodes.
namespace f3dex2 {
using rcp::f3dex2::G_DL;
using rcp::G_DL_NOPUSH; // a branch
using rcp::G_DL_PUSH;   // a call: the end of the target returns here
using rcp::f3dex2::G_ENDDL;
using rcp::f3dex2::G_LOAD_UCODE;
using rcp::f3dex2::G_NOOP;
using rcp::f3dex2::G_RDPHALF_1;
using rcp::f3dex2::G_RDPHALF_2;
} // namespace f3dex2

/// RDP command ids (the raw id; the display-list opcode is the id with bits 6 and 7 set).
namespace rdp {
constexpr uint8_t NoOp = 0x00;
constexpr uint8_t TriangleFirst = rcp::rdpCommandId(rcp::G_TRI_FILL); // eight: shade, texture and depth bits
constexpr uint8_t TextureRectangle = rcp::rdpCommandId(rcp::G_TEXRECT);
constexpr uint8_t TextureRectangleFlip = rcp::rdpCommandId(rcp::G_TEXRECTFLIP);
constexpr uint8_t LoadSync = rcp::rdpCommandId(rcp::G_RDPLOADSYNC);
constexpr uint8_t PipeSync = rcp::rdpCommandId(rcp::G_RDPPIPESYNC);
constexpr uint8_t TileSync = rcp::rdpCommandId(rcp::G_RDPTILESYNC);
constexpr uint8_t FullSync = rcp::rdpCommandId(rcp::G_RDPFULLSYNC);
constexpr uint8_t SetKeyGB = rcp::rdpCommandId(rcp::G_SETKEYGB);
constexpr uint8_t SetKeyR = rcp::rdpCommandId(rcp::G_SETKEYR);
constexpr uint8_t SetConvert = rcp::rdpCommandId(rcp::G_SETCONVERT);
constexpr uint8_t SetScissor = rcp::rdpCommandId(rcp::G_SETSCISSOR);
constexpr uint8_t SetPrimDepth = rcp::rdpCommandId(rcp::G_SETPRIMDEPTH);
constexpr uint8_t SetOtherModes = rcp::rdpCommandId(rcp::G_RDPSETOTHERMODE);
constexpr uint8_t LoadTLUT = rcp::rdpCommandId(rcp::G_LOADTLUT);
constexpr uint8_t SetTileSize = rcp::rdpCommandId(rcp::G_SETTILESIZE);
constexpr uint8_t LoadBlock = rcp::rdpCommandId(rcp::G_LOADBLOCK);
constexpr uint8_t LoadTile = rcp::rdpCommandId(rcp::G_LOADTILE);
constexpr uint8_t SetTile = rcp::rdpCommandId(rcp::G_SETTILE);
constexpr uint8_t FillRectangle = rcp::rdpCommandId(rcp::G_FILLRECT);
constexpr uint8_t SetFillColor = rcp::rdpCommandId(rcp::G_SETFILLCOLOR);
constexpr uint8_t SetFogColor = rcp::rdpCommandId(rcp::G_SETFOGCOLOR);
constexpr uint8_t SetBlendColor = rcp::rdpCommandId(rcp::G_SETBLENDCOLOR);
constexpr uint8_t SetPrimColor = rcp::rdpCommandId(rcp::G_SETPRIMCOLOR);
constexpr uint8_t SetEnvColor = rcp::rdpCommandId(rcp::G_SETENVCOLOR);
constexpr uint8_t SetCombine = rcp::rdpCommandId(rcp::G_SETCOMBINE);
constexpr uint8_t SetTextureImage = rcp::rdpCommandId(rcp::G_SETTIMG);
constexpr uint8_t SetDepthImage = rcp::rdpCommandId(rcp::G_SETZIMG);
constexpr uint8_t SetColorImage = rcp::rdpCommandId(rcp::G_SETCIMG);

/// Words of a raw triangle command with this id.
constexpr uint32_t triangleWords(uint8_t id) {
    return 4 + ((id & rcp::G_RDP_TRI_SHADE_MASK) != 0 ? 8 : 0) + ((id & rcp::G_RDP_TRI_TXTR_MASK) != 0 ? 8 : 0) +
           ((id & rcp::G_RDP_TRI_ZBUFF_MASK) != 0 ? 2 : 0);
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
        return command(opcode(f3dex2::G_DL) | rcp::DisplayListPush.place(f3dex2::G_DL_PUSH), target);
    }
    DisplayListEncoder& branch(uint32_t target) {
        return command(opcode(f3dex2::G_DL) | rcp::DisplayListPush.place(f3dex2::G_DL_NOPUSH), target);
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
        command(w0 | opcode(rcp::RDPOpcodeBits), w1);
        rdpHalf1(encodeField(s, 16, 16) | encodeField(t, 0, 16));
        return rdpHalf2(encodeField(dsdx, 16, 16) | encodeField(dtdy, 0, 16));
    }
    DisplayListEncoder& fullSync() { return command(listOpcode(rdp::FullSync), 0); }
    DisplayListEncoder& setScissor(uint32_t mode, uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return command(listOpcode(rdp::SetScissor) | encodeField(ulx, 12, 12) | encodeField(uly, 0, 12),
                       encodeField(mode, 24, 2) | encodeField(lrx, 12, 12) | encodeField(lry, 0, 12));
    }
    DisplayListEncoder& setOtherModes(uint32_t high, uint32_t low) {
        return command(listOpcode(rdp::SetOtherModes) | encodeField(high, 0, 24), low);
    }
    DisplayListEncoder& fillRectangle(uint32_t ulx, uint32_t uly, uint32_t lrx, uint32_t lry) {
        return command(listOpcode(rdp::FillRectangle) | encodeField(lrx, 12, 12) | encodeField(lry, 0, 12),
                       encodeField(ulx, 12, 12) | encodeField(uly, 0, 12));
    }
    DisplayListEncoder& setFillColor(uint32_t color) { return command(listOpcode(rdp::SetFillColor), color); }
    DisplayListEncoder& setPrimColor(uint32_t minLevel, uint32_t lodFraction, uint32_t color) {
        return command(listOpcode(rdp::SetPrimColor) | encodeField(minLevel, 8, 5) | encodeField(lodFraction, 0, 8),
                       color);
    }
    DisplayListEncoder& setCombine(uint32_t w0Fields, uint32_t w1) {
        return command(listOpcode(rdp::SetCombine) | encodeField(w0Fields, 0, 24), w1);
    }
    DisplayListEncoder& setImage(uint8_t id, uint32_t fmt, uint32_t siz, uint32_t width, uint32_t address) {
        return command(listOpcode(id) | encodeField(fmt, 21, 3) | encodeField(siz, 19, 2) |
                           encodeField(width - 1, 0, 12),
                       address);
    }
    DisplayListEncoder& setDepthImage(uint32_t address) { return command(listOpcode(rdp::SetDepthImage), address); }
    DisplayListEncoder& setTile(uint32_t tile, uint32_t fmt, uint32_t siz, uint32_t line, uint32_t tmem,
                                uint32_t palette, uint32_t cmt, uint32_t maskt, uint32_t shiftt, uint32_t cms,
                                uint32_t masks, uint32_t shifts) {
        using Field = rcp::SetTileFields;
        return command(listOpcode(rdp::SetTile) | Field::Format.place(fmt) | Field::Size.place(siz) |
                           Field::Line.place(line) | Field::TMEM.place(tmem),
                       Field::Tile.place(tile) | Field::Palette.place(palette) | Field::ClampMirrorT.place(cmt) |
                           Field::MaskT.place(maskt) | Field::ShiftT.place(shiftt) | Field::ClampMirrorS.place(cms) |
                           Field::MaskS.place(masks) | Field::ShiftS.place(shifts));
    }
    /// Load TLUT, set tile size, load block and load tile share one layout (the last
    /// field is lrt, or dxt for load block).
    DisplayListEncoder& tileCommand(uint8_t id, uint32_t tile, uint32_t uls, uint32_t ult, uint32_t lrs,
                                    uint32_t last) {
        return command(listOpcode(id) | encodeField(uls, 12, 12) | encodeField(ult, 0, 12),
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

    static constexpr uint32_t opcode(uint8_t value) { return rcp::commandWord0(value); }
    /// An RDP command at its display-list opcode.
    static constexpr uint32_t listOpcode(uint8_t id) { return opcode(static_cast<uint8_t>(id | rcp::RDPOpcodeBits)); }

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
