// The film-roll module's start and stop, and the empty routine the game left in it.
#include "game/front_end/film_roll.h"

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::film_roll {

const kit::GuestModule module(kit::four_cc("frol"), routines(), code_bytes, exports);

} // namespace game::front_end::film_roll

namespace film_roll_module_cpp {

using namespace game::front_end::film_roll;

TRELIC_FUNC void frol_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void frol_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Nothing calls it; it stays at its place so the routines after it keep theirs.
TRELIC_FUNC void frol_doNothing(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace film_roll_module_cpp
