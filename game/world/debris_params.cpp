// The flight parameters of the groups to come: a keyed list whose values go straight into
// the image's parameter words; a key past the known ones ends the list.
#include "game/kit/guest_arguments.h"
#include "game/world/debris.h"
#include "qev/translated_function.h"

namespace debris_params_cpp {

using namespace game::world::debris;
namespace kit = game::kit;

TRELIC_FUNC void piec_setParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    args.word(); // not read: the callers pass 0
    const kit::GuestRecord s = module.cells(rdram);
    for (;;) {
        switch (args.word() & 0xFFFFu) {
        case param_key::fall_switch: s.set_u32(state::fall_switch, args.word()); break;
        case param_key::floor_from_root: s.set_u32(state::floor_from_root, args.word()); break;
        case param_key::life: s.set_f32(state::life, static_cast<float>(args.double_precision())); break;
        case param_key::drag: s.set_f32(state::drag, static_cast<float>(args.double_precision())); break;
        case param_key::mode: s.set_u32(state::group_mode, args.word()); break;
        case param_key::gravity: s.set_f32(state::gravity, static_cast<float>(args.double_precision())); break;
        default: return; // 0 ends the list; a key above 6 ends it too, unreported
        }
    }
}

} // namespace debris_params_cpp
