/*
 * Decodes RDP commands and passes their fields to the renderer state. setupRDPCommands fills a
 * table with one handler per command; a handler gets the State and a pointer to the walker's
 * position, cuts the bit fields out of the command words and calls the matching RDP or State
 * method. The handlers keep no state of their own, so a register's value lives in RDP alone.
 * Display lists and raw command buffers differ in their table indices and in where a texture
 * rectangle finds its coordinates, so a table built for one form cannot walk the other.
 */
#include "renderer/interpreter/rdp_commands.h"

#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/command_access.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {
namespace {

void noOperation(State*, DisplayList**) {}

// Rectangle and scissor coordinates are in quarter pixels, so 40 is pixel 10. The tile commands
// below reuse the same bit positions for their own values.
int32_t rectangleX(uint32_t word) {
    return static_cast<int32_t>(rcp::RectangleX.of(word));
}
int32_t rectangleY(uint32_t word) {
    return static_cast<int32_t>(rcp::RectangleY.of(word));
}
uint8_t tileOf(uint32_t word) {
    return static_cast<uint8_t>(rcp::CommandTile.of(word));
}

// The texture coordinates of a display-list rectangle come in the two commands that
// follow it, whatever they are; the walk goes on after them. Where they would lie
// past RDRAM nothing is drawn and the walker stops at them.
template <bool Flip>
void textureRectangleHighLevel(State* state, DisplayList** dl) {
    const DisplayList command = **dl;
    // Both lookups count from the rectangle command, so they must run before the position moves.
    // It moves by two, not three, because the walker itself steps over one command.
    const DisplayList* coordinates = rdramFollowingCommand(state->rdram, *dl, 1);
    const DisplayList* steps = rdramFollowingCommand(state->rdram, *dl, 2);
    *dl += 2;
    if (coordinates == nullptr || steps == nullptr) {
        return;
    }
    // The second word holds the upper left corner and the first word the lower right one. The
    // texture values are signed: the casts turn 0xFC00 into -1024, where a plain widening would
    // give 64512.
    state->rdp->texRect(rectangleX(command.w1), rectangleY(command.w1), rectangleX(command.w0), rectangleY(command.w0),
                        tileOf(command.w1), static_cast<int16_t>(coordinates->p1(16, 16)),
                        static_cast<int16_t>(coordinates->p1(0, 16)), static_cast<int16_t>(steps->p1(16, 16)),
                        static_cast<int16_t>(steps->p1(0, 16)), Flip);
}

// A raw rectangle carries its coordinates in its own second word; the walker has
// checked that both words are present.
template <bool Flip>
void textureRectangleRaw(State* state, DisplayList** dl) {
    const DisplayList& command = (*dl)[0];
    const DisplayList& coordinates = (*dl)[1];
    // Here s and t share the first word of the second pair and the two steps share the other,
    // while the display-list form keeps each pair in the second word of its own command.
    state->rdp->texRect(rectangleX(command.w1), rectangleY(command.w1), rectangleX(command.w0), rectangleY(command.w0),
                        tileOf(command.w1), static_cast<int16_t>(coordinates.p0(16, 16)),
                        static_cast<int16_t>(coordinates.p0(0, 16)), static_cast<int16_t>(coordinates.p1(16, 16)),
                        static_cast<int16_t>(coordinates.p1(0, 16)), Flip);
}

void fullSync(State* state, DisplayList**) {
    // The sync comes first: the interrupt tells the game that the RDP has finished, so it must not
    // be signalled while work is still outstanding.
    state->fullSync();
    state->signalDPInterrupt();
}

void setKeyGB(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // Green and blue share one command: both 12-bit widths sit in the first word, centres and
    // scales in the second.
    state->rdp->setKeyGB(c.p1(24, 8), c.p1(16, 8), c.p0(12, 12), c.p1(8, 8), c.p1(0, 8), c.p0(0, 12));
}

void setKeyR(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setKeyR(c.p1(8, 8), c.p1(0, 8), c.p1(16, 12));
}

void setConvert(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // K2 straddles the two words: its upper four bits end the first word and its lower five begin
    // the second. Parts 0xF and 0x1F join to 0x1FF. All six values are passed as plain nine-bit
    // numbers, without sign extension.
    const auto k2 = static_cast<int32_t>((c.p0(0, 4) << 5) | c.p1(27, 5));
    state->rdp->setConvert(static_cast<int32_t>(c.p0(13, 9)), static_cast<int32_t>(c.p0(4, 9)), k2,
                           static_cast<int32_t>(c.p1(18, 9)), static_cast<int32_t>(c.p1(9, 9)),
                           static_cast<int32_t>(c.p1(0, 9)));
}

void setScissor(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // Corner order is the reverse of the rectangles: the upper left corner is in the first word,
    // the lower right in the second.
    state->rdp->setScissor(static_cast<uint8_t>(c.p1(24, 2)), rectangleX(c.w0), rectangleY(c.w0), rectangleX(c.w1),
                           rectangleY(c.w1));
}

void setPrimDepth(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->setPrimDepth(static_cast<uint16_t>(c.p1(16, 16)), static_cast<uint16_t>(c.p1(0, 16)));
}

void setOtherModes(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    // Only 24 bits of the first word are mode bits; the byte above them is the command's own and
    // must stay out of the mode.
    state->rdp->setOtherMode(c.p0(0, 24), c.w1);
}

// Load TLUT, set tile size, load block and load tile share one layout; the last field
// is lrt, or dxt for load block.
template <void (RDP::*Method)(uint8_t, uint16_t, uint16_t, uint16_t, uint16_t)>
void tileCommand(State* state, DisplayList** dl) {
    // The fields are passed on undecoded: 10.2 coordinates for most of these commands, whole
    // texels for load block. The method pointer needs the plain pointer from get().
    const DisplayList& c = **dl;
    (state->rdp.get()->*Method)(tileOf(c.w1), static_cast<uint16_t>(rectangleX(c.w0)),
                                static_cast<uint16_t>(rectangleY(c.w0)), static_cast<uint16_t>(rectangleX(c.w1)),
                                static_cast<uint16_t>(rectangleY(c.w1)));
}

void setTile(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    using Field = rcp::SetTileFields;
    const auto w0 = [&c](rcp::BitRange field) { return static_cast<uint8_t>(field.of(c.w0)); };
    const auto w1 = [&c](rcp::BitRange field) { return static_cast<uint8_t>(field.of(c.w1)); };
    // Line and TMEM address get 16 bits because a TMEM word index runs to 511; the other fields
    // fit into a byte.
    state->rdp->setTile(w1(Field::Tile), w0(Field::Format), w0(Field::Size),
                        static_cast<uint16_t>(Field::Line.of(c.w0)), static_cast<uint16_t>(Field::TMEM.of(c.w0)),
                        w1(Field::Palette), w1(Field::ClampMirrorT), w1(Field::ClampMirrorS), w1(Field::MaskT),
                        w1(Field::MaskS), w1(Field::ShiftT), w1(Field::ShiftS));
}

void fillRectangle(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    state->rdp->fillRect(rectangleX(c.w1), rectangleY(c.w1), rectangleX(c.w0), rectangleY(c.w0));
}

// Serves the colour registers whose whole value is the second word; the primitive colour has extra
// fields and needs its own handler.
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
    // The first word goes into the low half unmasked, so the command byte is part of the stored
    // value.
    state->rdp->setCombine((static_cast<uint64_t>(c.w1) << 32) | c.w0);
}

