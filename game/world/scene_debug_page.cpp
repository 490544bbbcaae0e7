// The scene's debug page: the scene and weather numbers, which name what they pick, a
// button that marks the screen layout's cameras, an idle button, and the atmosphere
// record's mode, range, distance and colour.
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace scene_debug_page_cpp {

using namespace game::world::scene;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace ugui = game::engine::gui_toolkit;
namespace misc_slot = game::front_end::utility::slot;
namespace scrn = game::front_end::screen_layout;

// Builds a developer-menu page whose value entries are given the addresses of the variables they
// edit: two cells of the game globals and the fields of the scene's atmosphere record.
// scen_buildDebugPage creates the page, adds the entries and gives the track and weather ones a
// callback. Such a callback takes the entry's address, stores its truncated value in the global
// and renames the entry after the item picked. The buttons are given the addresses of routines in
// this module.
constexpr uint32_t weather_text_bytes = 16;

/// misc_addValueEntry; the new entry, or 0.
uint32_t add_value(uint8_t* rdram, trelic_context* ctx, uint32_t page, uint32_t label, uint32_t kind, float minimum,
                   float maximum, uint32_t variable) {
    kit::GuestStackFrame frame(ctx, 4);
    // The call's last argument points at this cell. It is cleared first, so a call that stores no
    // entry makes the function return 0.
    const uint32_t out = frame.reserve(4);
    kit::guest_word(rdram, out) = 0;
    // The two bounds are floats among words, so the call is built argument by argument, in the
    // order the callee takes them.
    kit::GuestCall(rdram, ctx)
        .word(page)
        .word(module.address_of(label))
        .word(kind)
        .single(minimum)
        .single(maximum)
        .word(variable)
        .word(out)
        .call_export(kit::guest_word(rdram, module_words::utility), misc_slot::add_value_item);
    return kit::guest_word(rdram, out);
}

void add_button(uint8_t* rdram, trelic_context* ctx, uint32_t page, uint32_t label, uint32_t routine_offset) {
    // The label and the routine are offsets inside the module and must be turned into guest
    // addresses before the toolkit gets them.
    kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::add_button_item,
                          {page, module.address_of(label), module.address_of(routine_offset)});
}

/// The entry's value as the callbacks take it: its shown float, truncated.
int32_t entry_value(uint8_t* rdram, uint32_t entry) {
    // The fraction is dropped, not rounded: a shown 2.9 counts as 2.
    return trelic::truncate_to_word(kit::guest_f32(rdram, entry + ugui::slider::shown_value));
}

// The page is allocated, looked up by its index, named and hung under the caller's page before any
// entry is added, because each entry call needs the page's address.
TRELIC_FUNC void scen_buildDebugPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t parent = kit::Arguments(rdram, ctx).word(0);
    const auto toolkit = [&](uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return kit::call_module_slot(rdram, ctx, module_words::gui_toolkit, slot, words).v0;
    };
    const uint32_t index = toolkit(ugui::slot::alloc_menu);
    // The index is cut to 16 bits and sign-extended, as a signed short argument is passed: 0xFFFF
    // becomes 0xFFFFFFFF, that is -1.
    const uint32_t page =
        toolkit(ugui::slot::get_menu, {static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(index)))});
    toolkit(ugui::slot::set_menu_name, {page, module.address_of(state::page_title)});
    toolkit(ugui::slot::add_menu, {parent, page});

    const uint32_t track = add_value(rdram, ctx, page, state::track_label, entry_kind::whole, 0.0f, 33.0f,
                                     globals::record + globals::current_track);
    toolkit(ugui::slot::set_slider_callback, {track, module.address_of(scen_onTrackEntry_offset)});
    // The callback is run once by hand so that the entry carries the scene's name from the start.
    // It needs the finished entry, because it reads the shown value from it, and it also writes
    // that value back to the global.
    module.call(rdram, ctx, scen_onTrackEntry_offset, {track});
    const uint32_t weather = add_value(rdram, ctx, page, state::weather_label, entry_kind::whole, 0.0f, 3.0f,
                                       globals::record + globals::weather_mode);
    toolkit(ugui::slot::set_slider_callback, {weather, module.address_of(scen_onWeatherEntry_offset)});
    // Run by hand for the same reason, so the weather's name shows before the first change.
    module.call(rdram, ctx, scen_onWeatherEntry_offset, {weather});
    add_button(rdram, ctx, page, state::mark_screens_label, scen_markScreens_offset);
    add_button(rdram, ctx, page, state::idle_button_label, scen_doNothing_offset);

    // This is the record scen_update works on. While its mode is 0 that update zeroes both ranges,
    // so values entered for them last only with another mode.
    const uint32_t a = module.address_of(state::scene_state + scene_record::atmosphere);
    const uint32_t mode =
        add_value(rdram, ctx, page, state::mode_label, entry_kind::choice, 0.0f, 2.0f, a + atmosphere::mode);
    // The choice entry runs from 0 to 2, so the label table must serve three modes.
    toolkit(ugui::slot::set_slider_labels, {mode, module.address_of(state::mode_choice_labels)});
    add_value(rdram, ctx, page, state::range0_label, entry_kind::fraction, 0.0f, 1.0f, a + atmosphere::range0);
    add_value(rdram, ctx, page, state::range1_label, entry_kind::fraction, 0.0f, 1.0f, a + atmosphere::range1);
    // The lower bound is 10 and not 0, and the upper one is read from the module's data.
    add_value(rdram, ctx, page, state::distance_label, entry_kind::fraction, 10.0f,
              module.cells(rdram).f32(state::distance_entry_max), a + atmosphere::distance);
    add_value(rdram, ctx, page, state::red_label, entry_kind::fraction, 0.0f, 1.0f, a + atmosphere::red);
    add_value(rdram, ctx, page, state::green_label, entry_kind::fraction, 0.0f, 1.0f, a + atmosphere::green);
    add_value(rdram, ctx, page, state::blue_label, entry_kind::fraction, 0.0f, 1.0f, a + atmosphere::blue);
}

