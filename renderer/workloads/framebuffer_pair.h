#pragma once
// A colour image and a depth image drawn together, with the draw calls recorded into
// them grouped by projection.
#include <cstdint>
#include <vector>

#include "interpreter/draw_call.h"
#include "interpreter/fixed_rect.h"
#include "workloads/framebuffer_operation.h"

namespace Vexo {

enum class FlushReason : uint32_t {
    None = 0,
    SamplingColorImage = 1,
    SamplingDepthImage = 2,
    ColorImageChanged = 3,
    DepthImageChanged = 4,
    DisplayListsProcessed = 5,
};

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
    FlushReason flushReason = FlushReason::None;
    uint64_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    uint32_t drawCallCount = 0;
    uint32_t cycleTypeCounts[4] = {};

    bool isLastProjection(uint32_t transformsIndex, ProjectionType type) const {
        return !projections.empty() && projections.back().type == type &&
               projections.back().transformsIndex == transformsIndex;
    }

    uint32_t addProjection(uint32_t transformsIndex, ProjectionType type) {
        projections.push_back(Projection{type, transformsIndex, {}});
        return static_cast<uint32_t>(projections.size() - 1);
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
        projections.back().drawCalls.push_back(drawCall);
        ++drawCallCount;
        ++cycleTypeCounts[cycleType];
    }
};

} // namespace Vexo
