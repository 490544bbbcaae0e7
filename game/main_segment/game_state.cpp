// The engine's main routine and its game states. A state is left through the game
// module, the engine is rebuilt from an empty heap (every asset and module of the old
// state is gone), and the state is entered through a freshly loaded game module. The
// main loop runs one game update per pass and changes state only between passes.
#include <bit>

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/boot.h"
#include "game/main_segment/chunk_file.h"
#include "game/main_segment/game_globals.h"
#include "game/race/game_flow.h"
#include "qev/translated_function.h"

namespace game_state_cpp {

using game::kit::call_module_slot;
// The modules the state loop drives, through their export tables.
namespace game_module_slot = game::race::game_flow::slot;
namespace controller_slot = game::engine::controller::slot;
namespace graphics_manager_slot = game::engine::graphics_manager::slot;
using game::kit::guest_word;

using namespace game::main_segment;

namespace {

using game_state::first_data_pointer;
using game_state::first_float_source;
using game_state::second_data_pointer;
using game_state::second_float_source;
using game_state::settle_margin;
constexpr int32_t settle_timer = 106;

constexpr uint32_t game_module_tag = four_cc("game");
/// Modules that must run their shutdown before the heap is dropped.
constexpr uint32_t fully_released_modules[] = {four_cc("MIDI"), four_cc("EMIT"), four_cc("AMGR")};

void fill_words(const game::kit::GuestRecord& record, uint32_t offset, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        record.set_u32(offset + 4 * i, value);
    }
}

/// 15 spaces and a terminating zero.
void set_blank_name(const game::kit::GuestRecord& record, uint32_t offset) {
    for (uint32_t i = 0; i < 15; ++i) {
        record.set_u8(offset + i, ' ');
    }
    record.set_u8(offset + 15, 0);
}

/// The fields of qzGameGlobals that the main routine sets, in offset order; every
/// other field keeps the zero the boot stub left there.
void init_game_globals(uint8_t* rdram) {
    const game::kit::GuestRecord globals(rdram, game_globals::record);
    globals.set_u32(0x000, 0);
    globals.set_u32(0x004, 500);
    fill_words(globals, 0x00C, 3, 0);
    fill_words(globals, 0x018, 3, 8);
    globals.set_u32(game_globals::players, 1);
    globals.set_u32(game_globals::opponent_count, 7);
    globals.set_f32(game_globals::top_speed_factor, 300.0f);
    globals.set_u32(game_globals::current_track, 5);
    globals.set_u32(0x048, 3);
    globals.set_u32(0x04C, 0);
    globals.set_u32(0x050, 0);
    globals.set_u32(game_globals::gamma, 0);
    globals.set_u32(0x05C, 0);
    fill_words(globals, 0x060, 3, 1);
    globals.set_f32(0x07C, 0.0f);
    // A float copied as it stands in the initialised data.
    globals.set_u32(0x080, guest_word(rdram, second_float_source));
    globals.set_u16(0x084, 1);
    globals.set_u16(game_globals::replay, 0);
    globals.set_u32(0x094, 0);
    globals.set_u16(game_globals::paused, 0);
    globals.set_u32(0x0A0, 0);
    globals.set_s32(game_globals::current_game_state, no_game_state);
    globals.set_u32(game_globals::sun_glare, 1);
    globals.set_u32(0x0AC, 0);
    globals.set_u32(0x0B0, 0);
    globals.set_u32(0x0B8, 0);
    globals.set_u32(game_globals::perf_display, 1);
    globals.set_u32(0x0C0, 1);
    globals.set_u32(0x0C4, 1);
    globals.set_u32(0x0C8, 0);
    globals.set_u32(0x0CC, 1);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t entry = 0x138 + 6 * i;
        globals.set_u16(entry, static_cast<uint16_t>(i % 3 + 1));
        globals.set_u16(entry + 2, static_cast<uint16_t>(i));
        globals.set_u8(entry + 4, 1);
    }
    set_blank_name(globals, 0x150);
    globals.set_u8(0x160, 0);
    globals.set_u32(0x170, 0);
    globals.set_u32(0x174, 0);
    globals.set_u8(0x178, 0);
    for (uint32_t offset = 0x179; offset <= 0x17D; ++offset) {
        globals.set_u8(offset, 1);
    }
    globals.set_u8(0x17E, 0);
    globals.set_u8(0x17F, 0);
    globals.set_u32(0x180, 0);
    globals.set_u32(0x184, 3);
    globals.set_u32(0x18C, 1);
    globals.set_u32(0x6E9C, 0);
    globals.set_u8(0x6EAA, 0);
    globals.set_u16(0x6EAC, 0);
    globals.set_u16(0x6EAE, 0);
    set_blank_name(globals, 0x6EB0);
    for (uint32_t i = 0; i < 8; ++i) {
        globals.set_u16(0x6EC0 + 2 * i, 0);
    }
    globals.set_u32(0x6F74, 1);
    for (uint32_t i = 0; i < 4; ++i) {
        globals.set_u32(0x6F78 + 4 * i, 25 * (i + 1));
    }
    globals.set_u32(0x6FA0, guest_word(rdram, first_float_source));
    globals.set_u32(0x6FB0, first_data_pointer);
    globals.set_u32(0x6FB4, second_data_pointer);
    globals.set_u16(0x6FB8, 0x3639);
    globals.set_u32(0x6FBC, 0x4E4E5345);
    fill_words(globals, 0x7050, 4, 0);
    globals.set_u8(0x7060, 1);
    fill_words(globals, 0x7064, 4, 0);
    fill_words(globals, 0x7074, 4, 0);
    fill_words(globals, 0x7084, 8, 0);
}

