/*
 * Forces the values of the enabled cheats into guest memory. apply_cheats leaves at once when no
 * cheat is on, otherwise logs the enabled ones a single time and then tests each switch on its
 * own, so cheats combine freely. It saves no earlier guest values and holds its effects only by
 * being called again and again. The switches may change on another thread during a pass; a change
 * missed by one pass is picked up by the next.
 */
#include <atomic>
#include <string>

#include "qev/cheats/cheats.h"
#include "guest_map/main_segment/game_globals.h"
#include "platform/log.h"
#include "trelic/abi.h"

namespace qev::cheats {

namespace {

// Table indices.
constexpr unsigned unlock_all = 0;
// These numbers must follow the row order of cheat_table. If a row moved there without its number
// here, a switch in the settings would trigger another cheat's effect.
constexpr unsigned unlock_arenas = 1;
constexpr unsigned reveal_cheat_menu = 2;
constexpr unsigned solo_race = 3;
constexpr unsigned infinite_laps = 4;
constexpr unsigned super_speed = 5;
constexpr unsigned steering_assist = 6;
constexpr unsigned show_fps = 7;
constexpr unsigned no_glare = 8;

namespace globals = game::main_segment::game_globals;
namespace progress = game::main_segment::progress;

// Kept as the float's bit pattern because global_word stores integers; assigning 600 would store
// the integer's bits instead. The exponent field 0x88 gives 2^9 and the fraction 22/128, so 512 *
// 1.171875 = 600.
constexpr uint32_t top_speed_factor_boosted = 0x44160000u; // 600.0f

/// A word of the game globals record.
uint32_t& global_word(uint8_t* rdram, uint32_t field) { return trelic::mem_wu(rdram, globals::record + field); }

// Goes byte by byte through mem_bu, which alone decides where a guest address lies in rdram.
void fill_bytes(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        trelic::mem_bu(rdram, address + i) = value;
    }
}

void log_first_application() {
    static std::atomic<bool> logged{false};
    // The exchange lets exactly one caller through, even if two arrive together. Cheats switched
    // on after that first pass are applied but not logged.
    if (logged.exchange(true)) {
        return;
    }
    std::string enabled;
    for (unsigned index = 0; index < cheat_count; ++index) {
        if (is_cheat_enabled(index)) {
            enabled += ' ';
            // The loop bound keeps the index inside the table, so get_cheat cannot return null
            // here.
            enabled += get_cheat(static_cast<int>(index))->id;
        }
    }
    platform::log_line(platform::LogChannel::cheats, "applying:%s", enabled.c_str());
}

} // namespace

void apply_cheats(uint8_t* rdram) {
    if (!any_cheat_enabled()) {
        return;
    }
    log_first_application();

    if (is_cheat_enabled(unlock_all)) {
        trelic::mem_wu(rdram, progress::unlockLevelA) = 6;
        trelic::mem_wu(rdram, progress::unlockLevelB) = 11;
        trelic::mem_wu(rdram, progress::unlockLevelC) = 4;
    }
    // Unlocking everything includes the arenas, whether or not their own switch is on. Both the
    // level word and the per-arena bytes are written.
    if (is_cheat_enabled(unlock_all) || is_cheat_enabled(unlock_arenas)) {
        trelic::mem_wu(rdram, progress::awardLevel) = progress::arena_count;
        fill_bytes(rdram, progress::arena_unlocked, progress::arena_count, 1);
    }
    if (is_cheat_enabled(reveal_cheat_menu)) {
        fill_bytes(rdram, progress::cheat_unlocked, progress::cheat_count, 1);
    }
    if (is_cheat_enabled(solo_race)) {
        global_word(rdram, globals::opponent_count) = 0;
    }
    if (is_cheat_enabled(infinite_laps)) {
        global_word(rdram, globals::endless_race) = 1;
    }
    if (is_cheat_enabled(super_speed)) {
        global_word(rdram, globals::top_speed_factor) = top_speed_factor_boosted;
    }
    if (is_cheat_enabled(steering_assist)) {
        global_word(rdram, globals::input_scaling) = 1;
    }
    if (is_cheat_enabled(show_fps)) {
        global_word(rdram, globals::perf_display) = 1;
    }
    if (is_cheat_enabled(no_glare)) {
        global_word(rdram, globals::sun_glare) = 0;
    }
}

} // namespace qev::cheats
