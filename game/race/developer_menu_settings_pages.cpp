// The settings pages of the menu: four sub-menus of the main page whose rows bind
// main-data words, the menu's own words and the switch words other modules export, with
// the sound and music tests and the audio stops among them. Rows of a module that is not
// loaded are left out (the player module's two, and each optional module's switches).
#include "game/effects/particle_effects.h"
#include "game/effects/skid_marks.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/module_directory.h"
#include "game/race/developer_menu_calls.h"
#include "game/vehicle/player.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace developer_menu_settings_pages_cpp {

using namespace game::race::developer_menu;
using game::kit::guest_word;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace midi_slot = game::engine::music_player::slot;

/// Where a row's variable is.
enum class Bound : uint8_t {
    main_data,     // `where` is its address
    own_cell,      // `where` is a cell of the menu's module
    owner_export,  // a switch word exported by the module in slot word `where`, slot `owner_slot`
    player_export, // a word exported by the player module, slot `owner_slot`
};
/// How a row's upper limit is found.
enum class Limit : uint8_t { fixed, sound_count, song_count, own_cell };

// Not a field kind: add_row tests for it first and never hands it to add_field_row.
constexpr uint32_t action = 0; // the kind of an action row
// Marks an optional cell or routine of a row as absent, which works as long as no real one used
// here has offset 0.
constexpr uint32_t none = 0;

// One line of the settings table. Which members count depends on the others: `max` is used only
// with Limit::fixed, `owner_slot` only with the two export bindings, and an action row uses just
// its page, label, kind and press handler. The defaults let the helpers below fill in only what a
// row needs.
struct Row {
    uint8_t page;   // 0..3
    uint32_t label; // cell
    uint32_t kind;  // field kind, or `action`
    float min = 0.0f;
    float max = 0.0f;
    Bound bound = Bound::main_data;
    uint32_t where = 0;
    uint32_t owner_slot = 0;
    Limit limit = Limit::fixed;
    uint32_t value_names = none;    // cell of the value-name table
    uint32_t change_handler = none; // routine offset, on the value record
    uint32_t press_handler = none;  // routine offset, on the item (or the action's handler)
    uint32_t kept_item = none;      // cell that keeps the row's item
};

// These three kinds are passed unchanged to the utility module's row builder.
constexpr uint32_t integer = 18;
constexpr uint32_t real = 17;
constexpr uint32_t plain_integer = 2;

// The slot 61 module's export that names its switch word (the module differs by state).
constexpr uint32_t channel_hook_switch = 6;

// The 0 for `owner_slot` and the fixed limit are spelled out only because the initializer is
// positional and `names` has to land in `value_names`.
constexpr Row main_row(uint8_t page, uint32_t label, uint32_t kind, float min, float max, uint32_t address,
                       uint32_t names = none) {
    return {page, label, kind, min, max, Bound::main_data, address, 0, Limit::fixed, names};
}
// Fixes the page at 3 and the range at 0 to 1, so switch rows belong in the last group of the
// table. `slot_word` is the address of the word holding the owner's handle, not the handle itself.
constexpr Row switch_row(uint32_t label, uint32_t slot_word, uint32_t owner_slot) {
    return {3, label, integer, 0.0f, 1.0f, Bound::owner_export, slot_word, owner_slot};
}
// Leaves the binding at main data with address 0, which is harmless only because add_row handles
// actions before it looks for a variable.
constexpr Row action_row(uint8_t page, uint32_t label, uint32_t handler) {
    Row row{page, label, action};
    row.press_handler = handler;
    return row;
}

