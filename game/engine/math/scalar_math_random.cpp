// The two pseudo-random sources: a linear congruential generator whose state word lies
// in the module's data (so each load starts the sequence over from the image's seed),
// and the low bits of the CPU's count register.
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "pallix/libultra_entry_points.h"
#include "qev/translated_function.h"

namespace scalar_math_random_cpp {

using namespace game::engine::scalar_math;
using game::kit::GuestRecord;

constexpr uint32_t multiplier = 1103515245u;
constexpr uint32_t increment = 12345u;

TRELIC_FUNC void qzMathSeedRandom(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_s32(state::random_state, game::kit::Arguments(rdram, ctx).signed_word(0));
}

TRELIC_FUNC void qzMathRandom(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord data = module.cells(rdram);
    const uint32_t next = data.u32(state::random_state) * multiplier + increment;
    data.set_u32(state::random_state, next);
    const auto r = static_cast<int32_t>((next >> 16) & 0x7FFFu);
    game::kit::return_single(ctx, static_cast<float>(r) / 32768.0f);
}

TRELIC_FUNC void qzMathRandomFromCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t count = game::kit::GuestCall(rdram, ctx).call(osGetCount_trelic).v0;
    const auto low = static_cast<int32_t>(count & 0xFFFFu);
    game::kit::return_single(ctx, static_cast<float>(low) / module.cells(rdram).f32(state::count_divisor));
}

TRELIC_FUNC void qzMathGetRandomSeed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_signed(ctx, module.cells(rdram).s32(state::random_state));
}

} // namespace scalar_math_random_cpp
