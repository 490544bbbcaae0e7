// The editor's window in the game GUI: six groups of rows that choose the scene (model,
// texture, environment, terrain), drive the car and the camera, pick and edit the edit
// colour and the environment's values, and edit the selected texture's combiner fields,
// material colours and animation values. Built once at start-up and again whenever the
// game GUI rebuilds the state's window; four choosers are applied once as they are built.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/car/car.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace material_editor_menu_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace words = slot_words;
namespace cara_slot = game::car::car::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scen = game::world::scene;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace slider = game::engine::gui_toolkit::slider;
namespace flags = menu_flags;

/// A row without a callback, or a row whose record nothing keeps.
constexpr uint32_t none = ~0u;

// Toolkit calls take their arguments as 32-bit words, so a float must go over as its bit pattern.
// A plain conversion would turn 0.5 into 0.
uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// A pool index as the toolkit's getters take it: its low half, sign-extended.
uint32_t narrowed(uint32_t index) {
    // An index of 0x00010002 becomes 2, and 0x00008001 becomes 0xFFFF8001.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

// The window's records are made and changed through this call, apart from the rows the utility
// module builds. Callers that need the result read v0.
kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, words::gui_toolkit, slot, words);
}

// Does the same sum as cell below; the two names only tell whether an offset leads to code or to
// data. Neither may be given none, which is why callers test for it first.
uint32_t routine(uint32_t offset) {
    return module.address_of(offset);
}

uint32_t cell(uint32_t offset) {
    return module.address_of(offset);
}

/// The highest id of an asset type as a chooser's maximum: -1 when the type has none.
float last_id(uint8_t* rdram, trelic_context* ctx, const char (&type)[5]) {
    // The subtraction is done on a signed number, so a count of 0 gives -1 and not 4294967295. The
    // array parameter accepts only type names of exactly four letters.
    return static_cast<float>(static_cast<int32_t>(kit::engine_asset_count(rdram, ctx, kit::four_cc(type))) - 1);
}

/// One row of the utility module's builder: a value item bound to a variable.
struct ValueRow {
    uint32_t title; // text of the module's data
    uint32_t flags;
    float min, max;
    // Cells, titles and callbacks are held as offsets in the module, not as addresses. That lets
    // the row tables be constants; add_value_row turns the offsets into addresses.
    uint32_t variable; // cell
    uint32_t callback; // routine offset, or none
    uint32_t kept_at;  // cell that receives the item, or none
};

// The builder yields two records: it returns the item in v0 and leaves the slider's address in the
// scratch word. The callback belongs on the slider, while kept_at receives the item, so the two
// must not be swapped.
void add_value_row(uint8_t* rdram, trelic_context* ctx, uint32_t group, const ValueRow& row) {
    kit::GuestStackFrame frame(ctx, 4);
    const uint32_t scratch = frame.reserve(4);
    const uint32_t item = kit::call_module_slot(rdram, ctx, words::utility, misc_slot::add_value_item,
                                                {group, cell(row.title), row.flags, bits(row.min), bits(row.max),
                                                 cell(row.variable), scratch})
                              .v0;
    // A row without a callback only changes its variable. Its effect comes from other code that
    // reads that cell, such as the camera mode.
    if (row.callback != none) {
        toolkit(rdram, ctx, ugui_slot::set_slider_callback, {kit::guest_word(rdram, scratch), routine(row.callback)});
    }
    if (row.kept_at != none) {
        module.cells(rdram).set_u32(row.kept_at, item);
    }
}

