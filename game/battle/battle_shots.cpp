// Placeholder: being written. The battle's shot pool and launches: each routine stands at its
// offset and returns 0 until it is translated.
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace battle_shots_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_initShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_updateShots(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_deactivateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_activateShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_allocShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_setShotColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_dropMine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_fireHomingShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_fireStraightShot(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

} // namespace battle_shots_cpp
