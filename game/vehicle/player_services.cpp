// The player module's small services: the per-player hook passed on to motn and cara,
// the per-frame draw hook with its race-phase gate, the player record of a viewport
// channel, the player of a display object, the stop of a player's sound, and the
// module's empty routine.
#include <cstdint>

#include "game/kit/guest_arguments.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"

namespace player_services_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;

/// The frame step runs with fewer players than this, in race phases 0 and 3.
constexpr int32_t hud_player_limit = 3;
constexpr int16_t phase_racing = 0;
constexpr int16_t phase_3 = 3;
constexpr uint32_t table_entries = 4;

TRELIC_FUNC void plyr_passToMotionAndCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t word = kit::Arguments(rdram, ctx).word(0);
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::empty_operation, {word});
    neighbours.call(rdram, ctx, state::car_module, cara_slot::build_debug_page, {word});
}

TRELIC_FUNC void plyr_drawHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::draw_debug_overlay,
                    {kit::Arguments(rdram, ctx).word(0)});
    const int16_t phase = kit::guest_s16(rdram, globals::race_phase);
    if (module.cells(rdram).s32(state::player_count) < hud_player_limit &&
        (phase == phase_racing || phase == phase_3)) {
        module.call(rdram, ctx, plyr_frameStep_offset);
    }
}

TRELIC_FUNC void plyr_playerOfChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::players_by_channel + 4 * channel));
}

TRELIC_FUNC void plyrFindByDisplayObject(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t display_object = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t count = s.s32(state::player_count);
    for (uint16_t i = 0; count > 0 && i < static_cast<uint32_t>(count); ++i) {
        // MENDED: the count runs past the four table entries once more players were made,
        // and an entry no viewport registered is 0; the game read records at the profiling
        // slots' values and at address 0 then. The search stays in the table's records.
        if (i >= table_entries) {
            break;
        }
        const uint32_t player = s.u32(state::players_by_channel + 4u * i);
        if (player != 0 && kit::guest_word(rdram, player + record::display_object) == display_object) {
            kit::return_signed(ctx, i);
            return;
        }
    }
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void plyr_stopPlayerSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t player = kit::Arguments(rdram, ctx).word(0);
    const uint32_t index = kit::guest_word(rdram, player + record::index);
    slot_call(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle,
              {module.address_of(state::player_sounds + state::sound_handle_bytes * index)});
}

// No code of the game refers to it.
TRELIC_FUNC void plyr_emptyFunction(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace player_services_cpp
