#pragma once
// What the film-roll routines share: the calls of GMGR, sndm and MATH through their
// words of the main data's module slot table (read at every call, since a module moves
// whenever it is loaded again), the empty frame that keeps the sound and the frame
// pacing going while a transition owns the screen, and the roll's end test.
#include <cstdint>
#include <initializer_list>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/film_roll.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/scheduler.h"

namespace game::front_end::film_roll {

namespace gmgr_slot = engine::graphics_manager::slot;
namespace sndm_slot = engine::sound_manager::slot;
namespace math_slot = engine::scalar_math::slot;

inline kit::CallResult graphics(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                                std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::graphics_manager, slot, words);
}

inline kit::CallResult sound(uint8_t* rdram, trelic_context* ctx, uint32_t slot,
                             std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, neighbours::sound_manager, slot, words);
}

inline float random_fraction(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, neighbours::scalar_math, math_slot::random).f0;
}

/// The video interface's calls at their main-segment addresses, where the game calls them.
constexpr uint32_t osViSwapBuffer_address = 0x80005EB0u;
constexpr uint32_t osViBlack_address = 0x80006620u;

inline void hold_swap(uint8_t* rdram, trelic_context* ctx, uint32_t held) {
    kit::GuestCall(rdram, ctx).word(held).call(main_segment::qzSchedHoldSwap_address);
}

inline void show_origin(uint8_t* rdram, trelic_context* ctx, uint32_t origin) {
    kit::GuestCall(rdram, ctx).word(origin).call(osViSwapBuffer_address);
}

inline void blank_video(uint8_t* rdram, trelic_context* ctx, uint32_t black) {
    kit::GuestCall(rdram, ctx).word(black).call(osViBlack_address);
}

/// A frame that draws nothing: the sound's update, an empty display list and, when
/// `origin` is given, the picture from there on.
inline void empty_frame(uint8_t* rdram, trelic_context* ctx, const uint32_t* origin = nullptr) {
    sound(rdram, ctx, sndm_slot::update);
    graphics(rdram, ctx, gmgr_slot::begin_frame);
    graphics(rdram, ctx, gmgr_slot::end_frame);
    if (origin != nullptr) {
        show_origin(rdram, ctx, *origin);
    }
    graphics(rdram, ctx, gmgr_slot::sync);
}

/// The origin has reached or passed the end, in the direction the roll goes.
inline bool roll_done(uint32_t origin, uint32_t end, bool upward) {
    return upward ? origin >= end : origin <= end;
}

} // namespace game::front_end::film_roll
