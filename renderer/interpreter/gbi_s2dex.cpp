/*
 * Fills the command tables of the two 2D microcodes and holds the handlers that differ from the
 * F3D families. Each setup adds the constants of its base layout, chooses the resets and then
 * assigns handlers by opcode. Background commands pass a record's address on to the drawing
 * functions. Object texture commands copy a record into the RSP's buffer, check it against the
 * status words and, if needed, issue an RDP image, tile and load sequence. Buffer, status words
 * and load marker stay in the RSP between commands; the S2DEX2 reset clears them.
 */
#include "renderer/interpreter/gbi_s2dex.h"

#include <cstring>

#include "renderer/common/console_graphics.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/extended_commands.h"
#include "renderer/interpreter/gbi_f3d.h"
#include "renderer/interpreter/gbi_f3dex2.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/s2dex_background.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

// An S2DEX2 reset sets the marker to idle and a load that goes ahead sets it to loaded; a load
// skipped through its status word leaves it alone.
constexpr uint8_t ObjLoadMarkerIdle = 0x80;
constexpr uint8_t ObjLoadMarkerLoaded = 0x81;
// An object texture's type names the RDP command that loads it.
constexpr uint32_t TypePalette = rcp::rdpCommandId(rcp::G_LOADTLUT);
constexpr uint32_t TypeBlock = rcp::rdpCommandId(rcp::G_LOADBLOCK);
constexpr uint32_t TypeTile = rcp::rdpCommandId(rcp::G_LOADTILE);

// The object texture record as it lies in the RSP's buffer (a copy of emulated RAM,
// so its halfwords sit at their console offset ^ 2).
struct ObjectTexture {
    uint32_t type;
    uint32_t image;
    uint16_t tmem;
    uint16_t tsize;
    uint16_t tline;
    uint16_t sid;
    uint32_t flag;
    uint32_t mask;
};

// The braces at the end fill the fields by position, so the offsets must stay in the order of the
// struct's members.
ObjectTexture readObjectTexture(const std::array<uint8_t, 256>& buffer) {
    const auto word = [&](uint32_t offset) {
        uint32_t value;
        std::memcpy(&value, buffer.data() + offset, sizeof(value));
        return value;
    };
    // Whole words copy straight across, but the two halfwords of a word are swapped: tmem, at
    // console offset 8, is read from byte 10, and tsize, at 10, from byte 8.
    const auto half = [&](uint32_t offset) {
        uint16_t value;
        std::memcpy(&value, buffer.data() + (offset ^ 2u), sizeof(value));
        return value;
    };
    return {word(0), word(4), half(8), half(10), half(12), half(14), word(16), word(20)};
}

void backgroundCopy(State* state, DisplayList** dl) {
    drawBackgroundCopy(*state, state->rsp->fromSegmentedMasked((*dl)->w1));
}

void background1Cycle(State* state, DisplayList** dl) {
    drawBackground1Cycle(*state, state->rsp->fromSegmentedMasked((*dl)->w1));
}

void objRenderMode(State* state, DisplayList** dl) {
    state->rsp->setObjRenderMode((*dl)->w1);
}

// The rectangle takes its texture coordinates from the two half-word commands after
// it; without them it is not a rectangle this microcode draws.
template <uint8_t HalfWordOpcode>
void textureRectangle(State* state, DisplayList** dl) {
    // The result may be null, so it is tested before its opcode is read.
    const DisplayList* next = rdramFollowingCommand(state->rdram, *dl, 1);
    if (next != nullptr && next->opcode() == HalfWordOpcode) {
        gbi_common::rdpTextureRectangle()(state, dl);
    }
}

// A fog move-word is dropped here; every other index goes to the F3D handler unchanged.
void moveWordS2DEX(State* state, DisplayList** dl) {
    if (rcp::f3d::MoveWordIndex.of((*dl)->w0) != rcp::G_MW_FOG) {
        f3d::moveWord(state, dl);
    }
}

void moveWordS2DEX2(State* state, DisplayList** dl) {
    if (rcp::f3dex2::MoveWordIndex.of((*dl)->w0) != rcp::G_MW_FOG) {
        f3dex2::moveWord(state, dl);
    }
}

// Touches the render mode only; the object texture buffer and status words keep their contents
// across S2DEX tasks.
void resetS2DEX(State* state, DisplayList**) {
    state->rsp->objRenderMode = 0;
}

