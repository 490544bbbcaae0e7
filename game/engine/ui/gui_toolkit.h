#pragma once
// ugui, the engine's tuning interface: an arrow pointer moved with one controller's
// stick, rows of menu strips, drop-down menus of buttons, and editors a button opens
// (a slider for one number, a three-value editor, a curve editor). Every widget lives
// in fixed pools in the module's zero-initialised data; a caller owns the context
// records, builds the tree through the export table and runs the update and the draw
// once a frame. Screen rectangles are inclusive (x0, x1, y0, y1) in pixels, y0 the
// lower value, with the frame draw's projection putting y = 0 at the bottom.
//
// The files: gui_toolkit_module.cpp (entry, shutdown), _pools.cpp (the button, menu,
// strip and slider pools), _editor_records.cpp (the curve and vector editor pools and
// their small setters), _context.cpp (context set-up and parameters), _input.cpp (the
// frame update and strip hover), _layout.cpp (menu layout, editor placement), _drawing.cpp
// (frame draw, panel, text, pointer, strip), _buttons.cpp, _menus.cpp, _sliders.cpp,
// _vector_editors.cpp (set-up and update) with _vector_editor_drawing.cpp, and
// _curve_editor_input.cpp (set-up and update) with _curve_editor_drawing.cpp.
#include <cstdint>

