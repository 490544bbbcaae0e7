// The ceremony's developer window, built by the developer menu when it opens: a page of
// the current staging camera and a page of the platform's and the animation's speeds,
// each item editing its value in place.
#include <bit>

#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "game/tracks/victory_ceremony.h"
#include "qev/translated_function.h"

namespace victory_ceremony_debug_menu_cpp {

using namespace game::tracks::victory_ceremony;
namespace kit = game::kit;
using kit::call_module_slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;

// Returns v0 of the toolkit's slot. The allocating and looking-up calls use it, and those that
// only name or link something drop it.
uint32_t toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return call_module_slot(rdram, ctx, slot_words::gui_toolkit, slot, words).v0;
}

/// The toolkit's pool index, as the halfword the game passes on.
uint32_t index_word(uint32_t index) {
    // Keeps the low 16 bits and extends their sign: 5 stays 5, and 0xFFFF becomes 0xFFFFFFFF, or
    // -1.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

/// A page titled `label`, put in the window.
uint32_t add_page(uint8_t* rdram, trelic_context* ctx, uint32_t window, uint32_t label) {
    // The inner call allocates and yields an index, which the outer one turns into the page's
    // address. The calls that follow need that address, not the index.
    const uint32_t page = toolkit(rdram, ctx, ugui_slot::get_menu, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu))});
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {page, module.address_of(label)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {window, page});
    return page;
}

// The label is an offset into this module's data and is turned into an address here, whereas the
// variable must already be a guest address. The limits travel as raw float bits because the slot
// is given words: 15.0 goes as 0x41700000.
void add_float_item(uint8_t* rdram, trelic_context* ctx, uint32_t page, uint32_t label, float minimum, float maximum,
                    uint32_t variable) {
    call_module_slot(rdram, ctx, slot_words::utility, misc_slot::add_value_item,
                     {page, module.address_of(label), float_item, std::bit_cast<uint32_t>(minimum),
                      std::bit_cast<uint32_t>(maximum), variable, 0});
}

TRELIC_FUNC void vict_buildDebugMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // Comes before any toolkit call, so that the menu the window is hung in has been set up.
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t window =
        toolkit(rdram, ctx, ugui_slot::get_menu_strip, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu_strip))});
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, module.address_of(state::window_label)});
    // This slot's value is used as the address of the menu's data and is not called; the top menu
    // lies at an offset from it.
    const uint32_t menu = kit::export_slot(rdram, kit::guest_word(rdram, slot_words::developer_menu), ggui_slot::menu_state);
    toolkit(rdram, ctx, ugui_slot::add_strip, {menu + ggui_menu::top_menu, window});

    // A staging record must have been chosen by now. The items hold addresses inside this record,
    // so if the scene word changes later, a window already built goes on editing the old one.
    const uint32_t staging = s.u32(state::scene);
    const uint32_t camera_page = add_page(rdram, ctx, window, state::camera_page_label);
    struct Item {
        uint32_t field;
        float minimum, maximum;
    };
    // The order must follow the label texts, roll, pitch, yaw, distance, x, y, z, as each row
    // takes the next label. The three angle limits are read from the module's cells once, when the
    // window is built.
    const Item camera_items[] = {
        {scene::z_turn, 0.0f, s.f32(state::roll_maximum)},
        {scene::x_turn, 0.0f, s.f32(state::pitch_maximum)},
        {scene::y_turn, 0.0f, s.f32(state::yaw_maximum)},
        {scene::distance, 0.0f, distance_maximum},
        {scene::target, -target_range, target_range},
        {scene::target + 4, -target_range, target_range},
        {scene::target + 8, -target_range, target_range},
    };
    uint32_t label = state::camera_item_labels;
    for (const Item& item : camera_items) {
        add_float_item(rdram, ctx, camera_page, label, item.minimum, item.maximum, staging + item.field);
        // Labels lie 8 bytes apart: the first item takes 0x10AC, the seventh 0x10DC, and the
        // offset ends at 0x10E4, where the next page's title begins.
        label += state::label_bytes;
    }

    const uint32_t motion_page = add_page(rdram, ctx, window, state::motion_page_label);
    // One cell shared by all difficulties. The range runs below zero, so the platform can be made
    // to turn the other way.
    add_float_item(rdram, ctx, motion_page, state::turn_rate_label, -turn_rate_range, turn_rate_range,
                   module.address_of(state::turn_rate));
    // Unlike the turn rate, this speed lies in the staging record, so a change affects only the
    // ceremony that uses this record.
    add_float_item(rdram, ctx, motion_page, state::animation_speed_label, 0.0f, animation_speed_maximum,
                   staging + scene::animation_speed);
}

} // namespace victory_ceremony_debug_menu_cpp
