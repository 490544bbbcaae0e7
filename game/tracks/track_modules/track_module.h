#pragma once
// What every track module shares: its two export slots (the scene module calls the
// update of whichever track its scene names, so the slots are one interface for all
// seven), the modules a set-up takes (tdta and volt into their qzModuleSlots words,
// trig into a word of the track's own), the placement file outside the editor's state,
// and the common per-frame update, which runs the triggers and, once per load, places
// the three markers of the marker race. Each track passes where its own data lies.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "game/kit/guest_module.h"
#include "game/main_segment/game_globals.h"
#include "trelic/abi.h"

namespace game::tracks::track_module {

/// The export table of every track module: slot 0 its shutdown, slot 1 its per-frame
/// update, neither taking arguments. Each track's own export list holds these slots.
#define TRACK_MODULE_SLOTS(slot) slot(shutdown, 0) slot(update, 1)
KIT_UNTRANSLATED_MODULE_SLOTS(TRACK_MODULE_SLOTS)

/// Where a track module keeps what the common steps use, as offsets in its image.
struct TrackModuleLayout {
    const kit::GuestModule& module;
    uint32_t trigger_module;   // u32 (zero-initialised): trig's export table, stored by the set-up
    uint32_t markers_placed;   // s32 (zero-initialised): 1 once the markers stand
    uint32_t marker_handles;   // 3 s32 (zero-initialised): the markers' display objects
    uint32_t marker_info;      // 3 u32 (image): the addresses of the markers' collected-flag bytes
    uint32_t marker_placement; // 3 matrices of 64 bytes (image): where each marker stands
};

constexpr uint32_t marker_count = 3;
constexpr uint32_t marker_placement_bytes = 64;
constexpr uint32_t marker_model = 415; // 'QZMD' id
constexpr uint32_t no_display_object = 0xFFFF;
constexpr int32_t race_state = 5;    // currentGameState while a race runs
constexpr int32_t editor_state = 10; // the state in which no placement file is read
constexpr int32_t marker_race = 2;   // raceKind of the race with markers to collect

/// qzModuleSlots words the set-ups store their neighbours' tables in.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5);    // DOBJ
constexpr uint32_t emitters = slot_word(7);           // EMIT
constexpr uint32_t float_matrices = slot_word(9);     // FMTX
constexpr uint32_t models = slot_word(14);            // MODL
constexpr uint32_t particle_effects = slot_word(38);  // UPFX
constexpr uint32_t sound_manager = slot_word(40);     // sndm
constexpr uint32_t scene = slot_word(43);             // scen
constexpr uint32_t scene_lights = slot_word(45);      // lght
constexpr uint32_t replay = slot_word(46);            // rply
constexpr uint32_t track_data = slot_word(54);        // tdta
constexpr uint32_t rain = slot_word(55);              // rain, stored by tk03
constexpr uint32_t environment_zones = slot_word(56); // envm
constexpr uint32_t car_audio = slot_word(59);         // caud
constexpr uint32_t environment_sound = slot_word(60); // esnd
constexpr uint32_t flags = slot_word(61);             // flag, stored by tk01
constexpr uint32_t volume_tests = slot_word(63);      // volt
} // namespace module_words

/// Fields of the game globals a track set-up writes (offsets from game_globals::record).
namespace track_settings {
constexpr uint32_t race_distance = 0x0EC;   // f32: the distance at which a racer finishes
constexpr uint32_t track_title = 0x0F0;     // u32: the track name the results print
constexpr uint32_t start_transform = 0x0F4; // 4x4 f32, set to identity
constexpr uint32_t start_position = 0x124;  // 3 f32: the start transform's translation row
constexpr uint32_t start_heading = 0x134;   // f32: turned about z by the race
} // namespace track_settings

/// The scene record's lap words and the start values, as the words the track's image
/// holds (their bits are copied, whatever they are).
struct SceneValues {
    uint32_t lap_wrap_target, lap_wrap_trigger, lap_word; // scene record +0x14, +0x18, +0x1C
    uint32_t race_distance;
    uint32_t start_x, start_y, start_z, start_heading;
};
constexpr uint8_t set_up_lap_count = 3;
/// Track-kind byte 3 with the lap words, the race distance, the start transform reset
/// to identity with its translation and heading.
void set_scene_and_start(uint8_t* rdram, trelic_context* ctx, const SceneValues& values);

