// The callback lists' start and stop: the module, which keeps no state of its own.
#include "game/engine/render_core/callback_lists.h"

#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::callback_lists {

const kit::GuestModule module(kit::four_cc("CBCK"), routines(), code_bytes, exports);

} // namespace game::engine::callback_lists

namespace callback_lists_module_cpp {

using namespace game::engine::callback_lists;

TRELIC_FUNC void qzCbInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzCbShutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

} // namespace callback_lists_module_cpp
