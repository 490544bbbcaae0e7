// The RSP's geometry-mode and other-mode words with their push/pop stacks, the
// texture state, the object render mode and the near-clipping switch.
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace Vexo {

namespace {

// ((1 << length) - 1) << shift on 64 bits, low word.
// MENDED: lengths from 64 up give all ones and shifts from 64 up nothing, where plain shifts are undefined.
uint32_t otherModeMask(uint32_t length, uint32_t shift) {
    const uint64_t ones = length >= 64 ? ~uint64_t{0} : (uint64_t{1} << length) - 1;
    const uint64_t mask = shift >= 64 ? 0 : ones << shift;
    return static_cast<uint32_t>(mask);
}

} // namespace

void RSP::setGeometryMode(uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] |= bits;
    state->setAttribute(DrawAttribute::GeometryMode);
}

void RSP::clearGeometryMode(uint32_t bits) {
    geometryModeStack[geometryModeStackSize - 1] &= ~bits;
    state->setAttribute(DrawAttribute::GeometryMode);
}

void RSP::modifyGeometryMode(uint32_t andMask, uint32_t orBits) {
    uint32_t& top = geometryModeStack[geometryModeStackSize - 1];
    top = (top & andMask) | orBits;
    state->setAttribute(DrawAttribute::GeometryMode);
}

void RSP::pushGeometryMode() {
    if (geometryModeStackSize <= ModeStackCapacity - 1) {
        geometryModeStack[geometryModeStackSize] = geometryModeStack[geometryModeStackSize - 1];
        ++geometryModeStackSize;
    }
}

void RSP::popGeometryMode() {
    if (geometryModeStackSize >= 2) {
        --geometryModeStackSize;
        state->setAttribute(DrawAttribute::GeometryMode);
    }
}

void RSP::setOtherMode(uint32_t high, uint32_t low) {
    otherModeStack[otherModeStackSize - 1] = RSPOtherMode{low, high};
    state->rdp->setOtherMode(high, low);
}

void RSP::setOtherModeL(uint32_t length, uint32_t shift, uint32_t data) {
    RSPOtherMode& top = otherModeStack[otherModeStackSize - 1];
    top.low = data | (top.low & ~otherModeMask(length, shift));
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::setOtherModeH(uint32_t length, uint32_t shift, uint32_t data) {
    RSPOtherMode& top = otherModeStack[otherModeStackSize - 1];
    top.high = data | (top.high & ~otherModeMask(length, shift));
    state->rdp->setOtherMode(top.high, top.low);
}

void RSP::pushOtherMode() {
    if (otherModeStackSize <= ModeStackCapacity - 1) {
        otherModeStack[otherModeStackSize] = otherModeStack[otherModeStackSize - 1];
        ++otherModeStackSize;
    }
}

void RSP::popOtherMode() {
    if (otherModeStackSize > 1) {
        --otherModeStackSize;
        const RSPOtherMode& top = otherModeStack[otherModeStackSize - 1];
        state->rdp->setOtherMode(top.high, top.low);
    }
}

void RSP::setTexture(uint8_t tile, uint8_t level, uint8_t on, uint16_t scaleS, uint16_t scaleT) {
    // No attribute: the triangle code compares these with the draw call's copies.
    textureTile = tile;
    textureLevels = static_cast<uint8_t>(level + 1);
    textureOn = on;
    textureScaleS = scaleS;
    textureScaleT = scaleT;
}

void RSP::setObjRenderMode(uint32_t mode) {
    objRenderMode = mode;
    state->setAttribute(DrawAttribute::ObjRenderMode);
}

void RSP::setNoN(bool value) {
    const uint8_t wanted = value ? 1 : 0;
    if (noN == wanted) {
        return;
    }
    // The open draw call was recorded under the old clipping.
    state->flush();
    noN = wanted;
}

} // namespace Vexo
