#pragma once
// Calls several of the battle's routines share: the scalar math module's random draw, and a
// choice among n made from it the way the game's code truncates the product.
#include <cstdint>

#include "game/battle/battle.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/engine_services.h"
#include "trelic/abi_convert.h"

namespace game::battle::battle {

/// A draw of MATH's random number, in [0, 1).
inline float random_draw(uint8_t* rdram, trelic_context* ctx) {
    return kit::call_module_slot(rdram, ctx, slot_words::scalar_math, engine::scalar_math::slot::random).f0;
}

/// n times a draw, truncated towards zero, kept inside 0..n-1 (a draw of 1.0 would reach n).
inline int32_t random_choice(uint8_t* rdram, trelic_context* ctx, int32_t n) {
    const int32_t choice = trelic::truncate_to_word(static_cast<float>(n) * random_draw(rdram, ctx));
    return choice < 0 ? 0 : (choice > n - 1 ? n - 1 : choice);
}

} // namespace game::battle::battle
