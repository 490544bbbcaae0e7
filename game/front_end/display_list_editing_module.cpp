// The display-list command editor's start and stop: the entry only registers the export
// table, and the shutdown has nothing to give back (the module holds nothing).
#include "game/front_end/display_list_editing.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::display_list_editing {

const kit::GuestModule module(kit::four_cc("dled"), routines(), code_bytes, exports);

} // namespace game::front_end::display_list_editing

namespace display_list_editing_module_cpp {

using game::front_end::display_list_editing::module;

TRELIC_FUNC void dled_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void dled_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace display_list_editing_module_cpp
