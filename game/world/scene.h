#pragma once
// scen, the race scene: a scene number becomes a prepared world (terrain, environment and
// asset-group assets, the scene's track module, rain and sun glare, the world light and the
// four light records, the atmosphere record, hidden models, the song), after which the track
// module runs once a frame. It also maps track and arena indexes to numbers, copies and
// blends atmosphere records for the cameras, builds a debug page, and exports its scene
// record, which many modules read, as data in slot 11.
#include <cstdint>

#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/game_globals.h"

// The module's routines; the game's addresses of them are not known.
#define SCENE_ROUTINES(routine)                                  \
    routine(scen_init, 0x000u) /* chosen */                      \
        routine(scen_shutdown, 0x080u) /* chosen */              \
        routine(scen_doNothing, 0x0A0u) /* chosen */             \
        routine(scen_trackForIndex, 0x0C0u) /* chosen */         \
        routine(scen_arenaForIndex, 0x120u) /* chosen */         \
        routine(scen_indexOfTrack, 0x180u) /* chosen */          \
        routine(scen_indexOfArena, 0x1E0u) /* chosen */          \
        routine(scen_setUp, 0x240u) /* chosen */                 \
        routine(scen_setUpLights, 0x900u) /* chosen */           \
        routine(scen_hideModel, 0xA40u) /* chosen */             \
        routine(scen_hideListedModels, 0xB40u) /* chosen */      \
        routine(scen_hideFlaggedModels, 0xBA0u) /* chosen */     \
        routine(scen_hideMarkedModels, 0xC40u) /* chosen */      \
        routine(scen_update, 0xCE0u) /* chosen */                \
        routine(scen_copyAtmosphere, 0xD40u) /* chosen */        \
        routine(scen_blendAtmosphere, 0xD80u) /* chosen */       \
        routine(scen_buildDebugPage, 0xF00u) /* chosen */        \
        routine(scen_onTrackEntry, 0x1500u) /* chosen */         \
        routine(scen_onWeatherEntry, 0x1560u) /* chosen */       \
        routine(scen_markScreens, 0x1600u) /* chosen */
KIT_DECLARE_ROUTINES(SCENE_ROUTINES)

