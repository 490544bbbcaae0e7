// The menu input helpers: a toggle and three steppers that change a value with left and
// right once per push (each keeps the direction it saw last per player, in a table of its own,
// so two rows of different kinds do not block each other), and the latch re-arming that page
// enter handlers run so that a button still held from the last page does not act on the new one.
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace selection_input_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;

/// The common frame of the four routines: the current player's direction on the current page,
/// handed to `step` only when that player's last direction in `last_table` was none; the
/// direction is recorded whatever it is, and answered.
template <typename Step>
void step_once_per_push(uint8_t* rdram, trelic_context* ctx, uint32_t last_table, Step step) {
    const kit::GuestRecord s = module.cells(rdram);
    const int16_t player = s.s16(state::current_player);
    const uint32_t direction =
        menu_call(rdram, ctx, menu_slot::horizontal_direction,
                  {static_cast<uint32_t>(static_cast<int32_t>(player)), s.u32(state::current_page)})
            .v0;
    const uint32_t last = last_table + 4 * static_cast<uint32_t>(static_cast<int32_t>(player));
    if (s.s32(last) == 0) {
        step(static_cast<int32_t>(direction));
    }
    s.set_s32(last, static_cast<int32_t>(direction));
    kit::return_unsigned(ctx, direction);
}

TRELIC_FUNC void slct_resetFlagRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t player = 0; player < player_slots; ++player) {
        for (uint32_t which = 0; which < latch::count; ++which) {
            s.set_u8(state::input_latches + player * latch::record_bytes + which, 1);
        }
    }
    for (uint32_t player = 0; player < player_slots; ++player) {
        s.set_u8(state::player_confirmed + player, 0);
    }
}

TRELIC_FUNC void slct_toggleFromInput(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t value = kit::Arguments(rdram, ctx).word(0);
    step_once_per_push(rdram, ctx, state::last_direction_toggle, [&](int32_t direction) {
        if (direction == static_cast<int32_t>(action::left) || direction == static_cast<int32_t>(action::right)) {
            // Anything but 1 turns on, so a byte holding 2 becomes 1.
            kit::guest_put_u8(rdram, value, kit::guest_u8(rdram, value) == 1 ? 0 : 1);
        }
    });
}

TRELIC_FUNC void slct_stepValueFromInput(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(0);
    const int32_t minimum = args.signed_word(1);
    const int32_t maximum = args.signed_word(2);
    step_once_per_push(rdram, ctx, state::last_direction_int, [&](int32_t direction) {
        // The console's addiu wraps without trapping.
        const uint32_t now = kit::guest_word(rdram, value);
        if (direction == static_cast<int32_t>(action::left)) {
            const int32_t lowered = static_cast<int32_t>(now - 1u);
            kit::guest_word(rdram, value) = static_cast<uint32_t>(lowered < minimum ? maximum : lowered);
        } else if (direction == static_cast<int32_t>(action::right)) {
            const int32_t raised = static_cast<int32_t>(now + 1u);
            kit::guest_word(rdram, value) = static_cast<uint32_t>(raised > maximum ? minimum : raised);
        }
    });
}

TRELIC_FUNC void slct_stepShortFromInput(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(0);
    const int32_t minimum = args.signed_word(1);
    const int32_t maximum = args.signed_word(2);
    step_once_per_push(rdram, ctx, state::last_direction_short, [&](int32_t direction) {
        // The step is stored as 16 bits and read back signed before the comparison.
        if (direction == static_cast<int32_t>(action::left)) {
            kit::guest_put_u16(rdram, value, static_cast<uint16_t>(kit::guest_s16(rdram, value) - 1));
            if (kit::guest_s16(rdram, value) < minimum) {
                kit::guest_put_u16(rdram, value, static_cast<uint16_t>(maximum));
            }
        } else if (direction == static_cast<int32_t>(action::right)) {
            kit::guest_put_u16(rdram, value, static_cast<uint16_t>(kit::guest_s16(rdram, value) + 1));
            if (kit::guest_s16(rdram, value) > maximum) {
                kit::guest_put_u16(rdram, value, static_cast<uint16_t>(minimum));
            }
        }
    });
}

TRELIC_FUNC void slct_stepByteFromInput(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t value = args.word(0);
    const int32_t minimum = args.signed_word(1);
    const int32_t maximum = args.signed_word(2);
    step_once_per_push(rdram, ctx, state::last_direction_byte, [&](int32_t direction) {
        const int32_t now = kit::guest_u8(rdram, value);
        if (direction == static_cast<int32_t>(action::left)) {
            // QUIRK: only the minimum itself wraps; a byte below it keeps falling (0 becomes 255).
            kit::guest_put_u8(rdram, value, static_cast<uint8_t>(now == minimum ? maximum : now - 1));
        } else if (direction == static_cast<int32_t>(action::right)) {
            // The increment wraps 255 to 0 before it is compared.
            const int32_t raised = static_cast<uint8_t>(now + 1);
            kit::guest_put_u8(rdram, value, static_cast<uint8_t>(raised > maximum ? minimum : raised));
        }
    });
}

static_assert(menu_slot::horizontal_direction == 3);

} // namespace selection_input_cpp
