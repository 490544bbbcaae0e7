// The texture viewer's page of the developer GUI: its opening, the window with the
// texture row and the six value rows, and the texture slider's change, which moves the
// shown texture into the history and takes the nearest id with an asset in the
// direction of the request.
#include <cstdint>

#include "game/dev_tools/developer_gui.h"
#include "game/dev_tools/texture_viewer.h"
#include "game/engine/render_core/console_float.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/formatted_output.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace texture_viewer_page_cpp {

using namespace game::dev_tools::texture_viewer;
namespace kit = game::kit;
namespace ms = game::main_segment;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace ugui_slider = game::engine::gui_toolkit::slider;
namespace ggui_slot = game::race::developer_menu::slot;
namespace gui = game::dev_tools::developer_gui;

/// The highest texture id (-1 with none), the texture slider's maximum.
int32_t last_id(uint8_t* rdram, trelic_context* ctx) {
    return static_cast<int32_t>(kit::engine_asset_count(rdram, ctx, texture_type)) - 1;
}

uint32_t acquire(uint8_t* rdram, trelic_context* ctx, int32_t id) {
    return kit::engine_asset_acquire(rdram, ctx, texture_type, static_cast<uint32_t>(id));
}

/// The first id from `from` stepping by `step` within 0..last whose asset loads (now
/// referenced), or -1 when none does.
int32_t search(uint8_t* rdram, trelic_context* ctx, int32_t from, int32_t step, int32_t last) {
    for (int32_t id = from; id >= 0 && id <= last; id += step) {
        if (acquire(rdram, ctx, id) != 0) {
            return id;
        }
    }
    return -1;
}

TRELIC_FUNC void txtv_show(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (module.cells(rdram).u32(state::open_count) == 0) {
        module.call(rdram, ctx, txtv_open_offset);
    }
}

TRELIC_FUNC void txtv_open(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                          {module.address_of(txtv_buildWindow_offset)});
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {1});
    const kit::GuestRecord s = module.cells(rdram);
    s.set_u32(state::open_count, s.u32(state::open_count) + 1);
}

TRELIC_FUNC void txtv_buildWindow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t root = gui::begin_page(rdram, ctx, slot_words::developer_menu);
    const gui::Toolkit ugui{rdram, ctx, slot_words::gui_toolkit};
    // A full pool ends the page where it stands.
    const uint32_t window = ugui.add_window(root, module.address_of(state::window_title));
    if (window == 0) {
        return;
    }
    const uint32_t panel = ugui.add_panel(window, module.address_of(state::panel_name));
    if (panel == 0) {
        return;
    }

    const uint32_t texture_item = ugui.add_item(panel, module.address_of(state::texture_row));
    if (texture_item == 0) {
        return;
    }
    const float last = static_cast<float>(last_id(rdram, ctx));
    const uint32_t texture_slider = ugui.new_slider(texture_slider_flags);
    if (texture_slider == 0) {
        return;
    }
    ugui.set_range(texture_slider, 0.0f, last, 0.0f, 0);
    ugui.call(ugui_slot::set_slider_callback, {texture_slider, module.address_of(txtv_selectTexture_offset)});
    ugui.call(ugui_slot::set_slider_name, {texture_slider, module.address_of(state::texture_slider)});
    ugui.call(ugui_slot::attach_slider, {texture_item, texture_slider});

    for (const ValueRow& row : value_rows) {
        const uint32_t item = ugui.add_item(panel, module.address_of(row.label));
        if (item == 0) {
            return;
        }
        const uint32_t slider = ugui.new_slider(value_slider_flags);
        if (slider == 0) {
            return;
        }
        ugui.set_range(slider, 0.0f, row.maximum, 0.0f, module.address_of(row.variable));
        ugui.call(ugui_slot::attach_slider, {item, slider});
    }
}

TRELIC_FUNC void txtv_selectTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t slider = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const float shown = kit::guest_f32(rdram, slider + ugui_slider::shown_value);
    int32_t requested = game::engine::truncate_to_word(shown);
    const int32_t old = static_cast<int32_t>(s.u32(state::current_id));

    if (old >= 0) {
        // QUIRK: an id of 0 leaving the history keeps its reference: only ids above 0 are released.
        const int32_t oldest = static_cast<int32_t>(s.u32(state::history));
        if (oldest > 0) {
            kit::engine_asset_release(rdram, ctx, texture_type, static_cast<uint32_t>(oldest));
        }
        for (uint32_t i = 0; i + 1 < state::history_length; ++i) {
            s.set_u32(state::history + 4 * i, s.u32(state::history + 4 * (i + 1)));
        }
        s.set_u32(state::history + 4 * (state::history_length - 1), static_cast<uint32_t>(old));
    }

    // The search stays inside the ids the directory has; when none in the direction of
    // the request loads, it looks the other way from the request, and with no texture at
    // all nothing is shown.
    const int32_t last = last_id(rdram, ctx);
    requested = requested > last ? last : requested;
    requested = requested < 0 ? 0 : requested;
    const int32_t step = requested > old ? 1 : -1;
    int32_t found = search(rdram, ctx, requested, step, last);
    if (found < 0) {
        found = search(rdram, ctx, requested - step, -step, last);
    }
    s.set_u32(state::current_id, static_cast<uint32_t>(found));

    kit::GuestStackFrame frame(ctx, label_bytes);
    const uint32_t label = frame.reserve(label_bytes);
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(label)
        .word(module.address_of(state::number_format))
        .word(static_cast<uint32_t>(found))
        .call(ms::c_library::sprintf_address);
    const gui::Toolkit ugui{rdram, ctx, slot_words::gui_toolkit};
    ugui.set_range(slider, 0.0f, static_cast<float>(last_id(rdram, ctx)), static_cast<float>(found), 0);
    ugui.call(ugui_slot::set_slider_name, {slider, label});
}

} // namespace texture_viewer_page_cpp