// Reached both as the slider's callback and directly from scen_buildDebugPage, so it relies on
// nothing but the entry passed to it.
TRELIC_FUNC void scen_onTrackEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t entry = kit::Arguments(rdram, ctx).word(0);
    const int32_t v = entry_value(rdram, entry);
    kit::guest_word(rdram, globals::record + globals::current_track) = static_cast<uint32_t>(v);
    // MENDED: a number outside the scene table read a name from past it; such a number
    // changes only the track, and the entry keeps its text.
    if (v < 0 || v >= static_cast<int32_t>(scene_count)) {
        return;
    }
    // Picks the name word of scene descriptor v: v = 2 reads at scenes + 2 * descriptor::bytes +
    // name. The word goes on as the text's address, so no buffer is needed here.
    const uint32_t name =
        module.cells(rdram).u32(state::scenes + static_cast<uint32_t>(v) * descriptor::bytes + descriptor::name);
    kit::call_module_slot(rdram, ctx, module_words::gui_toolkit, ugui::slot::set_slider_name, {entry, name});
}

TRELIC_FUNC void scen_onWeatherEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t entry = kit::Arguments(rdram, ctx).word(0);
    const int32_t v = entry_value(rdram, entry);
    kit::guest_word(rdram, globals::record + globals::weather_mode) = static_cast<uint32_t>(v);
    // MENDED: a mode outside 0..3 formatted a name from past the four; the text stays then.
    if (v < 0 || v > 3) {
        return;
    }
    kit::GuestStackFrame frame(ctx, weather_text_bytes);
    // The buffer lives in guest memory because the guest's sprintf writes to it. Its 16 bytes
    // include the closing zero, which leaves 15 characters for a name.
    const uint32_t text = frame.reserve(weather_text_bytes);
    // The weather names lie in cells of equal size, not behind pointers, so mode 2 starts at
    // weather_names + 2 * weather_name_bytes.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(text)
        .word(module.address_of(state::weather_names + static_cast<uint32_t>(v) * state::weather_name_bytes))
        .call(game::main_segment::c_library::sprintf_address);
    kit::call_module_slot(rdram, ctx, module_words::gui_toolkit, ugui::slot::set_slider_name, {entry, text});
}

TRELIC_FUNC void scen_markScreens(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t screen =
        kit::export_slot(rdram, kit::guest_word(rdram, module_words::screen_layout), scrn::slot::screen_state);
    // The count is signed, so zero or a negative number marks nothing.
    const int16_t count = kit::guest_s16(rdram, screen + scrn::screen::camera_count);
    for (int16_t k = 0; k < count; ++k) {
        // The cameras are an array of 4-byte guest addresses: k = 2 reads the word at cameras + 8.
        const uint32_t camera = kit::guest_word(rdram, screen + scrn::screen::cameras + 4 * static_cast<uint32_t>(k));
        // The mark is only set here; pressing the button again does not clear it.
        kit::guest_word(rdram, camera + foreign::camera_marked) = 1;
    }
}

} // namespace scene_debug_page_cpp