// With the status words at zero, a texture whose flag has bits inside its mask no longer matches
// and is loaded again.
void resetS2DEX2(State* state, DisplayList**) {
    RSP& rsp = *state->rsp;
    rsp.objRenderMode = 0;
    rsp.objTextureBuffer.fill(0);
    rsp.objStatus.fill(0);
    rsp.objLoadMarker = ObjLoadMarkerIdle;
}

} // namespace

void loadObjectTexture(State* state, DisplayList** dl) {
    RSP& rsp = *state->rsp;
    RDP& rdp = *state->rdp;
    // The command's low byte holds the record's length minus 1.
    const uint32_t length = ((*dl)->w0 + 1) & 0xFF;
    // A low byte of 23 gives the 24 bytes the record's fields span. The length is at most 255, so
    // the copy fits the 256-byte buffer.
    rdramCopy(state->rdram, rsp.fromSegmentedMasked((*dl)->w1), rsp.objTextureBuffer.data(), length);
    const ObjectTexture texture = readObjectTexture(rsp.objTextureBuffer);

    // The status words remember what each of four slots holds.
    // MENDED: a slot number past them has no word to remember it by: such a texture is loaded every time.
    const uint32_t slot = (texture.sid >> 2) & 0x3F;
    // The record's sid is a byte offset into the status words, so sid 8 means slot 2.
    if (slot < rsp.objStatus.size()) {
        uint32_t& status = rsp.objStatus[slot];
        // Only the bits under the mask count. With status 0x12, mask 0x0F and flag 0x05, 2 differs
        // from 5, so the texture is loaded and the status becomes 0x15; the same record then
        // matches and returns here, before any RDP state changes.
        if (texture.flag == (texture.mask & status)) {
            return;
        }
        status = (texture.flag & texture.mask) | (status & ~texture.mask);
    }
    rsp.objLoadMarker = ObjLoadMarkerLoaded;

    // The image is described as 16-bit texels whatever the texture's real format, as the load only
    // moves data into TMEM; tsize holds the width minus 1.
    rdp.setTextureImage(rcp::G_IM_FMT_RGBA, rcp::G_IM_SIZ_16b, static_cast<uint16_t>(texture.tsize + 1),
                        rsp.fromSegmented(texture.image));
    const auto sizeMask = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>((texture.type >> 16) & 0xFF)));
    const uint32_t tmemField = ((static_cast<uint32_t>(texture.tsize + 1) & sizeMask) << 7) | texture.tmem;
    const uint32_t tileWord = ((texture.type << 8) & 0xFF0000) | tmemField;
    rdp.setTile(rcp::G_TX_LOADTILE, static_cast<uint8_t>(tileWord >> 21), static_cast<uint8_t>((tileWord >> 19) & 3),
                static_cast<uint16_t>((tileWord >> 9) & 0x1FF), static_cast<uint16_t>(tmemField & 0x1FF), 0, 0, 0, 0, 0,
                0, 0);
    // The low 10 bits of tsize land 2 bits up, with the top 4 bits of tline ORed in below: tsize
    // 15 and tline 0x003C give 60, which is 15 in the quarter-texel units of a tile load.
    const auto lrs = static_cast<uint16_t>((((static_cast<uint32_t>(texture.tsize) << 14) & 0xFFC000) | texture.tline) >> 12);
    // The low 12 bits of tline serve two purposes: the bottom edge for a tile load, the dxt step
    // for a block load.
    const auto last = static_cast<uint16_t>(texture.tline & 0xFFF);
    switch (rcp::RDPCommandId.of(texture.type)) {
    case TypePalette:
        rdp.loadTLUT(rcp::G_TX_LOADTILE, 0, 0, lrs, 0);
        break;
    case TypeTile:
        rdp.loadTile(rcp::G_TX_LOADTILE, 0, 0, lrs, last);
        break;
    case TypeBlock:
        rdp.loadBlock(rcp::G_TX_LOADTILE, 0, 0, lrs, last);
        break;
    // Another type loads nothing, though its image, tile and status word have been set by now.
    default:
        break;
    }
}

