// The menu module's start and stop: its entry only registers the export table, and its
// shutdown has nothing to give back (it acquires no module).
#include "game/front_end/menu.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::menu {

const kit::GuestModule module(kit::four_cc("menu"), routines(), code_bytes, exports);

} // namespace game::front_end::menu

namespace menu_module_cpp {

using game::front_end::menu::module;

TRELIC_FUNC void menu_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void menu_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace menu_module_cpp