// Allocation gives a pool index, which the getter turns into the record's address. The later calls
// all need the address, so the index is not kept.
uint32_t new_group(uint8_t* rdram, trelic_context* ctx, uint32_t window, uint32_t title) {
    const uint32_t group =
        toolkit(rdram, ctx, ugui_slot::get_menu, {narrowed(toolkit(rdram, ctx, ugui_slot::alloc_menu, {}).v0)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {group, cell(title)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {window, group});
    return group;
}

// The item is not yet part of any group; the caller has to add it. new_chooser does so at once,
// add_button_row only after setting the callback.
uint32_t new_item(uint8_t* rdram, trelic_context* ctx, uint32_t title) {
    const uint32_t item =
        toolkit(rdram, ctx, ugui_slot::get_button, {narrowed(toolkit(rdram, ctx, ugui_slot::alloc_button, {}).v0)}).v0;
    toolkit(rdram, ctx, ugui_slot::set_button_label, {item, cell(title)});
    return item;
}

/// A chooser's item, titled and appended to the group, and its new value record.
struct Chooser {
    uint32_t item;
    // The slider record that holds the number. It has no link to the item until the caller
    // attaches it with attach_slider.
    uint32_t value;
};
// Flags, name, binding, callback and attachment are left to the caller, because the choosers do
// these steps in different orders.
Chooser new_chooser(uint8_t* rdram, trelic_context* ctx, uint32_t group, uint32_t title) {
    const uint32_t item = new_item(rdram, ctx, title);
    toolkit(rdram, ctx, ugui_slot::add_button, {group, item});
    const uint32_t value =
        toolkit(rdram, ctx, ugui_slot::get_slider, {narrowed(toolkit(rdram, ctx, ugui_slot::alloc_slider, {}).v0)}).v0;
    return {item, value};
}

// No variable cell is passed here, unlike in add_value_row. The choice reaches the editor through
// the chooser's callback, which is given the value record.
void bind(uint8_t* rdram, trelic_context* ctx, uint32_t value, float min, float max, float initial) {
    toolkit(rdram, ctx, ugui_slot::set_slider_value, {value, bits(min), bits(max), bits(initial), 0});
}

// The callback is installed under pressed_callback before the item joins the group. It must be a
// routine offset: this function has no test for none.
void add_button_row(uint8_t* rdram, trelic_context* ctx, uint32_t group, uint32_t title, uint32_t callback) {
    const uint32_t item = new_item(rdram, ctx, title);
    toolkit(rdram, ctx, ugui_slot::set_button_callback, {item, pressed_callback, routine(callback)});
    toolkit(rdram, ctx, ugui_slot::add_button, {group, item});
}

/// The chooser of a scene id (environment, terrain): its callback and attachment come
/// before the binding, it starts at the stored id, else at the car mode's own or the
/// current scene's, and it is applied once.
void add_scene_chooser(uint8_t* rdram, trelic_context* ctx, uint32_t group, uint32_t item_title, uint32_t value_title,
                       uint32_t callback, uint32_t id_cell, int32_t car_mode_id, uint32_t scene_byte,
                       const char (&type)[5]) {
    const Chooser row = new_chooser(rdram, ctx, group, item_title);
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {row.value, flags::whole});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {row.value, cell(value_title)});
    toolkit(rdram, ctx, ugui_slot::set_slider_callback, {row.value, routine(callback)});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {row.item, row.value});
    // A stored id wins over the other sources, so a rebuilt window keeps the choice. With 5 stored
    // the chooser starts at 5; with -1 stored, outside car mode and with 3 in the scene's record,
    // it starts at 3.
    int32_t initial = module.cells(rdram).s32(id_cell);
    if (initial == -1) {
        if (kit::guest_s32(rdram, globals::editor_car_mode) != 0) {
            initial = car_mode_id;
        } else {
            const uint32_t scene =
                kit::export_slot(rdram, kit::guest_word(rdram, words::scene), scen::slot::scene_record);
            // The scene keeps the id as a signed byte, so it is read with its sign and an id of -1
            // stays -1.
            initial = kit::guest_s8(rdram, scene + scene_byte);
        }
    }
    bind(rdram, ctx, row.value, 0.0f, last_id(rdram, ctx, type), static_cast<float>(initial));
    // The callback gets nothing but the record, so the binding above must already have put the
    // starting value there. This direct call applies the id without waiting for the user.
    module.call(rdram, ctx, callback, {row.value});
}

