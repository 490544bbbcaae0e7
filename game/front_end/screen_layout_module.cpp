// The screen layout's start and stop: the entry registers the export table and starts
// on layout 0 with black borders; the shutdown has nothing to give back.
#include "game/front_end/screen_layout.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::front_end::screen_layout {

const kit::GuestModule module(kit::four_cc("scrn"), routines(), code_bytes, exports);

} // namespace game::front_end::screen_layout

namespace screen_layout_module_cpp {

using namespace game::front_end::screen_layout;

TRELIC_FUNC void scrn_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.record(rdram, state::screen);
    s.set_u16(screen::layout_number, 0);
    s.set_f32(screen::border_red, 0.0f);
    s.set_f32(screen::border_green, 0.0f);
    s.set_f32(screen::border_blue, 0.0f);
}

TRELIC_FUNC void scrn_shutdown(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace screen_layout_module_cpp
