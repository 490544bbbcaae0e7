// The developer menu's module: its entry registers the export table and nothing else;
// the toolkit and its companions load only when the menu is first wanted.
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace game::race::developer_menu {

const kit::GuestModule module(kit::four_cc("ggui"), routines(), code_bytes, exports);

} // namespace game::race::developer_menu

namespace developer_menu_module_cpp {

using namespace game::race::developer_menu;

TRELIC_FUNC void ggui_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

// The toolkit stays in its slot: the state change clears the heap with every module.
TRELIC_FUNC void ggui_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace developer_menu_module_cpp
