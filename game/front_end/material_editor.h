#pragma once
// medt, the material editor, a developer game state: up to eight copies of one model in a
// chosen environment and terrain, a chosen texture's material applied to them and edited
// through the game GUI (combiner, primitive and environment colours, texture animation),
// an edit colour written to the environment, its models' vertex colours or the copies'
// lights, a free-flying or orbiting camera and, in car mode, a car on copy 0.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define MATERIAL_EDITOR_ROUTINES(routine) \
    routine(medt_moduleEntry, 0x0000u)                  /* func_medt_00400000 */ \
        routine(medt_shutdown, 0x00DCu)                 /* func_medt_004000DC */ \
        routine(medt_update, 0x0160u)                   /* func_medt_00400160 */ \
        routine(medt_draw, 0x078Cu)                     /* func_medt_0040078C */ \
        routine(medt_nop, 0x07ACu)                      /* func_medt_004007AC */ \
        routine(medt_initCameraRig, 0x07B4u)            /* func_medt_004007B4 */ \
        routine(medt_releaseCamera, 0x08C0u)            /* func_medt_004008C0 */ \
        routine(medt_updateFreeCamera, 0x08F0u)         /* func_medt_004008F0 */ \
        routine(medt_updateOrbitCamera, 0x0D18u)        /* func_medt_00400D18 */ \
        routine(medt_updateCamera, 0x1174u)             /* func_medt_00401174 */ \
        routine(medt_packEditColor, 0x11B4u)            /* func_medt_004011B4 */ \
        routine(medt_setEditColorFromRgba, 0x144Cu)     /* func_medt_0040144C */ \
        routine(medt_applyEditColor, 0x14C4u)           /* func_medt_004014C4 */ \
        routine(medt_loadEditColor, 0x1C10u)            /* func_medt_00401C10 */ \
        routine(medt_initState, 0x1EF8u)                /* func_medt_00401EF8 */ \
        routine(medt_drawOverlays, 0x21A0u)             /* func_medt_004021A0 */ \
        routine(medt_updateScene, 0x23E0u)              /* func_medt_004023E0 */ \
        routine(medt_drawCombinerPanel, 0x2920u)        /* func_medt_00402920 */ \
        routine(medt_buildMenu, 0x2C7Cu)                /* func_medt_00402C7C */ \
        routine(medt_applyTextureByte, 0x4FB8u)         /* func_medt_00404FB8 */ \
        routine(medt_applyTextureAnimation, 0x4FE0u)    /* func_medt_00404FE0 */ \
        routine(medt_applyCombinerField, 0x505Cu)       /* func_medt_0040505C */ \
        routine(medt_applyPrimColor, 0x5128u)           /* func_medt_00405128 */ \
        routine(medt_applyEnvColor, 0x5168u)            /* func_medt_00405168 */ \
        routine(medt_toggleEnvKey2, 0x51A8u)            /* func_medt_004051A8 */ \
        routine(medt_applyEnvKey3, 0x52C8u)             /* func_medt_004052C8 */ \
        routine(medt_applyKey7, 0x5338u)                /* func_medt_00405338 */ \
        routine(medt_chooseTextureLinks, 0x53B4u)       /* func_medt_004053B4 */ \
        routine(medt_chooseTexture, 0x5488u)            /* func_medt_00405488 */ \
        routine(medt_chooseModel, 0x57A8u)              /* func_medt_004057A8 */ \
        routine(medt_chooseEnvironment, 0x59E8u)        /* func_medt_004059E8 */ \
        routine(medt_chooseTerrain, 0x5DC4u)            /* func_medt_00405DC4 */ \
        routine(medt_chooseColorTarget, 0x5FECu)        /* func_medt_00405FEC */ \
        routine(medt_editColorChanged, 0x6204u)         /* func_medt_00406204 */ \
        routine(medt_applyLightDirection, 0x6238u)      /* func_medt_00406238 */ \
        routine(medt_queryEnvironment, 0x62BCu)         /* func_medt_004062BC */ \
        routine(medt_emptyButton, 0x63CCu)              /* func_medt_004063CC */ \
        routine(medt_rebuildTextureAnimations, 0x63D4u) /* func_medt_004063D4 */ \
        routine(medt_empty, 0x6418u)                    /* func_medt_00406418 */ \
        routine(medt_refreshCombinerRows, 0x6420u)      /* func_medt_00406420 */
