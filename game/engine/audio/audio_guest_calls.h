#pragma once
// Word-argument calls that the audio modules make many of: routines at guest
// addresses (the audio library's, the main segment's, the module's own) and the
// console library's entry points.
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

} // namespace game::engine::audio