void add_scene_group(uint8_t* rdram, trelic_context* ctx, uint32_t window) {
    const uint32_t group = new_group(rdram, ctx, window, menu_text::scene_group);
    const bool car_mode = kit::guest_s32(rdram, globals::editor_car_mode) != 0;
    const kit::GuestRecord s = module.cells(rdram);

    add_value_row(rdram, ctx, group, {0x6684, flags::whole_shown, 0.0f, 1.0f, state::car_switch, none, none});
    add_value_row(rdram, ctx, group, {0x668C, flags::whole_shown, 0.0f, 1.0f, state::unread_switch, none, none});
    // This cell is only the number asked for. The loop that lights the copies goes by copies_shown
    // instead.
    add_value_row(rdram, ctx, group, {0x6698, flags::whole_shown, 0.0f, 8.0f, state::copies_wanted, none, none});

    // In car mode copy 0's display object carries the car and no model chooser is built, so
    // model_chooser_record is not written in that mode.
    if (!car_mode) {
        // The model id is cleared before the binding, so that the first choice releases
        // nothing: the chooser acquires the model again for itself.
        const int32_t model = s.s32(state::model);
        const Chooser row = new_chooser(rdram, ctx, group, 0x66A0);
        toolkit(rdram, ctx, ugui_slot::set_slider_flags, {row.value, flags::whole});
        toolkit(rdram, ctx, ugui_slot::set_slider_name, {row.value, cell(0x66AC)});
        s.set_s32(state::model, -1);
        // Uses the id saved before the cell was cleared. At start-up that id is itself -1, which
        // lies below the minimum of 0.
        bind(rdram, ctx, row.value, 0.0f, last_id(rdram, ctx, "QZMD"), static_cast<float>(model));
        toolkit(rdram, ctx, ugui_slot::set_slider_callback, {row.value, routine(medt_chooseModel_offset)});
        toolkit(rdram, ctx, ugui_slot::attach_slider, {row.item, row.value});
        s.set_u32(state::model_chooser_record, row.value);
        module.call(rdram, ctx, medt_chooseModel_offset, {row.value});
    }

    {
        // This chooser is not applied while it is built: its callback is set but not called here,
        // so a rebuild does not choose the texture again.
        const Chooser row = new_chooser(rdram, ctx, group, 0x66B4);
        toolkit(rdram, ctx, ugui_slot::set_slider_flags, {row.value, flags::whole});
        toolkit(rdram, ctx, ugui_slot::set_slider_name, {row.value, cell(0x66C0)});
        bind(rdram, ctx, row.value, 0.0f, last_id(rdram, ctx, "QZTX"),
             static_cast<float>(s.s32(state::selected_texture)));
        toolkit(rdram, ctx, ugui_slot::set_slider_callback, {row.value, routine(medt_chooseTexture_offset)});
        toolkit(rdram, ctx, ugui_slot::attach_slider, {row.item, row.value});
    }

    add_scene_chooser(rdram, ctx, group, 0x66CC, 0x66D8, medt_chooseEnvironment_offset, state::environment,
                      car_mode_environment, scen::scene_record::environment_id, "QZEN");
    add_scene_chooser(rdram, ctx, group, 0x66E4, 0x66EC, medt_chooseTerrain_offset, state::terrain, car_mode_terrain,
                      scen::scene_record::terrain_id, "QZTR");

    add_button_row(rdram, ctx, group, 0x66F4, medt_rebuildTextureAnimations_offset);

    // None of these rows has a callback, so a change shows only when other code reads the cell.
    // The rows are built outside car mode as well. For the camera mode, 1 is free flight, which
    // start-up selects outside car mode.
    constexpr ValueRow driving[] = {
        {0x66FC, flags::float_shown, -1.0f, 1.0f, state::car_steer_input, none, none},
        {0x6708, flags::float_shown, -220.0f, 220.0f, state::car_speed_input, none, none},
        {0x6714, flags::float_shown, -10.0f, 10.0f, state::scroll_gain, none, none},
        {0x6720, flags::float_shown, -10.0f, 10.0f, state::unread_value, none, none},
        {0x672C, flags::whole_shown, 0.0f, 1.0f, state::camera_mode, none, none},
    };
    for (const ValueRow& row : driving) {
        add_value_row(rdram, ctx, group, row);
    }
}

