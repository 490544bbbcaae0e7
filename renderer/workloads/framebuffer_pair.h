#pragma once
// A colour image and a depth image drawn together, with the draw calls recorded into
// them grouped by projection.
#include <cstdint>
#include <utility>
#include <vector>

#include "renderer/common/draw_call.h"
#include "renderer/common/fixed_rect.h"
#include "renderer/common/vector_types.h"
#include "renderer/workloads/framebuffer_operation.h"
#include "renderer/workloads/light_summary.h"

namespace Vexo {

enum class FlushReason : uint32_t {
    None = 0,
    SamplingColorImage = 1,
    SamplingDepthImage = 2,
    ColorImageChanged = 3,
    DepthImageChanged = 4,
    DisplayListsProcessed = 5,
};

/// The inspector's text for a pair's flush reason.
constexpr const char* flushReasonText(FlushReason reason) {
    switch (reason) {
    case FlushReason::SamplingColorImage:
        return "The next framebuffer pair samples from this color image.";
    case FlushReason::SamplingDepthImage:
        return "The next framebuffer pair samples from this depth image.";
    case FlushReason::ColorImageChanged:
        return "The color image was changed.";
    case FlushReason::DepthImageChanged:
        return "The depth image was changed.";
    case FlushReason::DisplayListsProcessed:
        return "All display lists were processed.";
    default:
        return "No valid reason provided.";
    }
}

enum class ProjectionType : uint32_t {
    None = 0,
    Perspective = 1,
    Orthographic = 2,
    Rectangle = 3,
    Triangle = 4,
};

struct Projection {
    ProjectionType type = ProjectionType::None;
    uint32_t transformsIndex = 0;
    std::vector<DrawCall> drawCalls;
    LightSummary lightSummary; // the directional lights its draw calls saw
    std::vector<PointLight> pointLights;
    FixedRect rect; // union of the draw calls' rectangles

    /// Empty again for reuse; the lists keep their storage.
    void reset() {
        type = ProjectionType::None;
        transformsIndex = 0;
        drawCalls.clear();
        lightSummary.reset();
        pointLights.clear();
        rect.reset();
    }

    void addPointLight(const PointLight& light) { pointLights.push_back(light); }

    bool isPerspectiveOrOrthographic() const {
        return type == ProjectionType::Perspective || type == ProjectionType::Orthographic;
    }
};

struct FramebufferPair {
    struct ColorImage {
        uint32_t address = 0;
        uint8_t fmt = 0;
        uint8_t siz = 0;
        uint16_t width = 0;
    };

    ColorImage colorImage;
    uint32_t depthImageAddress = 0;
    bool depthRead = false;
    bool depthWrite = false;
    bool fillRectOnly = true; // every draw call so far is a fill-cycle rectangle
    FixedRect scissorRect;
    FixedRect drawColorRect;
    FixedRect drawDepthRect;
    std::vector<Projection> projections;
    std::vector<FramebufferOperation> startFbOperations; // run before the pair is drawn
    std::vector<FramebufferOperation> endFbOperations;   // run after it
    std::vector<uint32_t> startFbUploads;
    std::vector<uint32_t> discardAddresses; // framebuffers to forget before the pair is drawn
    bool anyDiscard = false;                // colorChanged or depthChanged at closure
    FlushReason flushReason = FlushReason::None;
    uint64_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    uint32_t drawCallCount = 0;
    uint32_t cycleTypeCounts[4] = {};
    bool colorChanged = false;       // the colour framebuffer changed width or siz when the pair ended
    bool depthChanged = false;
    bool depthMustBeResolved = false;
    bool needsEarlierPairs = false;  // samples framebuffer data, or ended with a changed framebuffer
    bool hudStretch = false;
    uint8_t flags = 0;          // bit 0: the colour image is drawn as a depth buffer
    bool startWithClear = false; // the HUD classification asked for a menu clear
    int32_t ditherModeCounts[4] = {}; // draw calls per RGB dither mode
    std::vector<Projection> spareProjections; // projections of an earlier use, kept for their storage

    bool isLastProjection(uint32_t transformsIndex, ProjectionType type) const {
        return !projections.empty() && projections.back().type == type &&
               projections.back().transformsIndex == transformsIndex;
    }

