// The accessory in a controller's port: the Controller Pak mounted and its id repaired,
// the Rumble Pak found and its motor switched, every libultra answer folded into the
// port's pakFlags.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/controller_pak/pak_results.h"
#include "game/main_segment/scheduler_state.h"
#include "qev/controller_calls.h"
#include "qev/translated_function.h"

namespace controller_accessories_cpp {

using namespace game::engine::controller;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace cp = game::controller_pak;

namespace {

// Mounts the file system on the port's handle. init_motor sets up the same handle, so the call
// made last decides which of the two the handle is ready for.
int32_t init_pak(uint8_t* rdram, trelic_context* ctx, uint32_t port) {
    return static_cast<int32_t>(
        GuestCall(rdram, ctx).word(si_queue(rdram)).word(pak_handle(port)).word(port).call(cp::osPfsInitPak_address).v0);
}

int32_t init_motor(uint8_t* rdram, trelic_context* ctx, uint32_t port) {
    return static_cast<int32_t>(
        GuestCall(rdram, ctx).word(si_queue(rdram)).word(pak_handle(port)).word(port).call(cp::osMotorInit_address).v0);
}

// `on` is 1 to start the motor and 0 to stop it. The handle must have been through init_motor
// first, because libultra refuses a handle not set up for a motor.
int32_t motor_access(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t on) {
    return static_cast<int32_t>(
        GuestCall(rdram, ctx).word(pak_handle(port)).word(on).call(cp::__osMotorAccess_address).v0);
}

/// Marks the handle mounted again: the motor's set-up leaves the file system's bit clear.
void mark_file_system_mounted(uint8_t* rdram, uint32_t port) {
    const GuestRecord handle(rdram, pak_handle(port));
    // The bit is OR-ed in, so the status the motor's set-up has just stored stays valid beside it.
    handle.set_s32(cp::pfs::status, handle.s32(cp::pfs::status) | cp::pfs::PFS_INITIALIZED);
}

uint8_t flags_of(uint8_t* rdram, uint32_t port) { return port_record(rdram, port).u8(port_state::pak_flags); }
// Replaces the whole byte; a caller that wants to keep older bits has to read and merge them
// first.
void set_flags(uint8_t* rdram, uint32_t port, uint8_t flags) {
    port_record(rdram, port).set_u8(port_state::pak_flags, flags);
}

uint32_t port_argument(uint8_t* rdram, trelic_context* ctx) { return game::kit::Arguments(rdram, ctx).word(0); }

} // namespace

// Asks the port for a Controller Pak and turns the answer into a fresh set of flags. Each case
// listed below overwrites the byte, so a rumble_pak bit from an earlier probe is lost; that is why
// qzContEntry runs qzContProbeRumble after this routine and not before it.
TRELIC_FUNC void qzContProbePak(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    query_status(rdram, ctx);
    switch (init_pak(rdram, ctx, port)) {
        case 0: set_flags(rdram, port, pak_flag::controller_pak); break;
        case cp::PFS_ERR_NOPACK: set_flags(rdram, port, 0); break;
        // A new pak is mounted and usable: the file routines look at controller_pak and error, and
        // new_pak only tells the game that the pak was changed.
        case cp::PFS_ERR_NEW_PACK: set_flags(rdram, port, pak_flag::controller_pak | pak_flag::new_pak); break;
        case cp::PFS_ERR_CONTRFAIL: set_flags(rdram, port, pak_flag::controller_failure); break;
        // The pak is there but its id cannot be read. With both bits set qzContPakFileState
        // refuses the port, while qzContPakRepair, which asks for controller_pak alone, still
        // accepts it.
        case cp::PFS_ERR_ID_FATAL: set_flags(rdram, port, pak_flag::controller_pak | pak_flag::error); break;
        case cp::PFS_ERR_DEVICE: set_flags(rdram, port, pak_flag::other_device); break;
        default: break; // any other answer keeps what the port had
    }
}

// Looks for a motor, building on the flags qzContProbePak left. A port without a Controller Pak,
// or with one in error, is always tried; one with a working pak only when rumble is allowed.
TRELIC_FUNC void qzContProbeRumble(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    const uint8_t before = flags_of(rdram, port);
    if ((before & pak_flag::controller_pak) != 0) {
        // Runs before the permission test, so the addresses are handed over even when the probe
        // then returns early.
        qev::remember_pak_state_addresses(module.address_of(state::port_states), module.address_of(state::paks));
        // A working Controller Pak is probed for a motor only where the port lets the game's rumble code run.
        if ((before & pak_flag::error) == 0 && !qev::rumble_pak_allowed()) {
            return;
        }
    }
    switch (init_motor(rdram, ctx, port)) {
        case 0:
            // Pak and motor are kept side by side only here. The motor's set-up has just taken
            // over the handle, so it must be marked mounted again for later file calls to work on
            // it.
            if (qev::rumble_pak_allowed() && (flags_of(rdram, port) & pak_flag::controller_pak) != 0) {
                mark_file_system_mounted(rdram, port);
                set_flags(rdram, port, pak_flag::controller_pak | pak_flag::rumble_pak);
            } else {
                // A motor alone: a controller_pak or error bit from the earlier probe is dropped.
                set_flags(rdram, port, pak_flag::rumble_pak);
            }
            break;
        // The motor is recorded together with its failure: start and stop refuse it, but
        // qzContRumbleReset still reaches it.
        case cp::PFS_ERR_CONTRFAIL: set_flags(rdram, port, pak_flag::rumble_pak | pak_flag::error); break;
        case cp::PFS_ERR_NOPACK: set_flags(rdram, port, 0); break;
        case cp::PFS_ERR_DEVICE:
            // With a Controller Pak in the port this answer only means that no motor was found, so
            // the pak's flags stay. Without one, the accessory is something else.
            if ((flags_of(rdram, port) & pak_flag::controller_pak) == 0) {
                set_flags(rdram, port, pak_flag::other_device);
            }
            break;
        default: break;
    }
}

// Repairs the pak's id and returns 1, or returns 0 when the port has no pak or the repair fails.
// On failure the flags stay as they were, error bit included.
TRELIC_FUNC void qzContPakRepair(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    if ((flags_of(rdram, port) & pak_flag::controller_pak) == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The repair works on the handle, so the handle is set up from the pak now in the port first.
    init_pak(rdram, ctx, port);
    if (GuestCall(rdram, ctx).word(pak_handle(port)).call(cp::osPfsRepairId_address).v0 != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // Mounts again, so the handle reflects the id as repaired and not as it was before.
    init_pak(rdram, ctx, port);
    // Clears error and new_pak, which opens the port to qzContPakFileState again.
    set_flags(rdram, port, pak_flag::controller_pak);
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzContRumbleStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    const uint8_t flags = flags_of(rdram, port);
    // Nothing is sent to a port without a motor, to one whose motor has failed, or while the
    // scheduler's `stopped` word is non-zero.
    if ((flags & pak_flag::rumble_pak) == 0 || (flags & pak_flag::error) != 0 ||
        game::kit::guest_s32(rdram, game::main_segment::scheduler::stopped) != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    if (motor_access(rdram, ctx, port, 1) != 0) {
        // The error bit joins the flags already there, so later starts and stops return 0 at once
        // until a probe writes the flags anew.
        set_flags(rdram, port, flags_of(rdram, port) | pak_flag::error);
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    game::kit::return_unsigned(ctx, 1);
}

// Unlike the start, this does not look at `stopped`, so a running motor can still be switched off
// then.
TRELIC_FUNC void qzContRumbleStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    const uint8_t flags = flags_of(rdram, port);
    if ((flags & pak_flag::rumble_pak) == 0 || (flags & pak_flag::error) != 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    motor_access(rdram, ctx, port, 0); // its answer is not looked at
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzContRumbleReset(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t port = port_argument(rdram, ctx);
    // A motor that failed (bit 3) is still addressed: the reset must leave none running.
    if ((flags_of(rdram, port) & pak_flag::rumble_pak) == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The order matters: the motor is set up last, so that the handle is ready for the motor
    // writes below.
    init_pak(rdram, ctx, port);
    init_motor(rdram, ctx, port);
    if (qev::rumble_pak_allowed() && (flags_of(rdram, port) & pak_flag::controller_pak) != 0) {
        mark_file_system_mounted(rdram, port);
    }
    // The off command is repeated, and no answer ends the loop early, so one lost write does not
    // leave the motor running.
    for (int write = 0; write < motor_off_writes; ++write) {
        motor_access(rdram, ctx, port, 0);
    }
    game::kit::return_unsigned(ctx, 1);
}

// Goes through every port without looking at its flags; qzContRumbleReset returns at once for
// those without a motor. qzContShutdown relies on this.
TRELIC_FUNC void qzContRumbleResetAll(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t port = 0; port < ports; ++port) {
        module.call(rdram, ctx, qzContRumbleReset_offset, {port});
    }
}

} // namespace controller_accessories_cpp
