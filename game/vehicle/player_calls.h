#pragma once
// What the player module's routines share: the main data's words they read and write,
// the slot words of the modules they find through the main data's module slot table
// (read at every call, since a module moves whenever it is loaded again), the
// neighbours' slot names, and the calls every part makes alike.
#include <bit>
#include <cstdint>
#include <initializer_list>

#include "game/ai/drivers.h"
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/car/replay.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/strings.h"
#include "game/front_end/menu.h"
#include "game/front_end/utility.h"
#include "game/front_end/selection.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/game_globals.h"
#include "game/race/results.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_module.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/environment_zones.h"
#include "game/world/scene.h"

namespace game::vehicle::player {

/// The main data's words the module reads (and the one it writes).
namespace globals {
namespace g = main_segment::game_globals;
constexpr uint32_t players = g::record + g::players;               // s32: human players, 1..4
constexpr uint32_t frame_time = g::record + g::frame_time;         // f32
constexpr uint32_t race_phase = g::record + g::race_phase;         // s16
constexpr uint32_t dynamics_world = g::record + g::dynamics_world; // u32, 0 = none
constexpr uint32_t start_distance = 0x80025D1Cu;                   // f32: added to a start slot's distance
constexpr uint32_t car_model = battle::battle::globals::player_word; // u16: 11 in a battle
constexpr uint32_t overlay_selector = race::results::globals::results_started;                 // s32: 1 overlay A, 2 overlay B, 3 both
constexpr uint32_t race_clock = race::results::globals::race_clock;                 // f32: seconds
constexpr uint32_t finish_distance = race::results::globals::race_distance;                 // f32: the distance along the track that finishes
constexpr uint32_t text_set = front_end::menu::language;           // s32: 0..2
constexpr uint32_t speed_unit = 0x80025E6Au;                       // u8: 0 selects the first speed conversion
constexpr uint32_t finisher_score = race::results::globals::count_target;                 // s32: written at the finish in game mode 2
constexpr uint32_t game_mode = tracks::track_module::race_kind;    // s32: 2 is game mode 2
constexpr uint32_t game_mode_flag =
    front_end::selection::race_setup::look_option; // u8: not 0 also turns game mode 2 on
// Read by the control and frame steps, the warnings and the debug panels.
constexpr uint32_t game_state = g::record + g::current_game_state;    // s32
constexpr uint32_t paused = g::record + g::paused;                    // s16
constexpr int32_t battle_state = 6;                                   // the game state of the battles
constexpr uint32_t button_layouts = main_segment::selection::presets; // 36 bytes by controller port
constexpr uint32_t button_layout_bytes = main_segment::selection::preset_bytes;
constexpr uint32_t throttle_modes = main_segment::selection::words;       // s32 by port: 2 the stick's y
constexpr uint32_t debug_flag = car::camera::main_data::camera_extras_on; // s32
constexpr uint32_t horn_override =
    front_end::selection::race_setup::sound_cheat; // u8: not 0 picks horn sound (value - 1)
constexpr uint32_t results_running = engine::sound_manager::settings::results_sequence; // s32
constexpr uint32_t score_target_index = race::results::globals::race_class; // s32: handed to the results module
constexpr uint32_t hud_layout = 0x80025E6Bu;         // u8: 1 the close-up map, 2 the overview map
constexpr uint32_t hud_enabled = 0x80025E6Cu;        // u8
} // namespace globals

/// qzModuleSlots words the module reads its other neighbours' export tables from.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t view_channels = slot_word(1);      // CHAN
constexpr uint32_t controller = slot_word(4);         // CONT
constexpr uint32_t callback_lists = slot_word(2);     // CBCK
constexpr uint32_t display_objects = slot_word(5);    // DOBJ
constexpr uint32_t float_matrices = slot_word(9);     // FMTX
constexpr uint32_t font = slot_word(10);              // FONT
constexpr uint32_t vectors = slot_word(11);           // FVEC
constexpr uint32_t graphics = slot_word(12);          // GMGR
constexpr uint32_t strings = slot_word(16);           // STRG
constexpr uint32_t texture_binding = slot_word(18);   // TEXT
constexpr uint32_t geometry = slot_word(23);          // GEOM
constexpr uint32_t frame_vertices = slot_word(24);    // DGEO
constexpr uint32_t render_state = slot_word(27);      // STAT
constexpr uint32_t dynamics = slot_word(31);          // udyn
constexpr uint32_t collision = slot_word(37);         // isct
constexpr uint32_t sound_manager = slot_word(40);     // sndm
constexpr uint32_t camera = slot_word(41);            // camm
constexpr uint32_t utility = slot_word(42);           // misc
constexpr uint32_t scene = slot_word(43);             // scen
constexpr uint32_t replay = slot_word(46);            // rply
constexpr uint32_t ai_drivers = slot_word(53);        // aimd, 0 when the race has none
constexpr uint32_t track = slot_word(54);             // the current track's module, 0 when none
constexpr uint32_t car_audio = slot_word(59);         // caud
constexpr uint32_t environment_sound = slot_word(60); // esnd
constexpr uint32_t environment_zones = slot_word(56); // envm
constexpr uint32_t battle = slot_word(64);            // batl
} // namespace module_words