// The command stores the width less one: a field of 319 means an image 320 pixels wide.
template <void (RDP::*Method)(uint8_t, uint8_t, uint16_t, uint32_t)>
void imageCommand(State* state, DisplayList** dl) {
    const DisplayList& c = **dl;
    (state->rdp.get()->*Method)(static_cast<uint8_t>(rcp::ImageFormat.of(c.w0)),
                                static_cast<uint8_t>(rcp::ImageSize.of(c.w0)),
                                static_cast<uint16_t>(rcp::ImageWidthMinus1.of(c.w0) + 1), c.w1);
}

void setDepthImage(State* state, DisplayList** dl) {
    state->rdp->setDepthImage((*dl)->w1);
}

// One handler serves all the raw triangle ids. The id is not passed along, so the kind of triangle
// has to be read from the command itself.
void rawTriangle(State* state, DisplayList** dl) {
    state->rawTriangle(*dl);
}

} // namespace

void setupRDPCommands(GBI& gbi, bool highLevel) {
    using namespace rcp;
    // Raw command buffers use the RDP's own ids, display lists the opcodes.
    const auto at = [&gbi, highLevel](uint8_t opcode) -> GBIFunction& {
        // G_SETCIMG, for example, is entry 0xFF for a display list and entry 0x3F for a raw
        // buffer.
        return gbi.map[highLevel ? opcode : rdpCommandId(opcode)];
    };
    gbi.map[0] = noOperation;
    at(G_TEXRECT) = highLevel ? textureRectangleHighLevel<false> : textureRectangleRaw<false>;
    at(G_TEXRECTFLIP) = highLevel ? textureRectangleHighLevel<true> : textureRectangleRaw<true>;
    // These syncs make the hardware wait for its own pipeline. Commands are handled one after
    // another here, so there is nothing to wait for.
    at(G_RDPLOADSYNC) = noOperation;
    at(G_RDPPIPESYNC) = noOperation;
    at(G_RDPTILESYNC) = noOperation;
    at(G_RDPFULLSYNC) = fullSync;
    at(G_SETKEYGB) = setKeyGB;
    at(G_SETKEYR) = setKeyR;
    at(G_SETCONVERT) = setConvert;
    at(G_SETSCISSOR) = setScissor;
    at(G_SETPRIMDEPTH) = setPrimDepth;
    at(G_RDPSETOTHERMODE) = setOtherModes;
    at(G_LOADTLUT) = tileCommand<&RDP::loadTLUT>;
    at(G_SETTILESIZE) = tileCommand<&RDP::setTileSize>;
    at(G_LOADBLOCK) = tileCommand<&RDP::loadBlock>;
    at(G_LOADTILE) = tileCommand<&RDP::loadTile>;
    at(G_SETTILE) = setTile;
    at(G_FILLRECT) = fillRectangle;
    at(G_SETFILLCOLOR) = colorCommand<&RDP::setFillColor>;
    at(G_SETFOGCOLOR) = colorCommand<&RDP::setFogColor>;
    at(G_SETBLENDCOLOR) = colorCommand<&RDP::setBlendColor>;
    at(G_SETPRIMCOLOR) = setPrimColor;
    at(G_SETENVCOLOR) = colorCommand<&RDP::setEnvColor>;
    at(G_SETCOMBINE) = setCombine;
    at(G_SETTIMG) = imageCommand<&RDP::setTextureImage>;
    at(G_SETZIMG) = setDepthImage;
    at(G_SETCIMG) = imageCommand<&RDP::setColorImage>;
    if (!highLevel) {
        // Triangles reach the RDP as raw commands only; a display list describes them with RSP
        // commands, which the families add. The loop includes the last id, and 6-bit ids cannot
        // overflow the counter.
        for (uint8_t id = rdpCommandId(G_TRI_FILL); id <= rdpCommandId(G_TRI_SHADE_TXTR_ZBUFF); ++id) {
            gbi.map[id] = rawTriangle;
        }
    }
}

} // namespace Vexo
