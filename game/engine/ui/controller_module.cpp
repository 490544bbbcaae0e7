// CONT's start and stop: the entry takes the SI queue and the status array from the
// main segment's controller set-up, queries the ports once and sets up every controller
// present, with its accessory; the shutdown leaves no motor running.
#include "game/engine/ui/controller.h"
#include "game/engine/ui/controller_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/controller_setup.h"
#include "qev/translated_function.h"

namespace game::engine::controller {

const kit::GuestModule module(kit::four_cc("CONT"), routines(), code_bytes, exports);

} // namespace game::engine::controller

namespace controller_module_cpp {

using namespace game::engine::controller;
using game::kit::GuestRecord;

TRELIC_FUNC void qzContEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const GuestRecord s = module.cells(rdram);

    const uint32_t pattern = game::kit::GuestCall(rdram, ctx)
                                 .word(module.address_of(state::si_queue))
                                 .word(module.address_of(state::status_array))
                                 .call(game::main_segment::qzContInit_address)
                                 .v0;
    s.set_u8(state::connected_mask, static_cast<uint8_t>(pattern));

    query_status(rdram, ctx);
    for (uint32_t port = 0; port < ports; ++port) {
        const GuestRecord status_of = status_record(rdram, port);
        if (status_of.u8(status::error) != 0) {
            set_connected(rdram, port, false);
            port_record(rdram, port).set_u8(port_state::pak_flags, 0);
            continue;
        }
        set_connected(rdram, port, true);
        s.set_s32(state::highest_port, static_cast<int32_t>(port));
        module.call(rdram, ctx, qzContResetPort_offset, {port});
        if ((status_of.u8(status::status) & status::pak_inserted) != 0) {
            module.call(rdram, ctx, qzContProbePak_offset, {port});
            module.call(rdram, ctx, qzContProbeRumble_offset, {port});
        }
    }
    game::kit::GuestCall(rdram, ctx).word(read_channels).call(osContSetCh_trelic);
}

TRELIC_FUNC void qzContShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzContRumbleResetAll_offset, {});
}

} // namespace controller_module_cpp
