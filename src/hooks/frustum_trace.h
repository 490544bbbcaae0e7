#pragma once
// QEV_DBG_FRUSTUM's lines: each one printed only when what it shows changed
// since it was last printed.
#include <cstdint>

namespace qev::frustum_trace {

/// "currentTrack" when the track changed; the frustum (arguments in call order)
/// when the destination or any value changed.
void report_frustum(int32_t track, uint32_t destination, float left, float right, float bottom, float top,
                    float near_plane, float far_plane);

/// The draw-distance factor and what it did, when the factor changed.
void report_factor(float factor, float far_as_passed, float far_used, float widening, bool planes_found);

} // namespace qev::frustum_trace