namespace aimd_slot = ai::drivers::slot;
namespace camm_slot = car::camera::slot;
namespace cara_slot = car::car::slot;
namespace caud_slot = car::car_audio::slot;
namespace esnd_slot = car::environment_sound::slot;
namespace sndm_slot = engine::sound_manager::slot;
namespace isct_slot = engine::collision_queries::slot;
namespace udyn_slot = engine::dynamics::slot;
namespace fmtx_slot = engine::float_matrices::slot;
namespace fvec_slot = engine::vectors::slot;
namespace dobj_slot = engine::display_objects::slot;
namespace cbck_slot = engine::callback_lists::slot;
namespace gmgr_slot = engine::graphics_manager::slot;
namespace stat_slot = engine::render_state::slot;
namespace chan_slot = engine::view_channels::slot;
namespace font_slot = engine::font::slot;
namespace strg_slot = engine::strings::slot;
namespace misc_slot = front_end::utility::slot;
namespace track_slot = tracks::track_data::slot;
namespace motn_slot = car_motion::slot;
namespace scen_slot = world::scene::slot;
namespace cont_slot = engine::controller::slot;
namespace text_slot = engine::texture_binding::slot;
namespace geom_slot = engine::geometry_builder::slot;
namespace dgeo_slot = engine::frame_vertices::slot;
namespace rply_slot = car::replay::slot;
namespace envm_slot = world::environment_zones::slot;
namespace batl_slot = battle::battle::slot;
namespace resu_slot = race::results::slot;

/// Key values of the scene record and the camera that the module reads and writes.
namespace scene_field {
constexpr uint32_t terrain_set = 0x08;    // u8
constexpr uint32_t variant = 0x0C;        // s32, negative for none
constexpr uint32_t lap_count = 0x13;      // u8
constexpr uint32_t car_count = 0x13;      // u8: the cars the frame step ranks the player among
constexpr uint32_t other_progress = 0x14; // f32 by car: the other cars' race progress
constexpr uint32_t start_table = 0x24;    // u32: 16-byte start slots by player index
constexpr uint32_t start_slot_bytes = 16;
} // namespace scene_field
/// The motion record's contact lists as the player module reads them (offsets from the record).
namespace motion_entries {
namespace m = car_motion::car;
constexpr uint32_t body_contact_bytes = 40;
constexpr uint32_t point_contact_bytes = 24;
/// s16: the body contact's kind (which side or corner of the car was hit).
constexpr uint32_t body_contact_kind(uint32_t i) {
    return m::body_contacts + body_contact_bytes * i;
}
/// s32: the class of the other party of a body contact.
constexpr uint32_t body_contact_party(uint32_t i) {
    return body_contact_kind(i) + 0x04;
}
/// u16: the class of the other car, 1 a player's, 2 an AI driver's.
constexpr uint32_t body_contact_car_class(uint32_t i) {
    return body_contact_kind(i) + 0x20;
}
/// s32: a point contact's kind.
constexpr uint32_t point_contact_kind(uint32_t i) {
    return m::point_contacts + point_contact_bytes * i;
}
/// f32[3]: a point contact's direction.
constexpr uint32_t point_contact_direction(uint32_t i) {
    return point_contact_kind(i) + 0x08;
}
/// The wheel contact list's entry i.
constexpr uint32_t wheel_contact(uint32_t i) {
    return m::wheel_contacts + car_motion::wheel_entry::size * i;
}
} // namespace motion_entries

namespace camera_field {
constexpr uint32_t channel = 0x000;     // s16: the viewport channel index
constexpr uint32_t view_x0 = 0x004;     // s16: the view rectangle in screen pixels
constexpr uint32_t view_x1 = 0x006;     // s16
constexpr uint32_t view_y0 = 0x008;     // s16
constexpr uint32_t view_y1 = 0x00A;     // s16
constexpr uint32_t finish_view = 0x140; // u32: 1 switches to the finish view
} // namespace camera_field

/// Export `slot`, with word arguments, of the module whose handle is in `slot_word`.
inline kit::CallResult slot_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot_word, uint32_t slot,
                                 std::initializer_list<uint32_t> words = {}) {
    return kit::call_module_slot(rdram, ctx, slot_word, slot, words);
}

/// The scene record: the data address that scen's slot 11 holds (a data export, not a routine).
inline uint32_t scene_record(uint8_t* rdram) {
    return kit::export_slot(rdram, kit::guest_word(rdram, module_words::scene), scen_slot::scene_record);
}

/// Game mode 2: the game-mode word is 2 or its flag byte is set.
inline bool game_mode_2(uint8_t* rdram) {
    return kit::guest_s32(rdram, globals::game_mode) == 2 || kit::guest_u8(rdram, globals::game_mode_flag) != 0;
}

inline uint32_t float_bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

} // namespace game::vehicle::player
