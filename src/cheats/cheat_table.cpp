/*
 * Keeps the fixed descriptions of the cheats and one on/off flag for each, tied together by index
 * alone. The settings side changes flags, and the code that writes guest memory reads them without
 * a lock. All flags start off.
 */
#include <array>
#include <atomic>

#include "qev/cheats/cheats.h"

namespace qev::cheats {

namespace {

// Row order is part of the contract: the flags and the effect code use the same numbers. A missing
// row would still compile and leave null texts, which the log of enabled cheats would then append.
// The first text is also the key in cheats.cfg, so changing it breaks the tie to a saved choice.
constexpr std::array<CheatInfo, cheat_count> cheat_table{{
    {"unlock_all", "Unlock everything", "All cars, tracks, championships & battle arenas"},
    {"unlock_arenas", "Unlock Vantor Battle arenas", "All 9 multiplayer battle arenas (Airport .. Woods)"},
    {"reveal_cheat_menu", "Reveal in-game Cheat menu", "Unlocks QEV's hidden Pellow-box cheats (Options → Cheats)"},
    {"solo_race", "Solo race (no rivals)", "Removes the 7 AI opponents — set before a race"},
    {"infinite_laps", "Infinite laps", "The race never ends on lap count"},
    {"super_speed", "Super top speed", "Raises the car's max-speed cap (2×)"},
    {"steering_assist", "Steering assist", "Debug steering aid"},
    {"show_fps", "Show FPS counter", "QEV's built-in on-screen framerate display"},
    {"no_glare", "Disable sun glare", "Turns off the lens-glare effect"},
}};

// Written by the UI thread, read by the guest thread that polls the pads; no
// ordering with other data is needed, only a tear-free byte.
std::array<std::atomic<bool>, cheat_count> enabled_flags{};

} // namespace

const CheatInfo* get_cheat(int index) {
    if (index < 0 || static_cast<unsigned>(index) >= cheat_count) {
        return nullptr;
    }
    // Points into the constant table, so the caller may keep it and must not free it.
    return &cheat_table[static_cast<unsigned>(index)];
}

void set_cheat_enabled(unsigned index, bool on) {
    if (index < cheat_count) {
        enabled_flags[index].store(on, std::memory_order_relaxed);
    }
}

bool is_cheat_enabled(unsigned index) {
    // The bound is tested first, so a bad index never reaches the array.
    return index < cheat_count && enabled_flags[index].load(std::memory_order_relaxed);
}

bool any_cheat_enabled() {
    // The flags are read one after another, not as a snapshot; a switch flipped during the loop
    // may be seen only by the next call.
    for (const auto& flag : enabled_flags) {
        if (flag.load(std::memory_order_relaxed)) {
            return true;
        }
    }
    return false;
}

} // namespace qev::cheats
