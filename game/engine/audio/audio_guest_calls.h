#pragma once
// What the audio modules share: word-argument calls of routines at guest addresses
// (the audio library's, the main segment's, the module's own) and of the console
// library's entry points, and the parameter blocks' rule that a zero field takes its
// default.
#include <cstdint>
#include <initializer_list>

#include "game/kit/guest_call.h"

namespace game::engine::audio {

inline kit::CallResult call_at(uint8_t* rdram, trelic_context* ctx, uint32_t address,
                               std::initializer_list<uint32_t> words = {}) {
    kit::GuestCall call(rdram, ctx);
    for (const uint32_t w : words) {
        call.word(w);
    }
    return call.call(address);
}

inline kit::CallResult call_os(uint8_t* rdram, trelic_context* ctx, trelic_func_t* function,
                               std::initializer_list<uint32_t> words = {}) {
    kit::GuestCall call(rdram, ctx);
    for (const uint32_t w : words) {
        call.word(w);
    }
    return call.call(function);
}

/// A parameter block's field, or its default when the field is 0.
inline uint16_t or_default(uint16_t value, uint16_t fallback) {
    return value != 0 ? value : fallback;
}

} // namespace game::engine::audio