namespace rows_for {
// The maximum of 0 is a placeholder: the limit makes max_of ask the emitter module for its sound
// count when the row is built. The handler goes on the value record, so it is tied to changes of
// the number, and the row's item is kept in the module's data.
constexpr Row sound_test() {
    Row row{0, 0x25B8, integer, 0.0f, 0.0f, Bound::own_cell, state::sound_number};
    row.limit = Limit::sound_count;
    row.change_handler = ggui_soundTest_offset;
    row.kept_item = state::sound_item;
    return row;
}
// Unlike the sound test, the handler goes on the item's press event, so changing the number and
// pressing the row are separate steps.
constexpr Row music_test() {
    Row row{0, 0x25C4, integer, 0.0f, 0.0f, Bound::own_cell, state::song_number};
    row.limit = Limit::song_count;
    row.press_handler = ggui_musicTest_offset;
    return row;
}
// Its upper limit comes from the cell state::race_value_max rather than from the table, so the 0
// maximum here is not used.
constexpr Row race_value() {
    Row row{0, 0x26D4, real, 0.0f, 0.0f, Bound::main_data, 0x80025D1Cu};
    row.limit = Limit::own_cell;
    return row;
}
// `where` stays 0 because the player module is found by its tag and not through a slot word; the
// maximum is 1.0 for every such row.
constexpr Row player_row(uint8_t page, uint32_t label, uint32_t kind, float min, uint32_t owner_slot) {
    return {page, label, kind, min, 1.0f, Bound::player_export, 0, owner_slot};
}
// Fixed to page 2. `cell` holds the value the row edits, while `kept` names another cell that
// receives the row's item, or none.
constexpr Row own_row(uint32_t label, uint32_t kind, float min, float max, uint32_t cell, uint32_t kept = none) {
    Row row{2, label, kind, min, max, Bound::own_cell, cell};
    row.kept_item = kept;
    return row;
}
} // namespace rows_for

namespace plyr_slot = game::vehicle::player::slot;

// Rows must stay grouped by page: ggui_addSettingsPages starts a new sub-menu whenever the page
// number changes. A page 0 row placed after a page 1 row would open a second general sub-menu.
// Within a page, the table's order is the order in which rows are added.
constexpr Row rows[] = {
    // The general page.
    main_row(0, 0x2584, integer, 1.0f, 12.0f, 0x8002CFF4u),
    main_row(0, 0x2590, integer, 1.0f, 7.0f, 0x8002CFF0u),
    main_row(0, 0x259C, integer, 1.0f, 9.0f, 0x8002CFFCu),
    main_row(0, 0x25AC, integer, 1.0f, 4.0f, 0x8002CFF8u),
    rows_for::sound_test(),
    rows_for::music_test(),
    action_row(0, 0x25D0, ggui_walkTextures_offset),
    main_row(0, 0x2694, plain_integer, 0.0f, 15.0f, 0x80025CF0u, 0x2B20),
    main_row(0, 0x26AC, integer, 0.0f, 2.0f, 0x80025DACu, 0x2B60),
    main_row(0, 0x26B8, integer, 0.0f, 1.0f, 0x80025D24u),
    main_row(0, 0x26C8, integer, 0.0f, 1.0f, 0x80025DA0u),
    rows_for::race_value(),
    main_row(0, 0x26E0, real, 0.1f, 300.0f, 0x80025D20u),
    main_row(0, 0x26F0, integer, 0.0f, 3.0f, 0x80025DA8u, 0x2B10),
    main_row(0, 0x2710, integer, 0.0f, 2.0f, 0x80025D28u, 0x2B6C),
    main_row(0, 0x272C, integer, 0.0f, 2.0f, 0x8001F780u, 0x2B78),
    // The race page.
    rows_for::player_row(1, 0x2740, real, 0.0f, plyr_slot::speed_scale),
    main_row(1, 0x274C, real, 0.01f, 1.0f, 0x8002CC90u),
    main_row(1, 0x2754, integer, 0.0f, 1.0f, 0x80025DA4u),
    main_row(1, 0x2760, integer, 1.0f, 500.0f, 0x80025CF4u),
    main_row(1, 0x276C, plain_integer, 0.0f, 8.0f, 0x80025D08u),
    main_row(1, 0x2774, plain_integer, 0.0f, 8.0f, 0x80025D0Cu),
    main_row(1, 0x2778, integer, 0.0f, 1.0f, 0x80025DB0u),
    main_row(1, 0x27A0, integer, 0.0f, 2.0f, 0x80025DB4u, 0x2B84),
    action_row(1, 0x27AC, ggui_toggleReplay_offset),
    main_row(1, 0x27D0, integer, 0.0f, 1.0f, 0x80025D90u, 0x2B90),
    main_row(1, 0x2898, integer, 0.0f, 11.0f, 0x80025D84u, 0x2B98),
    main_row(1, 0x289C, integer, 0.0f, 1.0f, 0x80025DBCu),
    main_row(1, 0x28A4, integer, 0.0f, 1.0f, 0x80025DC4u),
    main_row(1, 0x28B0, integer, 0.0f, 1.0f, 0x80025DC8u),
    main_row(1, 0x28B8, integer, 0.0f, 1.0f, 0x80025DCCu),
    main_row(1, 0x28C4, integer, 0.0f, 1.0f, 0x80025D98u),
    main_row(1, 0x28CC, integer, 0.0f, 4.0f, 0x80025D9Cu, 0x2AFC),
    // The display page.
    main_row(2, 0x28E0, integer, 0.0f, 1.0f, 0x80025D44u),
    main_row(2, 0x28E8, integer, 0.0f, 1.0f, 0x80025D48u),
    main_row(2, 0x28F4, integer, 0.0f, 1.0f, 0x80025D4Cu),
    main_row(2, 0x2900, integer, 0.0f, 1.0f, 0x80025D50u),
    main_row(2, 0x290C, integer, 0.0f, 1.0f, 0x80025D54u),
    main_row(2, 0x2918, integer, 0.0f, 1.0f, 0x80025D58u),
    main_row(2, 0x2924, integer, 0.0f, 3.0f, 0x80025D5Cu, 0x2AC0),
    main_row(2, 0x2930, integer, 0.0f, 2.0f, 0x80025D60u, 0x2AD0),
    main_row(2, 0x293C, integer, 0.0f, 3.0f, 0x80025D64u, 0x2ADC),
    main_row(2, 0x2948, integer, 0.0f, 3.0f, 0x80025D68u, 0x2AEC),
    rows_for::own_row(0x2950, plain_integer, 0.0f, 2.0f, state::display_value_a, state::display_item_a),
    rows_for::own_row(0x2958, plain_integer, 0.0f, 2.0f, state::display_value_b, state::display_item_b),
    rows_for::own_row(0x2960, real, -1.0f, 1.0f, state::display_value_c),
    // The switches page: the audio stops and every subsystem's switch.
    main_row(3, 0x2974, integer, 0.0f, 1.0f, 0x80025DC0u),
    action_row(3, 0x2984, ggui_midiAction_offset),
    action_row(3, 0x298C, ggui_stopEmitterVoices_offset),
    action_row(3, 0x2994, ggui_audioAction_offset),
    switch_row(0x299C, slot_words::particle_effects, game::effects::particle_effects::slot::draw_suppressed),
    switch_row(0x29AC, slot_words::display_objects, game::engine::display_objects::slot::suspend_word),
    switch_row(0x29B8, slot_words::environment, game::engine::environment::slot::fog_overlay_off),
    switch_row(0x29C0, slot_words::environment, game::engine::environment::slot::environment_blank),
    switch_row(0x29CC, slot_words::terrain, game::engine::terrain::slot::skip_placements),
    switch_row(0x29D8, slot_words::terrain, game::engine::terrain::slot::skip_pieces),
    switch_row(0x29E4, slot_words::render_state, game::engine::render_state::slot::shared_word_2),
    switch_row(0x29F0, slot_words::skid_marks, game::effects::skid_marks::slot::drawing_disabled),
    switch_row(0x29F8, slot_words::rain, game::world::rain::slot::suspend_word),
    switch_row(0x2A00, slot_words::screen, game::front_end::screen_layout::slot::borders_off),
    rows_for::player_row(3, 0x2A08, integer, 0.0f, plyr_slot::hud_off),
    switch_row(0x2A10, slot_words::channel_hook, channel_hook_switch),
};