    uint32_t addProjection(uint32_t transformsIndex, ProjectionType type) {
        Projection projection;
        if (!spareProjections.empty()) {
            projection = std::move(spareProjections.back());
            spareProjections.pop_back();
            projection.reset();
        }
        projection.type = type;
        projection.transformsIndex = transformsIndex;
        projections.push_back(std::move(projection));
        // Room for every projection to become a spare, made while the pair records its
        // first frame rather than when it opens again.
        if (spareProjections.capacity() < projections.capacity()) {
            spareProjections.reserve(projections.capacity());
        }
        return static_cast<uint32_t>(projections.size() - 1);
    }

    /// The pair as newly opened. Its lists keep their storage, so a workload that is
    /// recorded again frame after frame stops allocating once it has seen a frame.
    void reset() {
        // In reverse, so the next frame takes each projection back in its old place and
        // the draw calls of a projection like the last frame's fit its storage.
        for (auto projection = projections.rbegin(); projection != projections.rend(); ++projection) {
            spareProjections.push_back(std::move(*projection));
        }
        projections.clear();
        startFbOperations.clear();
        endFbOperations.clear();
        startFbUploads.clear();
        discardAddresses.clear();
        std::vector<Projection> keptProjections = std::move(projections);
        std::vector<Projection> keptSpares = std::move(spareProjections);
        std::vector<FramebufferOperation> keptStart = std::move(startFbOperations);
        std::vector<FramebufferOperation> keptEnd = std::move(endFbOperations);
        std::vector<uint32_t> keptUploads = std::move(startFbUploads);
        std::vector<uint32_t> keptDiscards = std::move(discardAddresses);
        *this = FramebufferPair();
        projections = std::move(keptProjections);
        spareProjections = std::move(keptSpares);
        startFbOperations = std::move(keptStart);
        endFbOperations = std::move(keptEnd);
        startFbUploads = std::move(keptUploads);
        discardAddresses = std::move(keptDiscards);
    }

    /// Appends to the last projection; notes depth use and counts the cycle type.
    void addDrawCall(const DrawCall& drawCall) {
        const uint32_t low = drawCall.otherMode.low;
        const uint32_t cycleType = (drawCall.otherMode.high >> 20) & 3;
        depthRead = depthRead || (low & 0x10) != 0;
        depthWrite = depthWrite || (low & 0x20) != 0;
        const bool fillRectangle = !projections.empty() && projections.back().type == ProjectionType::Rectangle &&
                                   cycleType == 3;
        fillRectOnly = fillRectOnly && fillRectangle;
        if (projections.empty()) {
            addProjection(0, ProjectionType::None);
        }
        Projection& projection = projections.back();
        projection.drawCalls.push_back(drawCall);
        if (!drawCall.rect.isNull()) {
            projection.rect.merge(drawCall.rect);
        }
        ++drawCallCount;
        ++cycleTypeCounts[cycleType];
        ++ditherModeCounts[(drawCall.otherMode.high >> 6) & 3];
    }

    /// No draw call and no framebuffer operation before or after it.
    bool isEmpty() const { return drawCallCount == 0 && startFbOperations.empty() && endFbOperations.empty(); }

    /// Whether the pair's colour image can be the frame the video interface shows. A pair
    /// of a single rectangle that only blends the blend colour by memory alpha is an
    /// overlay on an earlier frame, not a frame of its own.
    bool isDisplayCandidate() const {
        if (drawCallCount != 1) {
            return true;
        }
        for (const Projection& projection : projections) {
            if (projection.type != ProjectionType::Rectangle || projection.drawCalls.empty()) {
                continue;
            }
            const DrawCall& first = projection.drawCalls.front();
            const uint32_t low = first.otherMode.low;
            const uint32_t cycleType = (first.otherMode.high >> 20) & 3;
            int activeCycles = cycleType == 0 ? 1 : (cycleType == 1 ? 2 : 0);
            if (activeCycles > 0 && (low & 0x4000) == 0) {
                --activeCycles;
            }
            if (activeCycles >= 1 && (low & 0x0CCC0000) == 0x0C840000) {
                return false;
            }
            if (activeCycles >= 2 && (low & 0x03330000) == 0x03210000) {
                return false;
            }
        }
        return true;
    }
};

} // namespace Vexo
