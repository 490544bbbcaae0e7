#pragma once
// What every track module shares: its two export slots (the scene module calls the
// update of whichever track its scene names, so the slots are one interface for all
// seven), the modules a set-up takes (tdta and volt into their qzModuleSlots words,
// trig into a word of the track's own), the placement file outside the editor's state,
// and the common per-frame update, which runs the triggers and, once per load, places
// the three markers of the marker race. Each track passes where its own data lies.
#include <cstdint>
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
constexpr uint32_t marker_model = 415;      // 'QZMD' id
constexpr uint32_t no_display_object = 0xFFFF;
constexpr int32_t race_state = 5;           // currentGameState while a race runs
constexpr int32_t editor_state = 10;        // the state in which no placement file is read
constexpr int32_t marker_race = 2;          // raceKind of the race with markers to collect

/// qzModuleSlots words the set-ups store their neighbours' tables in.
namespace module_words {
constexpr uint32_t slot_word(uint32_t index) {
    return main_segment::module_slots::audio_manager + 4 * index; // slot 0 holds AMGR
}
constexpr uint32_t display_objects = slot_word(5); // DOBJ
constexpr uint32_t track_data = slot_word(54);     // tdta
constexpr uint32_t volume_tests = slot_word(63);   // volt
} // namespace module_words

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
