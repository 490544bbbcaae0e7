// The pad state as the other modules see it: presence, buttons held and their edges
// between the last two frames, the normalised stick, the state fed in from outside (a
// replay's input), and the two callbacks the poll reports changes to.
#include <algorithm>
#include <bit>

#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace controller_pad_state_cpp {

using namespace game::engine::controller;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

/// One axis of the stick: a dead zone of 7 counts, then `span` counts to full deflection.
float normalised_axis(int8_t raw, int32_t span) {
    // The division by `span` makes the result run from -1 to 1. With a span of 61, a raw 37 gives
    // (37 - 7) / 61, about 0.49, and a raw 68 or more gives 1.
    constexpr int32_t dead_zone = 7;
    const int32_t limit = dead_zone + span;
    // Widened before any comparison, so that a raw -128 is handled without overflow.
    const int32_t value = raw;
    // The edge belongs to this branch, but 7 - 7 still gives 0, so the value rises smoothly out of
    // the dead zone with no jump.
    if (value >= dead_zone) {
        return static_cast<float>(std::min(value, limit) - dead_zone) / static_cast<float>(span);
    }
    if (value <= -dead_zone) {
        // The mirror of the positive side: with a span of 61, -100 is first held at -68 and gives
        // -61 / 61, which is -1.
        return static_cast<float>(std::max(value, -limit) + dead_zone) / static_cast<float>(span);
    }
    return 0.0f;
}

// Full deflection comes at a raw 68 across and, with the span below, at a raw 70 up and down.
constexpr int32_t stick_x_span = 61;
constexpr int32_t stick_y_span = 63;

uint16_t buttons_of(uint8_t* rdram, uint32_t port) { return port_record(rdram, port).u16(port_state::buttons); }
uint16_t prev_buttons_of(uint8_t* rdram, uint32_t port) {
    return port_record(rdram, port).u16(port_state::prev_buttons);
}

} // namespace

// Words 0 and 1 are the raw axes, words 2 and 3 the guest addresses that receive the two floats.
TRELIC_FUNC void qzContNormalizeStick(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // Only the low byte of the word counts and it is read as signed: 0xF0 is -16, which gives -9 /
    // 61, about -0.15.
    game::kit::guest_put_f32(rdram, args.word(2), normalised_axis(static_cast<int8_t>(args.word(0)), stick_x_span));
    game::kit::guest_put_f32(rdram, args.word(3), normalised_axis(static_cast<int8_t>(args.word(1)), stick_y_span));
}

TRELIC_FUNC void qzContIsPresent(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The port is not checked: the console's shift takes its low five bits.
    const uint32_t port = Arguments(rdram, ctx).word(0) & 31u;
    // The mask is one byte, so ports 8 to 31 read as absent.
    game::kit::return_unsigned(ctx, (module.cells(rdram).u8(state::connected_mask) >> port) & 1u);
}

TRELIC_FUNC void qzContGetStick(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // Neither the port nor the axis is checked: axis 2 is the record's third word.
    game::kit::return_single(ctx, port_record(rdram, args.word(0)).f32(port_state::stick_x + 4 * args.word(1)));
}

// True when at least one button of the mask is down, not only when all of them are.
TRELIC_FUNC void qzContIsHeld(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, (buttons_of(rdram, args.word(0)) & args.word(1)) != 0 ? 1u : 0u);
}

TRELIC_FUNC void qzContGetButtons(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, buttons_of(rdram, Arguments(rdram, ctx).word(0)));
}

// The edge is that of the mask as a whole: something in it is down now and nothing in it was down
// the frame before. With mask 3, going from 1 to 3 is no press, because one of the buttons was
// already held.
TRELIC_FUNC void qzContIsPressed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const uint32_t mask = args.word(1);
    const bool pressed = (buttons_of(rdram, port) & mask) != 0 && (prev_buttons_of(rdram, port) & mask) == 0;
    game::kit::return_unsigned(ctx, pressed ? 1u : 0u);
}

// The opposite edge: all of the mask is up now and some of it was down before. With mask 3, going
// from 3 to 1 is no release yet; going from 1 to 0 is.
TRELIC_FUNC void qzContIsReleased(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const uint32_t mask = args.word(1);
    const bool released = (buttons_of(rdram, port) & mask) == 0 && (prev_buttons_of(rdram, port) & mask) != 0;
    game::kit::return_unsigned(ctx, released ? 1u : 0u);
}

// The caller gives the previous buttons as well as the current ones, since qzContIsPressed and
// qzContIsReleased compare the two. The stick arrives already normalised.
TRELIC_FUNC void qzContSetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord p = port_record(rdram, args.word(0));
    p.set_u16(port_state::prev_buttons, static_cast<uint16_t>(args.word(1)));
    p.set_u16(port_state::buttons, static_cast<uint16_t>(args.word(2)));
    // The word is stored bit for bit, without conversion: it must hold a single-precision float,
    // as qzContGetStick reads it back as one.
    p.set_u32(port_state::stick_x, args.word(3));
    p.set_u32(port_state::stick_y, args.word(4));
}

// Gives the buttons and the stick as read from the controller, before any dead zone, to the three
// guest addresses in words 1 to 3.
TRELIC_FUNC void qzContGetRaw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord p = port_record(rdram, args.word(0));
    game::kit::guest_put_u16(rdram, args.word(1), p.u16(port_state::buttons));
    game::kit::guest_put_u8(rdram, args.word(2), p.u8(port_state::raw_x));
    game::kit::guest_put_u8(rdram, args.word(3), p.u8(port_state::raw_y));
}

// As qzContSetState, but the stick comes as raw counts and passes through qzContNormalizeStick, so
// it gets the same dead zone and range as any other raw stick put through that routine.
TRELIC_FUNC void qzContSetRaw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t port = args.word(0);
    const GuestRecord p = port_record(rdram, port);
    p.set_u16(port_state::prev_buttons, static_cast<uint16_t>(args.word(1)));
    p.set_u16(port_state::buttons, static_cast<uint16_t>(args.word(2)));
    // The raw bytes of the record keep the last read-out.
    module.call(rdram, ctx, qzContNormalizeStick_offset,
                {args.word(3), args.word(4), p.field_address(port_state::stick_x), p.field_address(port_state::stick_y)});
}

TRELIC_FUNC void qzContGetPakFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, port_record(rdram, Arguments(rdram, ctx).word(0)).u8(port_state::pak_flags));
}

// There is a single callback for all ports; setting one replaces the last.
TRELIC_FUNC void qzContSetPakCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::pak_callback, Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzContSetConnectCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::connect_callback, Arguments(rdram, ctx).word(0));
}

} // namespace controller_pad_state_cpp
