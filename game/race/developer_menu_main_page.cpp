// The main menu: one page of the toolkit on the menu's root holding the race set-up, the
// settings pages, the jump page and the scene's own items; and the race set-up's two
// starts.
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/guest_arguments.h"
#include "game/race/developer_menu_calls.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace developer_menu_main_page_cpp {

using namespace game::race::developer_menu;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace scen_slot = game::world::scene::slot;

// The field kind given to add_field_row for the set-up rows; the settings pages use the same
// number for their integer rows.
constexpr uint32_t integer_field = 18;

// Makes a page in the toolkit's pool, names it, hangs it on the menu's root and lets four builders
// fill it. The toolkit must be in its slot by now: the frame update loads it before calling here,
// and this routine does not load it itself.
TRELIC_FUNC void ggui_openMainMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (!developer_tools_on(rdram)) {
        return;
    }
    // The reset closes the menu again; the update sets the mode that stays.
    module.cells(rdram).set_s32(state::mode, menu_mode::main_menu);
    module.call(rdram, ctx, ggui_resetMenu_offset, {});
    const uint32_t index = slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::alloc_menu_strip).v0;
    // The allocator gives a pool index, not an address, so a second call turns it into the page's
    // address. The index goes through narrowed first: 5 stays 5, while 0xFFFF becomes 0xFFFFFFFF.
    const uint32_t page =
        slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::get_menu_strip, {narrowed(index)}).v0;
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_strip_name,
              {page, module.address_of(state::main_menu_title)});
    slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::add_strip, {module.address_of(state::root), page});

    // Each builder gets the page as its first argument and adds its own entries to it, so the
    // order of these calls is the order in which the entries are added.
    module.call(rdram, ctx, ggui_addRaceSetupMenu_offset, {page});
    module.call(rdram, ctx, ggui_addSettingsPages_offset, {page});
    module.call(rdram, ctx, ggui_addJumpPage_offset, {page});
    slot_call(rdram, ctx, slot_words::scene, scen_slot::build_debug_page, {page});
}

TRELIC_FUNC void ggui_addRaceSetupMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t page = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t menu = add_sub_menu(rdram, ctx, page, module.address_of(state::race_setup_label));
    struct Field {
        uint32_t label;
        float min, max;
        uint32_t variable;
    };
    // Labels are cells of the menu's module and need module.address_of, while the variables are
    // main-data addresses and are passed as they are. The limits are floats even for these integer
    // rows because the row builder takes floats. The rows bind the globals themselves, so the two
    // starts below read what was set here.
    constexpr Field fields[] = {{state::players_label, 1.0f, 4.0f, globals::players},
                                {state::opponents_label, 0.0f, 7.0f, globals::opponent_count},
                                {state::race_word_3c_label, 0.0f, 1.0f, globals::race_word_3c},
                                {state::race_word_40_label, 0.0f, 1.0f, globals::race_word_40}};
    for (const Field& field : fields) {
        add_field_row(rdram, ctx, menu, module.address_of(field.label), integer_field, field.min, field.max,
                      field.variable);
    }
    add_action_row(rdram, ctx, menu, module.address_of(state::start_race_label),
                   module.address_of(ggui_startRace_offset));
    add_action_row(rdram, ctx, menu, module.address_of(state::start_multi_race_label),
                   module.address_of(ggui_startMultiRace_offset));
}

TRELIC_FUNC void ggui_startRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s32(rdram, globals::players) >= 2) {
        // With two or more players the race starts without opponents: 2 players and 5 opponents
        // become 2 and 0, while 1 player keeps the 5. The count is cleared in the global itself,
        // so the menu's row is bound to the 0 afterwards.
        guest_word(rdram, globals::opponent_count) = 0;
    }
    guest_word(rdram, globals::next_game_state) = race_state;
}

TRELIC_FUNC void ggui_startMultiRace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (guest_s32(rdram, globals::players) <= 1) {
        // Raises the player count to the minimum of two: 1 becomes 2, and 3 stays 3. The opponent
        // count is left alone here, unlike in ggui_startRace.
        guest_word(rdram, globals::players) = 2;
    }
    guest_word(rdram, globals::next_game_state) = multi_race_state;
}

} // namespace developer_menu_main_page_cpp
