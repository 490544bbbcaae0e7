#pragma once
// The scripted route of a race run: the player's stick follows the synthetic course's centre
// line, aiming at the line's point a fixed distance past the nearest one, as a driver looking
// ahead does. The pad's buttons stay the test's steps'; the route only steers.
#include <span>

#include "synthetic_rom/track_files.h"

namespace boot_e2e {

/// How far along the centre line past its nearest point the route aims.
constexpr float route_look_ahead = 18.0f;

/// The stick's x, -1 (full left) to 1 (full right), for a car at (x, y) whose forward axis
/// points along (forward_x, forward_y), on the closed line through `points`.
float route_steer(std::span<const synthetic_rom::track::Vec3> points, float x, float y, float forward_x,
                  float forward_y);

} // namespace boot_e2e
