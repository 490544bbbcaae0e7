// The utility module's start and stop: its entry only registers the export table, and
// its shutdown has nothing to give back (it acquires no module).
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::utility {

const kit::GuestModule module(kit::four_cc("misc"), routines(), code_bytes, exports);

} // namespace game::front_end::utility

namespace utility_module_cpp {

using game::front_end::utility::module;

TRELIC_FUNC void misc_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void misc_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace utility_module_cpp