#include "game/engine/math/curves.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The routines in export-slot order, as the game lays them out; no address of them is
// known, so the places are chosen (the entry first, at the module's start).
#define GUI_TOOLKIT_ROUTINES(routine) \
    routine(qzGuiEntry, 0x0000u) /* chosen */                \
    routine(qzGuiShutdown, 0x0100u) /* chosen */             \
    routine(qzGuiInit, 0x0250u) /* chosen */                 \
    routine(qzGuiAddStrip, 0x03A0u) /* chosen */             \
    routine(qzGuiDraw, 0x04F0u) /* chosen */                 \
    routine(qzGuiDrawPanel, 0x0640u) /* chosen */            \
    routine(qzGuiDrawTextCentred, 0x0790u) /* chosen */      \
    routine(qzGuiDrawPointer, 0x08E0u) /* chosen */          \
    routine(qzGuiSetBounds, 0x0A30u) /* chosen */            \
    routine(qzGuiUpdate, 0x0B80u) /* chosen */               \
    routine(qzGuiSetParam, 0x0CD0u) /* chosen */             \
    routine(qzGuiSetFont, 0x0E20u) /* chosen */              \
    routine(qzGuiShowPointer, 0x0F70u) /* chosen */          \
    routine(qzGuiSetCursor, 0x10C0u) /* chosen */            \
    routine(qzGuiFreezePointer, 0x1210u) /* chosen */        \
    routine(qzGuiLayout, 0x1360u) /* chosen */               \
    routine(qzGuiInitButtons, 0x14B0u) /* chosen */          \
    routine(qzGuiAllocButton, 0x1600u) /* chosen */          \
    routine(qzGuiEntryGet, 0x1750u) /* chosen */             \
    routine(qzGuiSetButtonLabel, 0x18A0u) /* chosen */       \
    routine(qzGuiEntrySetState, 0x19F0u) /* chosen */        \
    routine(qzGuiSetButtonRect, 0x1B40u) /* chosen */        \
    routine(qzGuiDrawButton, 0x1C90u) /* chosen */           \
    routine(qzGuiUpdateButton, 0x1DE0u) /* chosen */         \
    routine(qzGuiSetButtonCallback, 0x1F30u) /* chosen */    \
    routine(qzGuiEntryAttachSlider, 0x2080u) /* chosen */    \
    routine(qzGuiAttachVectorEditor, 0x21D0u) /* chosen */   \
    routine(qzGuiEntryAttachCurve, 0x2320u) /* chosen */     \
    routine(qzGuiInitMenuStrips, 0x2470u) /* chosen */       \
    routine(qzGuiStripAlloc, 0x25C0u) /* chosen */           \
    routine(qzGuiGetMenuStrip, 0x2710u) /* chosen */         \
    routine(qzGuiStripSetName, 0x2860u) /* chosen */         \
    routine(qzGuiStripSetState, 0x29B0u) /* chosen */        \
    routine(qzGuiSetMenuStripRect, 0x2B00u) /* chosen */     \
    routine(qzGuiAddMenu, 0x2C50u) /* chosen */              \
    routine(qzGuiStripDraw, 0x2DA0u) /* chosen */            \
    routine(qzGuiStripUpdate, 0x2EF0u) /* chosen */          \
    routine(qzGuiMenuPoolInit, 0x3040u) /* chosen */         \
    routine(qzGuiAllocMenu, 0x3190u) /* chosen */            \
    routine(qzGuiGetMenu, 0x32E0u) /* chosen */              \
    routine(qzGuiSetMenuName, 0x3430u) /* chosen */          \
    routine(qzGuiSetMenuState, 0x3580u) /* chosen */         \
    routine(qzGuiMenuSetRect, 0x36D0u) /* chosen */          \
    routine(qzGuiAddButton, 0x3820u) /* chosen */            \
    routine(qzGuiDrawMenu, 0x3970u) /* chosen */             \
    routine(qzGuiUpdateMenu, 0x3AC0u) /* chosen */           \
    routine(qzGuiSliderPoolInit, 0x3C10u) /* chosen */       \
    routine(qzGuiAllocSlider, 0x3D60u) /* chosen */          \
    routine(qzGuiSliderFree, 0x3EB0u) /* chosen */           \
    routine(qzGuiGetSlider, 0x4000u) /* chosen */            \
    routine(qzGuiSliderSetName, 0x4150u) /* chosen */        \
    routine(qzGuiSetSliderRect, 0x42A0u) /* chosen */        \
    routine(qzGuiDrawSlider, 0x43F0u) /* chosen */           \
    routine(qzGuiSliderSetCallback, 0x4540u) /* chosen */    \
    routine(qzGuiSliderConfigure, 0x4690u) /* chosen */      \
    routine(qzGuiSliderSetFlags, 0x47E0u) /* chosen */       \
    routine(qzGuiSliderUpdate, 0x4930u) /* chosen */         \
    routine(qzGuiSetSliderState, 0x4A80u) /* chosen */       \
    routine(qzGuiSetSliderLabels, 0x4BD0u) /* chosen */      \
    routine(qzGuiCurvePoolInit, 0x4D20u) /* chosen */        \
    routine(qzGuiCurveAlloc, 0x4E70u) /* chosen */           \
    routine(qzGuiFreeCurveEditor, 0x4FC0u) /* chosen */      \
    routine(qzGuiGetCurveEditor, 0x5110u) /* chosen */       \
    routine(qzGuiCurveSetRect, 0x5260u) /* chosen */         \
    routine(qzGuiCurveSetNames, 0x53B0u) /* chosen */        \
    routine(qzGuiCurveConfigure, 0x5500u) /* chosen */       \
    routine(qzGuiCurveSetCallback, 0x5650u) /* chosen */     \
    routine(qzGuiUpdateCurveEditor, 0x57A0u) /* chosen */    \
    routine(qzGuiDrawCurveEditor, 0x58F0u) /* chosen */      \
    routine(qzGuiSetCurveEditorState, 0x5A40u) /* chosen */  \
    routine(qzGuiSetCurveEditorOptions, 0x5B90u) /* chosen */ \
    routine(qzGuiInitVectorEditors, 0x5CE0u) /* chosen */    \
    routine(qzGuiAllocVectorEditor, 0x5E30u) /* chosen */    \
    routine(qzGuiFreeVectorEditor, 0x5F80u) /* chosen */     \
    routine(qzGuiGetVectorEditor, 0x60D0u) /* chosen */      \
    routine(qzGuiTripleSetName, 0x6220u) /* chosen */        \
    routine(qzGuiTripleSetRect, 0x6370u) /* chosen */        \
    routine(qzGuiTripleDraw, 0x64C0u) /* chosen */           \
    routine(qzGuiSetVectorEditorCallback, 0x6610u) /* chosen */ \
    routine(qzGuiSetVectorEditorValue, 0x6760u) /* chosen */ \
    routine(qzGuiTripleSetFlags, 0x68B0u) /* chosen */       \
    routine(qzGuiUpdateVectorEditor, 0x6A00u) /* chosen */   \
    routine(qzGuiSetVectorEditorState, 0x6B50u) /* chosen */

