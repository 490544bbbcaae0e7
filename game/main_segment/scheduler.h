#pragma once
// The game's video and RSP task scheduler: its own thread (guest id 4) receives the
// retrace, SP-done, DP-done and pre-NMI messages, runs audio and graphics tasks on
// the RSP one at a time with audio first, paces frames to a number of video fields,
// swaps in finished framebuffers and sends every registered client a message at each
// retrace. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// Set-up, clients and the game's setters.
// The scheduler's routines at their guest addresses, for the main segment's function table.
#define SCHEDULER_ROUTINES(routine)              \
    routine(qzSchedInit, 0x80003B80u)            \
    routine(osScHandleGfxDone, 0x80003CECu)      \
    routine(osScHandleAudioDone, 0x80003E0Cu)    \
    routine(osScStartAudioTask, 0x80003E94u)     \
    /* Task start. */                            \
    routine(osScStartGfxTask, 0x80003F04u)       \
    routine(qzSchedForceDone, 0x80004014u)       \
    routine(osCreateScheduler, 0x80004088u)      \
    routine(qzSchedClearClients, 0x80004274u)    \
    routine(osScAddClient, 0x80004284u)          \
    routine(osScRemoveClient, 0x80004298u)       \
    routine(osScGetCmdQ, 0x800042DCu)            \
    /* The scheduler thread and its handlers. */ \
    routine(osScThread, 0x800042E4u)             \
    routine(osScHandleRetrace, 0x800043E4u)      \
    routine(osScHandleSpDone, 0x800046ECu)       \
    routine(osScHandleDpDone, 0x8000481Cu)       \
    routine(osScHandlePreNmi, 0x8000487Cu)       \
    routine(qzSetFrameDivider, 0x80004A78u)      \
    routine(qzSchedHoldSwap, 0x80004B2Cu)
KIT_DECLARE_ROUTINES(SCHEDULER_ROUTINES)

// No guest address is known for it and nothing in the game calls it.
TRELIC_FUNC void qzSchedReset(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

KIT_FIXED_ROUTINES(scheduler_functions, SCHEDULER_ROUTINES)

} // namespace game::main_segment
