#pragma once
// The values that the frustum hook reads and other threads write: the settings
// page's draw distance and the renderer's aspect-ratio factor.
#include <atomic>

namespace qev::frustum_state {

/// The draw-distance setting; 0 (never set) stands for 1.0.
extern std::atomic<float> draw_distance;

/// The cull widening used when QEV_CULL_WIDEN is not set: the last accepted
/// aspect-ratio factor. Written on a renderer thread, read by the hook without
/// ordering (a late value only delays the widening by a frame).
/// MENDED: an atomic; a plain float written and read on two threads was a data race.
extern std::atomic<float> default_cull_widening;

/// QEV_DBG_FRUSTUM, read once.
bool debug_enabled();

} // namespace qev::frustum_state
