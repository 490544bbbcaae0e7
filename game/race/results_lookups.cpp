// The results' small exports: the class targets, the class and track table, the points of a
// finishing position, the replay request, the dim panel of state 7 and the routine that
// nothing calls.
#include "game/kit/guest_arguments.h"
#include "game/race/results_calls.h"
#include "qev/translated_function.h"

namespace results_lookups_cpp {

using namespace game::race::results;
using game::kit::guest_s16;
using game::kit::guest_word;

constexpr uint32_t dim_panel_alpha = 100;

int32_t clamped(int32_t value, int32_t last) { return value < 0 || value > last ? last : value; }

TRELIC_FUNC void resu_getClassTarget(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // QUIRK: the index is not bounded, as the game's callers only pass the race class.
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::return_unsigned(ctx, module.cells(rdram).u32(state::class_targets + 4 * index));
}

TRELIC_FUNC void resu_getClassTrackValue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t row = clamped(args.signed_word(0), class_count - 1);
    const int32_t column = clamped(args.signed_word(1), track_columns - 1);
    game::kit::return_unsigned(
        ctx, module.cells(rdram).u32(state::class_track_values + 4 * (track_columns * u(row) + u(column))));
}

TRELIC_FUNC void resu_getPositionPoints(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t position = clamped(game::kit::Arguments(rdram, ctx).signed_word(0), max_cars - 1);
    game::kit::return_signed(ctx, module.cells(rdram).s16(state::points_table + 2 * u(position)));
}

TRELIC_FUNC void resu_requestReplay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s16(rdram, globals::replay) == 0) {
        game::kit::guest_put_u16(rdram, globals::replay, 1);
        guest_word(rdram, globals::next_game_state) = u(next_state::race);
    }
}

TRELIC_FUNC void resu_drawDimPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.call(rdram, ctx, state::menu_module, game::front_end::menu::slot::draw_backdrop, {dim_panel_alpha});
}

TRELIC_FUNC void resu_unused(uint8_t* rdram, trelic_context* ctx) { TRANSLATED_FUNCTION_PROLOGUE }

} // namespace results_lookups_cpp
