// Fill and texture rectangles. Each is recorded as its own draw call of two triangles
// of a unit quad that the draw call's rectangle places, with texture coordinates
// computed here. On the way the port drops the black overscan strips at the
// scissor's edges and, on request, wide rectangles; traces distinct rectangles;
// widens split-screen dividers; and lets the HUD layer anchor the rectangle to an
// edge of a widened frame.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <set>

#include "platform/log.h"
#include "platform/switches.h"
#include "renderer/common/configuration.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/hud_placement.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

using platform::switches::Switch;

constexpr rcp::BitRange CycleType = rcp::OtherModeH::CycleType;
constexpr uint32_t CopyCycleType = CycleType.of(rcp::G_CYC_COPY);
constexpr uint32_t CycleFill = CycleType.of(rcp::G_CYC_FILL);
constexpr uint32_t CopyOrFillBit = rcp::CycleTypeCopyOrFillBit;
constexpr uint32_t OverscanBlack = 0x0001; // black with coverage, 16-bit RGBA
constexpr size_t RectTraceLimit = 4000;
constexpr const char* CycleTypeNames[] = {"1cycle", "2cycle", "copy", "fill"};

// Unit-quad corners of the two triangles.
constexpr float4 QuadPositions[6] = {{-1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f},
                                     {-1.0f, -1.0f, 0.0f, 1.0f}, {1.0f, -1.0f, 0.0f, 1.0f},
                                     {1.0f, 1.0f, 0.0f, 1.0f},  {-1.0f, -1.0f, 0.0f, 1.0f}};

bool keepOverscan() {
    static const bool on = platform::switches::on<Switch::QEV_KEEP_OVERSCAN>();
    return on;
}

int64_t skipWidePixels() {
    static const auto pixels = static_cast<int64_t>(platform::switches::number<Switch::QEV_SKIP_WIDE>());
    return pixels;
}

bool rectTraceOn() {
    static const bool on = platform::switches::on<Switch::QEV_DBG_RECT>();
    return on;
}

int32_t saturatedInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t withOrigin(int32_t value, uint16_t origin, uint16_t width) {
    if (origin >= AlignRecord::NoOrigin) {
        return value;
    }
    return saturatedInt32(int64_t{value} + ((uint32_t{width} * origin) >> 8));
}

// The black border strips a game draws over the overscan: within a tenth of the
// scissor's size of one of its edges, touching that edge.
bool isOverscanStrip(const FixedRect& r, const FixedRect& s) {
    const int64_t dx = (int64_t{s.lrx} - s.ulx) / 10;
    const int64_t dy = (int64_t{s.lry} - s.uly) / 10;
    const bool left = r.ulx <= s.ulx && r.lrx <= s.ulx + dx;
    const bool right = r.lrx >= s.lrx && r.ulx >= s.lrx - dx;
    const bool top = r.uly <= s.uly && r.lry <= s.uly + dy;
    const bool bottom = r.lry >= s.lry && r.uly >= s.lry - dy;
    return left || right || top || bottom;
}

// True the first time a rectangle is seen, while the trace has room.
bool firstRectTrace(const FixedRect& r) {
    static std::set<uint64_t> traced;
    static std::mutex mutex;
    const uint64_t key = (uint64_t{static_cast<uint16_t>(r.ulx)} << 48) |
                         (uint64_t{static_cast<uint16_t>(r.uly)} << 32) |
                         (uint64_t{static_cast<uint16_t>(r.lrx)} << 16) | uint64_t{static_cast<uint16_t>(r.lry)};
    std::lock_guard lock(mutex);
    return traced.size() < RectTraceLimit && traced.insert(key).second;
}

// A rectangle's texture coordinate `quarters` quarter pixels along from its edge, where it
// is `start` (10.5), at `step` (5.10) per pixel: in 1/4096 texels, the RDP's precision.
int64_t advancedStart(int16_t start, int64_t quarters, int16_t step) {
    return int64_t{start} * 128 + quarters * step;
}

// A texture coordinate `pixels` along the rectangle from `start` (1/4096 texels) at
// `step` (5.10) per pixel, in texels, truncated to 10.5 as the RDP reads it.
float texcoordAt(int64_t start, int64_t pixels, int16_t step) {
    const int64_t fixed = (start + pixels * step * 4) >> 7;
    return static_cast<float>(fixed) / 32.0f;
}

} // namespace

void RDP::fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) {
    fillRectAligned(ulx, uly, lrx, lry, rectAlign);
}