KIT_DECLARE_ROUTINES(MATERIAL_EDITOR_ROUTINES)

namespace game::front_end::material_editor {

KIT_MODULE_ROUTINES(routines, MATERIAL_EDITOR_ROUTINES)
constexpr uint32_t code_bytes = 0x6660;

extern const kit::GuestModule module;
/// The modules it acquires, each with the cell of its handle: VATR, cara (car mode only), dled.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order (the game module's
/// interface to a game state).
#define MATERIAL_EDITOR_EXPORTS(slot) slot(shutdown, medt_shutdown) slot(update, medt_update) slot(draw, medt_draw)
KIT_MODULE_EXPORTS(MATERIAL_EDITOR_EXPORTS)

/// The module's cells, as offsets in its image: its data from 0x6660 comes with the module
/// file, storage from 0x6BD0 on is zero at load.
namespace state {
constexpr uint32_t texture_offset_codes = 0x6660; // 2 four-byte strings: textures 595 and 596
constexpr uint32_t input_name_format = 0x6668;    // text: appends a combiner input's name
constexpr uint32_t roll_step_right = 0x6A88;      // f32: the copies' roll step, D-pad right
constexpr uint32_t roll_step_left = 0x6A8C;       // f32: D-pad left
constexpr uint32_t dynamics_lift = 0x6A90;        // f32: added to the copies' height while a dynamics world runs
constexpr uint32_t camera_value_9 = 0x6A94;       // f32: camera value 9 set at start-up
constexpr uint32_t camera_value_7 = 0x6A98;       // f32: camera value 7
constexpr uint32_t initial_orbit_pitch = 0x6A9C;  // f32
constexpr uint32_t car_scroll_factor = 0x6AA0;    // f32: texture-scroll factor in car mode
constexpr uint32_t image_restore_delay = 0x6AA8;  // f32: seconds before a texture image is restored
constexpr uint32_t copy_x_offsets = 0x6AE0;       // 8 f32: copy i's x offset from the copies' position
constexpr uint32_t copy_y_offsets = 0x6B00;       // 8 f32
constexpr uint32_t free_camera_yaw = 0x6B20;      // f32
constexpr uint32_t free_camera_pitch = 0x6B24;    // f32
constexpr uint32_t unread_switch = 0x6B60;        // s32: a page-1 switch no code reads
constexpr uint32_t copies_shown = 0x6B64;         // s32
constexpr uint32_t copies_wanted = 0x6B68;        // s32 0..8 (GUI)
constexpr uint32_t combiner_k4 = 0x6B6C;          // f32 0..1 (GUI)
constexpr uint32_t combiner_k5 = 0x6B70;          // f32 0..1 (GUI)
constexpr uint32_t car_steer_input = 0x6B74;      // f32 -1..1 (GUI)
constexpr uint32_t car_speed_input = 0x6B78;      // f32 -220..220 (GUI)
constexpr uint32_t scroll_gain = 0x6B7C;          // f32 -10..10 (GUI)
constexpr uint32_t unread_value = 0x6B80;         // f32 -10..10: a GUI value no code reads
constexpr uint32_t sequence_wanted = 0x6B84;      // s32: 'QZTS' id, -1 none (GUI)
constexpr uint32_t sequence_applied = 0x6B88;     // s32
constexpr uint32_t sequence_player = 0x6B8C;      // s32: the sequence player's index, -1 none
constexpr uint32_t sequence_speed = 0x6B90;       // f32 0.1..60 (GUI)
constexpr uint32_t prim_colour_block = 0x6B98;    // 16 bytes: substitute primitive-colour commands
constexpr uint32_t env_colour_block = 0x6BA8;     // 16 bytes: substitute environment-colour commands
constexpr uint32_t light_colour_a = 0x6BB8;       // u32 RGBA8888: colour target -4
constexpr uint32_t light_colour_b = 0x6BBC;       // u32 RGBA8888: colour target -3
constexpr uint32_t light_colour_c = 0x6BC0;       // u32 RGBA8888: colour target -5
constexpr uint32_t light_ratio = 0x6BC4;          // f32 0..1: between light colours -4 and -3 (GUI)
constexpr uint32_t image_end = 0x6BD0;
constexpr uint32_t copy_slot_cursor = 0x6BD8;     // copy slot i at this + 8 + 4i
constexpr uint32_t copy_objects = 0x6BE0;         // 8 s32: copy i's display object, 0xFFFF none
constexpr uint32_t copy_count = 8;
constexpr uint32_t camera_mode = 0x6C00;          // s32: non-zero free-fly, 0 orbit (GUI)
constexpr uint32_t camera_rig = 0x6C08;           // the camera rig
constexpr uint32_t rig_position = 0x6C40;         // 3 f32 of the rig, also set by the terrain chooser
constexpr uint32_t copy_0_matrix = 0x725C;        // 16 f32: copy 0's placement, kept every frame
constexpr uint32_t kept_yaw = 0x72E4;             // f32
constexpr uint32_t kept_pitch = 0x72E8;           // f32
constexpr uint32_t kept_zero = 0x72EC;            // f32: 0
constexpr uint32_t car_steer_angle = 0x7308;      // f32: steer input x 45
constexpr uint32_t car_speed = 0x7338;            // f32
constexpr uint32_t car_value_11 = 0x75F8;         // word: its address goes to the car as value 0x11
constexpr uint32_t car_speed_copy = 0x75FC;       // f32
constexpr uint32_t car_value_10 = 0x7610;         // 2 f32 cleared every frame; address to the car as value 0x10
constexpr uint32_t car = 0x7F08;                  // u32: the car appearance (car mode only)
constexpr uint32_t copies_yaw = 0x7F0C;           // f32: about z
constexpr uint32_t copies_pitch = 0x7F10;         // f32: about x, applied negated
constexpr uint32_t copies_roll = 0x7F14;          // f32: about y
constexpr uint32_t copies_position = 0x7F18;      // 3 f32
constexpr uint32_t texture_edit = 0x7F28;         // the texture-edit record
constexpr uint32_t selected_texture = 0x7F30;     // s32: 'QZTX' id, in the texture-edit record
constexpr uint32_t combiner_fields = 0x7F70;      // 16 s32: the selected texture's combiner fields
constexpr uint32_t texture_colours = 0x7FB0;      // 8 f32: its primitive then environment colour
constexpr uint32_t model = 0x7FD0;                // s32: 'QZMD' id of the copies, -1 none
constexpr uint32_t environment = 0x7FD4;          // s32: 'QZEN' id, -1 none
constexpr uint32_t colour_target_choice = 0x7FD8; // s32: the colour-target chooser's position, -1 none
constexpr uint32_t colour_target = 0x7FDC;        // s32
constexpr uint32_t terrain = 0x7FE0;              // s32: 'QZTR' id, -1 none
constexpr uint32_t edit_colour = 0x7FE4;          // EditColor: r, g, b, a as f32 0..1
constexpr uint32_t search_low = 0x7FF4;           // f32: the vertex search's lower bound
constexpr uint32_t search_high = 0x7FF8;          // f32: its upper bound
constexpr uint32_t target_label = 0x8000;         // text: the colour target's label
constexpr uint32_t car_switch = 0x8020;           // s32 0..1: handed to the car every frame (GUI)
constexpr uint32_t light_direction = 0x8028;      // 3 f32
constexpr uint32_t colour_items = 0x8034;         // 5 u32: GUI items of the ratio and the edit colour's r, g, b, a
constexpr uint32_t combiner_items = 0x8048;       // 16 u32: GUI items of the combiner fields, cycle-major
constexpr uint32_t env_value_3_record = 0x8088;   // u32: GUI value record of the environment's value 3
constexpr uint32_t env_value_7_record = 0x808C;   // u32: of value 7
constexpr uint32_t model_chooser_record = 0x8090; // u32: GUI value record of the model chooser
constexpr uint32_t menu = 0x8094;                 // u32: the GUI menu
constexpr uint32_t vertex_attributes = 0x8098;    // u32: VATR's export table
constexpr uint32_t car_module = 0x809C;           // u32: cara's export table (car mode only)
constexpr uint32_t display_list_editing = 0x80A0; // u32: dled's export table
constexpr uint32_t data_end = 0x80A4;
} // namespace state

/// EditColor at state::edit_colour: four f32 0..1.
namespace edit_colour {
constexpr uint32_t red = 0x0;
constexpr uint32_t green = 0x4;
constexpr uint32_t blue = 0x8;
constexpr uint32_t alpha = 0xC;
constexpr uint32_t channels = 4;
} // namespace edit_colour

/// Where the edit colour comes from and goes (state::colour_target): 0 and above an
/// environment colour key, else one of these.
namespace colour_target {
constexpr int32_t none = -1;
constexpr int32_t vertex_colours = -2; // the vertex colours of the environment's models
constexpr int32_t light_b = -3;        // state::light_colour_b
constexpr int32_t light_a = -4;        // state::light_colour_a
constexpr int32_t light_c = -5;        // state::light_colour_c
/// In car mode these environment keys also drive the car's light.
constexpr int32_t car_light_ambient = 8;
constexpr int32_t car_light_colour = 9;
} // namespace colour_target

/// The vertex search of the environment's models' colours: a buffer of 128 entries
/// per model, the entries whose z lies below the upper and from the lower bound up.
namespace vertex_search {
constexpr uint32_t most_entries = 128;
constexpr uint32_t colour_fields = 0x1E0;
} // namespace vertex_search



/// The texture-edit record at state::texture_edit: the texture taken over for editing and
/// what must be given back to it.
namespace texture_edit {
constexpr uint32_t texture = 0x00;           // u32: the loaded 'QZTX' record being edited, 0 none
constexpr uint32_t restore_countdown = 0x04; // f32: seconds until the saved image goes back
constexpr uint32_t id = 0x08;                // s32: the texture's id, -1 none
constexpr uint32_t animation_values = 0x0C;  // 8 f32: values 1..4 of records A and B, A then B for each
constexpr uint32_t texture_byte = 0x2C;      // s32: copy of the texture's byte +0x23
constexpr uint32_t saved_image = 0x30;       // u32: the texture's own image, 0 nothing to restore
constexpr uint32_t saved_list = 0x34;        // u32: the texture's own display list, 0 nothing to restore
constexpr uint32_t combine_command = 0x38;   // u32: its set-combine command, 0 none
constexpr uint32_t prim_command = 0x3C;      // u32: the primitive-colour command edited
constexpr uint32_t env_command = 0x40;       // u32: the environment-colour command edited
constexpr uint32_t bytes = 0x44;
} // namespace texture_edit

/// The loaded texture record's words the editing uses.
namespace texture_record {
constexpr uint32_t display_list = 0x00;
constexpr uint32_t animation_a = 0x04; // u32: animation record A, 0 none
constexpr uint32_t animation_b = 0x08; // u32: animation record B, 0 none
constexpr uint32_t image = 0x0C;
constexpr uint32_t edited_byte = 0x23; // u8
} // namespace texture_record

/// An animation record's four values, as the GUI rows number them.
namespace animation_record {
constexpr uint32_t value_1 = 0x10;
constexpr uint32_t value_2 = 0x14;
constexpr uint32_t value_3 = 0x08;
constexpr uint32_t value_4 = 0x0C;
} // namespace animation_record

/// A spare colour block: a colour command from the module's data, then a branch into the
/// list it stands in front of.
namespace spare_block {
constexpr uint32_t branch = 0x08;                // two words: branch command, physical address
constexpr uint32_t branch_command = 0xDE010000u; // branch, no return
constexpr uint32_t physical_bit = 0x80000000u;   // flipped to turn a list's address physical
} // namespace spare_block

/// The rows' texts and values in the module's data.
namespace row_data {
constexpr uint32_t fog_on_title = 0x6980;          // text: the key-2 button after turning the fog on
constexpr uint32_t fog_off_title = 0x6990;         // text: after turning it off
constexpr uint32_t no_links_label = 0x69A0;        // text: texture links -1
constexpr uint32_t links_format = 0x69AC;          // format: texture links n
constexpr uint32_t no_texture_label = 0x69B0;      // text: no loaded texture found
constexpr uint32_t texture_format = 0x69C0;        // format: the texture being edited
constexpr uint32_t model_browse_format = 0x69C4;   // format: a model browsed, not loaded
constexpr uint32_t model_format = 0x69C8;          // format: the model loaded
constexpr uint32_t no_environment_format = 0x69CC; // format: an environment that does not load
constexpr uint32_t environment_format = 0x69DC;    // format: the environment loaded
constexpr uint32_t terrain_format = 0x69E0;        // format: the terrain loaded
constexpr uint32_t fog_on_start = 0x6AA4;          // f32: the key-2 button's first value when it turns on
} // namespace row_data

/// Colour-target chooser: its labels in the module's data, by position 0..9, and what
/// every other position gives.
namespace colour_target_label {
constexpr uint32_t light_b = 0x6A50;
constexpr uint32_t vertices = 0x69F0;
constexpr uint32_t key_1 = 0x69FC;
constexpr uint32_t key_8 = 0x6A08;
constexpr uint32_t key_9 = 0x6A1C;
constexpr uint32_t key_5 = 0x6A30;
constexpr uint32_t key_4 = 0x6A3C;
constexpr uint32_t light_a = 0x6A60;
constexpr uint32_t key_10 = 0x69E4;
constexpr uint32_t light_c = 0x6A70;
constexpr uint32_t none = 0x6A80;
} // namespace colour_target_label

/// The 2D overlays drawn over the frame, in pixels with y from the bottom.
namespace overlay {
constexpr uint32_t panel_font = 3;        // the QZFT font the state acquires at start-up
constexpr int32_t gui_mode_for_panel = 2; // the GUI mode in which the combiner panel shows
constexpr uint32_t line_bytes = 80;       // the combiner panel's line and its copy
constexpr uint32_t panel_no_texture = 0xFFF;
constexpr uint32_t panel_mode_set = 0x04820FFFu;
constexpr uint32_t panel_mode_cleared = 0x9B7C0000u;
} // namespace overlay

/// The menu's texts (titles), as offsets of the module's data.
namespace menu_text {
constexpr uint32_t window = 0x6670;
constexpr uint32_t scene_group = 0x6680;
constexpr uint32_t colour_group = 0x6738;
constexpr uint32_t cycle_1_group = 0x67FC;
constexpr uint32_t cycle_2_group = 0x6864;
constexpr uint32_t material_group = 0x68CC;
constexpr uint32_t animation_group = 0x6924;
constexpr uint32_t end = 0x6980;
} // namespace menu_text

/// Value-record flags the menu gives its rows.
namespace menu_flags {
constexpr uint32_t whole = 0x02;       // a whole number; a bound variable is an s32
constexpr uint32_t float_shown = 0x11; // a float shown as a number
constexpr uint32_t whole_shown = 0x12; // a whole number shown as a number
} // namespace menu_flags

/// The item-callback kind run when a button row is pressed.
constexpr uint32_t pressed_callback = 3;
/// The game GUI's record of its slot 10: its mode word, and the top menu element that
/// the editor's window hangs under.
namespace gui_record {
constexpr uint32_t mode = 0x0C;
constexpr uint32_t top_menu = 0x10;
} // namespace gui_record
/// The initial environment and terrain of the car mode when none is stored.
constexpr int32_t car_mode_environment = 8;
constexpr int32_t car_mode_terrain = 13;

/// MedtCameraRig at state::camera_rig: the editor's camera, its matrix and the orbit's
/// values (the behaviour is chosen by state::camera_mode, the word before it).
namespace camera_rig {
constexpr uint32_t camera = 0x00;         // u32: the camm camera record
constexpr uint32_t matrix = 0x08;         // 16 f32, row-major; elements 12..14 are the position
constexpr uint32_t position = 0x38;       // 3 f32: the matrix's elements 12, 13, 14
constexpr uint32_t orbit_yaw = 0x48;      // f32
constexpr uint32_t orbit_pitch = 0x4C;    // f32
constexpr uint32_t orbit_distance = 0x50; // f32
constexpr uint32_t pivot = 0x54;          // 3 f32
constexpr uint32_t look_offset = 0x60;    // 3 f32: from the pivot to the point looked at
constexpr uint32_t bytes = 0x6C;
} // namespace camera_rig
static_assert(state::camera_rig + camera_rig::position == state::rig_position);

/// The modules medt finds through their words of the main data's module slot table.
namespace slot_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t controller = slot_word(4);         // CONT
constexpr uint32_t display_objects = slot_word(5);    // DOBJ
constexpr uint32_t environment = slot_word(8);        // UENV
constexpr uint32_t float_matrices = slot_word(9);     // FMTX
constexpr uint32_t font = slot_word(10);              // FONT
constexpr uint32_t graphics_manager = slot_word(12);  // GMGR
constexpr uint32_t strings = slot_word(16);           // STRG
constexpr uint32_t terrain = slot_word(17);           // TERR
constexpr uint32_t textures = slot_word(18);          // TEXT
constexpr uint32_t geometry = slot_word(23);          // GEOM
constexpr uint32_t texture_sequences = slot_word(25); // TSEQ
constexpr uint32_t render_state = slot_word(27);      // STAT
constexpr uint32_t texture_scrolling = slot_word(28); // TANM
constexpr uint32_t gui_toolkit = slot_word(35);       // ugui
constexpr uint32_t developer_menu = slot_word(39);    // ggui
constexpr uint32_t camera = slot_word(41);            // camm
constexpr uint32_t utility = slot_word(42);           // misc
constexpr uint32_t scene = slot_word(43);             // scen: its export 11 is SceneInfo
constexpr uint32_t screen_layout = slot_word(44);     // scrn
constexpr uint32_t scene_lights = slot_word(45);      // lght
} // namespace slot_words
static_assert(slot_words::utility == 0x80025C80u && slot_words::screen_layout == 0x80025C88u);

