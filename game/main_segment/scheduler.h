#pragma once
// The game's video and RSP task scheduler: its own thread (guest id 4) receives the
// retrace, SP-done, DP-done and pre-NMI messages, runs audio and graphics tasks on
// the RSP one at a time with audio first, paces frames to a number of video fields,
// swaps in finished framebuffers and sends every registered client a message at each
// retrace. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

// Set-up, clients and the game's setters.
TRELIC_FUNC void qzSchedInit(uint8_t* rdram, trelic_context* ctx);          // 0x80003B80
TRELIC_FUNC void osCreateScheduler(uint8_t* rdram, trelic_context* ctx);    // 0x80004088
TRELIC_FUNC void osScAddClient(uint8_t* rdram, trelic_context* ctx);        // 0x80004284
TRELIC_FUNC void osScRemoveClient(uint8_t* rdram, trelic_context* ctx);     // 0x80004298
TRELIC_FUNC void osScGetCmdQ(uint8_t* rdram, trelic_context* ctx);          // 0x800042DC
TRELIC_FUNC void qzSchedClearClients(uint8_t* rdram, trelic_context* ctx);  // 0x80004274
TRELIC_FUNC void qzSetFrameDivider(uint8_t* rdram, trelic_context* ctx);    // 0x80004A78
TRELIC_FUNC void qzSchedHoldSwap(uint8_t* rdram, trelic_context* ctx);      // 0x80004B2C
// No guest address is known for it and nothing in the game calls it.
TRELIC_FUNC void qzSchedReset(uint8_t* rdram, trelic_context* ctx);

// The scheduler thread and its handlers.
TRELIC_FUNC void osScThread(uint8_t* rdram, trelic_context* ctx);           // 0x800042E4
TRELIC_FUNC void osScHandleRetrace(uint8_t* rdram, trelic_context* ctx);    // 0x800043E4
TRELIC_FUNC void osScHandleSpDone(uint8_t* rdram, trelic_context* ctx);     // 0x800046EC
TRELIC_FUNC void osScHandleDpDone(uint8_t* rdram, trelic_context* ctx);     // 0x8000481C
TRELIC_FUNC void osScHandlePreNmi(uint8_t* rdram, trelic_context* ctx);     // 0x8000487C
TRELIC_FUNC void osScHandleGfxDone(uint8_t* rdram, trelic_context* ctx);    // 0x80003CEC
TRELIC_FUNC void osScHandleAudioDone(uint8_t* rdram, trelic_context* ctx);  // 0x80003E0C
TRELIC_FUNC void qzSchedForceDone(uint8_t* rdram, trelic_context* ctx);     // 0x80004014

// Task start.
TRELIC_FUNC void osScStartGfxTask(uint8_t* rdram, trelic_context* ctx);     // 0x80003F04
TRELIC_FUNC void osScStartAudioTask(uint8_t* rdram, trelic_context* ctx);   // 0x80003E94

namespace game::main_segment {

constexpr uint32_t qzSchedInit_address = 0x80003B80u;
constexpr uint32_t osCreateScheduler_address = 0x80004088u;
constexpr uint32_t osScThread_address = 0x800042E4u;

/// The scheduler's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& scheduler_functions();

} // namespace game::main_segment
