#pragma once
// How many display frames one game frame becomes, and where each of them lies in time.
// The sums count ticks of a common clock in which a game frame lasts the display rate
// T and a display frame the game rate R: each interpolated workload adds T to the
// accumulated ticks, each display frame produced (or dropped) adds R to the consumed
// ones, so a remainder carries over to the next workload and the frame counts average
// T / R.
#include <cstdint>

namespace Vexo {

/// The lowest frame rate a game may declare. At a lower rate a display frame would be
/// interpolated into hundreds of frames per game frame (one target each), so lower
/// declared rates count as this one.
constexpr uint32_t MinimumGameFrameRate = 10;

struct FrameWeights {
    float previous = 0.0f; // start of the display frame as a fraction of the game frame
    float current = 1.0f;  // its end
};

struct FramePlan {
    bool interpolate = false;
    uint32_t frames = 1;
    float deltaTime = 0.0f; // seconds one display frame advances
};

struct FramePacing {
    uint64_t accumulatedTicks = 0;
    uint64_t consumedTicks = 0;
    uint32_t lastRate = 0;
    uint32_t lastTargetRate = 0;
    bool fellBehind = false; // a frame waited for the present thread; the next workload drops one

    /// The plan for a workload of game rate `rate` (0 = unknown) at display rate
    /// `targetRate` (0 = one frame per workload). Interpolates only above the game's
    /// rate, never for a replay, and only with a framebuffer that was on screen.
    FramePlan plan(uint32_t rate, uint32_t targetRate, bool replay, bool candidateChosen);
    /// Weights of the next interpolated display frame; the frame is consumed.
    FrameWeights nextWeights(uint32_t rate, uint32_t targetRate);
    /// Counts display frames as consumed without drawing them (drops, an early end).
    void skipFrames(uint32_t rate, uint64_t frames) { consumedTicks += uint64_t(rate) * frames; }
    void reset(uint32_t rate, uint32_t targetRate);
};

/// The game rate the pacing works with: a known rate below the interpreter's minimum
/// counts as the minimum, whether the game declared it or the VI field counts gave it,
/// so a slow game frame (a loading screen at two frames a second) never becomes
/// hundreds of display frames with a generated target each. 0 (unknown) stays 0.
uint32_t pacedGameRate(uint32_t rate);

/// Whether display frame `index` (> 0) of a batch is dropped: it starts later than its
/// share of the time left, or drawing it at the average cost so far would overrun the
/// game frame. `frameTimeUs` 0 (unknown game rate) never drops.
bool shouldDropFrame(uint32_t index, int64_t frameTimeUs, int64_t elapsedUs, int64_t budgetUs, int64_t remainingUs,
                     int64_t drawnCostUs, uint32_t drawnCount);

} // namespace Vexo
