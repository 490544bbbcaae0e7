// The level stub's entry, which only registers its two exports, and its empty shutdown.
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/level_stub.h"
#include "qev/translated_function.h"

namespace game::race::level_stub {

const kit::GuestModule module(kit::four_cc("lev1"), routines(), code_bytes, exports);

} // namespace game::race::level_stub

namespace level_stub_module_cpp {

using game::race::level_stub::module;

TRELIC_FUNC void lev1_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void lev1_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace level_stub_module_cpp