/// A chooser of an environment value handled by its callback, whose record is kept
/// before its flags are set.
void add_environment_value(uint8_t* rdram, trelic_context* ctx, uint32_t group, uint32_t item_title,
                           uint32_t value_title, uint32_t kept_at, float min, float max, float initial,
                           uint32_t callback) {
    // The starting value is the fixed number from the caller and is not read from the environment.
    // The callback is not called here either, so the number shown need not match the environment
    // until the user changes it.
    const Chooser row = new_chooser(rdram, ctx, group, item_title);
    // Keeps the value record, whereas the kept_at of a ValueRow keeps the item. Code that uses
    // these cells must not mix up the two kinds.
    module.cells(rdram).set_u32(kept_at, row.value);
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {row.value, flags::float_shown});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {row.value, cell(value_title)});
    bind(rdram, ctx, row.value, min, max, initial);
    toolkit(rdram, ctx, ugui_slot::set_slider_callback, {row.value, routine(callback)});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {row.item, row.value});
}

void add_colour_group(uint8_t* rdram, trelic_context* ctx, uint32_t window) {
    const uint32_t group = new_group(rdram, ctx, window, menu_text::colour_group);
    {
        const Chooser row = new_chooser(rdram, ctx, group, 0x6740);
        toolkit(rdram, ctx, ugui_slot::set_slider_flags, {row.value, flags::whole});
        // The chooser always starts at 0 and not at the stored choice, so rebuilding the window
        // sets the colour target back to 0.
        bind(rdram, ctx, row.value, 0.0f, 9.0f, 0.0f);
        toolkit(rdram, ctx, ugui_slot::set_slider_callback, {row.value, routine(medt_chooseColorTarget_offset)});
        toolkit(rdram, ctx, ugui_slot::attach_slider, {row.item, row.value});
        // The shown value is written directly, so that it is 0 when the callback below runs,
        // whatever the binding left there.
        kit::guest_word(rdram, row.value + slider::shown_value) = bits(0.0f);
        module.call(rdram, ctx, medt_chooseColorTarget_offset, {row.value});
    }

    // The ratio and the four channels share one callback, and their five items are kept side by
    // side, 4 bytes apart. The ratio ties light colours a and b: at 0.5, setting a channel of a to
    // 0.4 sets b to 0.4 / 0.5 = 0.8, and setting b to 0.8 sets a to 0.4. At 0 only the light being
    // edited changes.
    constexpr ValueRow colour_rows[] = {
        {0x6748, flags::float_shown, -1.0f, 1.0f, state::light_direction, medt_applyLightDirection_offset, none},
        {0x6750, flags::float_shown, -1.0f, 1.0f, state::light_direction + 4, medt_applyLightDirection_offset, none},
        {0x6758, flags::float_shown, -1.0f, 1.0f, state::light_direction + 8, medt_applyLightDirection_offset, none},
        {0x6760, flags::float_shown, 0.0f, 1.0f, state::light_ratio, medt_editColorChanged_offset, state::colour_items},
        {0x676C, flags::float_shown, 0.0f, 1.0f, state::edit_colour, medt_editColorChanged_offset,
         state::colour_items + 4},
        {0x6770, flags::float_shown, 0.0f, 1.0f, state::edit_colour + 4, medt_editColorChanged_offset,
         state::colour_items + 8},
        {0x6778, flags::float_shown, 0.0f, 1.0f, state::edit_colour + 8, medt_editColorChanged_offset,
         state::colour_items + 12},
        {0x6780, flags::float_shown, 0.0f, 1.0f, state::edit_colour + 12, medt_editColorChanged_offset,
         state::colour_items + 16},
    };
    for (const ValueRow& row : colour_rows) {
        add_value_row(rdram, ctx, group, row);
    }

    add_button_row(rdram, ctx, group, 0x6788, medt_toggleEnvKey2_offset);
    add_environment_value(rdram, ctx, group, 0x6798, 0x67A4, state::env_value_3_record, 0.0f, 1.0f, 1.0f,
                          medt_applyEnvKey3_offset);
    add_button_row(rdram, ctx, group, 0x67B0, medt_emptyButton_offset);
    add_button_row(rdram, ctx, group, 0x67B8, medt_queryEnvironment_offset);
    add_environment_value(rdram, ctx, group, 0x67C4, 0x67D0, state::env_value_7_record, 0.1f, 10000.0f, 3000.0f,
                          medt_applyKey7_offset);

    // Bound with maximum 0: it offers the texture links -1 (none) and 0 only.
    const Chooser links = new_chooser(rdram, ctx, group, 0x67DC);
    toolkit(rdram, ctx, ugui_slot::set_slider_flags, {links.value, flags::whole});
    toolkit(rdram, ctx, ugui_slot::set_slider_name, {links.value, cell(0x67EC)});
    // Starts at -1, so no links are chosen at first, and the callback is not called during the
    // build.
    bind(rdram, ctx, links.value, -1.0f, 0.0f, -1.0f);
    toolkit(rdram, ctx, ugui_slot::set_slider_callback, {links.value, routine(medt_chooseTextureLinks_offset)});
    toolkit(rdram, ctx, ugui_slot::attach_slider, {links.item, links.value});
}