/// Words the first state's entry may have used, cleared before the loop starts.
void clear_after_first_state(uint8_t* rdram) {
    const game::kit::GuestRecord globals(rdram, game_globals::record);
    fill_words(globals, 0x7084, 8, 0);
    fill_words(globals, 0x7064, 4, 0);
    fill_words(globals, 0x7074, 4, 0);
    globals.set_u32(game_globals::perf_display, 0);
    globals.set_u32(0x0B8, 0);
    globals.set_u32(0x18C, 0);
}

int32_t next_state(uint8_t* rdram) {
    return game::kit::GuestRecord(rdram, game_globals::record).s32(game_globals::next_game_state);
}

int32_t current_state(uint8_t* rdram) {
    return game::kit::GuestRecord(rdram, game_globals::record).s32(game_globals::current_game_state);
}

double timer_elapsed(uint8_t* rdram, trelic_context* ctx, int32_t timer) {
    return game::kit::GuestCall(rdram, ctx)
        .signed_word(timer)
        .call(engine_calls::qzTimerElapsed_address)
        .f0_double;
}

/// Releases a module as often as it is referenced, so that it unloads and its
/// shutdown runs while the heap still holds it.
void release_completely(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    const uint32_t id =
        game::kit::GuestCall(rdram, ctx).word(tag).call(engine_calls::qzModuleFindId_address).v0;
    const uint32_t references = game::kit::GuestCall(rdram, ctx)
                                    .word(module_asset_tag)
                                    .word(id)
                                    .call(engine_calls::qzAssetGetRefCount_address)
                                    .v0 & 0xFFFFu;
    for (uint32_t i = 0; i < references; ++i) {
        game::kit::GuestCall(rdram, ctx).word(tag).call(engine_calls::qzModuleRelease_address);
    }
}

/// The steps that close the running state; not taken before the graphics manager exists.
void leave_state(uint8_t* rdram, trelic_context* ctx) {
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_manager_slot::sync);
    if (current_state(rdram) != no_game_state) {
        call_module_slot(rdram, ctx, qzGameModule, game_module_slot::leave_state,
                         {static_cast<uint32_t>(current_state(rdram))});
    }
    for (const uint32_t tag : fully_released_modules) {
        release_completely(rdram, ctx, tag);
    }
    call_module_slot(rdram, ctx, module_slots::controller, controller_slot::rumble_reset_all);
    game::kit::GuestCall(rdram, ctx).call(engine_calls::qzSchedClearClients_address);

    // QUIRK: with a margin of 0 or less this spins for ever unless something resets timer 106.
    // Settle against timer 106: the start is taken in single precision, the limit
    // widened back to double; with a positive margin the loop is never entered.
    const float start = static_cast<float>(timer_elapsed(rdram, ctx, settle_timer));
    const float margin = std::bit_cast<float>(guest_word(rdram, settle_margin));
    const double limit = static_cast<double>(start + margin);
    double now = timer_elapsed(rdram, ctx, settle_timer);
    while (now > limit) {
        now = timer_elapsed(rdram, ctx, settle_timer);
    }
}

} // namespace

