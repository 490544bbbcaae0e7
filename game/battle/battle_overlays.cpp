// Placeholder: being written. The battle's overlays: map, markers, hit flashes, energy gauges, developer timings: each routine stands at its
// offset and returns 0 until it is translated.
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace battle_overlays_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_drawDevTimings(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawOverlays(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawMapMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawHitFlashes(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_drawEnergyGauges(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

} // namespace battle_overlays_cpp