/// Lap copies of records in the image (warp zones, boxes): `per_lap` records a lap for
/// `laps` laps from `first`, each lap's three distance floats at `distances` raised by
/// the lap number times the lap length.
struct LapCopies {
    uint32_t first, record_bytes, per_lap, laps, distances;
    int32_t lap_length;
};
void raise_lap_copies(uint8_t* rdram, const kit::GuestModule& module, const LapCopies& copies);

/// A sound handle's sound (at priority 7000, with the flags), and its emitter's near and
/// far distances.
void prepare_sound(uint8_t* rdram, trelic_context* ctx, uint32_t handle, uint32_t sound, uint32_t flags);
void set_emitter_distances(uint8_t* rdram, trelic_context* ctx, uint32_t handle, double near, double far);
constexpr uint32_t sound_priority = 7000;

/// One identity matrix of a set-up's own, through FMTX.
void identity(uint8_t* rdram, trelic_context* ctx, uint32_t matrix);
/// The translation row of a 4x4 matrix.
void set_translation(uint8_t* rdram, uint32_t matrix, uint32_t x_bits, uint32_t y_bits, uint32_t z_bits);
constexpr uint32_t matrix_bytes = 64;

/// The trigger module's table, which the set-up keeps in its own word.
uint32_t trigger_table(uint8_t* rdram, const TrackModuleLayout& layout);
/// A trigger object from trig's create_object with the words of its argument list: the
/// object, 0 for none.
uint32_t create_trigger(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout,
                        std::initializer_list<uint32_t> words);
/// A stretch of the course the position update passes over, through the track data.
void add_skip_range(uint8_t* rdram, trelic_context* ctx, float start, float end);

/// An argument of a set-up: a word of the track's image (its bits, whatever they are) or
/// a constant of its code.
struct Word {
    uint32_t image_offset;
    uint32_t bits;
};
constexpr uint32_t in_code = 0xFFFFFFFFu;
constexpr Word image(uint32_t offset) {
    return {offset, 0};
}
constexpr Word constant(float value) {
    return {in_code, std::bit_cast<uint32_t>(value)};
}
uint32_t bits_of(uint8_t* rdram, const kit::GuestModule& module, Word word);

/// A replay camera point (direction and value) or a camera zone.
struct ReplayEntry {
    bool point;
    Word x, y, z, radius;
    Word dx{}, dy{}, dz{}, w{}; // points only
};
void add_replay_entries(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module,
                        std::span<const ReplayEntry> entries);

/// A light setting of a volume: three float triples.
void add_volume_light(uint8_t* rdram, trelic_context* ctx, const kit::GuestModule& module, uint32_t volume,
                      const Word (&values)[9]);

/// s32 in main data: the kind of race chosen in the front end (the results module's word).
constexpr uint32_t race_kind = 0x8002CC64u;

/// Set-up steps: each track calls them where its own order puts them.
/// Acquires 'tdta' and keeps its table in qzModuleSlots word 54.
void acquire_track_data(uint8_t* rdram, trelic_context* ctx);
/// Acquires 'trig' and keeps its table in the track's own word.
void acquire_triggers(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout);
/// Acquires 'volt' and keeps its table in qzModuleSlots word 63.
void acquire_volume_tests(uint8_t* rdram, trelic_context* ctx);
/// tdta's placement file, unless the game is in the editor's state.
void load_placement_file(uint8_t* rdram, trelic_context* ctx);

/// A track's own routine that runs right after the triggers (tk03's), or none.
constexpr uint32_t no_routine = 0xFFFFFFFFu;

/// The common per-frame update.
void update(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout,
            uint32_t after_triggers_offset = no_routine);
/// The same with several of the track's own routines after the triggers, in order (tk04's).
void update(uint8_t* rdram, trelic_context* ctx, const TrackModuleLayout& layout,
            std::span<const uint32_t> after_triggers_offsets);

} // namespace game::tracks::track_module
