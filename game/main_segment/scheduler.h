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
TRELIC_FUNC void qzSchedInit(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osCreateScheduler(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScAddClient(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScRemoveClient(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScGetCmdQ(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzSchedClearClients(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzSetFrameDivider(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzSchedHoldSwap(uint8_t* rdram, trelic_context* ctx);
// No guest address is known for it and nothing in the game calls it.
TRELIC_FUNC void qzSchedReset(uint8_t* rdram, trelic_context* ctx);

// The scheduler thread and its handlers.
TRELIC_FUNC void osScThread(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandleRetrace(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandleSpDone(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandleDpDone(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandlePreNmi(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandleGfxDone(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScHandleAudioDone(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzSchedForceDone(uint8_t* rdram, trelic_context* ctx);

// Task start.
TRELIC_FUNC void osScStartGfxTask(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void osScStartAudioTask(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzSchedInit_address = 0x80003B80u;
constexpr uint32_t osCreateScheduler_address = 0x80004088u;
constexpr uint32_t osScAddClient_address = 0x80004284u;
constexpr uint32_t osScRemoveClient_address = 0x80004298u;
constexpr uint32_t osScGetCmdQ_address = 0x800042DCu;
constexpr uint32_t qzSchedClearClients_address = 0x80004274u;
constexpr uint32_t qzSetFrameDivider_address = 0x80004A78u;
constexpr uint32_t qzSchedHoldSwap_address = 0x80004B2Cu;
constexpr uint32_t osScThread_address = 0x800042E4u;
constexpr uint32_t osScHandleRetrace_address = 0x800043E4u;
constexpr uint32_t osScHandleSpDone_address = 0x800046ECu;
constexpr uint32_t osScHandleDpDone_address = 0x8000481Cu;
constexpr uint32_t osScHandlePreNmi_address = 0x8000487Cu;
constexpr uint32_t osScHandleGfxDone_address = 0x80003CECu;
constexpr uint32_t osScHandleAudioDone_address = 0x80003E0Cu;
constexpr uint32_t qzSchedForceDone_address = 0x80004014u;
constexpr uint32_t osScStartGfxTask_address = 0x80003F04u;
constexpr uint32_t osScStartAudioTask_address = 0x80003E94u;

/// The scheduler's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& scheduler_functions();

} // namespace game::main_segment
