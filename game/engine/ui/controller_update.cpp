// The per-frame poll: every pad read, the status queried every 31st frame (and every
// frame while the console is being reset), controllers and accessories that came or
// went set up and reported, and each present port's record moved on by one frame.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/translated_function.h"

namespace controller_update_cpp {

using namespace game::engine::controller;
using game::kit::GuestCall;
using game::kit::GuestRecord;

namespace {

bool console_resetting(uint8_t* rdram) {
    return game::kit::guest_s32(rdram, game::main_segment::scheduler::stopped) != 0;
}

/// A controller came or went: sets it up or forgets its accessory, then tells the callback.
void controller_changed(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint8_t error) {
    if (error != 0) {
        set_connected(rdram, port, false);
        port_record(rdram, port).set_u8(port_state::pak_flags, 0);
    } else {
        set_connected(rdram, port, true);
        module.call(rdram, ctx, qzContResetPort_offset, {port});
        module.call(rdram, ctx, qzContProbePak_offset, {port});
        module.call(rdram, ctx, qzContProbeRumble_offset, {port});
    }
    const uint32_t callback = module.cells(rdram).u32(state::connect_callback);
    if (callback != 0) {
        GuestCall(rdram, ctx).word(port).word(connected(rdram, port) ? 1u : 0u).call(callback);
    }
    port_record(rdram, port).set_u8(port_state::last_error, status_record(rdram, port).u8(status::error));
}

/// The accessory's status byte changed: an insertion sets the pak up, a pull forgets it.
void accessory_changed(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint8_t pak_status) {
    const GuestRecord p = port_record(rdram, port);
    const uint8_t before = p.u8(port_state::pak_flags);
    if (pak_status == status::pak_inserted) {
        module.call(rdram, ctx, qzContProbePak_offset, {port});
        module.call(rdram, ctx, qzContProbeRumble_offset, {port});
    } else if (pak_status == status::pak_pulled) {
        p.set_u8(port_state::pak_flags, 0);
    } else {
        return;
    }
    const uint32_t callback = module.cells(rdram).u32(state::pak_callback);
    if (callback != 0) {
        GuestCall(rdram, ctx).word(port).word(before).word(p.u8(port_state::pak_flags)).call(callback);
    }
}

/// The per-frame accessory hooks, for a port whose working accessory answers.
void run_accessory_hooks(uint8_t* rdram, trelic_context* ctx, uint32_t port) {
    const GuestRecord s = status_record(rdram, port);
    const GuestRecord p = port_record(rdram, port);
    const uint8_t flags = p.u8(port_state::pak_flags);
    if ((s.u16(status::type) & status::type_accessory_port) == 0 ||
        (s.u8(status::status) & status::pak_inserted) == 0 || flags == 0 || (flags & pak_flag::error) != 0) {
        return;
    }
    if ((flags & pak_flag::controller_pak) != 0) {
        module.call(rdram, ctx, qzContPakFrameHook_offset, {port});
    }
    if ((p.u8(port_state::pak_flags) & pak_flag::rumble_pak) != 0) {
        module.call(rdram, ctx, qzContRumbleFrameHook_offset, {port});
    }
}

} // namespace

TRELIC_FUNC void qzContUpdate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord s = module.cells(rdram);
    // A read that does not start leaves every port as it was: no buttons are shifted.
    if (GuestCall(rdram, ctx).word(si_queue(rdram)).call(osContStartReadData_trelic).v0 != 0) {
        game::kit::return_unsigned(ctx, 1);
        return;
    }
    wait_for_si(rdram, ctx);
    GuestCall(rdram, ctx).word(module.address_of(state::pads)).call(osContGetReadData_trelic);

    s.set_s32(state::status_countdown, s.s32(state::status_countdown) - 1);
    if (s.s32(state::status_countdown) < 0 || console_resetting(rdram)) {
        query_status(rdram, ctx);
        s.set_s32(state::status_countdown, status_query_interval);
        if (console_resetting(rdram)) {
            module.call(rdram, ctx, qzContRumbleResetAll_offset, {});
        }
    }

    // The highest port is read again for every port, as the game's loop does.
    for (uint32_t port = 0; static_cast<int32_t>(port) <= s.s32(state::highest_port); ++port) {
        const GuestRecord status_of = status_record(rdram, port);
        const GuestRecord p = port_record(rdram, port);
        const uint8_t error = status_of.u8(status::error);
        if (error != p.u8(port_state::last_error)) {
            controller_changed(rdram, ctx, port, error);
        }
        if (!connected(rdram, port)) {
            continue;
        }
        const uint8_t pak_status = status_of.u8(status::status);
        if (pak_status != p.u16(port_state::pak_status)) {
            accessory_changed(rdram, ctx, port, pak_status);
        }
        module.call(rdram, ctx, qzContReadPort_offset, {port});
        run_accessory_hooks(rdram, ctx, port);
    }
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzContReadPort(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord p = port_record(rdram, port);
    const GuestRecord read = module.record(rdram, state::pads + pad::size * port);
    const GuestRecord status_of = status_record(rdram, port);
    p.set_u16(port_state::prev_buttons, p.u16(port_state::buttons));
    p.set_u16(port_state::buttons, read.u16(pad::button));
    p.set_u8(port_state::raw_x, read.u8(pad::stick_x));
    p.set_u8(port_state::raw_y, read.u8(pad::stick_y));
    module.call(rdram, ctx, qzContNormalizeStick_offset,
                {static_cast<uint32_t>(static_cast<int32_t>(read.s8(pad::stick_x))),
                 static_cast<uint32_t>(static_cast<int32_t>(read.s8(pad::stick_y))),
                 p.field_address(port_state::stick_x), p.field_address(port_state::stick_y)});
    p.set_u16(port_state::pak_status, status_of.u8(status::status));
    p.set_u8(port_state::last_error, status_of.u8(status::error));
}

TRELIC_FUNC void qzContResetPort(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = game::kit::Arguments(rdram, ctx).word(0);
    const GuestRecord p = port_record(rdram, port);
    const GuestRecord status_of = status_record(rdram, port);
    p.set_f32(port_state::stick_x, 0.0f);
    p.set_f32(port_state::stick_y, 0.0f);
    p.set_f32(port_state::axis2, 0.0f);
    p.set_u16(port_state::buttons, 0);
    p.set_u16(port_state::prev_buttons, 0);
    p.set_u8(port_state::pak_flags, 0);
    p.set_u16(port_state::pak_status, status_of.u8(status::status));
    p.set_u8(port_state::last_error, status_of.u8(status::error));
    // The raw stick bytes of the record stay; the read-out's record is cleared (not its pad byte).
    const GuestRecord read = module.record(rdram, state::pads + pad::size * port);
    read.set_u16(pad::button, 0);
    read.set_u8(pad::stick_x, 0);
    read.set_u8(pad::stick_y, 0);
    read.set_u8(pad::error, 0);
}

TRELIC_FUNC void qzContPakFrameHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzContRumbleFrameHook(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

} // namespace controller_update_cpp
