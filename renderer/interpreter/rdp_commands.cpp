#include "renderer/interpreter/rdp_commands.h"

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {
namespace {

// RDP command ids; at a display-list opcode the id has bits 6 and 7 set.
constexpr uint8_t TriangleFirst = 0x08;
constexpr uint8_t TriangleLast = 0x0F;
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
constexpr uint8_t HighLevelBits = 0xC0;

void noOperation(State*, DisplayList**) {}

// The texture coordinates of a display-list rectangle come in the two commands that
// follow it, whatever they are; the walk goes on after them. Where they would lie
// past RDRAM nothing is drawn and the walker stops at them.
template <bool Flip>
void textureRectangleHighLevel(State* state, DisplayList** dl) {
    const DisplayList command = **dl;
    const DisplayList* coordinates = rdramFollowingCommand(state->rdram, *dl, 1);
    const DisplayList* steps = rdramFollowingCommand(state->rdram, *dl, 2);
    *dl += 2;
    if (coordinates == nullptr || steps == nullptr) {
        return;
    }
    state->rdp->texRect(static_cast<int32_t>(command.p1(12, 12)), static_cast<int32_t>(command.p1(0, 12)),
                        static_cast<int32_t>(command.p0(12, 12)), static_cast<int32_t>(command.p0(0, 12)),
                        static_cast<uint8_t>(command.p1(24, 3)), static_cast<int16_t>(coordinates->p1(16, 16)),
                        static_cast<int16_t>(coordinates->p1(0, 16)), static_cast<int16_t>(steps->p1(16, 16)),
                        static_cast<int16_t>(steps->p1(0, 16)), Flip);
}

// A raw rectangle carries its coordinates in its own second word; the walker has
// checked that both words are present.
template <bool Flip>
void textureRectangleRaw(State* state, DisplayList** dl) {
    const DisplayList& command = (*dl)[0];
    const DisplayList& coordinates = (*dl)[1];
    state->rdp->texRect(static_cast<int32_t>(command.p1(12, 12)), static_cast<int32_t>(command.p1(0, 12)),
                        static_cast<int32_t>(command.p0(12, 12)), static_cast<int32_t>(command.p0(0, 12)),
                        static_cast<uint8_t>(command.p1(24, 3)), static_cast<int16_t>(coordinates.p0(16, 16)),
                        static_cast<int16_t>(coordinates.p0(0, 16)), static_cast<int16_t>(coordinates.p1(16, 16)),
                        static_cast<int16_t>(coordinates.p1(0, 16)), Flip);
}

void fullSync(State* state, DisplayList**) {
    state->fullSync();
    state->signalDPInterrupt();
}

void setKeyGB(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setKeyGB(c.p1(24, 8), c.p1(16, 8), c.p0(12, 12), c.p1(8, 8), c.p1(0, 8));
}

void setKeyR(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setKeyR(c.p1(8, 8), c.p1(0, 8), c.p1(16, 12));
}

void setConvert(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    const auto k2 = static_cast<int32_t>((c.p0(0, 4) << 5) | c.p1(27, 5));
    state->rdp->setConvert(static_cast<int32_t>(c.p0(13, 9)), static_cast<int32_t>(c.p0(4, 9)), k2,
                           static_cast<int32_t>(c.p1(18, 9)), static_cast<int32_t>(c.p1(9, 9)),
                           static_cast<int32_t>(c.p1(0, 9)));
}

void setScissor(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setScissor(static_cast<uint8_t>(c.p1(24, 2)), static_cast<int32_t>(c.p0(12, 12)),
                           static_cast<int32_t>(c.p0(0, 12)), static_cast<int32_t>(c.p1(12, 12)),
                           static_cast<int32_t>(c.p1(0, 12)));
}

void setPrimDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setPrimDepth(static_cast<uint16_t>(c.p1(16, 16)), static_cast<uint16_t>(c.p1(0, 16)));
}

void setOtherModes(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setOtherMode(c.p0(0, 24), c.w1);
}

// Load TLUT, set tile size, load block and load tile share one layout; the last field
// is lrt, or dxt for load block.
template <void (RDP::*Method)(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t)>
void tileCommand(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    (state->rdp.get()->*Method)(static_cast<uint8_t>(c.p1(24, 3)), static_cast<uint16_t>(c.p0(12, 12)),
                                static_cast<uint16_t>(c.p0(0, 12)), static_cast<uint16_t>(c.p1(12, 12)),
                                static_cast<uint16_t>(c.p1(0, 12)));
}

void setTile(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setTile(static_cast<uint8_t>(c.p1(24, 3)), static_cast<uint8_t>(c.p0(21, 3)),
                        static_cast<uint8_t>(c.p0(19, 2)), static_cast<uint16_t>(c.p0(9, 9)),
                        static_cast<uint16_t>(c.p0(0, 9)), static_cast<uint8_t>(c.p1(20, 4)),
                        static_cast<uint8_t>(c.p1(18, 2)), static_cast<uint8_t>(c.p1(8, 2)),
                        static_cast<uint8_t>(c.p1(14, 4)), static_cast<uint8_t>(c.p1(4, 4)),
                        static_cast<uint8_t>(c.p1(10, 4)), static_cast<uint8_t>(c.p1(0, 4)));
}

void fillRectangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->fillRect(static_cast<int32_t>(c.p1(12, 12)), static_cast<int32_t>(c.p1(0, 12)),
                         static_cast<int32_t>(c.p0(12, 12)), static_cast<int32_t>(c.p0(0, 12)));
}

