// The developer menu's panel for the selection screens: number controls bound to the camera
// placement's and the callouts' variables, which the toolkit then edits in place while the
// front end runs. The developer menu builds it when its overlay opens.
#include <bit>

#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/utility.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace selection_tuning_panel_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace ggui = game::race::developer_menu;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;

// An offset in this module's image, as are the labels, names and variables in the tables below;
// module.address_of turns each into a guest address before it is passed on.
constexpr uint32_t window_title = 0x1EFC0;
constexpr uint32_t float_control = 17;
// 18 is binary 10010 and 17 is 10001, so bit 1 is set here and clear in float_control.
constexpr uint32_t integer_control = 18; // bit 1: the variable is an s32

// One row of the panel. The bounds are floats even when the variable is an integer.
struct Control {
    uint32_t label;
    uint32_t variable;
    bool integer;
    float minimum;
    float maximum;
};
// A menu covering the rows from first up to, but not including, first + count.
struct Group {
    uint32_t name;
    uint32_t first; // index into controls
    uint32_t count;
};

// Keeps the lower bound of tuning_value's control above zero; the bit pattern fixes the exact
// float.
constexpr float smallest_angle = std::bit_cast<float>(0x3C23D70Au); // 0.01
constexpr uint32_t offsets = state::callout_offsets;
// Row order matters, because groups selects rows by position: a row inserted or removed here
// shifts the later ones, so first and count must change with it.
constexpr Control controls[] = {
    {0x1EFD0, state::camera_height, false, -100.0f, 100.0f},
    {0x1EFD8, state::camera_angle_x, false, -180.0f, 180.0f},
    {0x1EFDC, state::camera_angle_z, false, -180.0f, 180.0f},
    {0x1EFE0, state::scene_camera_f, false, -180.0f, 180.0f},
    {0x1EFE4, state::camera_pivot_x, false, -100.0f, 100.0f},
    {0x1EFEC, state::camera_pivot_z, false, -100.0f, 100.0f},
    {0x1EFF4, state::camera_pivot_third, false, -100.0f, 100.0f},
    {0x1EFFC, state::tuning_value, false, smallest_angle, 179.0f},
    {0x1F004, state::scene_tuning_values, false, -10.0f, 10.0f},
    {0x1F00C, state::scene_tuning_values + 4, false, -10.0f, 10.0f},
    {0x1F014, state::scene_tuning_values + 8, false, -180.0f, 180.0f},
    {0x1F018, state::scene_tuning_values + 12, false, -100.0f, 100.0f},
    {0x1F020, state::scene_tuning_values + 16, false, -100.0f, 100.0f},
    {0x1F028, state::scene_tuning_values + 20, false, -100.0f, 100.0f},
    {0x1F038, state::callout_thickness, true, 0.0f, 10.0f},
    {0x1F044, offsets + callout_offset::leader_x, true, -100.0f, 100.0f},
    {0x1F050, offsets + callout_offset::leader_y, true, -100.0f, 100.0f},
    {0x1F05C, offsets + callout_offset::horizontal_end, true, -100.0f, 100.0f},
    {0x1F068, offsets + callout_offset::vertical_end, true, -100.0f, 100.0f},
    {0x1F074, offsets + callout_offset::label_x, true, -100.0f, 100.0f},
    {0x1F080, offsets + callout_offset::label_y, true, -100.0f, 100.0f},
};
// The ranges are rows 0-7, 8-13 and 14-20, which together cover the 21 controls once each.
constexpr Group groups[] = {{0x1EFCC, 0, 8}, {0x1F000, 8, 6}, {0x1F030, 14, 7}};

// Forwards to the GUI toolkit's export slot; callers take an index or a record from the result's
// v0.
kit::CallResult toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return slot_call(rdram, ctx, slot_words::gui_toolkit, slot, words);
}

// Builds from the outside in: a window strip under the developer menu's top menu, then one menu
// per group, then that group's rows. Each run allocates a new strip and new menus.
TRELIC_FUNC void slct_buildTuningPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t root =
        kit::export_slot(rdram, kit::guest_word(rdram, slot_words::developer_menu), ggui::slot::menu_state) +
        ggui::menu_record::top_menu;
    // Comes before the first toolkit call; until here root is only a computed address.
    slot_call(rdram, ctx, slot_words::developer_menu, ggui::slot::ensure_gui);

    const uint32_t window_index = toolkit(rdram, ctx, ugui_slot::alloc_menu_strip).v0;
    // Only the low 16 bits of the index count, sign-extended to a full word: 0x0000FFFF would be
    // passed as 0xFFFFFFFF.
    const uint32_t window =
        toolkit(rdram, ctx, ugui_slot::get_menu_strip,
                {static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(window_index)))})
            .v0;
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, module.address_of(window_title)});
    toolkit(rdram, ctx, ugui_slot::add_strip, {root, window});

    // The toolkit writes each control's index here; nothing reads it.
    kit::GuestStackFrame frame(ctx, 4);
    // One guest stack word serves every row, so the frame has to last until the loops end.
    const uint32_t control_index = frame.reserve(4);
    for (const Group& group : groups) {
        // Allocation yields an index, which get_menu exchanges for the record that the naming and
        // adding calls take.
        const uint32_t group_index = toolkit(rdram, ctx, ugui_slot::alloc_menu).v0;
        const uint32_t g = toolkit(rdram, ctx, ugui_slot::get_menu, {group_index}).v0;
        toolkit(rdram, ctx, ugui_slot::set_menu_name, {g, module.address_of(group.name)});
        toolkit(rdram, ctx, ugui_slot::add_menu, {window, g});
        for (uint32_t k = group.first; k < group.first + group.count; ++k) {
            const Control& c = controls[k];
            // Arguments travel as 32-bit words, so the bounds go as raw float bits: 100.0f is
            // passed as 0x42C80000, where a numeric cast would pass 100.
            slot_call(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
                      {g, module.address_of(c.label), c.integer ? integer_control : float_control,
                       std::bit_cast<uint32_t>(c.minimum), std::bit_cast<uint32_t>(c.maximum),
                       module.address_of(c.variable), control_index});
        }
    }
}

// These checks stop the build if a slot number or the top_menu offset used above changes.
static_assert(ggui::slot::ensure_gui == 5 && ggui::slot::menu_state == 10 && ggui::menu_record::top_menu == 16);
static_assert(ugui_slot::add_strip == 2 && ugui_slot::alloc_menu_strip == 28 && ugui_slot::get_menu_strip == 29 &&
              ugui_slot::set_menu_strip_name == 30 && ugui_slot::add_menu == 33 && ugui_slot::alloc_menu == 37 &&
              ugui_slot::get_menu == 38 && ugui_slot::set_menu_name == 39);
// Counting from shutdown as 0 in UTILITY_EXPORTS, add_value_item is 65; an entry inserted before
// it would shift the number.
static_assert(misc_slot::add_value_item == 65);

} // namespace selection_tuning_panel_cpp