KIT_DECLARE_ROUTINES(GUI_TOOLKIT_ROUTINES)

namespace game::engine::gui_toolkit {

KIT_MODULE_ROUTINES(routines, GUI_TOOLKIT_ROUTINES)
constexpr uint32_t code_bytes = 0x6E40;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// The module's cells, as offsets in its image: initialised data from 0x6E40 (the
/// constants, the pointer freeze and the blink word), zero-initialised data from 0x6F20.
namespace state {
constexpr uint32_t float_format = 0x6E40;        // char[4]: the slider's float value text
constexpr uint32_t integer_format = 0x6E44;      // char[4]: the slider's integer value text
constexpr uint32_t curve_first_name = 0x6E48;    // char[8]: a curve editor's default first name
constexpr uint32_t curve_second_name = 0x6E50;   // char[8]: its default second name
constexpr uint32_t curve_title_format = 0x6E58;  // the curve editor's title from the two names
constexpr uint32_t curve_names_format = 0x6E64;  // a closed curve editor's line of its two names
constexpr uint32_t curve_probe_x_format = 0x6E6C;
constexpr uint32_t curve_probe_y_format = 0x6E70;
constexpr uint32_t curve_point_x_format = 0x6E74;
constexpr uint32_t curve_point_y_format = 0x6E78;
constexpr uint32_t vector_colour_format = 0x6E7C; // a colour component, 0 to 1
constexpr uint32_t vector_byte_format = 0x6E80;   // the same as a byte
constexpr uint32_t vector_value_format = 0x6E84;  // a plain value
constexpr uint32_t curve_left_step = 0x6ED0;      // f32: share of the x span a held C-left moves a point
constexpr uint32_t curve_right_step = 0x6ED4;     // f32: and C-right
constexpr uint32_t curve_edit_y_min_start = 0x6ED8; // f32: where the edit's y search starts
constexpr uint32_t curve_edit_y_max_start = 0x6EDC;
constexpr uint32_t curve_min_y_step = 0x6EE0;     // f32: the least vertical step a frame
constexpr uint32_t curve_y_step_factor = 0x6EE4;  // f32: share of the y span a second
constexpr uint32_t curve_draw_y_min_start = 0x6EE8; // f32: where the draw's y search starts
constexpr uint32_t curve_draw_y_max_start = 0x6EEC;
constexpr uint32_t curve_pad_factor = 0x6EF0;     // f32: share of the x span a flat curve's y range widens by
constexpr uint32_t curve_marker_size = 0x6EF4;    // f32: the graph's margins and markers, a share of the panel
constexpr uint32_t constants_end = 0x6F00;
constexpr uint32_t popup_active = 0x6F00;        // s16: an open editor holds the stick, the pointer rests
constexpr uint32_t pointer_blink = 0x6F04;       // s32: flipped at every pointer draw
constexpr uint32_t marker_blink = 0x6F08;        // s32: flipped at every selected curve point's draw
constexpr uint32_t data_end = 0x6F20;
constexpr uint32_t vector_editors = 0x6F20;      // 10 x 76
constexpr uint32_t float_matrices = 0x7218;      // u32: FMTX's export table
constexpr uint32_t font = 0x721C;                // u32: FONT's
constexpr uint32_t graphics_manager = 0x7220;    // u32: GMGR's
constexpr uint32_t render_state = 0x7224;        // u32: STAT's
constexpr uint32_t frame_vertices = 0x7228;      // u32: DGEO's
constexpr uint32_t curves = 0x722C;              // u32: grph's
constexpr uint32_t controller = 0x7230;          // u32: CONT's
constexpr uint32_t strings = 0x7234;             // u32: STRG's
constexpr uint32_t buttons = 0x7238;             // 120 x 52
constexpr uint32_t menu_strips = 0x8A98;         // 8 x 92
constexpr uint32_t menus = 0x8D78;               // 50 x 368
constexpr uint32_t sliders = 0xD558;             // 135 x 72
constexpr uint32_t curve_editors = 0xFB50;       // 20 x 144
constexpr uint32_t bss_end = 0x10690;
} // namespace state

/// Export slots in slot order.
#define GUI_TOOLKIT_EXPORTS(slot) \
    slot(shutdown, qzGuiShutdown)                                                               \
    slot(init, qzGuiInit)                                                                       \
    slot(add_strip, qzGuiAddStrip)                                                              \
    slot(draw, qzGuiDraw)                                                                       \
    slot(draw_panel, qzGuiDrawPanel)                                                            \
    slot(draw_text_centred, qzGuiDrawTextCentred)                                               \
    slot(draw_pointer, qzGuiDrawPointer)                                                        \
    slot(set_bounds, qzGuiSetBounds)                                                            \
    slot(update, qzGuiUpdate)                                                                   \
    slot(set_param, qzGuiSetParam)                                                              \
    slot(set_font, qzGuiSetFont)                                                                \
    slot(show_pointer, qzGuiShowPointer)                                                        \
    slot(set_cursor, qzGuiSetCursor)                                                            \
    slot(freeze_pointer, qzGuiFreezePointer)                                                    \
    slot(layout, qzGuiLayout)                                                                   \
    slot(init_buttons, qzGuiInitButtons)                                                        \
    slot(alloc_button, qzGuiAllocButton)                                                        \
    slot(get_button, qzGuiEntryGet)                                                             \
    slot(set_button_label, qzGuiSetButtonLabel)                                                 \
    slot(set_button_state, qzGuiEntrySetState)                                                  \
    slot(set_button_rect, qzGuiSetButtonRect)                                                   \
    slot(draw_button, qzGuiDrawButton)                                                          \
    slot(update_button, qzGuiUpdateButton)                                                      \
    slot(set_button_callback, qzGuiSetButtonCallback)                                           \
    slot(attach_slider, qzGuiEntryAttachSlider)                                                 \
    slot(attach_vector_editor, qzGuiAttachVectorEditor)                                         \
    slot(attach_curve_editor, qzGuiEntryAttachCurve)                                            \
    slot(init_menu_strips, qzGuiInitMenuStrips)                                                 \
    slot(alloc_menu_strip, qzGuiStripAlloc)                                                     \
    slot(get_menu_strip, qzGuiGetMenuStrip)                                                     \
    slot(set_menu_strip_name, qzGuiStripSetName)                                                \
    slot(set_menu_strip_state, qzGuiStripSetState)                                              \
    slot(set_menu_strip_rect, qzGuiSetMenuStripRect)                                            \
    slot(add_menu, qzGuiAddMenu)                                                                \
    slot(draw_menu_strip, qzGuiStripDraw)                                                       \
    slot(update_menu_strip, qzGuiStripUpdate)                                                   \
    slot(init_menus, qzGuiMenuPoolInit)                                                         \
    slot(alloc_menu, qzGuiAllocMenu)                                                            \
    slot(get_menu, qzGuiGetMenu)                                                                \
    slot(set_menu_name, qzGuiSetMenuName)                                                       \
    slot(set_menu_state, qzGuiSetMenuState)                                                     \
    slot(set_menu_rect, qzGuiMenuSetRect)                                                       \
    slot(add_button, qzGuiAddButton)                                                            \
    slot(draw_menu, qzGuiDrawMenu)                                                              \
    slot(update_menu, qzGuiUpdateMenu)                                                          \
    slot(init_sliders, qzGuiSliderPoolInit)                                                     \
    slot(alloc_slider, qzGuiAllocSlider)                                                        \
    slot(free_slider, qzGuiSliderFree)                                                          \
    slot(get_slider, qzGuiGetSlider)                                                            \
    slot(set_slider_name, qzGuiSliderSetName)                                                   \
    slot(set_slider_rect, qzGuiSetSliderRect)                                                   \
    slot(draw_slider, qzGuiDrawSlider)                                                          \
    slot(set_slider_callback, qzGuiSliderSetCallback)                                           \
    slot(set_slider_value, qzGuiSliderConfigure)                                                \
    slot(set_slider_flags, qzGuiSliderSetFlags)                                                 \
    slot(update_slider, qzGuiSliderUpdate)                                                      \
    slot(set_slider_state, qzGuiSetSliderState)                                                 \
    slot(set_slider_labels, qzGuiSetSliderLabels)                                               \
    slot(init_curve_editors, qzGuiCurvePoolInit)                                                \
    slot(alloc_curve_editor, qzGuiCurveAlloc)                                                   \
    slot(free_curve_editor, qzGuiFreeCurveEditor)                                               \
    slot(get_curve_editor, qzGuiGetCurveEditor)                                                 \
    slot(set_curve_editor_rect, qzGuiCurveSetRect)                                              \
    slot(set_curve_editor_names, qzGuiCurveSetNames)                                            \
    slot(set_curve_editor_curve, qzGuiCurveConfigure)                                           \
    slot(set_curve_editor_callback, qzGuiCurveSetCallback)                                      \
    slot(update_curve_editor, qzGuiUpdateCurveEditor)                                           \
    slot(draw_curve_editor, qzGuiDrawCurveEditor)                                               \
    slot(set_curve_editor_state, qzGuiSetCurveEditorState)                                      \
    slot(set_curve_editor_options, qzGuiSetCurveEditorOptions)                                  \
    slot(init_vector_editors, qzGuiInitVectorEditors)                                           \
    slot(alloc_vector_editor, qzGuiAllocVectorEditor)                                           \
    slot(free_vector_editor, qzGuiFreeVectorEditor)                                             \
    slot(get_vector_editor, qzGuiGetVectorEditor)                                               \
    slot(set_vector_editor_name, qzGuiTripleSetName)                                            \
    slot(set_vector_editor_rect, qzGuiTripleSetRect)                                            \
    slot(draw_vector_editor, qzGuiTripleDraw)                                                   \
    slot(set_vector_editor_callback, qzGuiSetVectorEditorCallback)                              \
    slot(set_vector_editor_value, qzGuiSetVectorEditorValue)                                    \
    slot(set_vector_editor_flags, qzGuiTripleSetFlags)                                          \
    slot(update_vector_editor, qzGuiUpdateVectorEditor)                                         \
    slot(set_vector_editor_state, qzGuiSetVectorEditorState)
KIT_MODULE_EXPORTS(GUI_TOOLKIT_EXPORTS)

/// A fixed pool of records in the module's data.
struct Pool {
    uint32_t base;   // image offset
    uint32_t bytes;  // one record
    int32_t count;
    uint32_t state;  // offset of the s16 state, 0 = free
};
constexpr Pool button_pool{state::buttons, 52, 120, 0x0C};
constexpr Pool menu_strip_pool{state::menu_strips, 92, 8, 0x1E};
constexpr Pool menu_pool{state::menus, 368, 50, 0x1E};
constexpr Pool slider_pool{state::sliders, 72, 135, 0x1E};
constexpr Pool curve_editor_pool{state::curve_editors, 144, 20, 0x5E};
constexpr Pool vector_editor_pool{state::vector_editors, 76, 10, 0x1E};

/// GuiContext, owned by the caller.
namespace context {
constexpr uint32_t menu_strips = 0x00;      // u32[20]
constexpr int32_t strip_slots = 20;
constexpr uint32_t menu_strip_count = 0x50; // s16
constexpr uint32_t bound_x0 = 0x54;         // s16, and x1, y0, y1 after it
constexpr uint32_t bound_x1 = 0x56;
constexpr uint32_t bound_y0 = 0x58;
constexpr uint32_t bound_y1 = 0x5A;
constexpr uint32_t event = 0x5C;            // s32: 0 none, 1 select, 2 cancel
constexpr uint32_t stick_x = 0x60;          // f32, shaped
constexpr uint32_t stick_y = 0x64;          // f32, shaped
constexpr uint32_t cursor_xf = 0x68;        // f32
constexpr uint32_t cursor_yf = 0x6C;        // f32
constexpr uint32_t cursor_x = 0x70;         // s16
constexpr uint32_t cursor_y = 0x72;         // s16
constexpr uint32_t select_mask = 0x74;      // s32
constexpr uint32_t cancel_mask = 0x78;      // s32
constexpr uint32_t axis_x = 0x7C;           // s32
constexpr uint32_t axis_y = 0x80;           // s32
constexpr uint32_t port = 0x84;             // u8
constexpr uint32_t font_set_id = 0x86;      // s16: QZDS id
constexpr uint32_t font_id = 0x88;          // s16: QZFT id, -1 leaves the current font
constexpr uint32_t cursor_visible = 0x8A;   // u8
constexpr uint32_t layout_pending = 0x8B;   // u8
constexpr uint32_t record_bytes = 0x8C;
} // namespace context

/// The event a frame's presses give.
namespace event {
constexpr int32_t none = 0;
constexpr int32_t select = 1;
constexpr int32_t cancel = 2;
} // namespace event

/// GuiMenuStrip (92 bytes).
namespace strip {
constexpr uint32_t name = 0x00;  // char[30]
constexpr uint32_t state = 0x1E; // s16: 0 free, 1 closed, 2 open
constexpr uint32_t x0 = 0x20;    // s16, then x1, y0, y1
constexpr uint32_t x1 = 0x22;
constexpr uint32_t y0 = 0x24;
constexpr uint32_t y1 = 0x26;
constexpr uint32_t menus = 0x28; // u32[12]
constexpr int32_t menu_slots = 12;
constexpr uint32_t menu_count = 0x58; // s16
constexpr uint32_t hovered = 0x5A;    // s16, -1 none
} // namespace strip

/// GuiMenu (368 bytes).
namespace menu {
constexpr uint32_t name = 0x00;  // char[30]
constexpr uint32_t state = 0x1E; // s16: 0 free, 1 closed, 2 open
constexpr uint32_t x0 = 0x20;
constexpr uint32_t x1 = 0x22;
constexpr uint32_t y0 = 0x24;
constexpr uint32_t y1 = 0x26;
constexpr uint32_t buttons = 0x28; // u32[80]
constexpr int32_t button_slots = 80;
constexpr uint32_t button_count = 0x168; // s16
constexpr uint32_t hovered = 0x16A;      // s16, -1 none
constexpr uint32_t width = 0x16C;        // s16: x1 - x0
} // namespace menu

/// GuiButton (52 bytes).
namespace button {
constexpr uint32_t label = 0x00;  // char[12], not always terminated
constexpr uint32_t state = 0x0C;  // s16: 0 free, 1 idle, 2 hovered, 3 selected, 4 cancelled
constexpr uint32_t x0 = 0x0E;
constexpr uint32_t x1 = 0x10;
constexpr uint32_t y0 = 0x12;
constexpr uint32_t y1 = 0x14;
constexpr uint32_t width = 0x16;  // s16
constexpr uint32_t height = 0x18; // s16
constexpr uint32_t on_hover = 0x1C;
constexpr uint32_t on_select = 0x20;
constexpr uint32_t on_cancel = 0x24;
constexpr uint32_t slider = 0x28;
constexpr uint32_t vector_editor = 0x2C;
constexpr uint32_t curve_editor = 0x30;
constexpr uint32_t label_bytes = 12;
} // namespace button

/// Button states.
namespace button_state {
constexpr int16_t free = 0;
constexpr int16_t idle = 1;
constexpr int16_t hovered = 2;
constexpr int16_t selected = 3;
constexpr int16_t cancelled = 4;
} // namespace button_state

/// GuiSlider (72 bytes).
namespace slider {
constexpr uint32_t name = 0x00;  // char[30]
constexpr uint32_t state = 0x1E; // s16: 0 free, 1 closed, 2 open
constexpr uint32_t flags = 0x20; // s16
constexpr uint32_t shown_value = 0x24;
constexpr uint32_t value = 0x28;
constexpr uint32_t bound_variable = 0x2C; // f32, or s32 with flag integer
constexpr uint32_t min_value = 0x30;
constexpr uint32_t max_value = 0x34;
constexpr uint32_t x0 = 0x38;
constexpr uint32_t x1 = 0x3A;
constexpr uint32_t y0 = 0x3C;
constexpr uint32_t y1 = 0x3E;
constexpr uint32_t on_change = 0x40;
constexpr uint32_t value_labels = 0x44;
} // namespace slider

/// Slider flags.
namespace slider_flag {
constexpr int16_t float_text = 0x01;
constexpr int16_t integer = 0x02;
constexpr int16_t value_text = 0x10;
constexpr int16_t continuous = 17; // the exact value: the stick moves the value smoothly
} // namespace slider_flag

/// GuiCurveEditor (144 bytes).
namespace curve_editor {
constexpr uint32_t curve = 0x00;
constexpr uint32_t first_name = 0x04;  // char[30]
constexpr uint32_t second_name = 0x22; // char[30]
constexpr uint32_t title = 0x40;       // char[30]
constexpr uint32_t state = 0x5E;       // s16
constexpr uint32_t selected = 0x60;    // s16
constexpr uint32_t probe_by_stick = 0x62; // s16
constexpr uint32_t flash_steps = 0x64;    // s16: segments still to draw in the confirmation flash
constexpr uint32_t probe_x = 0x68;
constexpr uint32_t probe_min = 0x6C;
constexpr uint32_t probe_max = 0x70;
constexpr uint32_t probe_y = 0x74;
constexpr uint32_t value_min = 0x78;
constexpr uint32_t value_max = 0x7C;
constexpr uint32_t probe_variable = 0x80;
constexpr uint32_t x0 = 0x84;
constexpr uint32_t x1 = 0x86;
constexpr uint32_t y0 = 0x88;
constexpr uint32_t y1 = 0x8A;
constexpr uint32_t on_change = 0x8C;
} // namespace curve_editor

/// GuiVectorEditor (76 bytes).
namespace vector_editor {
constexpr uint32_t name = 0x00;  // char[30]
constexpr uint32_t state = 0x1E; // s16
constexpr uint32_t flags = 0x20; // s16
constexpr uint32_t components = 0x24; // f32[3]
constexpr uint32_t bound_variable = 0x30;
constexpr uint32_t min_value = 0x34;
constexpr uint32_t max_value = 0x38;
constexpr uint32_t x0 = 0x3C;
constexpr uint32_t x1 = 0x3E;
constexpr uint32_t y0 = 0x40;
constexpr uint32_t y1 = 0x42;
constexpr uint32_t selected = 0x44;
constexpr uint32_t on_change = 0x48;
} // namespace vector_editor

/// Vector editor flags (the exact values).
namespace vector_flag {
constexpr int16_t colour = 1; // the range is 0 to 1 and a swatch shows the colour
constexpr int16_t plain = 2;  // a value text beside the tracks
} // namespace vector_flag

/// Editor states.
namespace editor_state {
constexpr int16_t closed = 1;
constexpr int16_t open = 2;
} // namespace editor_state

/// The pad's buttons the toolkit reads besides the context's masks.
namespace pad {
constexpr uint32_t left = 0x0200;
constexpr uint32_t right = 0x0100;
constexpr uint32_t z_trigger = 0x2000;
constexpr uint32_t start = 0x1000;
constexpr uint32_t c_up = 0x0008;
constexpr uint32_t c_down = 0x0004;
constexpr uint32_t c_left = 0x0002;
constexpr uint32_t c_right = 0x0001;
} // namespace pad

/// Neighbours' export slots the toolkit calls.
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace grph_slot = game::engine::curves::slot;

namespace font_slot = game::engine::font::slot;
namespace strg_slot = game::engine::strings::slot;
namespace cont_slot = game::engine::controller::slot;

/// The QZDS asset type a font set is acquired as.
constexpr uint32_t font_set_type = kit::four_cc("QZDS");

} // namespace game::engine::gui_toolkit