template <void (RDP::*Method)(uint32_t)>
void colorCommand(State* state, DisplayList** dl) {
    (state->rdp.get()->*Method)((*dl)->w1);
}

void setPrimColor(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setPrimColor(static_cast<uint8_t>(c.p0(0, 8)), static_cast<uint8_t>(c.p0(8, 5)), c.w1);
}

void setCombine(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setCombine((static_cast<uint64_t>(c.w1) << 32) | c.w0);
}

template <void (RDP::*Method)(uint8_t, uint8_t, uint16_t, uint32_t)>
void imageCommand(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    (state->rdp.get()->*Method)(static_cast<uint8_t>(c.p0(21, 3)), static_cast<uint8_t>(c.p0(19, 2)),
                                static_cast<uint16_t>(c.p0(0, 12) + 1), c.w1);
}

void setDepthImage(State* state, DisplayList** dl) {
    state->rdp->setDepthImage((*dl)->w1);
}

void rawTriangle(State* state, DisplayList** dl) {
    state->rawTriangle(*dl);
}

} // namespace

void setupRDPCommands(GBI& gbi, bool highLevel) {
    const auto at = [&gbi, highLevel](uint8_t id) -> GBIFunction& {
        return gbi.map[highLevel ? (id | HighLevelBits) : id];
    };
    gbi.map[0] = noOperation;
    at(TextureRectangle) = highLevel ? textureRectangleHighLevel<false> : textureRectangleRaw<false>;
    at(TextureRectangleFlip) = highLevel ? textureRectangleHighLevel<true> : textureRectangleRaw<true>;
    at(LoadSync) = noOperation;
    at(PipeSync) = noOperation;
    at(TileSync) = noOperation;
    at(FullSync) = fullSync;
    at(SetKeyGB) = setKeyGB;
    at(SetKeyR) = setKeyR;
    at(SetConvert) = setConvert;
    at(SetScissor) = setScissor;
    at(SetPrimDepth) = setPrimDepth;
    at(SetOtherModes) = setOtherModes;
    at(LoadTLUT) = tileCommand<&RDP::loadTLUT>;
    at(SetTileSize) = tileCommand<&RDP::setTileSize>;
    at(LoadBlock) = tileCommand<&RDP::loadBlock>;
    at(LoadTile) = tileCommand<&RDP::loadTile>;
    at(SetTile) = setTile;
    at(FillRectangle) = fillRectangle;
    at(SetFillColor) = colorCommand<&RDP::setFillColor>;
    at(SetFogColor) = colorCommand<&RDP::setFogColor>;
    at(SetBlendColor) = colorCommand<&RDP::setBlendColor>;
    at(SetPrimColor) = setPrimColor;
    at(SetEnvColor) = colorCommand<&RDP::setEnvColor>;
    at(SetCombine) = setCombine;
    at(SetTextureImage) = imageCommand<&RDP::setTextureImage>;
    at(SetDepthImage) = setDepthImage;
    at(SetColorImage) = imageCommand<&RDP::setColorImage>;
    if (!highLevel) {
        for (uint8_t id = TriangleFirst; id <= TriangleLast; ++id) {
            gbi.map[id] = rawTriangle;
        }
    }
}

} // namespace Vexo
