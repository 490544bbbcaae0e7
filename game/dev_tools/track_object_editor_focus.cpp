// Two groups of small routines: the camera focus, which stands the editor's camera six
// object sizes behind a display object along the current view direction (after an item
// was added, deleted, dropped or selected), and the panel reset, which gives every item of
// a ugui panel and the control hanging on it back to the toolkit's pools before a panel
// builder fills the panel again.
#include <cstdint>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace track_object_editor_focus_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ugui_menu = game::engine::gui_toolkit::menu;
namespace ugui_button = game::engine::gui_toolkit::button;
namespace ugui_slider = game::engine::gui_toolkit::slider;

/// DOBJ's property key of an object's size (its bounding radius).
constexpr uint32_t size_key = 7;
constexpr uint32_t root_part = 0;
/// The camera stands this many sizes behind the object (a negative step along forward).
constexpr float focus_distance = -6.0f;
/// A released slider's rectangle, centred on the screen.
constexpr int32_t released_width = 180, released_height = 40;
/// A released item's rectangle edges x0, x1, y0, y1.
constexpr uint16_t released_item_rect[4] = {0, 65, 0, 12};
constexpr uint16_t released_slider_flags = 0x11;

TRELIC_FUNC void tedt_focusCamera(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t handle = kit::Arguments(rdram, ctx).signed_word(0);
    if (handle < 0) {
        return;
    }
    kit::GuestStackFrame frame(ctx, 4 + 64);
    const uint32_t size = frame.reserve(4);
    const uint32_t matrix = frame.reserve(64);
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::get,
                          {static_cast<uint32_t>(handle), size_key, size, 0});
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::get_joint_matrix,
                          {static_cast<uint32_t>(handle), root_part, matrix});
    const float d = kit::guest_f32(rdram, size) * focus_distance;
    const kit::GuestRecord e = module.record(rdram, state::editor);
    constexpr uint32_t forward = editor::camera_matrix + 4 * 4;
    constexpr uint32_t translation = editor::camera_matrix + 4 * 12;
    for (uint32_t c = 0; c < 3; ++c) {
        const float t = kit::guest_f32(rdram, matrix + 4 * 12 + 4 * c);
        e.set_f32(editor::position + 4 * c, t + e.f32(forward + 4 * c) * d);
    }
    for (uint32_t c = 0; c < 3; ++c) {
        e.set_f32(translation + 4 * c, e.f32(editor::position + 4 * c));
    }
}

TRELIC_FUNC void tedt_clearPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t panel = kit::Arguments(rdram, ctx).word(0);
    if (panel == 0) {
        return;
    }
    const kit::GuestRecord p(rdram, panel);
    for (int32_t i = 0; i < ugui_menu::button_slots; ++i) {
        const uint32_t slot = ugui_menu::buttons + 4 * static_cast<uint32_t>(i);
        module.call(rdram, ctx, tedt_releaseLabel_offset, {p.u32(slot)});
        p.set_u32(slot, 0);
    }
    p.set_u16(ugui_menu::button_count, 0);
    p.set_u16(ugui_menu::hovered, static_cast<uint16_t>(-1));
}

TRELIC_FUNC void tedt_releaseLabel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t item = kit::Arguments(rdram, ctx).word(0);
    if (item == 0) {
        return;
    }
    const kit::GuestRecord b(rdram, item);
    module.call(rdram, ctx, tedt_resetControl_offset, {b.u32(ugui_button::slider)});
    b.set_u16(ugui_button::state, 0);
    const uint32_t edges[4] = {ugui_button::x0, ugui_button::x1, ugui_button::y0, ugui_button::y1};
    for (uint32_t i = 0; i < 4; ++i) {
        b.set_u16(edges[i], released_item_rect[i]);
    }
    for (uint32_t field = ugui_button::on_hover; field <= ugui_button::curve_editor; field += 4) {
        b.set_u32(field, 0);
    }
}

TRELIC_FUNC void tedt_resetControl(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    if (slider == 0) {
        return;
    }
    const kit::GuestRecord s(rdram, slider);
    s.set_u16(ugui_slider::state, 0);
    s.set_u16(ugui_slider::flags, released_slider_flags);
    s.set_f32(ugui_slider::shown_value, 0.0f);
    s.set_f32(ugui_slider::value, 0.0f);
    s.set_u32(ugui_slider::bound_variable, 0);
    // QUIRK: the minimum is left above the maximum, as the game leaves a released slider.
    s.set_f32(ugui_slider::min_value, 1.0f);
    s.set_f32(ugui_slider::max_value, -1.0f);
    const auto screen = [&](uint32_t slot) {
        return static_cast<int32_t>(
            static_cast<uint16_t>(kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, slot).v0));
    };
    const int32_t left = (screen(gmgr_slot::get_screen_width) - released_width) / 2;
    const int32_t right = (screen(gmgr_slot::get_screen_width) + released_width) / 2;
    const int32_t top = (screen(gmgr_slot::get_screen_height) - released_height) / 2;
    const int32_t bottom = (screen(gmgr_slot::get_screen_height) + released_height) / 2;
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_slider_rect,
                          {slider, static_cast<uint32_t>(left), static_cast<uint32_t>(right),
                           static_cast<uint32_t>(top), static_cast<uint32_t>(bottom)});
    s.set_u32(ugui_slider::on_change, 0);
    s.set_u32(ugui_slider::value_labels, 0);
}

} // namespace track_object_editor_focus_cpp
