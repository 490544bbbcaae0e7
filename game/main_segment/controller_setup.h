#pragma once
// The one-time controller set-up that the controller module's entry calls: the SI
// event queue and the console library's controller initialisation, done on the
// first call; every call hands out the queue, the status array and the pattern of
// connected controllers. Guest routine of the main segment at a fixed address.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The controller set-up with its guest address, for the main segment's function table.
#define CONTROLLER_SETUP_ROUTINES(routine) \
    routine(qzContInit, 0x80005484u)
KIT_DECLARE_ROUTINES(CONTROLLER_SETUP_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(controller_setup_functions, CONTROLLER_SETUP_ROUTINES)

namespace controller_setup {
constexpr uint32_t si_queue = 0x8002F828u;          // qzContSiQueue
constexpr uint32_t si_queue_messages = 0x8002F818u;
constexpr int32_t si_queue_slots = 3;
constexpr uint32_t si_event = 5;
constexpr uint32_t si_event_message = 0x33333333u;

/// Bit n set: a controller in port n. Non-zero once the set-up ran.
constexpr uint32_t bit_pattern = 0x8001F820u;
/// Four OSContStatus records.
constexpr uint32_t status_array = 0x8002FC30u;

/// The controllers get this long (in count-register ticks) to settle before the first query.
constexpr uint64_t settle_counts = 10000;
constexpr int32_t settle_queue_slots = 2;
} // namespace controller_setup

} // namespace game::main_segment