/// The combiner fields of one cycle: colour inputs a, b, c, d, then alpha inputs a, b, c, d.
void add_combiner_group(uint8_t* rdram, trelic_context* ctx, uint32_t window, uint32_t title, uint32_t first_title,
                        uint32_t cycle) {
    // The ranges follow the inputs of the N64 colour combiner. For colour a and b every selector
    // from 8 up means zero, and for c every one from 16 up, so one value past the named inputs is
    // enough. The other inputs have three bits.
    constexpr float maxima[8] = {8.0f, 8.0f, 16.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f};
    // The eight titles lie 12 bytes apart in the module's data, so no title may outgrow its place.
    // For cycle 1 the third row's title is at 0x6804 + 24 = 0x681C.
    constexpr uint32_t title_step = 12;
    const uint32_t group = new_group(rdram, ctx, window, title);
    for (uint32_t k = 0; k < 8; ++k) {
        // Both cycles share one array of 16 words, cycle 1 first. With cycle = 1 and k = 2 the
        // field is 10, at byte 40 of the values and of the kept items alike, so one index finds
        // both.
        const uint32_t field = 8 * cycle + k;
        add_value_row(rdram, ctx, group,
                      {first_title + title_step * k, flags::whole_shown, 0.0f, maxima[k],
                       state::combiner_fields + 4 * field, medt_applyCombinerField_offset,
                       state::combiner_items + 4 * field});
    }
}

void add_material_group(uint8_t* rdram, trelic_context* ctx, uint32_t window) {
    const uint32_t group = new_group(rdram, ctx, window, menu_text::material_group);
    // The two colours lie one after the other, four floats each, so the second starts 16 bytes in.
    // Each colour has one callback for all four of its channels.
    const uint32_t prim = state::texture_colours, env = state::texture_colours + 16;
    const uint32_t apply_prim = medt_applyPrimColor_offset, apply_env = medt_applyEnvColor_offset;
    const uint32_t f = flags::float_shown;
    const ValueRow rows[] = {
        {0x68D4, f, 0.0f, 1.0f, state::combiner_k4, none, none},
        {0x68D8, f, 0.0f, 1.0f, state::combiner_k5, none, none},
        {0x68DC, f, 0.0f, 1.0f, prim + 0, apply_prim, none},
        {0x68E4, f, 0.0f, 1.0f, prim + 4, apply_prim, none},
        {0x68EC, f, 0.0f, 1.0f, prim + 8, apply_prim, none},
        {0x68F4, f, 0.0f, 1.0f, prim + 12, apply_prim, none},
        {0x68FC, f, 0.0f, 1.0f, env + 0, apply_env, none},
        {0x6904, f, 0.0f, 1.0f, env + 4, apply_env, none},
        {0x690C, f, 0.0f, 1.0f, env + 8, apply_env, none},
        {0x6914, f, 0.0f, 1.0f, env + 12, apply_env, none},
        {0x691C, flags::whole_shown, 0.0f, 255.0f, state::texture_edit + 0x2C, medt_applyTextureByte_offset, none},
    };
    for (const ValueRow& row : rows) {
        add_value_row(rdram, ctx, group, row);
    }
}

