#include <atomic>
#include <cstdio>

#include "cheats/cheats.h"
#include "trelic/abi.h"

namespace qev::cheats {

namespace {

// Table indices.
constexpr unsigned unlock_all = 0;
constexpr unsigned unlock_arenas = 1;
constexpr unsigned reveal_cheat_menu = 2;
constexpr unsigned solo_race = 3;
constexpr unsigned infinite_laps = 4;
constexpr unsigned super_speed = 5;
constexpr unsigned steering_assist = 6;
constexpr unsigned show_fps = 7;
constexpr unsigned no_glare = 8;

// The game's progress record and race settings.
constexpr uint32_t unlocked_cars = 0x8002CFF0u;
constexpr uint32_t unlocked_tracks = 0x8002CFF4u;
constexpr uint32_t unlocked_championships = 0x8002CFF8u;
constexpr uint32_t unlocked_arena_count = 0x8002CFFCu;
constexpr uint32_t arena_unlock_flags = 0x8002D000u;   // one byte per arena
constexpr uint32_t arena_count = 9;
constexpr uint32_t cheat_menu_flags = 0x8002D009u;     // one byte per in-game cheat
constexpr uint32_t cheat_menu_flag_count = 18;
constexpr uint32_t rival_count = 0x80025D18u;
constexpr uint32_t endless_laps = 0x80025DA4u;
constexpr uint32_t top_speed_cap = 0x80025D20u;
constexpr uint32_t top_speed_cap_boosted = 0x44160000u; // 600.0f
constexpr uint32_t steering_aid = 0x80025D30u;
constexpr uint32_t fps_display = 0x80025DACu;
constexpr uint32_t sun_glare = 0x80025D98u;

void write_word(uint8_t* rdram, uint32_t address, uint32_t value) {
    trelic::mem_wu(rdram, address) = value;
}

void fill_bytes(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        trelic::mem_bu(rdram, address + i) = value;
    }
}

void log_first_application() {
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) {
        return;
    }
    std::fputs("[VantorTrelic][cheats] applying:", stderr);
    for (unsigned index = 0; index < cheat_count; ++index) {
        if (is_cheat_enabled(index)) {
            std::fprintf(stderr, " %s", get_cheat(static_cast<int>(index))->id);
        }
    }
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

} // namespace

void apply_cheats(uint8_t* rdram) {
    if (!any_cheat_enabled()) {
        return;
    }
    log_first_application();

    if (is_cheat_enabled(unlock_all)) {
        write_word(rdram, unlocked_cars, 6);
        write_word(rdram, unlocked_tracks, 11);
        write_word(rdram, unlocked_championships, 4);
    }
    if (is_cheat_enabled(unlock_all) || is_cheat_enabled(unlock_arenas)) {
        write_word(rdram, unlocked_arena_count, arena_count);
        fill_bytes(rdram, arena_unlock_flags, arena_count, 1);
    }
    if (is_cheat_enabled(reveal_cheat_menu)) {
        fill_bytes(rdram, cheat_menu_flags, cheat_menu_flag_count, 1);
    }
    if (is_cheat_enabled(solo_race)) {
        write_word(rdram, rival_count, 0);
    }
    if (is_cheat_enabled(infinite_laps)) {
        write_word(rdram, endless_laps, 1);
    }
    if (is_cheat_enabled(super_speed)) {
        write_word(rdram, top_speed_cap, top_speed_cap_boosted);
    }
    if (is_cheat_enabled(steering_assist)) {
        write_word(rdram, steering_aid, 1);
    }
    if (is_cheat_enabled(show_fps)) {
        write_word(rdram, fps_display, 1);
    }
    if (is_cheat_enabled(no_glare)) {
        write_word(rdram, sun_glare, 0);
    }
}

} // namespace qev::cheats
