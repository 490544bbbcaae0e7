// The string module's start and stop: it keeps no state and acquires nothing.
#include "game/engine/ui/strings.h"

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::strings {

const kit::GuestModule module(kit::four_cc("STRG"), routines(), code_bytes, exports);

} // namespace game::engine::strings

namespace strings_module_cpp {

using namespace game::engine::strings;

TRELIC_FUNC void qzStrEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzStrShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace strings_module_cpp
