#include "interpreter/rdp.h"

#include "interpreter/interpreter.h"
#include "interpreter/state.h"

namespace Vexo {

namespace {

// Triangles (0x08 to 0x0F) carry edge words, then shade, texture and depth blocks as
// their flag bits say; texture rectangles carry their coordinates in a second word.
constexpr uint32_t TriangleFirst = 0x08;
constexpr uint32_t TriangleLast = 0x0F;
constexpr uint32_t TriangleDepthBit = 0x01;
constexpr uint32_t TriangleTextureBit = 0x02;
constexpr uint32_t TriangleShadeBit = 0x04;
constexpr uint32_t TextureRectangle = 0x24;
constexpr uint32_t TextureRectangleFlip = 0x25;

uint8_t rawCommandWords(uint32_t opcode) {
    if (opcode >= TriangleFirst && opcode <= TriangleLast) {
        uint32_t words = 4;
        words += (opcode & TriangleShadeBit) != 0 ? 8 : 0;
        words += (opcode & TriangleTextureBit) != 0 ? 8 : 0;
        words += (opcode & TriangleDepthBit) != 0 ? 2 : 0;
        return static_cast<uint8_t>(words);
    }
    if (opcode == TextureRectangle || opcode == TextureRectangleFlip) {
        return 2;
    }
    return 1;
}

} // namespace

RDP::RDP(State* state) : state(state) {
    for (uint32_t opcode = 0; opcode < commandWordCount.size(); ++opcode) {
        commandWordCount[opcode] = rawCommandWords(opcode);
    }
}

void RDP::reset() {
    carryPosition = 0;
}

void RDP::setRawGBI() {
    rawGBI = state->core.interpreter->gbiManager.getGBIForRDP();
}

} // namespace Vexo
