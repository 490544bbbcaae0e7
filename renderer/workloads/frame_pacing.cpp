/*
 * Turns game frames into display frames by comparing two running tick sums. The plan comes first
 * for each workload, because it adds the ticks that weights and skipped frames then use up; what
 * is left over counts toward the next workload. A separate check decides from measured times
 * whether a display frame is still worth drawing.
 */
#include "renderer/workloads/frame_pacing.h"

#include <algorithm>

namespace Vexo {

void FramePacing::reset(uint32_t rate, uint32_t targetRate) {
    accumulatedTicks = 0;
    consumedTicks = 0;
    lastRate = rate;
    lastTargetRate = targetRate;
}

FramePlan FramePacing::plan(uint32_t rate, uint32_t targetRate, bool replay, bool candidateChosen) {
    FramePlan result;
    result.interpolate = targetRate != 0 && rate != 0 && !replay && targetRate > rate && candidateChosen;
    if (!result.interpolate) {
        result.frames = 1;
        if (targetRate != 0) {
            reset(rate, targetRate);
        }
        result.deltaTime = rate != 0 ? 1.0f / static_cast<float>(rate) : 1.0f / 30.0f;
        return result;
    }
    if (rate != lastRate || targetRate != lastTargetRate) {
        reset(rate, targetRate);
    }
    // At rate 20 and target 50 the first workload gets 50 / 20 = 2 frames and leaves 10 ticks, so
    // the second gets (100 - 40) / 20 = 3.
    accumulatedTicks += targetRate;
    uint64_t frames = (accumulatedTicks - consumedTicks) / rate;
    if (frames >= 2 && fellBehind) {
        // The present thread fell behind last time: drop one frame to catch up.
        consumedTicks += rate;
        frames -= 1;
        fellBehind = false;
    }
    result.frames = static_cast<uint32_t>(frames);
    result.deltaTime = 1.0f / static_cast<float>(targetRate);
    return result;
}

FrameWeights FramePacing::nextWeights(uint32_t rate, uint32_t targetRate) {
    const auto fraction = [&](int64_t ticks) {
        return std::clamp(static_cast<float>(ticks) / static_cast<float>(targetRate), 0.0f, 1.0f);
    };
    // With those rates the second workload's first frame starts at 40 + 50 - 100 = -10 ticks,
    // before the game frame, so its weights are a clamped 0 and 10 / 50 = 0.2.
    const int64_t start = static_cast<int64_t>(consumedTicks) + targetRate - static_cast<int64_t>(accumulatedTicks);
    FrameWeights weights;
    weights.previous = fraction(start);
    weights.current = fraction(start + rate);
    consumedTicks += rate;
    return weights;
}

uint32_t pacedGameRate(uint32_t rate) {
    return rate == 0 ? 0 : std::max(rate, MinimumGameFrameRate);
}

bool shouldDropFrame(uint32_t index, int64_t frameTimeUs, int64_t elapsedUs, int64_t budgetUs, int64_t remainingUs,
                     int64_t drawnCostUs, uint32_t drawnCount) {
    if (index == 0 || frameTimeUs == 0) {
        return false;
    }
    if (elapsedUs > static_cast<int64_t>(index) * budgetUs) {
        return true;
    }
    // With nothing drawn yet the average is 0, so only the elapsed time counts.
    const int64_t averageCost = drawnCount != 0 ? drawnCostUs / drawnCount : 0;
    return averageCost + elapsedUs > remainingUs;
}

} // namespace Vexo
