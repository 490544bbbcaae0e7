// The mode panel's builders: the marker panel's add and delete rows and its eight edit
// sliders, the three item panels' add, delete and drop rows with their kind slider, and
// the two track-camera pages, which carry only a name. Every build empties the panel
// first, so the rows never pile up.
#include <cstdint>
#include <initializer_list>

#include "game/dev_tools/track_object_editor.h"
#include "game/dev_tools/track_object_editor_rows.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/kit/engine_services.h"
#include "qev/translated_function.h"

namespace track_object_editor_panels_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace ugui_slot = game::engine::gui_toolkit::slot;
using rows::SliderRow;
constexpr uint32_t fraction = slider_flags::fraction, whole = slider_flags::whole;

constexpr SliderRow marker_sliders[] = {
    {0x6ED0, 0x6ED4, fraction, 0.0f, 1.0f, editor::marker_red, tedt_setMarkerRed_offset},
    {0x6ED8, 0x6EE0, fraction, 0.0f, 1.0f, editor::marker_green, tedt_setMarkerGreen_offset},
    {0x6EE8, 0x6EF0, fraction, 0.0f, 1.0f, editor::marker_blue, tedt_setMarkerBlue_offset},
    {0x6EF8, 0x6EFC, fraction, 0.0f, 500.0f, editor::marker_scale, tedt_setMarkerScale_offset},
    {0x6F00, 0x6F08, whole, 0.0f, 1.0f, editor::marker_flag, tedt_updateMarkerLabel_offset},
    {0x6F14, 0x6F18, fraction, -1.0f, 1.0f, editor::marker_param_0, tedt_setMarkerParam0_offset},
    {0x6F1C, 0x6F20, fraction, -1.0f, 1.0f, editor::marker_param_1, tedt_setMarkerParam1_offset},
    {0x6F24, 0x6F28, fraction, -1.0f, 1.0f, editor::marker_param_2, tedt_setMarkerParam2_offset},
};

/// An item panel: its name, its three button rows (add, delete, drop) and its kind slider.
struct ItemPanel {
    uint32_t name;
    uint32_t buttons[3][2]; // label, routine
    SliderRow kind;
};
constexpr ItemPanel prop_panel{
    panel_texts::prop_panel,
    {{0x6F34, tedt_addProp_offset}, {0x6F38, tedt_deleteProp_offset}, {0x6F40, tedt_dropProp_offset}},
    {0x6F48, 0x6F54, whole, 0.0f, 3.0f, editor::prop_kind, tedt_setPropKind_offset}};
constexpr ItemPanel power_up_panel{
    panel_texts::power_up_panel,
    {{0x6F68, tedt_addPowerUp_offset}, {0x6F6C, tedt_deletePowerUp_offset}, {0x6F74, tedt_dropPowerUp_offset}},
    {0x6F7C, 0x6F84, whole, 0.0f, 12.0f, editor::power_up_kind, tedt_updatePowerUpLabel_offset}};
constexpr ItemPanel letter_panel{
    panel_texts::letter_panel,
    {{0x6F94, tedt_addLetter_offset}, {0x6F98, tedt_deleteLetter_offset}, {0x6FA0, tedt_dropLetter_offset}},
    {0x6FA8, 0x6FB0, whole, 0.0f, 5.0f, editor::letter_kind, tedt_updateLetterLabel_offset}};

/// The mode panel, or 0 before the window was built (or when its pool had none left).
uint32_t mode_panel(uint8_t* rdram) {
    return module.cells(rdram).u32(state::mode_panel);
}

void name_panel(uint8_t* rdram, trelic_context* ctx, uint32_t panel, uint32_t name) {
    kit::call_module_slot(rdram, ctx, slot_words::gui_toolkit, ugui_slot::set_menu_name,
                          {panel, module.address_of(name)});
}

void clear_panel(uint8_t* rdram, trelic_context* ctx, uint32_t panel) {
    module.call(rdram, ctx, tedt_clearPanel_offset, {panel});
}

void build_item_panel(uint8_t* rdram, trelic_context* ctx, const ItemPanel& p) {
    const uint32_t panel = mode_panel(rdram);
    if (panel == 0) {
        return;
    }
    name_panel(rdram, ctx, panel, p.name);
    clear_panel(rdram, ctx, panel);
    for (const auto& [label, routine] : p.buttons) {
        rows::add_button(rdram, ctx, panel, label, routine);
    }
    rows::add_slider(rdram, ctx, panel, p.kind);
}

void build_page(uint8_t* rdram, trelic_context* ctx, uint32_t name) {
    const uint32_t panel = mode_panel(rdram);
    if (panel == 0) {
        return;
    }
    name_panel(rdram, ctx, panel, name);
    clear_panel(rdram, ctx, panel);
}

TRELIC_FUNC void tedt_buildMarkerPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t panel = mode_panel(rdram);
    if (panel == 0) {
        return;
    }
    clear_panel(rdram, ctx, panel);
    // Riding the track edits no markers: the panel stays empty under its old name.
    if (module.record(rdram, state::editor).s32(editor::camera_mode) == camera_mode::track) {
        return;
    }
    name_panel(rdram, ctx, panel, panel_texts::marker_panel);
    rows::add_button(rdram, ctx, panel, 0x6EC4, tedt_addMarker_offset);
    rows::add_button(rdram, ctx, panel, 0x6EC8, tedt_deleteMarker_offset);
    for (const SliderRow& row : marker_sliders) {
        rows::add_slider(rdram, ctx, panel, row);
    }
}

TRELIC_FUNC void tedt_buildPropPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    build_item_panel(rdram, ctx, prop_panel);
}

TRELIC_FUNC void tedt_buildPowerUpPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    build_item_panel(rdram, ctx, power_up_panel);
}

TRELIC_FUNC void tedt_buildLetterPanel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    build_item_panel(rdram, ctx, letter_panel);
}

TRELIC_FUNC void tedt_buildPanel7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    build_page(rdram, ctx, panel_texts::panel_7);
}

TRELIC_FUNC void tedt_buildPanel8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    build_page(rdram, ctx, panel_texts::panel_8);
}

} // namespace track_object_editor_panels_cpp