// Indexed by Row::page, so it needs one title for each page number in the table, in the same
// order: 0 general, 1 race, 2 display, 3 switches.
constexpr uint32_t page_titles[] = {state::general_page_title, state::race_page_title, state::display_page_title,
                                    state::switches_page_title};

/// The address of a row's variable, or 0 when its owner is not loaded (the row is left out).
uint32_t variable_of(uint8_t* rdram, const Row& row, uint32_t player_module) {
    switch (row.bound) {
    case Bound::main_data: return row.where;
    case Bound::own_cell: return module.address_of(row.where);
    case Bound::owner_export: {
        // The handle is read from guest memory as the page is built, so a module loaded since the
        // last build gets its rows and one that has gone loses them. The zero test must come
        // before export_slot, which needs a real module.
        const uint32_t owner = guest_word(rdram, row.where);
        return owner == 0 ? 0 : game::kit::export_slot(rdram, owner, row.owner_slot);
    }
    // Uses the handle looked up once by ggui_addSettingsPages, under the same rule that 0 means
    // the player module is not loaded.
    case Bound::player_export:
        return player_module == 0 ? 0 : game::kit::export_slot(rdram, player_module, row.owner_slot);
    }
    return 0;
}

/// A count less one, as the float limit of a number field (no clamp: none gives -1.0).
float last_of(uint32_t count) {
    // The cast to signed comes before the subtraction. A count of 40 gives 39.0, the last number
    // when counting from 0; for a count of 0, unsigned arithmetic would wrap to about 4.29
    // billion.
    return static_cast<float>(static_cast<int32_t>(count) - 1);
}

