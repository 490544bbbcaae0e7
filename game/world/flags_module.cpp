// flag's start and stop: the entry registers the exports and acquires nothing; shutdown
// has nothing to give back.
#include "game/kit/guest_arguments.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace game::world::flags {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::world::flags

namespace flags_module_cpp {

using namespace game::world::flags;
namespace kit = game::kit;

TRELIC_FUNC void flag_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void flag_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

} // namespace flags_module_cpp
