#pragma once
// The game's start and its game-state loop: the boot stub the runtime calls, the
// boot routine and the idle thread that create the game's threads, the main thread
// with the engine's main loop, the game-state change with the engine
// (re)initialisation, and the halt screen shown when no controller is found.
// Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "guest_map/main_segment/routines.h"
#include "game/kit/module_exports.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/fault_thread.h"
#include "game/main_segment/module_directory.h"
#include "game/main_segment/profiling.h"
#include "game/main_segment/scheduler.h"
#include "trelic/abi.h"

// The boot, main-loop and game-state routines at their guest addresses, for the main segment's function table
// (the boot stub's section holds qzEntryPoint).
#define BOOT_MAPPED_ROUTINES(routine) routine(qzEntryPoint)
#define BOOT_ROUTINES(routine)           \
    routine(qzMain, 0x80000450u)         \
    routine(qzSetGameState, 0x80000814u) \
    routine(qzHaltScreen, 0x80000A6Cu)   \
    routine(qzEngineInit, 0x80004B40u)   \
    routine(qzBoot, 0x80004C20u)         \
    routine(qzMainThread, 0x80005284u)   \
    routine(qzIdleThread, 0x800052A4u)
KIT_DECLARE_MAPPED_ROUTINES(BOOT_MAPPED_ROUTINES)
KIT_DECLARE_ROUTINES(BOOT_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES_WITH_MAPPED(boot_functions, BOOT_ROUTINES, BOOT_MAPPED_ROUTINES)

/// Fixed memory of the start-up.
namespace boot {
/// The main segment's zero-initialised data, which the boot stub clears; the
/// engine heap begins right after it.
constexpr uint32_t zero_data_start = 0x80022BD0u;
constexpr uint32_t zero_data_end = 0x80033770u;
constexpr uint32_t boot_stack_top = 0x80022CD8u;

/// The boot block: 16 ROM words handed to the idle and main threads as their argument.
constexpr uint32_t boot_block_rom = 0xFFB000u;
constexpr uint32_t boot_block_words = 16;
constexpr uint32_t audio_frequency = 22050;

constexpr uint32_t idle_thread = 0x8002FA80u;
constexpr uint32_t idle_stack_top = 0x8002F7C8u;
constexpr int32_t idle_thread_id = 1;
constexpr int32_t idle_start_priority = 12;
constexpr int32_t idle_priority = 0;

constexpr uint32_t fault_thread = 0x8002F5A0u;
constexpr uint32_t fault_stack_top = 0x8002F570u;
constexpr int32_t fault_thread_id = 0;
constexpr int32_t fault_priority = 250;

constexpr uint32_t main_thread = 0x8002F8D0u;
constexpr uint32_t main_stack_base = 0x80022BD8u;
constexpr uint32_t main_stack_size = 0x8001F630u; // word of the initialised data
constexpr uint32_t main_stack_top_gap = 16;
constexpr int32_t main_thread_id = 6;
constexpr int32_t main_priority = 10;

constexpr int32_t pi_manager_priority = 150;
constexpr uint32_t pi_manager_queue = 0x8002F8B0u;
constexpr uint32_t pi_manager_messages = 0x8002F840u;
constexpr uint32_t pi_manager_message_count = 28;

/// Completion queue of the engine's ROM reads.
constexpr uint32_t dma_queue = 0x8002F800u;
constexpr uint32_t dma_messages = 0x8002F7F8u;
} // namespace boot

/// Initialised data that the main routine and the state switch read.
namespace game_state {
constexpr uint32_t first_float_source = 0x80020FF8u;  // copied into the globals at +0x6FA0
constexpr uint32_t second_float_source = 0x80020FFCu; // copied into the globals at +0x080
constexpr uint32_t first_data_pointer = 0x80020F90u;  // stored in the globals at +0x6FB0
constexpr uint32_t second_data_pointer = 0x80020FA0u; // stored in the globals at +0x6FB4
/// f32: margin of the wait on timer 106 before a state is left.
constexpr uint32_t settle_margin = 0x80021000u;
} // namespace game_state

/// Initialised data of qzHaltScreen: four pointers to the lines' texts.
namespace halt_screen {
constexpr uint32_t text_lines = 0x8001F634u;
} // namespace halt_screen

/// The routines outside this area that the start-up and the game-state loop call:
/// reached through the function map by their guest addresses, as the game's calls are.
namespace engine_calls {
using main_segment::qzAssetAcquire_address;
using main_segment::qzAssetDirInit_address;
using main_segment::qzAssetGetRefCount_address;
using main_segment::qzClockInit_address;
using main_segment::qzFaultThread_address;
using main_segment::qzMemReset_address;
using main_segment::qzMemStartup_address;
using main_segment::qzModuleAcquire_address;
using main_segment::qzModuleDirInit_address;
using main_segment::qzModuleFindId_address;
using main_segment::qzModuleRelease_address;
using main_segment::qzProfReset_address;
using main_segment::qzSchedClearClients_address;
using main_segment::qzSchedInit_address;
using main_segment::qzTimerElapsed_address;
} // namespace engine_calls

} // namespace game::main_segment
