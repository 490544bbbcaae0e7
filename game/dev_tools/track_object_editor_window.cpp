// The editor's window on the developer GUI page: the window, its main menu and the
// current mode's panel side by side, built anew at every page build. The main menu
// holds the camera mode (only over a loaded track), the mode, the selected item and
// the Load and Save rows.
#include <cstdint>

#include "game/dev_tools/developer_gui.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/dev_tools/track_object_editor_rows.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace track_object_editor_window_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace gui = game::dev_tools::developer_gui;

/// The panel a mode's builder fills (modes 5 and 6 have none).
uint32_t panel_builder(uint32_t index) {
    switch (mode_switch::case_of(mode_switch::build_gui, index)) {
    case 0: return tedt_buildMarkerPanel_offset;
    case 1: return tedt_buildPropPanel_offset;
    case 2: return tedt_buildPowerUpPanel_offset;
    case 3: return tedt_buildLetterPanel_offset;
    case 6: return tedt_buildPanel7_offset;
    case 7: return tedt_buildPanel8_offset;
    default: return 0;
    }
}

TRELIC_FUNC void tedt_buildGui(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    const uint32_t root = gui::begin_page(rdram, ctx, slot_words::developer_menu);
    const gui::Toolkit ugui{rdram, ctx, slot_words::gui_toolkit};

    // A pool with no record left leaves the window out (or without its panels): the cells
    // then hold 0, which the builders take as no panel.
    const uint32_t window = ugui.add_window(root, module.address_of(texts::window_title));
    cells.set_u32(state::editor_window, window);
    cells.set_u32(state::menu_panel, 0);
    cells.set_u32(state::mode_panel, 0);
    if (window == 0) {
        return;
    }

    for (const uint32_t cell : {state::menu_panel, state::mode_panel}) {
        // Unnamed here: the main menu and the panel builders name their panel.
        const uint32_t panel = ugui.new_record(gui::pools::panels);
        cells.set_u32(cell, panel);
        if (panel != 0) {
            ugui.call(ugui_slot::add_menu, {window, panel});
        }
    }

    module.call(rdram, ctx, tedt_buildMainMenu_offset);

    const uint32_t index = static_cast<uint32_t>(module.record(rdram, state::editor).s32(editor::mode) - 1);
    if (index < mode_switch::entries) {
        const uint32_t builder = panel_builder(index);
        if (builder != 0) {
            module.call(rdram, ctx, builder);
        }
    }
}

TRELIC_FUNC void tedt_buildMainMenu(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    const kit::GuestRecord s = module.record(rdram, state::editor);
    const uint32_t panel = cells.u32(state::menu_panel);
    if (panel == 0) {
        return;
    }
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_name,
                          {panel, module.address_of(texts::menu_panel_name)});
    module.call(rdram, ctx, tedt_clearPanel_offset, {panel});

    if (kit::guest_word(rdram, slot_words::track_data) != 0) {
        rows::add_slider(rdram, ctx, panel,
                         {texts::camera_mode_row, texts::camera_mode_slider, slider_flags::whole, 0.0f, 1.0f,
                          editor::camera_mode, tedt_onCameraModeChanged_offset});
    } else {
        // Without a track there is nothing to ride: the camera flies.
        s.set_s32(editor::camera_mode, camera_mode::free);
    }

    const bool track = s.s32(editor::camera_mode) == camera_mode::track;
    cells.set_u32(state::mode_slider,
                  rows::add_slider(rdram, ctx, panel,
                                   {texts::mode_row, track ? texts::mode_slider_track : texts::mode_slider_free,
                                    slider_flags::whole, track ? 7.0f : 1.0f, track ? 8.0f : 4.0f, editor::mode,
                                    tedt_onModeChanged_offset}));

    const float last = static_cast<float>(s.s32(editor::item_count)) - 1.0f;
    cells.set_u32(state::selection_slider,
                  rows::add_slider(rdram, ctx, panel,
                                   {texts::selection_row, texts::selection_slider, slider_flags::whole, -1.0f, last,
                                    editor::selected, tedt_onSelectionChanged_offset}));

    rows::add_button(rdram, ctx, panel, texts::load_row, tedt_loadFile_offset);
    rows::add_button(rdram, ctx, panel, texts::save_row, tedt_saveFile_offset);
}

} // namespace track_object_editor_window_cpp
