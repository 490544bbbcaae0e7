/*
 * Computes where projections, draw calls, rectangles and clears land on a render target that may
 * be wider than the game's own picture. wideScreenScene comes first and derives the shared
 * factors: the compression k, the margins and the half-pixel offset. placeProjection combines them
 * with a viewport and an alignment, and the draw functions refine its result into a scale, an
 * offset and a scissor for each draw. Horizontal positions are compressed by k about an anchor
 * column and then scaled to pixels, while vertical ones are only scaled. HUD classification comes
 * from hudPlacement().
 */
#include "renderer/workloads/wide_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <set>

#include "platform/switches.h"
#include "renderer/common/console_graphics.h"
#include "renderer/common/draw_call.h"
#include "renderer/common/hud_placement.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

using platform::switches::Switch;

// Passed through the same field extractor as cycleType, so the two values can be compared
// directly.
constexpr uint32_t ShaderFillCycle = rcp::OtherModeH::CycleType.of(rcp::G_CYC_FILL);
constexpr size_t SliceTraceLimit = 200;

// The switch is read on the first call and kept for the rest of the process, as are the two trace
// switches below.
bool sliceStretchSwitch() {
    static const bool set = platform::switches::on<Switch::QEV_SLICE_STRETCH>();
    return set;
}

bool sliceTraceSwitch() {
    static const bool set = platform::switches::on<Switch::QEV_DBG_SLICE>();
    return set;
}

bool aspectTraceSwitch() {
    static const bool set = platform::switches::on<Switch::QEV_DBG_ASPECT>();
    return set;
}

// Values below NoAlignment are positions in 1/1024 of the framebuffer width; NoAlignment itself
// means compression about the centre, with no snapping.
bool anchored(uint32_t alignment) { return alignment < NoAlignment; }

// MENDED: a zero denominator (empty target, zero scale) gives 0, not an infinity reaching shaders or conversions.
float safeDivide(float numerator, float denominator) {
    return denominator != 0.0f ? numerator / denominator : 0.0f;
}

