// The logo state's start: the sprite with the logo's bitmap, black and opaque, a
// full-screen viewport, the developer menu hidden and the screen as one view. Its
// shutdown and update do nothing.
#include "game/front_end/logo.h"

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace game::front_end::logo {

// Binds the logo's routines and exports to a guest module and prepares what its draw needs. The
// entry routine registers the exports, then fills the module's cells with a sprite handle and a
// zeroed frame counter, which logo_draw reads on later frames. The rest of the entry sets up other
// modules: viewport, developer menu and screen layout.
const kit::GuestModule module(kit::four_cc("logo"), routines(), code_bytes, exports);

} // namespace game::front_end::logo

namespace logo_module_cpp {

using namespace game::front_end::logo;
using game::kit::call_module_slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace sprt_key = game::engine::sprites::key;
namespace sprt_slot = game::engine::sprites::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

constexpr uint32_t bitmap_asset_type = game::kit::four_cc("QZBT");
constexpr uint32_t whole_screen_layout = 0;

TRELIC_FUNC void logo_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::sprite, call_module_slot(rdram, ctx, neighbours::sprites, sprt_slot::alloc).v0);
    // logo_draw counts up from this value, so clearing it here makes the fade start from the
    // beginning whenever the state is entered.
    s.set_s32(state::fade_frame, 0);

    // The bitmap is acquired before the sprite is given its id in the next call.
    game::kit::engine_asset_acquire(rdram, ctx, bitmap_asset_type, logo_bitmap);
    // The arguments are keys, each followed by its own values, up to the end key. Black is only
    // the starting colour: logo_draw overwrites it before it draws.
    call_module_slot(rdram, ctx, neighbours::sprites, sprt_slot::set,
                     {s.u32(state::sprite), sprt_key::bitmap, logo_bitmap, sprt_key::position, 0, 0, sprt_key::enabled,
                      1, sprt_key::colour, 0, 0, 0, 255, sprt_key::end});

    const uint32_t width = call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_width).v0;
    const uint32_t height = call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::get_screen_height).v0;
    // The viewport takes the horizontal range and then the vertical one. The masks keep the low 16
    // bits of each returned word, so 0x00010140 would pass as 0x0140, or 320.
    call_module_slot(rdram, ctx, neighbours::graphics_manager, gmgr_slot::push_viewport,
                     {0, width & 0xFFFFu, 0, height & 0xFFFFu});
    call_module_slot(rdram, ctx, neighbours::developer_menu, ggui_slot::set_menu_visible, {0});
    // This looks up the address of the menu's export without calling it; the next call hands that
    // address over as the callback.
    const uint32_t state_menu = game::kit::export_slot(rdram, game::kit::guest_word(rdram, neighbours::developer_menu),
                                                       ggui_slot::open_main_menu);
    call_module_slot(rdram, ctx, neighbours::developer_menu, ggui_slot::set_tuning_callback, {state_menu});
    call_module_slot(rdram, ctx, neighbours::screen_layout, scrn_slot::set_layout, {whole_screen_layout, 0});
}

TRELIC_FUNC void logo_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// The fade needs no work here because logo_draw advances the counter itself.
TRELIC_FUNC void logo_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace logo_module_cpp
