// The RDP's screen-space primitives as the command handlers see them: the plain forms
// take the RDP's own alignment records, and every form hands its values on to the
// frame stages that record them. The scissor stack's push and pop are the RDP's own.
#include "interpreter/frame_stages.h"
#include "interpreter/rdp.h"
#include "interpreter/state.h" // marking draw attributes

namespace Vexo {

void RDP::setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    setScissorAligned(mode, ulx, uly, lrx, lry, scissorAlign);
}

void RDP::setScissorAligned(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                            const AlignRecord& align) {
    if (frameStages != nullptr) {
        frameStages->setScissorAligned(*this, mode, ulx, uly, lrx, lry, align);
    }
}

void RDP::pushScissor() {
    // The rectangle, the mode and both origins move together.
    if (scissorDepth <= StackCapacity - 1) {
        scissorStack[scissorDepth] = scissorStack[scissorDepth - 1];
        scissorModeStack[scissorDepth] = scissorModeStack[scissorDepth - 1];
        scissorOriginLeft[scissorDepth] = scissorOriginLeft[scissorDepth - 1];
        scissorOriginRight[scissorDepth] = scissorOriginRight[scissorDepth - 1];
        ++scissorDepth;
    }
}

void RDP::popScissor() {
    if (scissorDepth >= 2) {
        --scissorDepth;
        state->setAttribute(DrawAttribute::Scissor);
    }
}

void RDP::fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    fillRectAligned(ulx, uly, lrx, lry, rectAlign);
}

void RDP::fillRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const AlignRecord& align) {
    if (frameStages != nullptr) {
        frameStages->fillRectAligned(*this, ulx, uly, lrx, lry, align);
    }
}

void RDP::texRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                  int16_t dsdx, int16_t dtdy, bool flip) {
    texRectAligned(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::texRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                         int16_t dsdx, int16_t dtdy, bool flip, const AlignRecord& align) {
    if (frameStages != nullptr) {
        frameStages->texRectAligned(*this, ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, align);
    }
}

void RDP::drawRawTriangles(uint32_t count, const float4* positions, const float2* textureCoordinates,
                           const float4* colors, uint8_t tile, uint8_t levels) {
    if (frameStages != nullptr) {
        frameStages->drawRawTriangles(*this, count, positions, textureCoordinates, colors, tile, levels);
    }
}

} // namespace Vexo