// Runs while the row is being built, and the result is passed as a plain float, so a count or cell
// that changes later has no effect until the page is built again.
float max_of(uint8_t* rdram, trelic_context* ctx, const Row& row) {
    switch (row.limit) {
    case Limit::fixed: return row.max;
    case Limit::sound_count: return last_of(slot_call(rdram, ctx, slot_words::emitters, emit_slot::get_sound_count).v0);
    case Limit::song_count:
        return last_of(slot_call(rdram, ctx, slot_words::music_player, midi_slot::get_song_count).v0);
    case Limit::own_cell: return module.cells(rdram).f32(state::race_value_max);
    }
    return row.max;
}

// Builds one row in up to two stages: the row itself through the shared builders, then the
// optional extras the table asks for. FieldRow carries two handles, and the extras differ in which
// one they need: names and the change handler take the value record, the press handler and the
// kept cell take the item.
void add_row(uint8_t* rdram, trelic_context* ctx, uint32_t menu, const Row& row, uint32_t player_module) {
    const uint32_t label = module.address_of(row.label);
    // Has to come before the variable lookup: an action row is bound to address 0, so the test
    // below would take it for a row without an owner and drop it.
    if (row.kind == action) {
        add_action_row(rdram, ctx, menu, label, module.address_of(row.press_handler));
        return;
    }
    const uint32_t variable = variable_of(rdram, row, player_module);
    // Leaves before anything is created, so a row whose owner is missing leaves no empty entry in
    // the menu. Its kept cell, if it had one, would not be written either.
    if (variable == 0) {
        return;
    }
    const float max = max_of(rdram, ctx, row);
    const FieldRow field = add_field_row(rdram, ctx, menu, label, row.kind, row.min, max, variable);
    // The name table replaces nothing in the range: a row with limits 0 to 2 still stores 0, 1 or
    // 2 in its variable.
    if (row.value_names != none) {
        slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_labels,
                  {field.value, module.address_of(row.value_names)});
    }
    if (row.change_handler != none) {
        slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_callback,
                  {field.value, module.address_of(row.change_handler)});
    }
    // Only field rows get here; an action's press handler was already given to add_action_row
    // above. In the present table this applies to the music test alone.
    if (row.press_handler != none) {
        slot_call(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_button_callback,
                  {field.item, press_event, module.address_of(row.press_handler)});
    }
    // Stored on every build, because the item belongs to the menu just made and an address from an
    // earlier build would no longer match it.
    if (row.kept_item != none) {
        module.cells(rdram).set_u32(row.kept_item, field.item);
    }
}

// Walks the table once, opening a sub-menu of the main page at each change of page and adding the
// rows to it. The toolkit and the utility module must be loaded, as both builders call through
// their slots.
TRELIC_FUNC void ggui_addSettingsPages(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t root = game::kit::Arguments(rdram, ctx).word(0);
    // The player module is asked for by tag from the main segment's module directory, once for the
    // whole walk. A result of 0 makes variable_of drop the speed scale row on the race page and
    // the display-off row on the switches page.
    const uint32_t player_module = game::kit::GuestCall(rdram, ctx)
                                       .word(game::kit::four_cc("plyr"))
                                       .call(game::main_segment::qzModuleGet_address)
                                       .v0;
    // No row has page -1, so the first row is sure to open a sub-menu before `menu` is used. The
    // unsigned byte Row::page is widened to int in the comparison, so it can never equal -1.
    int32_t page = -1;
    uint32_t menu = 0;
    for (const Row& row : rows) {
        // With pages 0, 0, 1 the first row opens the general menu, the second reuses it and the
        // third opens the race menu. The sub-menu is made before its first row is tried, so it
        // exists even if that row is then left out.
        if (row.page != page) {
            page = row.page;
            menu = add_sub_menu(rdram, ctx, root, module.address_of(page_titles[page]));
        }
        add_row(rdram, ctx, menu, row, player_module);
    }
}

// Action handler of the switches page; it passes its own first argument on unchanged to the
// emitter module's export.
TRELIC_FUNC void ggui_stopEmitterVoices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    slot_call(rdram, ctx, slot_words::emitters, emit_slot::silence_all, {game::kit::Arguments(rdram, ctx).word(0)});
}

} // namespace developer_menu_settings_pages_cpp
