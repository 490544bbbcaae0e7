/*
 * Prepares one framebuffer pair of a workload for drawing and records afterwards what was drawn.
 * setupFramebufferPair chooses the height, scale, framebuffers and targets; updatePairTargets then
 * brings those targets up to date from the last GPU drawing or from RAM snapshots; markPairDrawn
 * finally writes the drawn area, target type and format back to the framebuffers. That record is
 * what a later updatePairTargets reads to decide whether a conversion is due, so the three steps
 * run in this order for each pair. The menu-clear address list is the other state that carries
 * over between pairs.
 */
#include "renderer/workloads/frame_drawing_steps.h"

#include <algorithm>
#include <cmath>

#include "platform/switches.h"
#include "renderer/workloads/framebuffer_manager.h"
#include "renderer/workloads/framebuffer_pair.h"
#include "renderer/workloads/render_target.h"
#include "renderer/workloads/workload.h"

namespace Vexo {

namespace {

constexpr uint32_t ChangeTypeColor = 1;
constexpr uint32_t ChangeTypeDepth = 2;
// Depth framebuffers are looked up with this size even when the depth image is reached through the
// colour image, whose own siz is then ignored for the lookup.
constexpr uint8_t DepthFramebufferSiz = 2;
constexpr uint8_t DepthFmt = 5; // the renderer's own format code for a framebuffer drawn as depth

// The framebuffer's GPU-drawn area, in target pixels, as copy arguments.
struct CopyArea {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// A null rectangle gives an area of all zeros.
CopyArea modifiedArea(const Framebuffer& framebuffer) {
    const FixedRect& rect = framebuffer.gpuModifiedRect;
    CopyArea area;
    if (rect.isNull()) {
        return area;
    }
    const int32_t left = std::max(rect.left(false), 0);
    const int32_t top = std::max(rect.top(false), 0);
    area.x = uint32_t(left);
    area.y = uint32_t(top);
    // The extent is measured from the clamped left edge, so columns left of the target are
    // dropped: left -3 and right 10 give x 0 and width 10, not 13. An area wholly off the left
    // side ends at width 0 instead of wrapping round as unsigned.
    area.width = uint32_t(std::max(rect.right(true) - left, 0));
    area.height = uint32_t(std::max(rect.bottom(true) - top, 0));
    return area;
}

// The target that drew `framebuffer` last, as the other kind of target.
void convertFrom(const PairTargetContext& context, RenderTarget* target, RenderTarget* source,
                 const Framebuffer& framebuffer) {
    convertDrawnArea(context.worker, target, source, framebuffer, context.shaderLibrary);
}

// The rectangle arrives in framebuffer pixels and is scaled before merging, because
// gpuModifiedRect is kept in target pixels. The area accumulates over draws, while type, format
// and timestamp keep just the latest draw's values.
void mergeDrawn(Framebuffer& framebuffer, const FixedRect& rect, const std::array<float, 2>& scale, uint32_t type,
                uint8_t fmt, uint64_t timestamp) {
    framebuffer.gpuModifiedRect.merge(rect.scaled(scale[0], scale[1]));
    framebuffer.lastTargetType = type;
    framebuffer.fmt = fmt;
    framebuffer.modifiedTimestamp = timestamp;
}

} // namespace

// The framebuffer's lastTargetType completes the key, so the same memory yields its colour or its
// depth target depending on which was drawn last. Call it before that record is cleared.
RenderTarget* lastWriter(RenderTargetManager& manager, const Framebuffer& framebuffer) {
    return manager.get(
        RenderTargetKey(framebuffer.addressStart, framebuffer.width, framebuffer.siz, framebuffer.lastTargetType));
}

void convertDrawnArea(RenderWorker* worker, RenderTarget* target, RenderTarget* source,
                      const Framebuffer& framebuffer, const ShaderLibrary* shaderLibrary) {
    const CopyArea area = modifiedArea(framebuffer);
    target->copyFromTarget(worker, source, area.x, area.y, area.width, area.height, shaderLibrary);
}

FrameDrawingSwitches readFrameDrawingSwitches() {
    FrameDrawingSwitches switches;
    using platform::switches::on;
    using platform::switches::Switch;
    switches.noFullHeight = on<Switch::QEV_NO_FB_FULL_HEIGHT>();
    switches.noFbCopy = on<Switch::QEV_NO_FBCOPY>();
    switches.noFbUpload = on<Switch::QEV_NO_FBUPLOAD>();
    switches.debugFbUpload = on<Switch::QEV_DBG_FBUPLOAD>();
    switches.noMenuClear = on<Switch::QEV_NO_MENU_CLEAR>();
    return switches;
}

// The switches are read on the first call and kept for the life of the process; a later change to
// them is not seen here.
const FrameDrawingSwitches& frameDrawingSwitches() {
    static const FrameDrawingSwitches switches = readFrameDrawingSwitches();
    return switches;
}

bool FramebufferUploadTrace::print(std::FILE* out, uint32_t address, uint32_t width, uint32_t height,
                                   uint32_t readFrom, uint32_t rows) {
    // Only the previous printed line is remembered, so a steady repeat is silent but two
    // alternating addresses print every time. A change in height or readFrom alone does not cause
    // a new line.
    if (address == lastAddress && rows == lastRows && width == lastWidth) {
        return false;
    }
    lastAddress = address;
    lastRows = rows;
    lastWidth = width;
    std::fprintf(out, "[fbupload] addr=%08X fbW=%u fbH=%u readFrom=%u rows=%u\n", address, width, height, readFrom,
                 rows);
    // Flushed line by line so that the output is already written if the process stops abruptly.
    std::fflush(out);
    return true;
}

FramebufferUploadTrace& framebufferUploadTrace() {
    static FramebufferUploadTrace trace;
    return trace;
}

// Returns false, with setup at its defaults and no framebuffer or target looked up, when the pair
// has no colour drawing area. pairIndex must be a valid index into fbPairs.
bool setupFramebufferPair(const FramebufferPairContext& context, const Workload& workload, uint32_t pairIndex,
                          FramebufferPairSetup& setup) {
    setup = FramebufferPairSetup{};
    std::array<float, 2> scale = context.resolutionScale;
    const FramebufferPair& pair = workload.fbPairs[pairIndex];
    if (pair.drawColorRect.isEmpty()) {
        return false;
    }

    const uint32_t width = pair.colorImage.width;
    uint32_t height = uint32_t(std::max(pair.drawColorRect.bottom(true), 0));

    // A picture that stops a few rows short of the visible output is drawn to the
    // output's bottom, so that the rows below it are not left to stale RDRAM.
    const uint32_t viewHeight = workload.viewHeight;
    // With a 240-row view, heights from 180 to 239 become 240, and 179 stays as it is. The width
    // must equal the view's, which keeps smaller off-screen images out of this.
    if (!context.noFullHeight && viewHeight != 0 && height < viewHeight && height >= viewHeight * 3 / 4 &&
        workload.viewWidth == width) {
        height = viewHeight;
    }

    // A framebuffer well taller than the output is already high resolution: half the scale does.
    uint32_t downsampleMultiplier = context.downsampleMultiplier;
    const uint32_t highResolutionRows = viewHeight != 0 ? viewHeight * 3 / 2 : 360;
    // With a 240-row view the limit is 360 rows. A 480-row framebuffer at scale 4 and multiplier 4
    // gets scale 2 and multiplier 2. Neither the scale nor the multiplier drops below 1 here.
    if (height >= highResolutionRows && scale[1] >= 2.0f) {
        scale[0] = std::max(scale[0] / 2.0f, 1.0f);
        scale[1] = std::max(scale[1] / 2.0f, 1.0f);
        downsampleMultiplier = downsampleMultiplier < 3 ? 1 : downsampleMultiplier / 2;
    }

    FramebufferManager& framebuffers = *context.framebufferManager;
    const bool depthThroughColor = (pair.flags & 1) != 0;
    if (pair.depthRead || pair.depthWrite || depthThroughColor) {
        // When flag bit 0 is set, the colour image's address holds the depth data. The pair then
        // has a depth framebuffer and no colour framebuffer, a combination the later steps test
        // for.
        const uint32_t address = depthThroughColor ? pair.colorImage.address : pair.depthImageAddress;
        setup.depthFramebuffer = &framebuffers.get(address, DepthFramebufferSiz, width, height);
        setup.depthFramebuffer->usedAsDepth = 1;
    }
    if (!depthThroughColor) {
        setup.colorFramebuffer = &framebuffers.get(pair.colorImage.address, pair.colorImage.siz, width, height);
    }
    setup.framebufferWidth = width;
    setup.framebufferHeight = height;

    RenderTargetManager& targets = *context.renderTargetManager;
    setup.framebufferKey.colorKey =
        RenderTargetKey(pair.colorImage.address, width, pair.colorImage.siz, RenderTarget::UsageColor);
    setup.colorTarget = targets.get(setup.framebufferKey.colorKey);
    // A non-zero number here keeps the framebuffer key for the interpolation target distinct from
    // the key of the same targets otherwise; other pairs get tag 0.
    setup.framebufferKey.tag =
        context.interpolationTarget != nullptr && setup.colorTarget == context.interpolationTarget
            ? context.interpolationTargetNumber
            : 0;

    // Must come before the size is computed and the scale is stored, so that the targets and
    // markPairDrawn's scaled rectangles all use the same scale.
    RenderTarget::makeEvenScale(width, scale);
    const ScaledSize scaled = RenderTarget::computeScaledSize(width, height, scale);
    setup.resolutionScale = scale;
    setup.targetWidth = scaled.width;
    setup.targetHeight = scaled.height;
    setup.horizontalMisalignment = scaled.misalignment;

    if (setup.depthFramebuffer != nullptr) {
        setup.framebufferKey.depthKey = RenderTargetKey(setup.depthFramebuffer->addressStart, width,
                                                        setup.depthFramebuffer->siz, RenderTarget::UsageDepth);
        setup.depthTarget = targets.get(setup.framebufferKey.depthKey);
        setup.depthTarget->resolutionScale = scale;
        // Taking the maximum with the existing targets keeps the requested size from shrinking
        // below what they already have, and gives colour and depth one common size.
        setup.targetWidth = std::max(setup.targetWidth, setup.depthTarget->width);
        setup.targetHeight = std::max(setup.targetHeight, setup.depthTarget->height);
    }
    setup.targetWidth = std::max(setup.targetWidth, setup.colorTarget->width);
    setup.targetHeight = std::max(setup.targetHeight, setup.colorTarget->height);

    RenderTarget* owner = setup.colorTarget != nullptr ? setup.colorTarget : setup.depthTarget;
    if (owner != nullptr) {
        owner->resolutionScale = scale;
        owner->downsampleMultiplier = downsampleMultiplier;
        owner->horizontalMisalignment = scaled.misalignment;
        // The remainder of one scale step: scale 4 with misalignment 1 gives 3, and no
        // misalignment gives 0.
        owner->downsampleMisalignment =
            scaled.misalignment != 0 ? int32_t(std::lround(scale[1])) - scaled.misalignment : 0;
    }
    return true;
}

// Looks at the first pairCount pairs, which must exist in fbPairs. Each address is listed once,
// since updatePairTargets erases a single entry after clearing; a duplicate would clear the target
// again and wipe what was drawn in between.
void collectMenuClearAddresses(const Workload& workload, uint32_t pairCount, std::vector<uint32_t>& addresses) {
    addresses.clear();
    for (uint32_t k = 0; k < pairCount; ++k) {
        const FramebufferPair& pair = workload.fbPairs[k];
        if (pair.startWithClear &&
            std::find(addresses.begin(), addresses.end(), pair.colorImage.address) == addresses.end()) {
            addresses.push_back(pair.colorImage.address);
        }
    }
}

PairTargetUpdates updatePairTargets(const PairTargetContext& context, const FramebufferPair& pair, uint32_t pairIndex,
                                    const FramebufferPairSetup& setup, std::vector<uint32_t>& menuClearAddresses) {
    PairTargetUpdates updates;
    RenderWorker* worker = context.worker;
    const uint32_t height = setup.framebufferHeight;

    if (Framebuffer* color = setup.colorFramebuffer; color != nullptr) {
        if (pair.colorChanged) {
            // The old contents are being replaced, so an earlier drawing as depth is dropped
            // without converting it.
            color->clearGpuState();
        } else if (color->writtenAsOtherType(RenderTarget::UsageColor)) {
            RenderTarget* source = lastWriter(*context.renderTargetManager, *color);
            if (!source->isEmpty() && !context.switches.noFbCopy) {
                convertFrom(context, setup.colorTarget, source, *color);
            }
            // Comes after the conversion, which still needs the recorded area and target type. The
            // state is dropped even if the copy was skipped.
            color->clearGpuState();
        }

        // Only rows not yet loaded are fetched: with 180 rows uploaded and a height of 240, 60
        // rows are read starting at row 180. After a colour change the count restarts at 0,
        // because the clear has emptied the target.
        uint32_t start = color->uploadedRows;
        if (pair.colorChanged) {
            setup.colorTarget->clearColor(worker);
            color->uploadedRows = 0;
            start = 0;
        }
        if (start < height) {
            const FramebufferChange* change =
                color->uploadSnapshotToChange(worker, *context.ramSnapshots, *context.changesPool, ChangeTypeColor,
                                              pair.colorImage.fmt, pairIndex, start, height - start,
                                              context.shaderLibrary);
            if (change != nullptr) {
                if (context.switches.debugFbUpload && context.trace != nullptr) {
                    context.trace->print(context.traceOut, pair.colorImage.address, setup.framebufferWidth, height,
                                         start, height - start);
                }
                // With uploads switched off the change is still created and the rows still count
                // as uploaded; only the copy into the target is left out.
                if (!context.switches.noFbUpload) {
                    setup.colorTarget->copyFromChanges(worker, *change, setup.framebufferWidth, height - start, start,
                                                       context.shaderLibrary);
                }
            }
            // Also without a snapshot or a drawing: the rows are not tried again.
            color->uploadedRows = height;
        }
    }

    // Runs after the upload, so the clear also removes rows just loaded from RAM. Erasing the
    // address makes it a one-time clear, and later pairs drawing to the same image keep its
    // contents.
    const auto cleared = std::find(menuClearAddresses.begin(), menuClearAddresses.end(), pair.colorImage.address);
    if (cleared != menuClearAddresses.end() && setup.colorTarget != nullptr) {
        setup.colorTarget->clearColor(worker);
        menuClearAddresses.erase(cleared);
    }

    if (Framebuffer* depth = setup.depthFramebuffer; depth != nullptr) {
        // Without a colour framebuffer the depth data lives in the colour image, so that image's
        // change flag decides.
        const bool discard = setup.colorFramebuffer != nullptr ? pair.depthChanged : pair.colorChanged;
        if (discard) {
            depth->clearGpuState();
            setup.depthTarget->clearDepth(worker);
            depth->uploadedRows = 0;
        } else if (depth->writtenAsOtherType(RenderTarget::UsageDepth)) {
            // Tells markPairDrawn that the depth target received contents, even if the pair itself
            // only reads depth.
            updates.depthWasColor = true;
            convertFrom(context, setup.depthTarget, lastWriter(*context.renderTargetManager, *depth), *depth);
            depth->clearGpuState();
        }
        const uint32_t start = depth->uploadedRows;
        if (start < height) {
            const FramebufferChange* change =
                depth->uploadSnapshotToChange(worker, *context.ramSnapshots, *context.changesPool, ChangeTypeDepth,
                                              DepthFmt, pairIndex, start, height - start, context.shaderLibrary);
            if (change != nullptr) {
                setup.depthTarget->copyFromChanges(worker, *change, setup.framebufferWidth, height - start, start,
                                                   context.shaderLibrary);
                updates.depthUploaded = true;
            }
            depth->uploadedRows = height;
        }
    }
    return updates;
}

// Call after updatePairTargets with the updates it returned for the same pair; the scale must be
// the one chosen in setup.
void markPairDrawn(const FramebufferPair& pair, const FramebufferPairSetup& setup, const PairTargetUpdates& updates,
                   uint64_t timestamp) {
    const std::array<float, 2>& scale = setup.resolutionScale;
    if (setup.colorFramebuffer != nullptr) {
        mergeDrawn(*setup.colorFramebuffer, pair.drawColorRect, scale, RenderTarget::UsageColor, pair.colorImage.fmt,
                   timestamp);
    }
    if (setup.depthFramebuffer == nullptr) {
        return;
    }
    const bool withColor = setup.colorFramebuffer != nullptr;
    // Beside a colour image the depth image counts as drawn only when something put depth in it.
    if (withColor && !updates.depthUploaded && !updates.depthWasColor && !pair.depthWrite) {
        // A pair that merely tests against existing depth leaves the depth framebuffer's area,
        // type and timestamp as they were.
        return;
    }
    // When depth is drawn through the colour image, the drawn area was recorded as the colour
    // rectangle.
    const FixedRect& rect = withColor ? pair.drawDepthRect : pair.drawColorRect;
    if (!rect.isNull()) {
        mergeDrawn(*setup.depthFramebuffer, rect, scale, RenderTarget::UsageDepth, DepthFmt, timestamp);
    }
}

} // namespace Vexo
