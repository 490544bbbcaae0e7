// The rumble module's start and stop: the entry only registers the export table, the
// arrays start as the module's data has them; the shutdown has nothing to give back.
#include "game/car/rumble.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::car::rumble {

const kit::GuestModule module(kit::four_cc("rumb"), routines(), code_bytes, exports);

} // namespace game::car::rumble

namespace rumble_module_cpp {

using namespace game::car::rumble;
namespace kit = game::kit;

TRELIC_FUNC void rumb_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void rumb_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace rumble_module_cpp
