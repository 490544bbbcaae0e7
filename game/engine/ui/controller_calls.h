#pragma once
// What CONT's routines share: the views of a port's records and the SI exchanges they
// make, each a call of the runtime's entry points with the module's queue.
#include <cstdint>

#include "game/engine/ui/controller.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"
#include "trelic/abi.h"

namespace game::engine::controller {

/// Port p's QzContState.
inline kit::GuestRecord port_record(uint8_t* rdram, uint32_t port) {
    return module.record(rdram, state::port_states + port_state::size * port);
}

/// Port p's OSContStatus in the main segment's status array.
inline kit::GuestRecord status_record(uint8_t* rdram, uint32_t port) {
    return {rdram, module.cells(rdram).u32(state::status_array) + status::size * port};
}

/// Port p's OSPfs handle.
inline uint32_t pak_handle(uint32_t port) { return module.address_of(pak_handle_offset(port)); }

inline uint32_t si_queue(uint8_t* rdram) { return module.cells(rdram).u32(state::si_queue); }

/// Waits on the SI queue for the event of the exchange just started.
inline void wait_for_si(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall(rdram, ctx)
        .word(si_queue(rdram))
        .word(module.address_of(state::message))
        .signed_word(pallix::OS_MESG_BLOCK)
        .call(osRecvMesg_trelic);
}

/// Asks every controller for its status and waits for the answer in the status array.
inline void query_status(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestCall(rdram, ctx).word(si_queue(rdram)).call(osContStartQuery_trelic);
    wait_for_si(rdram, ctx);
    kit::GuestCall(rdram, ctx).word(module.cells(rdram).u32(state::status_array)).call(osContGetQuery_trelic);
}

inline bool connected(uint8_t* rdram, uint32_t port) {
    return ((module.cells(rdram).u8(state::connected_mask) >> port) & 1u) != 0;
}

inline void set_connected(uint8_t* rdram, uint32_t port, bool present) {
    const kit::GuestRecord s = module.cells(rdram);
    const auto bit = static_cast<uint8_t>(1u << port);
    s.set_u8(state::connected_mask, present ? s.u8(state::connected_mask) | bit : s.u8(state::connected_mask) & ~bit);
}

} // namespace game::engine::controller
