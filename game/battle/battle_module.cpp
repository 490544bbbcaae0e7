// Placeholder: being written.
#include "game/battle/battle.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::battle::battle {

const kit::GuestModule module(kit::four_cc("batl"), routines(), code_bytes, exports);

constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("paus"), state::pause_module},
                                             {kit::four_cc("plyr"), state::player_module},
                                             {kit::four_cc("motn"), state::motion_module},
                                             {kit::four_cc("VATR"), state::attributes_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::battle::battle

namespace battle_module_cpp {

using namespace game::battle::battle;

TRELIC_FUNC void batl_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void batl_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace battle_module_cpp