TRELIC_FUNC void qzMain(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    init_game_globals(rdram);
    game::kit::GuestCall(rdram, ctx).signed_word(first_game_state).call(qzSetGameState);

    if (call_module_slot(rdram, ctx, module_slots::controller, controller_slot::is_present, {0}).v0 == 0) {
        game::kit::GuestCall(rdram, ctx).call(qzHaltScreen);
        return; // only when the program is quitting: the main thread ends
    }
    const uint32_t gamma = game::kit::GuestRecord(rdram, game_globals::record).u32(game_globals::gamma);
    call_module_slot(rdram, ctx, module_slots::graphics_manager, graphics_manager_slot::set_gamma, {gamma});
    clear_after_first_state(rdram);

    while (call_module_slot(rdram, ctx, module_slots::controller, controller_slot::update).v0 != 0) {
        call_module_slot(rdram, ctx, qzGameModule, game_module_slot::frame);
        if (guest_word(rdram, qzFaultPending) != 0) {
            // A thread faulted during the pass: enter the current state again.
            guest_word(rdram, qzFaultPending) = 0;
            guest_word(rdram, qzFaultThreadId) = 0;
            game::kit::GuestRecord(rdram, game_globals::record)
                .set_s32(game_globals::next_game_state, current_state(rdram));
        }
        if (next_state(rdram) != no_game_state) {
            game::kit::GuestCall(rdram, ctx).signed_word(next_state(rdram)).call(qzSetGameState);
        }
    }
}

TRELIC_FUNC void qzSetGameState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t state = game::kit::Arguments(rdram, ctx).signed_word(0);
    if (guest_word(rdram, module_slots::graphics_manager) != 0) {
        leave_state(rdram, ctx);
    }
    const game::kit::GuestRecord globals(rdram, game_globals::record);
    globals.set_s32(game_globals::current_game_state, state);
    globals.set_s32(game_globals::next_game_state, no_game_state);

    game::kit::GuestCall(rdram, ctx).call(qzEngineInit);
    for (const uint32_t slot : module_slots::per_state) {
        guest_word(rdram, slot) = 0;
    }
    // Loading the game module runs its entry, which fills the module slots.
    guest_word(rdram, qzGameModule) =
        game::kit::GuestCall(rdram, ctx).word(game_module_tag).call(engine_calls::qzModuleAcquire_address).v0;
    call_module_slot(rdram, ctx, qzGameModule, game_module_slot::enter_state, {static_cast<uint32_t>(state)});
}

TRELIC_FUNC void qzEngineInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto call = [rdram, ctx](uint32_t routine) { game::kit::GuestCall(rdram, ctx).call(routine); };
    if (guest_word(rdram, qzFirstInit) != 0) {
        call(engine_calls::qzMemStartup_address);
        call(engine_calls::qzSchedInit_address);
        call(engine_calls::qzClockInit_address);
        call(engine_calls::qzProfReset_address);
        call(engine_calls::qzAssetDirInit_address);
        call(engine_calls::qzModuleDirInit_address);
        guest_word(rdram, qzFirstInit) = 0;
        return;
    }
    call(engine_calls::qzSchedClearClients_address);
    game::kit::GuestCall(rdram, ctx).word(0).call(engine_calls::qzMemReset_address);
    call(engine_calls::qzAssetDirInit_address);
    call(engine_calls::qzModuleDirInit_address);
    call(engine_calls::qzProfReset_address);
}

} // namespace game_state_cpp