// MENDED: pixel values far outside the int32 range saturate and NaN gives 0, instead of being undefined.
int32_t toInt32(float value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    // The int32 maximum converts to 2147483648.0f, one more than the type holds, so the comparison
    // must include equality to keep the cast in range.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

int32_t roundToInt32(float value) { return toInt32(std::round(value)); }

uint32_t cycleType(uint32_t otherModeHigh) { return rcp::OtherModeH::CycleType.of(otherModeHigh); }

// The anchor of `convertFixedRectToPixels`: rounded for an anchored side, the integer
// centre otherwise.
int32_t integerAnchor(uint32_t framebufferWidth, float extAspectPercentage, uint32_t alignment) {
    if (!anchored(alignment)) {
        // Halved as an integer, so a width of 321 gives 160 here, where anchorOf gives 160.5.
        return static_cast<int32_t>(framebufferWidth / 2);
    }
    return roundToInt32(anchorOf(framebufferWidth, extAspectPercentage, alignment));
}

// Moves an anchored side onto a whole native pixel of the scaled target.
// MENDED: a vertical scale rounding to 0 has no grid to snap to (no division by it); snapping in 64 bits.
int32_t snapAnchoredEdge(int32_t edge, float resolutionScaleY, int32_t misalignment) {
    // With a scale of 3 and misalignment 1, edge 100 loses its remainder 1 and then 1 more, giving
    // 98. The remainder has the sign of the edge, so negative edges snap towards zero.
    const int32_t grid = roundToInt32(resolutionScaleY);
    const int64_t remainder = grid != 0 ? int64_t{edge} % grid : 0;
    const int64_t snapped = int64_t{edge} - (remainder + misalignment);
    return static_cast<int32_t>(std::clamp<int64_t>(snapped, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// x - fmodf(x, sy); no snapping on a zero scale (fmodf would give NaN).
float snapToScale(float x, float resolutionScaleY) {
    // Unlike snapAnchoredEdge, this keeps a fractional scale: at 2.5, an x of 103 becomes 102.5.
    return resolutionScaleY != 0.0f ? x - std::fmod(x, resolutionScaleY) : x;
}

// The horizontal edge of a scene-coordinate x compressed by k about its anchor.
float compressedEdge(float x, float anchor, float k, float resolutionScaleX) {
    // With k 0.75, anchor 160 and scale 4, x = 0 moves to 40 and lands on pixel 160. A point on
    // the anchor keeps its place, and k = 1 makes the anchor irrelevant.
    return ((x - anchor) * k + anchor) * resolutionScaleX;
}

// Prints only when one of the five remembered values changes; a new scissor size with the same
// ratio, or a new extAspectPercentage alone, prints nothing.
void traceAspect(const WideScreenScene& scene, float scissorWidth, float scissorHeight) {
    static std::mutex mutex;
    static float lastRatio = -1.0f;
    static float lastScale = -1.0f;
    static bool lastAdjust = false;
    static float lastSource = -1.0f;
    static float lastTarget = -1.0f;
    const WideScreenInputs& in = scene.inputs;
    std::lock_guard lock(mutex);
    // Compared with != so that a NaN never equals the last value.
    const bool same = !(scene.ratio != lastRatio) && !(scene.scale != lastScale) && scene.adjust == lastAdjust &&
                      !(in.aspectRatioSource != lastSource) && !(in.aspectRatioTarget != lastTarget);
    if (same) {
        return;
    }
    lastRatio = scene.ratio;
    lastScale = scene.scale;
    lastAdjust = scene.adjust;
    lastSource = in.aspectRatioSource;
    lastTarget = in.aspectRatioTarget;
    std::fprintf(stderr,
                 "[aspect] scissor=%.0fx%.0f ratio=%.4f source=%.4f target=%.4f adjust=%d scale=%.4f extPct=%.2f\n",
                 static_cast<double>(scissorWidth), static_cast<double>(scissorHeight),
                 static_cast<double>(scene.ratio), static_cast<double>(in.aspectRatioSource),
                 static_cast<double>(in.aspectRatioTarget), scene.adjust ? 1 : 0, static_cast<double>(scene.scale),
                 static_cast<double>(in.extAspectPercentage));
    std::fflush(stderr);
}

void traceSlice(int32_t rectHeight, int32_t scissorHeight, bool fill) {
    static std::mutex mutex;
    static std::set<uint64_t> printed;
    const auto state = static_cast<uint32_t>(hudPlacement().gameState());
    // One line per combination of height (16 bits), fill flag and game state (8 bits), each in its
    // own bits of the key so that they cannot mix.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(rectHeight) & 0xFFFF) << 32) |
                         (uint64_t{fill ? 1u : 0u} << 16) | (state & 0xFF);
    {
        std::lock_guard lock(mutex);
        // The limit is tested before the insert, so the set stops growing at 200 keys. The lock
        // ends with this block and is not held while printing.
        if (printed.size() >= SliceTraceLimit || !printed.insert(key).second) {
            return;
        }
    }
    std::fprintf(stderr, "[slice] compensating full-width rect: height=%d scissorH=%d kind=%s state=%u\n", rectHeight,
                 scissorHeight, fill ? "FILL" : "tex", state);
    std::fflush(stderr);
}

// Only the horizontal extent counts; height and vertical position do not matter.
bool spansScissor(const FixedRect& rect, const FixedRect& scissor) {
    return rect.ulx <= scissor.ulx && rect.lrx >= scissor.lrx;
}

// Rectangles that do not overlap give a right below the left, or a bottom above the top; nothing
// is normalised here.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

} // namespace

WideScreenScene wideScreenScene(const WideScreenInputs& inputs) {
    WideScreenScene scene;
    scene.inputs = inputs;
    const float sx = inputs.resolutionScaleX;
    const float sy = inputs.resolutionScaleY;
    const auto width = static_cast<float>(inputs.framebufferWidth);

    const auto scissorWidth = static_cast<float>(inputs.pairScissor.width(false, true));
    const auto scissorHeight = static_cast<float>(inputs.pairScissor.height(false, true));
    // A scissor without height has no aspect: it is not adjusted.
    scene.ratio = scissorHeight > 0.0f ? scissorWidth / scissorHeight : 0.0f;
    const float source = inputs.aspectRatioSource;
    // The scissor may differ from the source aspect by less than 10 percent. For a 4:3 source, 320
    // x 220 is about 9 percent off and is adjusted; 320 x 200 is 20 percent off and is not.
    scene.adjust = source > 0.0f && std::fabs(scene.ratio / source - 1.0f) < 0.1f;
    const float widened = safeDivide(inputs.aspectRatioTarget, source);
    // Going from 4:3 to 16:9 gives a scale of 1.3333 and so a k of 0.75. Without adjustment, or
    // when the quotient is unusable, the scale is 1 and nothing is compressed.
    scene.scale = scene.adjust && widened > 0.0f && std::isfinite(widened) ? widened : 1.0f;

    scene.viewportWidth = sx * width;
    scene.viewportHeight = static_cast<float>(inputs.targetHeight);
    // Clip space is 2 units wide, so 1 / width is half a pixel. The y part is negative because
    // clip-space y points up while pixel rows count down.
    scene.pixelOffset = {safeDivide(1.0f, scene.viewportWidth), -safeDivide(1.0f, scene.viewportHeight)};
    // The space on each side of a picture scaled evenly by sy. For 320 columns with sx 4 and sy 3
    // it is 640 - 480 = 160 pixels. keptMargin is the part that HUD elements do not move into: all
    // of it at extAspectPercentage 0, none at 1.
    scene.margin = scene.viewportWidth / 2.0f - sy * width / 2.0f;
    scene.keptMargin = scene.margin * (1.0f - inputs.extAspectPercentage);
    // The x part undoes the extra horizontal resolution, 3 / 4 = 0.75 in the same example.
    scene.baseScale = {sx != 0.0f ? sy / sx : 1.0f, 1.0f / scene.scale};
    scene.defaultK = 1.0f / scene.scale;

    if (aspectTraceSwitch()) {
        traceAspect(scene, scissorWidth, scissorHeight);
    }
    return scene;
}

TransformPlacementValues transformPlacementValues(const Workload& workload, uint32_t transformsIndex) {
    TransformPlacementValues values;
    // These defaults stand wherever a list has no entry for the index. The three lists are checked
    // separately, so one may supply a value while another falls back.
    values.viewport.scale = {1.0f, 1.0f, 1.0f};
    values.clip = {1, 1, -1, -1};
    if (transformsIndex < workload.viewports.size()) {
        values.viewport = workload.viewports[transformsIndex];
    }
    if (transformsIndex < workload.clipRatios.size()) {
        values.clip = workload.clipRatios[transformsIndex];
    }
    if (transformsIndex < workload.viewportOrigins.size()) {
        values.hudAlignment = workload.viewportOrigins[transformsIndex];
    }
    return values;
}

float anchorOf(uint32_t framebufferWidth, float extAspectPercentage, uint32_t alignment) {
    if (!anchored(alignment)) {
        return static_cast<float>(framebufferWidth) / 2.0f;
    }
    // The product is taken in 64 bits so that a large width cannot wrap. For width 320 and
    // alignment 1024 the side is 320; an extAspectPercentage of 0.5 puts the anchor halfway
    // between it and the centre, at 240.
    const uint64_t side = uint64_t{framebufferWidth} * alignment / 1024;
    const uint32_t centre = framebufferWidth / 2;
    return static_cast<float>(side) * extAspectPercentage + static_cast<float>(centre) * (1.0f - extAspectPercentage);
}

float anchoredOffsetX(const WideScreenScene& scene, uint32_t alignment) {
    // This reduces to margin x extAspectPercentage x (alignment / 512 - 1). With margin 160 and
    // the full percentage, alignment 0 shifts by -160 pixels, 512 by 0 and 1024 by +160. Dividing
    // by half the viewport width turns pixels into clip-space units.
    const float shift = static_cast<float>(alignment) * scene.margin / 512.0f * scene.inputs.extAspectPercentage +
                        scene.keptMargin - scene.margin;
    return scene.pixelOffset.x + safeDivide(shift, scene.viewportWidth / 2.0f);
}

FixedRect viewportClipRect(const TransformPlacementValues& values) {
    const float3& s = values.viewport.scale;
    const float3& t = values.viewport.translate;
    // Gives quarter-pixel units. Translate 160, scale 160 and clip ratios 1 and -1 produce 0 and
    // 1280, that is columns 0 to 320.
    const auto edge = [](float translate, int16_t clip, float scale) {
        return roundToInt32((translate - static_cast<float>(clip) * scale) * 4.0f);
    };
    const int32_t x0 = edge(t.x, values.clip[0], s.x);
    const int32_t y0 = edge(t.y, values.clip[1], s.y);
    const int32_t x1 = edge(t.x, values.clip[2], s.x);
    const int32_t y1 = edge(t.y, values.clip[3], s.y);
    // The edges are sorted because a negative viewport scale swaps them.
    return FixedRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

PixelRect convertFixedRectToPixels(const FixedRect& rect, float2 resolutionScale, uint32_t framebufferWidth,
                                   float k, float extAspectPercentage, int32_t misalignment, uint16_t alignLeft,
                                   uint16_t alignRight) {
    // A null rectangle returns early, before the anchoring could turn it into real pixel
    // positions.
    if (rect.isNull()) {
        return {};
    }
    const int32_t anchorLeft = integerAnchor(framebufferWidth, extAspectPercentage, alignLeft);
    const int32_t anchorRight = integerAnchor(framebufferWidth, extAspectPercentage, alignRight);
    // The left edge rounds down and the right edge up, so a partly covered pixel column stays
    // inside. The subtraction is in 64 bits so that extreme coordinates cannot overflow. Columns 0
    // to 320 with k 0.75 about 160 and scale 4 become 160 to 1120.
    const float left = std::floor(
        (static_cast<float>(int64_t{rect.left(true)} - anchorLeft) * k + static_cast<float>(anchorLeft)) *
        resolutionScale.x);
    const float right = std::ceil(
        (static_cast<float>(int64_t{rect.right(true)} - anchorRight) * k + static_cast<float>(anchorRight)) *
        resolutionScale.x);
    PixelRect pixels;
    pixels.top = roundToInt32(static_cast<float>(rect.top(true)) * resolutionScale.y);
    pixels.bottom = roundToInt32(static_cast<float>(rect.bottom(true)) * resolutionScale.y);
    pixels.left = toInt32(left);
    pixels.right = toInt32(right);
    // Snapping follows the rounding and applies to each side on its own, so one edge can be
    // anchored while the other is not.
    if (anchored(alignLeft)) {
        pixels.left = snapAnchoredEdge(pixels.left, resolutionScale.y, misalignment);
    }
    if (anchored(alignRight)) {
        pixels.right = snapAnchoredEdge(pixels.right, resolutionScale.y, misalignment);
    }
    return pixels;
}

int32_t classifyProjection(const Projection& projection, const Workload& workload, bool trace) {
    const auto type = static_cast<int32_t>(projection.type);
    // Types map to kinds one lower, and whatever lies above 3 is folded into 3.
    const int32_t kind = std::min(type - 1, 3);
    // Only the first draw call's tiles are read, so only their hashes are gathered; the
    // list keeps its storage and whatever the entries outside that range hold.
    thread_local std::vector<uint64_t> tileHashes;
    uint64_t tileCount = 0;
    if (!projection.drawCalls.empty()) {
        const DrawCall& first = projection.drawCalls.front();
        // Summed in 64 bits and limited to the list, so a bad tile range cannot wrap or read past
        // the end.
        const uint64_t end =
            std::min<uint64_t>(uint64_t{first.tileIndex} + first.tileCount, workload.drawTiles.size());
        if (tileHashes.size() < end) {
            tileHashes.resize(end);
        }
        for (uint64_t i = first.tileIndex; i < end; ++i) {
            tileHashes[i] = workload.drawTiles[i].textureHash;
        }
        // This is an end index, not a number of tiles: tiles 5 to 7 give 8. Hashes sit at the same
        // index as their tile, so the classifier can use the draw call's own tile indices.
        tileCount = end;
    }
    return hudPlacement().classifyProjection(kind, projection, projection.rect, tileCount != 0 ? tileHashes.data() : nullptr,
                                        tileCount, trace);
}

ProjectionAlignment projectionAlignment(ProjectionType type, uint16_t tableAlignment, int32_t hudClass) {
    ProjectionAlignment result;
    // An alignment from the table wins outright; the HUD class and both flags then keep their
    // initial values.
    if (tableAlignment != NoAlignment) {
        result.alignment = tableAlignment;
        return result;
    }
    result.hudClass = hudClass;
    result.alignment = static_cast<uint32_t>(hudPlacement().alignmentForClass(hudClass));
    // Only when neither the table nor the class names an alignment do the draw calls' own scissor
    // origins count, see scissorAlignment.
    result.useDrawCallScissorAlignment = result.alignment == NoAlignment;
    // The draws of such a projection belong to either side of the screen, so placeProjectionDraw
    // picks the side for each one.
    result.classSideDraws =
        hudClass == HudSides && result.alignment == LeftAlignment && type == ProjectionType::Orthographic;
    return result;
}

ProjectionAlignment projectionAlignment(const Projection& projection, const Workload& workload,
                                        uint16_t tableAlignment) {
    // Classification is skipped when the table decides; the 0 passed in its place is then not
    // used.
    const int32_t hudClass = tableAlignment == NoAlignment ? classifyProjection(projection, workload, false) : 0;
    return projectionAlignment(projection.type, tableAlignment, hudClass);
}

ProjectionPlacement placeProjection(const WideScreenScene& scene, const Projection& projection,
                                    const TransformPlacementValues& values, const ProjectionAlignment& alignment) {
    const WideScreenInputs& in = scene.inputs;
    ProjectionPlacement placement;
    placement.alignment = alignment;
    placement.screenOffset = scene.pixelOffset;
    placement.k = scene.defaultK;
    // Other projection types get just the half-pixel offset and the default k; their scissor keeps
    // its initial value, and placeTriangleDraw does not read it.
    if (!projection.isPerspectiveOrOrthographic()) {
        return placement;
    }

    const uint32_t a = alignment.alignment;
    const FixedRect clip = viewportClipRect(values);
    const FixedRect visible = projection.rect.intersection(clip);
    const bool covers =
        hudPlacement().rectCoversWidth(projection.type == ProjectionType::Perspective, visible, in.pairScissor);
    // A projection fills the widened screen only if it has no alignment, covers the scissor's
    // width and its visible part is wider than tall. Everything else keeps its proportions.
    placement.fullWidth = a == NoAlignment && !visible.isEmpty() && covers &&
                          visible.width(true, true) > visible.height(true, true);
    float offsetX = scene.pixelOffset.x;
    if (placement.fullWidth) {
        placement.screenScale = {1.0f, 1.0f};
        placement.k = 1.0f;
    } else {
        placement.screenScale = {scene.baseScale.x, 1.0f};
        placement.k = scene.baseScale.y;
        if (anchored(a)) {
            offsetX = anchoredOffsetX(scene, a);
        }
    }
    placement.screenOffset = {offsetX, scene.pixelOffset.y};

    const uint32_t leftAlignment = a;
    // With sides chosen per draw, the projection's scissor has to reach from the left anchor to
    // the right one, or it would cut off the draws on the right.
    const uint32_t rightAlignment = alignment.classSideDraws ? RightAlignment : a;
    const float sx = in.resolutionScaleX;
    const float sy = in.resolutionScaleY;
    const float anchorL = anchorOf(in.framebufferWidth, in.extAspectPercentage, leftAlignment);
    const float anchorR = anchorOf(in.framebufferWidth, in.extAspectPercentage, rightAlignment);
    float xL = std::round(compressedEdge(static_cast<float>(clip.left(true)), anchorL, placement.k, sx));
    float xR = std::round(compressedEdge(static_cast<float>(clip.right(true)), anchorR, placement.k, sx));
    if (anchored(leftAlignment)) {
        xL = snapToScale(xL, sy);
    }
    if (anchored(rightAlignment)) {
        xR = snapToScale(xR, sy);
    }
    const float yT = std::round(static_cast<float>(clip.top(true)) * sy);
    const float yB = std::round(static_cast<float>(clip.bottom(true)) * sy);
    // Snapping to a fractional scale can leave a fraction behind, so the edges are widened to
    // whole pixels: 102.5 becomes 102 on the left and 103 on the right.
    placement.scissor = {toInt32(std::floor(xL)), toInt32(std::floor(yT)), toInt32(std::ceil(xR)),
                         toInt32(std::ceil(yB))};
    return placement;
}

std::array<uint16_t, 2> scissorAlignment(const ProjectionPlacement& placement, const DrawCall& drawCall) {
    if (placement.alignment.useDrawCallScissorAlignment) {
        return {drawCall.scissorLeftOrigin, drawCall.scissorRightOrigin};
    }
    return {LeftAlignment, RightAlignment};
}

PixelRect clearRectangle(const WideScreenScene& scene, const DrawCall& drawCall) {
    const WideScreenInputs& in = scene.inputs;
    // A clear across the whole scissor width also covers the widened part: k is 1, which cancels
    // the anchor, and no misalignment is taken off. Narrower clears are compressed like the rest
    // of the scene.
    const bool spans = spansScissor(drawCall.rect, in.pairScissor);
    const float k = spans ? 1.0f : scene.defaultK;
    const int32_t misalignment = spans ? 0 : toInt32(in.misalignment);
    return convertFixedRectToPixels(drawCall.rect, {in.resolutionScaleX, in.resolutionScaleY}, in.framebufferWidth,
                                    k, in.extAspectPercentage, misalignment, drawCall.rectLeftOrigin,
                                    drawCall.rectRightOrigin);
}

ScreenBox drawScreenBox(const VertexLists& vertexLists, uint32_t faceIndicesStart, uint32_t triangleCount) {
    ScreenBox box;
    // Computed in 64 bits, as three indices per triangle can pass 32 bits.
    const uint64_t end = uint64_t{faceIndicesStart} + uint64_t{triangleCount} * 3;
    for (uint64_t i = faceIndicesStart; i < end; ++i) {
        if (i >= vertexLists.faceIndices.size()) {
            break;
        }
        const uint32_t vertex = vertexLists.faceIndices[i];
        // The first index outside a list ends the scan, and the box keeps what it has gathered so
        // far.
        if (vertex >= vertexLists.screenPositions.size()) {
            break;
        }
        const float4& position = vertexLists.screenPositions[vertex];
        // The box comes first in each min and max, so a NaN position compares false and leaves the
        // bounds as they were.
        box.minX = std::min(box.minX, position.x);
        box.minY = std::min(box.minY, position.y);
        box.maxX = std::max(box.maxX, position.x);
        box.maxY = std::max(box.maxY, position.y);
    }
    return box;
}

DrawPlacement placeProjectionDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                  const DrawCall& drawCall, const VertexLists& vertexLists,
                                  uint32_t faceIndicesStart) {
    const WideScreenInputs& in = scene.inputs;
    DrawPlacement draw;
    draw.screenScale = placement.screenScale;
    draw.screenOffset = placement.screenOffset;
    if (placement.alignment.classSideDraws) {
        // Only HudRight leads to the right side. A draw with no triangles, or one whose box stays
        // empty, therefore goes to the left.
        int32_t side = HudCenter;
        if (drawCall.triangleCount != 0) {
            const ScreenBox box = drawScreenBox(vertexLists, faceIndicesStart, drawCall.triangleCount);
            if (box.minX <= box.maxX) {
                side = hudPlacement().resolveSides(HudSides, (box.minX + box.maxX) * 0.5f,
                                              static_cast<int32_t>(in.framebufferWidth));
            }
        }
        draw.screenOffset.x = anchoredOffsetX(scene, side == HudRight ? RightAlignment : LeftAlignment);
    }
    const std::array<uint16_t, 2> align = scissorAlignment(placement, drawCall);
    const PixelRect own = convertFixedRectToPixels(drawCall.scissorRect, {in.resolutionScaleX, in.resolutionScaleY},
                                                   in.framebufferWidth, placement.k, in.extAspectPercentage, 0,
                                                   align[0], align[1]);
    // The draw's scissor, compressed with the projection's k, must not reach outside the
    // projection's own.
    draw.scissor = intersect(own, placement.scissor);
    return draw;
}

DrawPlacement placeTriangleDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                const DrawCall& drawCall) {
    const WideScreenInputs& in = scene.inputs;
    DrawPlacement draw;
    draw.screenOffset = scene.pixelOffset;
    const std::array<uint16_t, 2> align = scissorAlignment(placement, drawCall);
    // Uses the scene's default k instead of the projection's and does not intersect with its
    // scissor; only the alignment flag is taken from the placement.
    draw.scissor = convertFixedRectToPixels(drawCall.scissorRect, {in.resolutionScaleX, in.resolutionScaleY},
                                            in.framebufferWidth, scene.defaultK, in.extAspectPercentage, 0, align[0],
                                            align[1]);
    return draw;
}

DrawPlacement placeRectangleDraw(const WideScreenScene& scene, const ProjectionPlacement& placement,
                                 const DrawCall& drawCall, bool fromCopy) {
    const WideScreenInputs& in = scene.inputs;
    const FixedRect& rect = drawCall.rect;
    const bool fullWidth = drawCall.rectLeftOrigin == NoAlignment && drawCall.rectRightOrigin == NoAlignment &&
                           spansScissor(rect, in.pairScissor);

    // In the sliced menus a thin full-width strip is one slice of a picture drawn in
    // strips: stretching each would misplace the slices, so it stays compressed.
    bool stretch = true;
    const bool fill = cycleType(drawCall.shaderDescription.omH) == ShaderFillCycle;
    const int32_t scissorHeight = in.pairScissor.height(false, true);
    const int32_t rectHeight = rect.height(false, true);
    if (!fill && !sliceStretchSwitch() && hudPlacement().slicedMenuShown() && scissorHeight > 0) {
        // Strips of less than a quarter of the scissor height count as slices: with 240 rows, 60
        // still stretches and 59 does not. Fill rectangles are not subject to this.
        stretch = static_cast<int64_t>(rectHeight) * 4 >= scissorHeight;
    }
    if (sliceTraceSwitch() && fullWidth && !stretch) {
        traceSlice(rectHeight, scissorHeight, fill);
    }
    const bool compensate = (fromCopy || fullWidth) && stretch;
    const uint8_t mode = drawCall.rectFlag;
    // Mode 1 stretches in every case, even a slice, and mode 2 never does. For other modes the
    // rectangle must come from a copy or span the full width, and not be a slice.
    const bool stretched = mode == 1 || (compensate && mode != 2);
    const float k = stretched ? 1.0f : scene.defaultK;
    const float misalignment = stretched ? 0.0f : in.misalignment;

    const float sx = in.resolutionScaleX;
    const float sy = in.resolutionScaleY;
    const float anchorL = anchorOf(in.framebufferWidth, in.extAspectPercentage, drawCall.rectLeftOrigin);
    const float anchorR = anchorOf(in.framebufferWidth, in.extAspectPercentage, drawCall.rectRightOrigin);
    float xL = std::round(compressedEdge(static_cast<float>(rect.left(true)), anchorL, k, sx));
    float xR = std::round(compressedEdge(static_cast<float>(rect.right(true)), anchorR, k, sx));
    // Only anchored edges are snapped, and the misalignment comes off after the snap, since
    // snapping afterwards could remove it again.
    if (anchored(drawCall.rectLeftOrigin)) {
        xL = snapToScale(xL, sy) - misalignment;
    }
    if (anchored(drawCall.rectRightOrigin)) {
        xR = snapToScale(xR, sy) - misalignment;
    }
    const float yT = std::round(static_cast<float>(rect.top(true)) * sy);
    const float yB = std::round(static_cast<float>(rect.bottom(true)) * sy);
    const float w = xR - xL;
    const float h = yB - yT;
    const float vw = scene.viewportWidth;
    const float vh = scene.viewportHeight;

    // MENDED: the quad was moved half a pixel along, as triangles are, which left the pixel
    // centres of its first column and row on its edges: there they were half covered with
    // four samples and kept or lost by rounding with one, where the RDP covers a rectangle's
    // pixels whole. The quad now lies on its pixels; the pixel program takes the texture
    // coordinate at each pixel's upper-left corner instead.
    DrawPlacement draw;
    // Places a quad running from -1 to 1 over the pixel rectangle. On a 1280-wide viewport, xL 0
    // and w 640 give scale 0.5 and offset (320 - 640) / 640 = -0.5. The y offset is subtracted the
    // other way round because clip-space y points up.
    draw.screenScale = {safeDivide(w, vw), safeDivide(h, vh)};
    draw.screenOffset = {safeDivide(xL + w / 2.0f - vw / 2.0f, vw / 2.0f),
                         safeDivide(vh / 2.0f - (yT + h / 2.0f), vh / 2.0f)};
    const std::array<uint16_t, 2> align = scissorAlignment(placement, drawCall);
    // Takes the rectangle's own k and misalignment, so a stretched rectangle is not cut by a
    // scissor that is still compressed.
    draw.scissor = convertFixedRectToPixels(drawCall.scissorRect, {sx, sy}, in.framebufferWidth, k,
                                            in.extAspectPercentage, toInt32(misalignment), align[0], align[1]);
    return draw;
}

bool drawSamplesTileCopy(const Workload& workload, const DrawCall& drawCall) {
    // The 64-bit sum cannot wrap, and the limit keeps the scan inside the tile list; a draw
    // without tiles gives false.
    const uint64_t end = std::min<uint64_t>(uint64_t{drawCall.tileIndex} + drawCall.tileCount,
                                            workload.drawTiles.size());
    for (uint64_t i = drawCall.tileIndex; i < end; ++i) {
        if (workload.drawTiles[i].tileCopy.found) {
            return true;
        }
    }
    return false;
}

} // namespace Vexo