// Detection has already put the RDP commands into the table, so an entry assigned here wins over
// one at the same opcode.
void setupS2DEX(GBI& gbi) {
    addF3DConstants(gbi);
    gbi.resetFromTask = resetS2DEX;
    // The interpreter tests for null, so a microcode load inside a list leaves the object state as
    // it is.
    gbi.resetFromLoad = nullptr;
    using rcp::s2dex::G_BG_1CYC;
    using rcp::s2dex::G_BG_COPY;
    using rcp::s2dex::G_OBJ_RENDERMODE;
    using namespace rcp::f3d;
    gbi.map[G_SPNOOP] = extendedControl;
    gbi.map[G_BG_1CYC] = background1Cycle;
    gbi.map[G_BG_COPY] = backgroundCopy;
    gbi.map[G_DL] = gbi_common::displayList;
    gbi.map[G_LOAD_UCODE] = gbi_common::loadUCode;
    gbi.map[G_OBJ_RENDERMODE] = objRenderMode;
    gbi.map[G_RDPHALF_2] = gbi_common::rdpHalf2;
    gbi.map[G_RDPHALF_1] = gbi_common::rdpHalf1;
    gbi.map[G_ENDDL] = gbi_common::endDisplayList;
    gbi.map[G_SETOTHERMODE_L] = f3d::setOtherModeL;
    gbi.map[G_SETOTHERMODE_H] = f3d::setOtherModeH;
    gbi.map[G_MOVEWORD] = moveWordS2DEX;
    // The range includes the combined load-and-draw opcodes; they run the loader alone, so their
    // texture arrives but no object is drawn.
    for (uint8_t opcode = rcp::s2dex::G_OBJ_LOADTXTR; opcode <= rcp::s2dex::G_OBJ_LDTX_RECT_R; ++opcode) {
        gbi.map[opcode] = loadObjectTexture;
    }
    gbi.map[rcp::s2dex::G_RDPHALF_0] = textureRectangle<G_RDPHALF_1>;
    gbi.map[rcp::G_SETTIMG] = gbi_common::setTextureImage;
    gbi.map[rcp::G_SETZIMG] = gbi_common::setDepthImage;
    gbi.map[rcp::G_SETCIMG] = gbi_common::setColorImage;
}

void setupS2DEX2(GBI& gbi) {
    addF3DEX2Constants(gbi);
    gbi.resetFromTask = resetS2DEX2;
    // Unlike S2DEX, a load from inside a list also resets, so object textures remembered before it
    // do not count as loaded after it.
    gbi.resetFromLoad = resetS2DEX2;
    using rcp::s2dex2::G_BG_1CYC;
    using rcp::s2dex2::G_BG_COPY;
    using rcp::s2dex2::G_OBJ_RENDERMODE;
    using namespace rcp::f3dex2;
    for (uint8_t opcode = rcp::s2dex2::G_OBJ_LOADTXTR; opcode <= rcp::s2dex2::G_OBJ_LDTX_RECT_R; ++opcode) {
        gbi.map[opcode] = loadObjectTexture;
    }
    gbi.map[G_BG_1CYC] = background1Cycle;
    gbi.map[G_BG_COPY] = backgroundCopy;
    gbi.map[G_OBJ_RENDERMODE] = objRenderMode;
    gbi.map[G_MOVEWORD] = moveWordS2DEX2;
    gbi.map[G_LOAD_UCODE] = gbi_common::loadUCode;
    gbi.map[G_DL] = gbi_common::displayList;
    gbi.map[G_ENDDL] = gbi_common::endDisplayList;
    gbi.map[G_SPNOOP] = extendedControl;
    gbi.map[G_RDPHALF_1] = gbi_common::rdpHalf1;
    gbi.map[G_RDPHALF_2] = gbi_common::rdpHalf2;
    gbi.map[G_SETOTHERMODE_L] = f3dex2::setOtherModeL;
    gbi.map[G_SETOTHERMODE_H] = f3dex2::setOtherModeH;
    gbi.map[rcp::s2dex2::G_RDPHALF_0] = textureRectangle<G_RDPHALF_1>;
    // Full other-mode words pass through the RSP, which keeps them, so that its copy agrees with
    // what the RDP was given.
    gbi.map[rcp::G_RDPSETOTHERMODE] = f3dex2::setOtherModes;
    gbi.map[rcp::G_SETTIMG] = gbi_common::setTextureImage;
    gbi.map[rcp::G_SETZIMG] = gbi_common::setDepthImage;
    gbi.map[rcp::G_SETCIMG] = gbi_common::setColorImage;
}

} // namespace Vexo
