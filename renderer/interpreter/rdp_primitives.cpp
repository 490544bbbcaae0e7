// The scissor and what rectangles and raw triangles share: the pair they draw into,
// the areas they mark as drawn, the draw call's texture state and the texture
// coordinate bounds of its tiles.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/picture_content.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t PrimitiveDepthUpdateBit = rcp::Z_UPD;

bool scissorTraceOn() {
    static const bool on = platform::switches::on<platform::switches::Switch::QEV_DBG_SCISSOR>();
    return on;
}

// value + offset + the origin's share of the colour image, kept inside [low, high]
// (above high gives high, otherwise not above low gives low).
int32_t alignedEdge(int32_t value, int32_t offset, uint16_t origin, uint16_t width, int32_t low, int32_t high) {
    int64_t edge = int64_t{value} + offset;
    if (origin < AlignRecord::NoOrigin) {
        edge += uint32_t{width} * origin / 256u;
    }
    if (edge > high) {
        return high;
    }
    if (edge <= low) {
        return low;
    }
    return static_cast<int32_t>(edge);
}

// Truncated toward zero, or rounded up, and kept inside int32: texture coordinates
// from hostile commands may lie anywhere. Every float strictly inside (-2^31, 2^31)
// converts exactly, so the conversion alone truncates; no rounding call per triangle.
constexpr float TwoTo31 = 2147483648.0f;

int32_t truncatedInt(float value) {
    if (value >= TwoTo31) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value > -TwoTo31) {
        return static_cast<int32_t>(value);
    }
    return std::numeric_limits<int32_t>::min();
}

int32_t roundedUpInt(float value) {
    if (value >= TwoTo31) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value > -TwoTo31) {
        // Truncation rounds a positive fraction down: one more rounds it up.
        const auto truncated = static_cast<int32_t>(value);
        return static_cast<float>(truncated) < value ? truncated + 1 : truncated;
    }
    return std::numeric_limits<int32_t>::min();
}

} // namespace

void RDP::setScissor(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    setScissorAligned(mode, ulx, uly, lrx, lry, scissorAlign);
}

void RDP::setScissorAligned(uint8_t mode, int32_t ulx, int32_t uly, int32_t lrx, int32_t lry,
                            const AlignRecord& align) {
    const uint16_t width = colorImage.width;
    scissorStack[scissorDepth - 1] =
        FixedRect(alignedEdge(ulx, align.ulxOffset, align.originLeft, width, align.minX, align.maxX),
                  alignedEdge(uly, align.ulyOffset, AlignRecord::NoOrigin, width, align.minY, align.maxY),
                  alignedEdge(lrx, align.lrxOffset, align.originRight, width, align.minX, align.maxX),
                  alignedEdge(lry, align.lryOffset, AlignRecord::NoOrigin, width, align.minY, align.maxY));

    if (scissorTraceOn()) {
        // Traced once per change of the game's own values.
        static FixedRect lastTraced(0, 0, 0, 0);
        const FixedRect raw(ulx, uly, lrx, lry);
        if (raw != lastTraced) {
            lastTraced = raw;
            platform::log_line(platform::LogChannel::scissor,
                               "raw=(%d,%d)-(%d,%d)  px=(%.1f,%.1f)-(%.1f,%.1f)  w=%.1f h=%.1f", ulx, uly, lrx, lry,
                               ulx * 0.25, uly * 0.25, lrx * 0.25, lry * 0.25, (int64_t{lrx} - ulx) * 0.25,
                               (int64_t{lry} - uly) * 0.25);
        }
    }
    // Every scissor the game sets, aligned or not, is a candidate for the picture's
    // content rectangle, as the game gave it.
    pictureContent().noteScissor(static_cast<float>(ulx) * 0.25f, static_cast<float>(uly) * 0.25f,
                                 static_cast<float>(lrx) * 0.25f, static_cast<float>(lry) * 0.25f);

    scissorModeStack[scissorDepth - 1] = mode;
    scissorOriginLeft[scissorDepth - 1] = align.originLeft;
    scissorOriginRight[scissorDepth - 1] = align.originRight;
    state->setAttribute(DrawAttribute::Scissor);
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

FramebufferPair* RDP::currentFramebufferPair() const {
    Workload* workload = state->currentWorkload();
    if (workload == nullptr || workload->fbPairCount == 0) {
        return nullptr;
    }
    return &workload->fbPairs[workload->currentFramebufferPairIndex()];
}

void RDP::mergeDrawnArea(FramebufferPair& pair, const FixedRect& area) const {
    const FixedRect& scissor = currentScissor();
    if (scissor.isNull()) {
        return;
    }
    pair.scissorRect.merge(scissor);
    const FixedRect drawn = scissor.intersection(area);
    if (drawn.isNull()) {
        return;
    }
    pair.drawColorRect.merge(drawn);
    if ((otherModeLow() & PrimitiveDepthUpdateBit) != 0) {
        pair.drawDepthRect.merge(drawn);
    }
}

void RDP::setDrawTexture(uint8_t tile, uint8_t levels) {
    DrawCall& call = state->drawCall;
    if (call.textureOn != 1 || call.textureTile != tile || call.textureLevels != levels) {
        call.textureOn = 1;
        call.textureTile = tile;
        call.textureLevels = levels;
        markTexture();
    }
}

void RDP::extendTileBounds(float s, float t) {
    if (std::isnan(s) || std::isnan(t)) {
        return;
    }
    extendTileBounds(s, t, s, t);
}

void RDP::extendTileBounds(float lowS, float lowT, float highS, float highT) {
    Workload* workload = state->currentWorkload();
    if (workload == nullptr) {
        return;
    }
    const DrawCall& call = state->drawCall;
    const size_t first = std::min<size_t>(call.tileIndex, workload->drawTiles.size());
    const size_t last = std::min<size_t>(first + call.tileCount, workload->drawTiles.size());
    if (first == last) {
        return;
    }
    // Truncation and rounding up keep the order, so the corners' extremes give the
    // extremes of their texels.
    const int32_t minS = truncatedInt(lowS);
    const int32_t minT = truncatedInt(lowT);
    const int32_t maxS = roundedUpInt(highS);
    const int32_t maxT = roundedUpInt(highT);
    for (size_t i = first; i < last; ++i) {
        DrawTile& tile = workload->drawTiles[i];
        tile.minTexcoord[0] = std::min(tile.minTexcoord[0], minS);
        tile.minTexcoord[1] = std::min(tile.minTexcoord[1], minT);
        tile.maxTexcoord[0] = std::max(tile.maxTexcoord[0], maxS);
        tile.maxTexcoord[1] = std::max(tile.maxTexcoord[1], maxT);
    }
}

} // namespace Vexo