void add_animation_group(uint8_t* rdram, trelic_context* ctx, uint32_t window) {
    const uint32_t group = new_group(rdram, ctx, window, menu_text::animation_group);
    const uint32_t edit = state::texture_edit, apply = medt_applyTextureAnimation_offset;
    const uint32_t f = flags::float_shown;
    // The values lie in interleaved pairs: the first four rows edit offsets 0x0C, 0x14, 0x1C and
    // 0x24, the next four the partners 4 bytes further on. The table cannot be a compile-time
    // constant, because the highest sequence id is asked for at each build. With no sequences that
    // row's range shrinks to -1 alone.
    const ValueRow rows[] = {
        {0x692C, f, 0.0f, 1.0f, edit + 0x0C, apply, none},
        {0x6934, f, 0.0f, 1.0f, edit + 0x14, apply, none},
        {0x693C, f, -20.0f, 20.0f, edit + 0x1C, apply, none},
        {0x6944, f, -20.0f, 20.0f, edit + 0x24, apply, none},
        {0x694C, f, 0.0f, 1.0f, edit + 0x10, apply, none},
        {0x6954, f, 0.0f, 1.0f, edit + 0x18, apply, none},
        {0x695C, f, -20.0f, 20.0f, edit + 0x20, apply, none},
        {0x6964, f, -20.0f, 20.0f, edit + 0x28, apply, none},
        {0x696C, flags::whole_shown, -1.0f, last_id(rdram, ctx, "QZTS"), state::sequence_wanted, none, none},
        {0x6974, f, 0.1f, 60.0f, state::sequence_speed, none, none},
    };
    for (const ValueRow& row : rows) {
        add_value_row(rdram, ctx, group, row);
    }
}

// Runs as the callback that medt_initState registers. Each run allocates a new window and
// overwrites the kept record cells, so that they point into the newest window.
TRELIC_FUNC void medt_buildMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, words::developer_menu, ggui_slot::ensure_gui);
    // The menu state is a record exported as data. What is needed is the address of its top_menu
    // member, so the offset is added and nothing is read from it.
    const uint32_t top_menu =
        kit::export_slot(rdram, kit::guest_word(rdram, words::developer_menu), ggui_slot::menu_state) +
        gui_record::top_menu;

    const uint32_t window = toolkit(rdram, ctx, ugui_slot::get_menu_strip,
                                    {narrowed(toolkit(rdram, ctx, ugui_slot::alloc_menu_strip, {}).v0)})
                                .v0;
    // Stored before the groups are built, so callbacks that run during the build already find the
    // new window here.
    module.cells(rdram).set_u32(state::menu, window);
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, cell(menu_text::window)});
    toolkit(rdram, ctx, ugui_slot::add_strip, {top_menu, window});

    // The scene group has to come first: its choosers apply the environment, and
    // medt_loadEditColor loads nothing while the environment is -1. The colour group then applies
    // its target.
    add_scene_group(rdram, ctx, window);
    add_colour_group(rdram, ctx, window);
    add_combiner_group(rdram, ctx, window, menu_text::cycle_1_group, 0x6804, 0);
    add_combiner_group(rdram, ctx, window, menu_text::cycle_2_group, 0x686C, 1);
    add_material_group(rdram, ctx, window);
    add_animation_group(rdram, ctx, window);

    // Only car mode has cara acquired, and medt_initState does that before it registers this
    // builder, so the module's word is filled by now. The car's page goes into the same window,
    // after the editor's own groups.
    if (kit::guest_s32(rdram, globals::editor_car_mode) != 0) {
        kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::build_debug_page, {window});
    }
}

// Gives its button row a routine to point to, since add_button_row needs one. Pressing that button
// changes nothing.
TRELIC_FUNC void medt_emptyButton(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void medt_empty(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace material_editor_menu_cpp
