#pragma once
// The frustum and draw-distance hook: the game's frustum-matrix routine hands
// its arguments here before building the matrix, so that the far plane can be
// pushed out (longer draw distance) and the culling planes that the game keeps
// beside the matrix widened for wide screens, while the matrix keeps the game's
// own left and right.
#include <cstdint>

#include "qev/frustum_hook.h"

namespace qev {

// adjust_frustum (qev/frustum_hook.h): `destination` is the guest address of the
// matrix being built; the six pointers are the routine's arguments, which it uses
// afterwards. Far is scaled by the draw-distance factor (QEV_DRAW_DIST, else the
// setting; at most 1.5 on track 6) when 0 < far < 5000 and near > 0; the culling
// planes at destination + 0xD8 are widened by QEV_CULL_WIDEN, else the aspect-ratio factor.

/// The settings page's draw-distance choice (1.0, 1.5, 2.0 or 4.0); values
/// outside (0, 64] are ignored.
void set_draw_distance(float factor);

} // namespace qev
