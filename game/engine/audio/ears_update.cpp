// The once-per-frame update of an ear: the timer-106 reading of the call, and the
// ear's position and axis kept as those of its last update, its velocity the movement
// since then over the elapsed time unless a caller has set it. A timer restarted by
// another module gives one update a negative interval and a reversed velocity.
#include "game/engine/audio/ears_calls.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "qev/translated_function.h"

namespace ears_update_cpp {

using namespace game::engine::ears;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;
namespace main_segment = game::main_segment;

constexpr uint32_t vector_bytes = 12;

TRELIC_FUNC void qzEarUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto e = named_ear(rdram, kit::Arguments(rdram, ctx).word(0));
    if (!e) {
        return;
    }
    const double now =
        kit::GuestCall(rdram, ctx).signed_word(update_timer).call(main_segment::qzTimerElapsed_address).f0_double;
    kit::guest_put_f64(rdram, module.address_of(state::latest_update), now);
    const uint32_t at = ear_address(rdram, *e);
    const double last = kit::guest_f64(rdram, at + ear::last_update);
    if (last == now) {
        return;
    }

    kit::GuestStackFrame frame(ctx, 3 * vector_bytes);
    const uint32_t p = frame.reserve(vector_bytes);
    const uint32_t s = frame.reserve(vector_bytes);
    const uint32_t v = frame.reserve(vector_bytes);
    vectors(rdram, ctx, fvec::slot::copy, {p, at + ear::position});
    vectors(rdram, ctx, fvec::slot::copy, {s, at + ear::axis});
    if (module.cells(rdram).u32(automatic_flag(*e)) == 1) {
        const auto dt = static_cast<float>(now - last);
        vectors(rdram, ctx, fvec::slot::sub, {v, p, at + ear::last_position});
        vectors(rdram, ctx, fvec::slot::scale, {v, v, bits(1.0f / dt)});
    } else {
        vectors(rdram, ctx, fvec::slot::copy, {v, at + ear::velocity});
    }
    vectors(rdram, ctx, fvec::slot::copy, {at + ear::last_position, p});
    vectors(rdram, ctx, fvec::slot::copy, {at + ear::last_axis, s});
    vectors(rdram, ctx, fvec::slot::copy, {at + ear::velocity, v});
    kit::guest_put_f64(rdram, at + ear::last_update, now);
}

} // namespace ears_update_cpp
