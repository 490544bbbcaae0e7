// Placeholder: being written. The battle's cue sounds and the tuning window: each routine stands at its
// offset and returns 0 until it is translated.
#include "game/battle/battle.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace battle_cues_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_buildTuningWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_playStartCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

TRELIC_FUNC void batl_playResultCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, 0);
}

} // namespace battle_cues_cpp
