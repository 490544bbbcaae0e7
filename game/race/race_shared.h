#pragma once
// What the race module's routines share: its neighbour table, the players of its player
// table, the profiling sections and the one-shot cue sounds.
#include <bit>
#include <cstdint>

#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/module_neighbours.h"
#include "game/main_segment/profiling.h"
#include "game/race/race.h"

namespace game::race::race {

/// The players of this race (the table's count, set at entry).
inline int32_t player_count(uint8_t* rdram) {
    return module.cells(rdram).s32(state::player_table + player_table::count);
}
/// Player i's PlayerRecord.
inline uint32_t player(uint8_t* rdram, int32_t i) {
    return module.cells(rdram).u32(state::player_table + player_table::players + 4 * static_cast<uint32_t>(i));
}
/// A word of player i's record.
inline uint32_t player_word(uint8_t* rdram, int32_t i, uint32_t field) {
    return kit::guest_word(rdram, player(rdram, i) + field);
}
inline uint32_t view_of(uint8_t* rdram, int32_t i) {
    return player_word(rdram, i, player_record::view);
}
/// Sets every player's camera phase.
inline void set_camera_phases(uint8_t* rdram, int32_t value) {
    for (int32_t i = 0; i < player_count(rdram); ++i) {
        kit::guest_word(rdram, view_of(rdram, i) + player_view::camera_phase) = static_cast<uint32_t>(value);
    }
}
/// Whether the computer-driver module is loaded.
inline bool drivers_loaded(uint8_t* rdram) {
    return kit::guest_word(rdram, slot_words::drivers) != 0;
}

/// The span of a profiling section: started on construction, stopped on destruction.
class ProfiledSection {
public:
    ProfiledSection(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell)
        : rdram_(rdram), ctx_(ctx), handle_(module.cells(rdram).u32(handle_cell)) {
        kit::GuestCall(rdram_, ctx_).word(handle_).call(main_segment::qzProfStart_address);
    }
    ~ProfiledSection() { kit::GuestCall(rdram_, ctx_).word(handle_).call(main_segment::qzProfStop_address); }
    ProfiledSection(const ProfiledSection&) = delete;
    ProfiledSection& operator=(const ProfiledSection&) = delete;

private:
    uint8_t* rdram_;
    trelic_context* ctx_;
    uint32_t handle_;
};

/// A one-shot cue: its sound, its handle, its armed flag and its volume factor (a cell
/// of the image; none plays at the sound manager's volume alone).
struct Cue {
    uint32_t sound;
    uint32_t handle_cell;
    uint32_t flag_cell;
    uint32_t factor_cell; // 0: none
};
/// Plays the cue when armed and disarms it: every cue sounds once a race.
void play_cue(uint8_t* rdram, trelic_context* ctx, const Cue& cue);
/// Stops the sound on one of the module's handles.
void stop_sound(uint8_t* rdram, trelic_context* ctx, uint32_t handle_cell);

} // namespace game::race::race
