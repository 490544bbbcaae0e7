#pragma once
// The port's frustum and draw-distance hook as the translated game calls it: the
// game's frustum builder hands it the guest address of the matrix it is about to
// build and host pointers to copies of its six parameters, then builds the matrix
// from the copies as the hook leaves them.
#include <cstdint>

namespace qev {

/// May change left and right (back to a pair it widened earlier) and far (times the
/// draw-distance factor), never bottom, top or near; may also write the culling
/// planes that the game keeps at destination + 0xD8, never the matrix itself.
void adjust_frustum(uint8_t* rdram, uint32_t destination, float* left, float* right, float* bottom, float* top,
                    float* near_plane, float* far_plane);

} // namespace qev