namespace game::world::scene {

KIT_MODULE_ROUTINES(routines, SCENE_ROUTINES)
constexpr uint32_t code_bytes = 0x1750;

extern const kit::GuestModule module;

/// The module's cells, as offsets in its image: the initialised data from 0x1750, the
/// zero-initialised data from 0x2DF0.
namespace state {
constexpr uint32_t data_start = 0x1750;
/// The debug page's labels: the title, then one per entry in page order.
constexpr uint32_t page_title = 0x1754;
constexpr uint32_t track_label = 0x175C;
constexpr uint32_t weather_label = 0x1764;
constexpr uint32_t mark_screens_label = 0x176C;
constexpr uint32_t idle_button_label = 0x1778;
constexpr uint32_t mode_label = 0x17A4;
constexpr uint32_t range0_label = 0x17AC;
constexpr uint32_t range1_label = 0x17B8;
constexpr uint32_t distance_label = 0x17C0;
constexpr uint32_t red_label = 0x17CC;
constexpr uint32_t green_label = 0x17D4;
constexpr uint32_t blue_label = 0x17E0;
/// Names of weather modes 0..3, 8 bytes apart.
constexpr uint32_t weather_names = 0x17EC;
constexpr uint32_t weather_name_bytes = 8;
constexpr uint32_t sun_terrain_20 = 0x1814;   // f32 x, y, z
constexpr uint32_t sun_terrain_22_yz = 0x1820; // f32 y, z
constexpr uint32_t sun_terrain_19_xy = 0x1828; // f32 x, y
constexpr uint32_t ambient_grey = 0x1830;      // f32: the default ambient's grey level
constexpr uint32_t distance_entry_max = 0x1834; // f32
constexpr uint32_t scenes = 0x1840;            // SceneDescriptor[34]
constexpr uint32_t track_numbers = 0x2CF8;     // s32[6]
constexpr uint32_t arena_numbers = 0x2D10;     // s32[9]
constexpr uint32_t listed_models = 0x2D34;     // s32[3]: model ids hidden in some modes
constexpr uint32_t terrain_selectors = 0x2D40; // s32[6][4]: rows for scenes 5..10
constexpr uint32_t first_songs = 0x2DA0;       // s32[6]
constexpr uint32_t second_songs = 0x2DB8;      // s32[8]
constexpr uint32_t mode_choice_labels = 0x2DD8; // the atmosphere-mode entry's choices
constexpr uint32_t data_end = 0x2DF0;
constexpr uint32_t scene_state = 0x2DF8;       // SceneState
constexpr uint32_t bss_end = 0x2EF8;
} // namespace state

constexpr uint32_t scene_count = 34;
constexpr uint32_t track_count = 6;
constexpr uint32_t arena_count = 9;
constexpr uint32_t listed_model_count = 3;
constexpr uint32_t first_song_count = 6;
constexpr uint32_t second_song_count = 8;
/// Scenes 5..10 take `rawDataSwitch` from their row of the selector table.
constexpr uint32_t first_selector_scene = 5;
constexpr uint32_t last_selector_scene = 10;
constexpr uint32_t selector_row_bytes = 16;
/// The scene whose second hiding pass also covers terrain 21's models.
constexpr uint32_t twin_terrain_scene = 8;
constexpr int32_t twin_terrain = 21;
/// The terrain that rains, and the terrains with a sun of their own.
constexpr int32_t rain_terrain = 34;
constexpr int32_t sun_terrain_a = 20;
constexpr int32_t sun_terrain_b = 22;
constexpr int32_t sun_terrain_c = 19;
/// The collision id that set-up adds to the collision module's excluded ids.
constexpr uint32_t excluded_collision_id = 629;
/// qzParamGet's key of the display-object configuration.
constexpr int32_t display_object_parameter = 10;

/// Export slots (12): each slot's name and what it holds, in slot order; slot 11 holds
/// the scene record's address, not code.
#define SCENE_EXPORTS(slot, cell)                                                                   \
    slot(shutdown, scen_shutdown)                                                                   \
    slot(track_for_index, scen_trackForIndex)        /* (i) -> track number i of six, clamped */  \
    slot(arena_for_index, scen_arenaForIndex)        /* (i) -> arena number i of nine, clamped */ \
    slot(index_of_track, scen_indexOfTrack)          /* (number) -> index, 0 when none */         \
    slot(index_of_arena, scen_indexOfArena)          /* (number) -> index, 0 when none */         \
    slot(set_up, scen_setUp)                         /* (scene number 0..33) */                   \
    slot(nothing, scen_doNothing)                                                                   \
    slot(update, scen_update)                        /* () once a frame */                        \
    slot(build_debug_page, scen_buildDebugPage)      /* (parent menu) */                          \
    slot(copy_atmosphere, scen_copyAtmosphere)       /* (dst, src) */                             \
    slot(blend_atmosphere, scen_blendAtmosphere)     /* (dst, a, b, f32 t in a3) */               \
    cell(scene_record, state::scene_state)           /* SceneState* */
KIT_MODULE_EXPORTS_WITH_CELLS(SCENE_EXPORTS)

constexpr uint32_t tag = kit::four_cc("scen");

/// SceneDescriptor (156 bytes), one per scene in the module's table.
namespace descriptor {
constexpr uint32_t terrain = 0x00;      // s16: 'QZTR' id, -1 none
constexpr uint32_t environment = 0x02;  // s16: 'QZEN' id, -1 none
constexpr uint32_t track_module = 0x04; // u32: the scene's track module's tag, 0 none
constexpr uint32_t name = 0x08;         // u32: text
constexpr uint32_t track_tag = 0x0C;    // 4 bytes
constexpr uint32_t song = 0x10;         // s16: -1 none
constexpr uint32_t glare = 0x12;        // u8: sun glare wanted
constexpr uint32_t ai_wanted = 0x13;    // u8
constexpr uint32_t asset_group = 0x14;  // u8: 'QZDS' id, 255 none
constexpr uint32_t player_table = 0x18; // s32
constexpr uint32_t ai_block = 0x1C;     // 128 bytes the AI module reads
constexpr uint32_t bytes = 156;
constexpr uint32_t no_asset_group = 255;
} // namespace descriptor

/// SceneState (252 bytes): the record slot 11 gives.
namespace scene_record {
constexpr uint32_t track_module_tag = 0x00; // u32
constexpr uint32_t track_tag = 0x04;        // 4 bytes: the replay files' scene text
constexpr uint32_t terrain_id = 0x08;       // s8, -1 none
constexpr uint32_t environment_id = 0x09;   // s8, -1 none
constexpr uint32_t player_table = 0x0C;     // s32: negative none
constexpr uint32_t ai_wanted = 0x12;        // u8: the race loads the AI module
constexpr uint32_t track_kind = 0x13;       // u8: the track set-ups store 3
constexpr uint32_t lap_wrap_target = 0x14;  // f32
constexpr uint32_t lap_wrap_trigger = 0x18; // f32
constexpr uint32_t lap_word = 0x1C;         // 32-bit: a third lap word the track set-ups copy
constexpr uint32_t ai_block = 0x24;         // u32: the descriptor's AI block
constexpr uint32_t light_data = 40;         // the main light record, first of the four handed to a shadow
constexpr uint32_t light_records = 84;      // three 44-byte point-light records
constexpr uint32_t light_record_bytes = 44;
constexpr uint32_t point_light_count = 3;
constexpr uint32_t atmosphere = 0xD8;       // AtmosphereRecord
constexpr uint32_t track_module = 0xF8;     // u32: the track module's handle, 0 none
constexpr uint32_t bytes = 252;
} // namespace scene_record

/// AtmosphereRecord (8 words).
namespace atmosphere {
constexpr uint32_t mode = 0x00;     // s32: 0 off, 1 range from the fog, 2 from the table fog
constexpr uint32_t red = 0x04;      // f32
constexpr uint32_t green = 0x08;    // f32
constexpr uint32_t blue = 0x0C;     // f32
constexpr uint32_t range0 = 0x10;   // f32
constexpr uint32_t range1 = 0x14;   // f32
constexpr uint32_t distance = 0x18; // f32
constexpr uint32_t extra = 0x1C;    // f32
constexpr uint32_t bytes = 32;
} // namespace atmosphere

/// qzModuleSlots words of the modules it calls, and of the handles it publishes.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t music = main_segment::module_slots::music;             // MIDI
constexpr uint32_t display_objects = slot_word(5);                        // DOBJ
constexpr uint32_t environment = slot_word(8);                            // UENV
constexpr uint32_t terrain = slot_word(17);                               // TERR
constexpr uint32_t scalar_math = slot_word(21);                           // MATH
constexpr uint32_t lights = slot_word(30);                                // LGHT
constexpr uint32_t gui_toolkit = main_segment::module_slots::gui_toolkit; // ugui
constexpr uint32_t collision = slot_word(37);                             // isct
constexpr uint32_t sound_manager = slot_word(40);                         // sndm
constexpr uint32_t utility = slot_word(42);                               // misc
constexpr uint32_t scene = slot_word(43);                                 // scen
constexpr uint32_t screen_layout = slot_word(44);                         // scrn
constexpr uint32_t scene_lights = slot_word(45);                          // lght
constexpr uint32_t glare = slot_word(47);                                 // glar, written at set-up
constexpr uint32_t rain = slot_word(55);                                  // rain, written at set-up
} // namespace module_words

/// Main-data words set by the selection screens that set-up compares.
namespace foreign {
constexpr uint32_t second_song_switch = 0x8002CC9Fu; // u8: not 0 draws from the second song list too
/// The camera records the screen layout lists get this word set to 1 by the debug button.
constexpr uint32_t camera_marked = 0x21C;
} // namespace foreign

/// The debug page's value-entry kinds.
namespace entry_kind {
constexpr uint32_t whole = 2;
constexpr uint32_t fraction = 17;
constexpr uint32_t choice = 18;
} // namespace entry_kind

/// The model asset's fields the hiding rules test.
namespace model_fields {
constexpr uint32_t flag_byte = 5;     // u8: a bit of 0x70 marks a flagged model
constexpr uint32_t flagged_bits = 0x70;
constexpr uint32_t marked_word = 0x20; // u32: not 0 marks a model
} // namespace model_fields

} // namespace game::world::scene