/// The main data's words medt reads.
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t frame_time = g::record + g::frame_time;         // f32 seconds
constexpr uint32_t replay = g::record + g::replay;                 // s16: non-zero while a replay runs
constexpr uint32_t dynamics_world = g::record + g::dynamics_world; // u32: 0 none
constexpr uint32_t editor_car_mode = g::record + g::editor_car_mode; // s32: entered through the GUI's car entry
} // namespace globals
static_assert(globals::editor_car_mode == 0x80025DD0u);

/// The first controller's buttons the editor reads (CONT's button word).
namespace button {
constexpr uint32_t a = 0x8000, b = 0x4000, z = 0x2000, d_left = 0x0200, d_right = 0x0100, l = 0x0020, r = 0x0010,
                   c_up = 0x0008, c_down = 0x0004, c_left = 0x0002, c_right = 0x0001;
} // namespace button

/// What start-up acquires and never gives back: a font and six textures, in this order.
namespace start_assets {
constexpr uint32_t font_type = kit::four_cc("QZFT");
constexpr uint32_t font = 3;
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t textures[] = {438, 434, 29, 421, 424, 420};
} // namespace start_assets

/// A copy slot without a display object.
constexpr uint32_t no_object = 0xFFFF;

} // namespace game::front_end::material_editor
