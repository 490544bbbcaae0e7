#pragma once
// What the spies of the collision module's segment queries answer in the sweep and probe
// tests: a queue of hit fractions, one per query in call order.
#include <array>
#include <cstdint>
#include <deque>

#include "game/kit/guest_memory.h"

namespace engine_test {

/// The fractions the next queries answer with; a negative one is no hit.
inline std::deque<float>& scripted_fractions() {
    static std::deque<float> queue;
    return queue;
}

/// The next query's fraction, taken off the queue; no hit (-1) once it is empty.
inline float next_scripted_fraction() {
    if (scripted_fractions().empty()) {
        return -1.0f;
    }
    const float f = scripted_fractions().front();
    scripted_fractions().pop_front();
    return f;
}

inline std::array<float, 3> vec3_at(uint8_t* rdram, uint32_t v) {
    return {game::kit::guest_f32(rdram, v), game::kit::guest_f32(rdram, v + 4), game::kit::guest_f32(rdram, v + 8)};
}

} // namespace engine_test
