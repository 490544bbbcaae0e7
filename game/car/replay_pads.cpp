// The pad queries: the menus, cameras and results read the four ports as the last update
// copied them. Neither the pad nor the axis is checked, as in the game.
#include "game/car/replay.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace replay_pads_cpp {

using namespace game::car::replay;
namespace kit = game::kit;

// Offsets passed to the returned record count from pad p's own copy; pad 2, for instance, starts
// two pad::size strides past state::pads.
kit::GuestRecord pad_record(uint8_t* rdram, uint32_t p) {
    return module.record(rdram, state::pads + pad::size * p);
}

TRELIC_FUNC void rply_padPressed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p = pad_record(rdram, args.word(0));
    const uint32_t mask = args.word(1);
    // The edge is taken over the whole mask: with mask 3, buttons going from 0 to 1 give 1, but
    // from 1 to 3 give 0, because a masked bit was already down.
    const bool pressed = (p.u32(pad::buttons) & mask) != 0 && (p.u32(pad::prev_buttons) & mask) == 0;
    kit::return_unsigned(ctx, pressed ? 1u : 0u);
}

TRELIC_FUNC void rply_padButtons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, pad_record(rdram, kit::Arguments(rdram, ctx).word(0)).u32(pad::buttons));
}

// copy_pads moves the old buttons here before fetching new ones; rply_entry zeroes them, so a
// button already down at the first update counts as pressed.
TRELIC_FUNC void rply_padPrevButtons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, pad_record(rdram, kit::Arguments(rdram, ctx).word(0)).u32(pad::prev_buttons));
}

TRELIC_FUNC void rply_padHeld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // One shared bit is enough, and a zero mask gives 0.
    kit::return_unsigned(ctx, (pad_record(rdram, args.word(0)).u32(pad::buttons) & args.word(1)) != 0 ? 1u : 0u);
}

TRELIC_FUNC void rply_padAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Axes are consecutive 4-byte floats, so axis 2 lies at pad::axis + 8.
    kit::return_single(ctx, pad_record(rdram, args.word(0)).f32(pad::axis + 4 * args.word(1)));
}

} // namespace replay_pads_cpp