void RDP::fillRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const AlignRecord& align) {
    if (lrx < ulx || lry < uly) {
        return;
    }
    if ((otherModeHigh() & CopyOrFillBit) != 0) {
        // The lower-right edge is inclusive in copy and fill cycles.
        lrx |= 3;
        lry |= 3;
        if (CycleType.of(otherModeHigh()) == CycleFill) {
            hudPlacement().fixSplitDivider(colorImage.width, currentFillColor(), ulx, uly, lrx, lry);
        }
    }
    drawRect(ulx, uly, lrx, lry, 0, 0, 0, 0, false, align);
}

void RDP::texRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                  int16_t dsdx, int16_t dtdy, bool flip) {
    texRectAligned(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::texRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                         int16_t dsdx, int16_t dtdy, bool flip, const AlignRecord& align) {
    setDrawTexture(tile, 1);
    if (CycleType.of(otherModeHigh()) == CopyCycleType) {
        // Copy cycles step four texels per pixel.
        lrx |= 3;
        lry |= 3;
        dsdx = static_cast<int16_t>(dsdx >> 2);
    }
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, align);
}

void RDP::drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx,
                   int16_t dtdy, bool flip, const AlignRecord& align) {
    const uint32_t cycleType = CycleType.of(otherModeHigh());
    const bool fill = cycleType == CycleFill;
    if ((otherModeHigh() & CopyOrFillBit) != 0) {
        ulx &= ~3;
        uly &= ~3;
    }
    ulx = saturatedInt32(int64_t{ulx} + align.ulxOffset);
    uly = saturatedInt32(int64_t{uly} + align.ulyOffset);
    lrx = saturatedInt32(int64_t{lrx} + align.lrxOffset);
    lry = saturatedInt32(int64_t{lry} + align.lryOffset);

    const FixedRect& scissor = currentScissor();
    const EnhancementConfiguration* enhancements = state->core.enhancementConfig;
    if (enhancements != nullptr && enhancements->fixRectLR && !scissor.isNull()) {
        // An edge within a pixel of the scissor's meets it.
        if (std::llabs(int64_t{lrx} - scissor.lrx) < 5 && ulx < scissor.lrx) {
            lrx = scissor.lrx;
        }
        if (std::llabs(int64_t{lry} - scissor.lry) < 5 && uly < scissor.lry) {
            lry = scissor.lry;
        }
    }

    const FixedRect rect(withOrigin(ulx, align.originLeft, colorImage.width), uly,
                         withOrigin(lrx, align.originRight, colorImage.width), lry);
    if (rect.isEmpty()) {
        return;
    }
    if (!keepOverscan() && fill && !scissor.isNull() && (currentFillColor() & 0xFFFF) == OverscanBlack &&
        isOverscanStrip(rect, scissor)) {
        return;
    }
    if (skipWidePixels() >= 1 && !fill && int64_t{rect.lrx} - rect.ulx >= skipWidePixels() * 4) {
        return;
    }
    if (rectTraceOn() && firstRectTrace(rect)) {
        platform::log_line(platform::LogChannel::rect,
                           "px=(%.1f,%.1f)-(%.1f,%.1f) %s tex=%d fill=0x%08X sc=(%.1f,%.1f)-(%.1f,%.1f) fbw=%u",
                           rect.ulx * 0.25, rect.uly * 0.25, rect.lrx * 0.25, rect.lry * 0.25,
                           CycleTypeNames[cycleType], state->drawCall.textureOn, currentFillColor(),
                           scissor.ulx * 0.25, scissor.uly * 0.25, scissor.lrx * 0.25, scissor.lry * 0.25,
                           uint32_t{colorImage.width});
    }

    checkFramebufferPair();
    state->flush();
    FramebufferPair* pair = currentFramebufferPair();
    if (pair != nullptr) {
        if (!pair->isLastProjection(0, ProjectionType::Rectangle)) {
            pair->addProjection(0, ProjectionType::Rectangle);
        }
        mergeDrawnArea(*pair, rect);
    }

    const bool flushed = state->checkAttributes();
    DrawCall& call = state->drawCall;
    call.minWorldIndex = 0;
    call.maxWorldIndex = 0;
    call.rect = rect;
    call.rectDsdx = static_cast<uint16_t>(dsdx);
    call.rectDtdy = static_cast<uint16_t>(dtdy);
    call.rectLeftOrigin = align.originLeft;
    call.rectRightOrigin = align.originRight;
    call.rectFlag = static_cast<uint8_t>(extendedRectMode);
    if (flushed) {
        state->updateDrawStatus();
    }

    const int32_t hudClass =
        hudPlacement().classifyRect(rect, colorImage.width, fill, texture.address,
                               static_cast<uint32_t>(state->displayListAddress), call.textureOn != 0,
                               currentFillColor());
    if (hudClass == HudLeft || hudClass == HudRight) {
        call.rectLeftOrigin = static_cast<uint16_t>(hudPlacement().alignmentForType(hudClass));
        call.rectRightOrigin = static_cast<uint16_t>(hudPlacement().alignmentForType(hudClass));
    }
    if (hudClass == HudLeft || hudClass == HudRight || hudClass == HudSpill) {
        call.scissorLeftOrigin = HudAnchorLeft;
        call.scissorRightOrigin = HudAnchorRight;
        state->setAttribute(DrawAttribute::Scissor);
    } else if (hudClass == HudStretch) {
        if (pair != nullptr && hudPlacement().slicedMenuShown()) {
            pair->hudStretch = true;
        }
        call.rectFlag = 1;
        call.scissorLeftOrigin = HudAnchorLeft;
        call.scissorRightOrigin = HudAnchorRight;
        state->setAttribute(DrawAttribute::Scissor);
    }

    // Without a pair the draw call is dropped at the next flush, so it gets no
    // vertices either: the vertex lists stay in step with the recorded calls.
    Workload* workload = state->currentWorkload();
    if (pair == nullptr || workload == nullptr) {
        return;
    }
    const int64_t widthPixels = rect.width(true, true);
    const int64_t heightPixels = rect.height(true, true);
    const int64_t sExtent = flip ? heightPixels : widthPixels;
    const int64_t tExtent = flip ? widthPixels : heightPixels;
    // A rectangle starting inside a pixel samples a step further down, on the coordinate
    // that runs along y: t, or s when flipped.
    // MENDED: the step went to t even when flipped, where s runs along y.
    const bool startsInsideRow = (rect.uly & 3) != 0;
    const float sOffset = startsInsideRow && flip ? static_cast<float>(dsdx >> 5) / 32.0f : 0.0f;
    const float tOffset = startsInsideRow && !flip ? static_cast<float>(dtdy >> 5) / 32.0f : 0.0f;
    // MENDED: the first whole pixel took the coordinate running along x (s, or t when
    // flipped) as the command gives it; the RDP gives it at the rectangle's left edge and
    // steps it from there, so a start inside a pixel showed the previous texel.
    const int64_t xAdvance = int64_t{rect.left(true)} * 4 - rect.ulx;
    const int64_t sStart = advancedStart(s, flip ? 0 : xAdvance, dsdx);
    const int64_t tStart = advancedStart(t, flip ? xAdvance : 0, dtdy);
    const float s0 = texcoordAt(sStart, 0, dsdx) + sOffset;
    const float t0 = texcoordAt(tStart, 0, dtdy) + tOffset;
    const float s1 = texcoordAt(sStart, sExtent, dsdx) + sOffset;
    const float t1 = texcoordAt(tStart, tExtent, dtdy) + tOffset;
    const float2 upperRight = flip ? float2{s0, t1} : float2{s1, t0};
    const float2 lowerLeft = flip ? float2{s1, t0} : float2{s0, t1};
    const float2 texcoords[6] = {{s0, t0}, upperRight, lowerLeft, {s1, t1}, upperRight, lowerLeft};
    workload->rawTrianglePositions.insert(workload->rawTrianglePositions.end(), std::begin(QuadPositions),
                                          std::end(QuadPositions));
    workload->rawTriangleTexcoords.insert(workload->rawTriangleTexcoords.end(), std::begin(texcoords),
                                          std::end(texcoords));
    static constexpr float4 NoColors[6] = {};
    workload->rawTriangleColors.insert(workload->rawTriangleColors.end(), std::begin(NoColors), std::end(NoColors));
    call.triangleCount += 2;

    if (call.tileCount == 0) {
        return;
    }
    if (scissor.isNull() || scissor.contains(rect)) {
        extendTileBounds(s0, t0);
        extendTileBounds(s1, t1);
        return;
    }
    // Only the part inside the scissor is sampled.
    const FixedRect clipped = scissor.intersection(rect);
    if (clipped.isNull()) {
        return;
    }
    const int64_t leftOffset = int64_t{clipped.left(true)} - rect.left(true);
    const int64_t rightOffset = int64_t{clipped.right(true)} - rect.left(true);
    const int64_t topOffset = int64_t{clipped.top(true)} - rect.top(true);
    const int64_t bottomOffset = int64_t{clipped.bottom(true)} - rect.top(true);
    const int64_t sFirst = flip ? topOffset : leftOffset;
    const int64_t sLast = flip ? bottomOffset : rightOffset;
    const int64_t tFirst = flip ? leftOffset : topOffset;
    const int64_t tLast = flip ? rightOffset : bottomOffset;
    extendTileBounds(texcoordAt(sStart, sFirst, dsdx) + sOffset, texcoordAt(tStart, tFirst, dtdy) + tOffset);
    extendTileBounds(texcoordAt(sStart, sLast, dsdx) + sOffset, texcoordAt(tStart, tLast, dtdy) + tOffset);
}

} // namespace Vexo
