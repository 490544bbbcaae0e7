// The host file link's start and stop: the entry only registers the file interface, and
// the shutdown has nothing to give back (it holds no module and allocates nothing).
#include "game/front_end/host_file_link.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::host_file_link {

const kit::GuestModule module(kit::four_cc("filu"), routines(), code_bytes, exports);

} // namespace game::front_end::host_file_link

namespace host_file_link_module_cpp {

using game::front_end::host_file_link::module;

TRELIC_FUNC void filu_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void filu_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace host_file_link_module_cpp
