// The path editor's developer window, built by the developer menu when it opens: a page
// of the view's mode and far distance and, with a track loaded, a page of the selected
// segment, the span, the two gains and the track data's two path actions. Each item
// edits its value in place.
#include <algorithm>
#include <bit>

#include "game/ai/path_editor.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/module_exports.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"

namespace path_editor_debug_menu_cpp {

using namespace game::ai::path_editor;
namespace kit = game::kit;
using kit::call_module_slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace ggui_menu = game::race::developer_menu::menu_record;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace tdta_slot = game::tracks::track_data::slot;

namespace {

// Both item types take their bounds as floats, so even the integer items below are given limits
// such as 2.0f.
constexpr uint32_t integer_item = 0x12, float_item = 0x11;
constexpr float least_adjustment_gain = 0.01f, most_adjustment_gain = 100.0f;
constexpr float least_segment_speed = 1.0f, most_segment_speed = 1000.0f;

// Returns only the toolkit's integer result, which is an index or a record address for the alloc
// and get calls and is ignored for the others.
uint32_t toolkit(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return call_module_slot(rdram, ctx, module_words::gui_toolkit, slot, words).v0;
}

/// The toolkit's pool index, as the halfword the game passes on.
uint32_t index_word(uint32_t index) {
    // Keeps the low 16 bits and extends their sign: 0x00010005 becomes 5, and 0xFFFF becomes
    // 0xFFFFFFFF.
    return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)));
}

// The allocation yields an index, and get_menu turns it into the page address that naming, linking
// and add_item work with.
uint32_t add_page(uint8_t* rdram, trelic_context* ctx, uint32_t window, uint32_t label) {
    const uint32_t page =
        toolkit(rdram, ctx, ugui_slot::get_menu, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu))});
    toolkit(rdram, ctx, ugui_slot::set_menu_name, {page, module.address_of(label)});
    toolkit(rdram, ctx, ugui_slot::add_menu, {window, page});
    return page;
}

/// An item editing `variable` between `minimum` and `maximum`; the item made goes to `out`.
void add_item(uint8_t* rdram, trelic_context* ctx, uint32_t page, uint32_t label, uint32_t type, float minimum,
              float maximum, uint32_t variable, uint32_t out) {
    // The bounds travel as raw float bits in integer words, so 1.0f is passed as 0x3F800000; a
    // plain integer conversion would pass 1 instead.
    call_module_slot(rdram, ctx, module_words::utility, misc_slot::add_value_item,
                     {page, module.address_of(label), type, std::bit_cast<uint32_t>(minimum),
                      std::bit_cast<uint32_t>(maximum), variable, out});
}

// The routine is given as an image offset and must become a guest address here, because the menu
// calls it back later.
void add_action(uint8_t* rdram, trelic_context* ctx, uint32_t page, uint32_t label, uint32_t routine) {
    call_module_slot(rdram, ctx, module_words::utility, misc_slot::add_button_item,
                     {page, module.address_of(label), module.address_of(routine)});
}

} // namespace

TRELIC_FUNC void aied_buildDebugMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord e = module.record(rdram, state::edit);
    kit::GuestStackFrame frame(ctx, 4);
    // One scratch word takes the made item from every add_item call; each call may overwrite it,
    // and nothing here reads it back.
    const uint32_t item = frame.reserve(4);
    call_module_slot(rdram, ctx, module_words::developer_menu, ggui_slot::ensure_gui);
    const uint32_t window =
        toolkit(rdram, ctx, ugui_slot::get_menu_strip, {index_word(toolkit(rdram, ctx, ugui_slot::alloc_menu_strip))});
    toolkit(rdram, ctx, ugui_slot::set_menu_strip_name, {window, module.address_of(state::window_label)});
    // This slot is read as a data address rather than called: the top menu lies at a fixed offset
    // inside the record it names.
    const uint32_t menu =
        kit::export_slot(rdram, kit::guest_word(rdram, module_words::developer_menu), ggui_slot::menu_state);
    toolkit(rdram, ctx, ugui_slot::add_strip, {menu + ggui_menu::top_menu, window});

    const uint32_t view_page = add_page(rdram, ctx, window, state::view_page_label);
    // The value 1 selects the free camera and 0 the orbit view; aied_update tests this cell for
    // each view, so a change shows at its next run.
    add_item(rdram, ctx, view_page, state::mode_label, integer_item, 0.0f, 1.0f, e.address() + edit::mode, item);
    // The upper bound is read from the module's image when the window is built, unlike the other
    // items' limits, which are constants or follow the segment count.
    add_item(rdram, ctx, view_page, state::view_distance_label, float_item, 0.0f, s.f32(state::view_distance_maximum),
             e.address() + edit::view_distance, item);
    // The two action routines call through this word without testing it themselves, so their
    // buttons must stay behind this check.
    if (kit::guest_word(rdram, module_words::track_data) == 0) {
        return;
    }
    // This count was stored by the entry and is not asked of the track data again, so the limits
    // below are fixed when the window is built.
    const int32_t segments = e.s32(edit::segment_count);
    const uint32_t path_page = add_page(rdram, ctx, window, state::path_page_label);
    // The same range as clamp_selection keeps: 100 segments allow 1 to 98. The item is a float
    // because the stick moves the selection by fractions of a segment.
    add_item(rdram, ctx, path_page, state::segment_label, float_item, 1.0f, static_cast<float>(segments - 2),
             e.address() + edit::selected, item);
    // The upper limit is the smaller of 40 and one less than the segment count: 100 segments give
    // 40, 20 give 19.
    add_item(rdram, ctx, path_page, state::span_label, integer_item, 2.0f,
             static_cast<float>(std::min(segments - 1, tuning::most_span)), e.address() + edit::span, item);
    add_item(rdram, ctx, path_page, state::adjustment_gain_label, float_item, least_adjustment_gain,
             most_adjustment_gain, e.address() + edit::adjustment_gain, item);
    // Scales the squared stick response: a steady reading of 0.5 at speed 50 moves the selection
    // by 0.5 x 0.5 x 50 = 12.5 segments a second.
    add_item(rdram, ctx, path_page, state::segment_speed_label, float_item, least_segment_speed, most_segment_speed,
             e.address() + edit::segment_speed, item);
    add_action(rdram, ctx, path_page, state::action_a_label, aied_menuAction1_offset);
    add_action(rdram, ctx, path_page, state::action_b_label, aied_menuAction2_offset);
}

// Passes the menu's first argument on unchanged and leaves all the work to the track data;
// aied_menuAction2 differs only in the slot it calls.
TRELIC_FUNC void aied_menuAction1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::path_menu_action_a,
                     {kit::Arguments(rdram, ctx).word(0)});
}

TRELIC_FUNC void aied_menuAction2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::path_menu_action_b,
                     {kit::Arguments(rdram, ctx).word(0)});
}

} // namespace path_editor_debug_menu_cpp
