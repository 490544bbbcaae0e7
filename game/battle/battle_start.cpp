// Placeholder: being written.
#include "game/battle/battle.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace battle_start_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_startBattle(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace battle_start_cpp
