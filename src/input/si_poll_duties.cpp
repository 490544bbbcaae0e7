/*
 * Uses the game's SI transfers as a regular tick. Each pass first writes into the game's memory
 * (forced state, then cheats), then takes one GameView snapshot that the HUD calls, the race test,
 * the divider and most traces share. Whether something changed since the previous pass is judged
 * against PollMemory, a single record that lives as long as the process. The pak record addresses
 * arrive separately through remember_pak_state_addresses and serve the pak trace. One parser,
 * walk_forced_states, stands behind both the per-poll lookup and the check of the whole text.
 */
#include "qev/input/si_poll_duties.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "qev/cheats/cheats.h"
#include "guest_map/main_segment/frame_pacing.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/input/hud_game_state.h"
#include "qev/input/si_switches.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/switches.h"
#include "trelic/abi.h"
#include "trelic/rdram.h"

namespace qev {

namespace {

namespace globals = game::main_segment::game_globals;
using game::main_segment::scheduler::frameDivider;
using platform::switches::Switch;

/// A cell of the game globals record.
constexpr uint32_t global(uint32_t field) { return globals::record + field; }

constexpr uint32_t rdram_start = trelic::kseg0_base;
constexpr uint32_t block_bytes = 64;
// The highest start address from which all 64 bytes still fit into the console's memory.
constexpr uint32_t last_block_start = rdram_start + trelic::console_memory_size - block_bytes;
// Only the start of the block is dumped: "d0:" and 48 hex digits make 51 characters, well within
// the 80 of dump_block.
constexpr uint32_t block_dump_bytes = 24;

// Zero stands for an address not given yet.
std::atomic<uint32_t> remembered_status_record{0};
std::atomic<uint32_t> remembered_pfs_record{0};

// The game's values as the handler saw them. Only one game thread runs at a time,
// so these take no lock; an empty optional is a value the game never holds.
struct PollMemory {
    std::optional<uint32_t> pak_state[3];
    std::string last_dump;
    // Counts passes only while QEV_FORCESTATE has text.
    uint64_t force_polls = 0;
    uint64_t fps_count = 0;
    // Negative until the first counted poll opens the window.
    int64_t fps_window_ms = -1;
    std::optional<int32_t> div_divider;
    std::optional<int32_t> div_state;
    std::optional<int32_t> hud_values[5];
    // True once race phase 1 or 3 was seen in the current game state; a state change clears it.
    bool race_seen = false;
    std::optional<int32_t> race_state;
    // The last value written from here, which need not be what the game's cell holds now.
    std::optional<int32_t> divider_written;
    std::optional<int32_t> debug_state;
};

PollMemory& memory() {
    static PollMemory state;
    return state;
}

int64_t steady_ms() { return platform::monotonic_ns() / 1'000'000; }

void trace_pak_state(uint8_t* rdram, uint32_t direction) {
    const uint32_t status = remembered_status_record.load(std::memory_order_relaxed);
    if (status == 0) {
        return;
    }
    const uint32_t pfs = remembered_pfs_record.load(std::memory_order_relaxed);
    // Without a pak record its fields read as 0 rather than from address 0.
    const uint32_t values[3] = {trelic::mem_bu(rdram, status + 22), pfs != 0 ? trelic::mem_wu(rdram, pfs) : 0,
                                pfs != 0 ? trelic::mem_bu(rdram, pfs + 101) : 0u};
    PollMemory& seen = memory();
    bool changed = false;
    for (int i = 0; i < 3; ++i) {
        // An empty optional differs from every value, so the first pass with a status record
        // prints a line.
        changed = changed || seen.pak_state[i] != values[i];
    }
    if (!changed) {
        return;
    }
    platform::trace_line("QEV_DBG_PAK", "state(%s) flags=0x%02X pfs.status=0x%X pfs.activebank=0x%02X",
                         direction != 0 ? "si-write" : "si-read", values[0], values[1], values[2]);
    for (int i = 0; i < 3; ++i) {
        seen.pak_state[i] = values[i];
    }
}

// The direction is part of the compared text, so the same bytes print again when they go the other
// way; an exact repeat of the last line is dropped.
void dump_block(uint8_t* rdram, uint32_t direction, uint32_t block) {
    char text[80];
    int length = std::snprintf(text, sizeof(text), "d%d:", static_cast<int32_t>(direction));
    for (uint32_t i = 0; i < block_dump_bytes && length > 0 && length < static_cast<int>(sizeof(text)); ++i) {
        length += std::snprintf(text + length, sizeof(text) - length, "%02X", trelic::mem_bu(rdram, block + i));
    }
    if (memory().last_dump == text) {
        return;
    }
    platform::trace_line("QEV_DBG_SI", "%s", text);
    memory().last_dump = text;
}

void apply_forced_state(uint8_t* rdram, const std::string& entries) {
    if (entries.empty()) {
        return;
    }
    // Raised before use, so the first pass is poll 1.
    const uint64_t poll = ++memory().force_polls;
    int32_t value = 0;
    if (forced_state_for_poll(entries.c_str(), poll, value)) {
        trelic::mem_w(rdram, global(globals::next_game_state)) = value;
    }
}

void count_poll() {
    PollMemory& seen = memory();
    const int64_t now = steady_ms();
    if (seen.fps_window_ms < 0) {
        seen.fps_window_ms = now;
    }
    ++seen.fps_count;
    // The window closes at the first poll after a full second and the count is printed unscaled.
    // After a pause of 3 seconds the line therefore covers all 3.
    if (now - seen.fps_window_ms >= 1000) {
        platform::trace_line("QEV_DBG_FPS", "%lu SI-polls/sec (== menu loop rate)",
                             static_cast<unsigned long>(seen.fps_count));
        seen.fps_count = 0;
        seen.fps_window_ms = now;
    }
}

void trace_divider(int32_t divider, int32_t state) {
    PollMemory& seen = memory();
    if (seen.div_divider == divider && seen.div_state == state) {
        return;
    }
    platform::trace_line("QEV_DBG_DIV", "frame divider = %d   (currentGameState = %d)", divider, state);
    seen.div_divider = divider;
    seen.div_state = state;
}

// One reading of the game's cells, so every user of a pass judges the same values. `cars` packs
// one byte per player, the first player's in the top byte.
struct GameView {
    int32_t state;
    int16_t race_phase;
    int16_t paused;
    int16_t replay;
    uint32_t cars;
    int32_t players;
};

GameView read_game_view(uint8_t* rdram) {
    return {trelic::mem_w(rdram, global(globals::current_game_state)),
            trelic::mem_h(rdram, global(globals::race_phase)),
            trelic::mem_h(rdram, global(globals::paused)),
            trelic::mem_h(rdram, global(globals::replay)),
            trelic::mem_wu(rdram, global(globals::cars)),
            trelic::mem_w(rdram, global(globals::players))};
}

void trace_hud(const GameView& game) {
    // The player count is not compared: it is printed, but its change alone prints no line.
    const int32_t values[5] = {game.state, game.race_phase, game.paused, game.replay, static_cast<int32_t>(game.cars)};
    PollMemory& seen = memory();
    bool changed = false;
    for (int i = 0; i < 5; ++i) {
        changed = changed || seen.hud_values[i] != values[i];
    }
    if (!changed) {
        return;
    }
    platform::log_line(platform::LogChannel::hud, "state=%d racePhase=%d paused=%d replay=%d cars=%08X players=%d",
                       game.state, game.race_phase, game.paused, game.replay, game.cars, game.players);
    for (int i = 0; i < 5; ++i) {
        seen.hud_values[i] = values[i];
    }
}

bool is_racing(const GameView& game, bool race_seen) {
    // Phase 0 by itself does not show a race; it counts only after phase 1 or 3 was seen in this
    // same state. Phase 1 marks the race as seen but is not yet racing.
    if (game.state != 5 || !race_seen || (game.race_phase != 0 && game.race_phase != 3) || game.replay != 0) {
        return false;
    }
    // Players are counted from 1; the first player's car byte comes first.
    uint8_t any_car = 0;
    for (int32_t player = 1; player <= game.players && player <= 4; ++player) {
        // Player 1 shifts by 24 and player 4 by 0; the limit of 4 keeps the shift from going
        // negative. With cars = 0x00010000, one player gives 0 and two players give 1.
        any_car |= static_cast<uint8_t>(game.cars >> (32 - 8 * player));
    }
    return any_car != 0;
}

// Writes only when the wanted value changes. With an attract divider of 1, entering state 2 writes
// 1, leaving it writes 0, and a move between two other states writes nothing. The first pass
// always writes.
void set_frame_divider(uint8_t* rdram, int32_t state) {
    const int32_t divider = state == 2 ? attract_frame_divider() : 0;
    PollMemory& seen = memory();
    if (seen.divider_written == divider) {
        return; // the game may change it meanwhile
    }
    trelic::mem_w(rdram, frameDivider) = divider;
    seen.divider_written = divider;
    if (platform::switches::on<Switch::QEV_DBG_STATE>()) {
        platform::log_line(platform::LogChannel::app, "frame limiter D_8001F7C0 -> %d field(s) in state %d", divider,
                           state);
    }
}

void trace_state(int32_t state) {
    PollMemory& seen = memory();
    if (seen.debug_state == state) {
        return;
    }
    platform::trace_line("QEV_DBG_STATE", "currentGameState -> %d (0x%X) @%lldms", state, static_cast<uint32_t>(state),
                         static_cast<long long>(steady_ms()));
    seen.debug_state = state;
}

// Each "poll[:value]" entry of the text in turn, as (poll, value); false when a
// character where no entry starts had to be stepped over.
template <typename OnEntry>
bool walk_forced_states(const char* text, OnEntry&& on_entry) {
    bool whole = true;
    while (*text != '\0') {
        while (*text == ' ') {
            ++text;
        }
        char* after = nullptr;
        const long number = std::strtol(text, &after, 10);
        // No number starts here. At the end of the text, after trailing spaces, that is no error.
        // In "12:3, 40" the comma is stepped over and clears `whole`, yet both (12, 3) and (40, 0)
        // are delivered.
        if (after == text) {
            if (*text != '\0') {
                whole = false;
                ++text; // nothing parsed: step over one character
            }
            continue;
        }
        int32_t entry_value = 0;
        if (*after == ':') {
            char* value_end = nullptr;
            entry_value = static_cast<int32_t>(std::strtol(after + 1, &value_end, 10));
            // Without digits after the colon this is the position just past it, so "5:" is the
            // entry (5, 0) and the walk still moves on.
            after = value_end;
        }
        on_entry(number, entry_value);
        text = after;
    }
    return whole;
}

} // namespace

// Leaves `value` untouched when no entry matches. For "5:1 5:2" poll 5 gives 2.
bool forced_state_for_poll(const char* text, uint64_t poll, int32_t& value) {
    bool matched = false;
    walk_forced_states(text, [&](long number, int32_t entry_value) {
        // Every matching entry stores in turn, so the last one wins.
        if (static_cast<uint32_t>(number) == static_cast<uint32_t>(poll)) {
            value = entry_value;
            matched = true;
        }
    });
    return matched;
}

// Takes the same walk as the lookup with a callback that does nothing, so both agree on what an
// entry is.
bool forced_states_are_whole(const char* text) {
    return walk_forced_states(text, [](long, int32_t) {});
}

bool si_block_in_range(uint32_t block) { return block >= rdram_start && block <= last_block_start; }

// Two independent stores: a reader may see one new and one old address. A pfs_record of 0 means
// there is no pak record.
void remember_pak_state_addresses(uint32_t status_record, uint32_t pfs_record) {
    remembered_status_record.store(status_record, std::memory_order_relaxed);
    remembered_pfs_record.store(pfs_record, std::memory_order_relaxed);
}

int32_t attract_frame_divider_for(const char* hz) {
    // The switch gives 30 Hz when unset and 60 Hz, the undivided rate, when outside 1 to 59.
    const auto rate = static_cast<int32_t>(*platform::switches::number_from_text(Switch::QEV_ATTRACT_HZ, hz).value);
    // Integer division: 30 Hz gives 1 and 20 Hz gives 2, while 45 Hz gives 0, the same as 60. The
    // rate must not be 0.
    return 60 / rate - 1;
}

int32_t attract_frame_divider() {
    // Computed on the first call and kept, so a later change of the switch has no effect.
    static const int32_t divider = [] {
        // Read through the registry as well, which reports a refused text.
        (void)platform::switches::read_number<Switch::QEV_ATTRACT_HZ>();
        return attract_frame_divider_for(platform::switches::raw_text(Switch::QEV_ATTRACT_HZ));
    }();
    return divider;
}

void run_si_poll_duties(uint8_t* rdram, uint32_t direction, uint32_t block) {
    const SiSwitches& switches = si_switches();
    if (switches.dbg_pak) {
        trace_pak_state(rdram, direction);
        if (si_block_in_range(block)) {
            dump_block(rdram, direction, block);
        }
    }
    apply_forced_state(rdram, switches.force_state);
    // Comes before the snapshot below, so the HUD and the traces see the values the cheats leave.
    cheats::apply_cheats(rdram);
    if (switches.dbg_fps) {
        count_poll();
    }

    const GameView game = read_game_view(rdram);
    if (switches.dbg_div) {
        // Shows the divider as it stands before set_frame_divider runs in this pass.
        trace_divider(trelic::mem_w(rdram, frameDivider), game.state);
    }
    if (switches.hud_trace) {
        trace_hud(game);
    }

    PollMemory& seen = memory();
    // The reset has to precede the phase test: a new state that arrives already in phase 1 or 3
    // then counts as seen in the same pass.
    if (seen.race_state != game.state) {
        seen.race_seen = false;
    }
    seen.race_state = game.state;
    if (game.race_phase == 1 || game.race_phase == 3) {
        seen.race_seen = true;
    }
    hud_set_racing(is_racing(game, seen.race_seen));
    hud_set_game_state(game.state);
    hud_set_paused(game.paused != 0);

    set_frame_divider(rdram, game.state);
    if (switches.dbg_state) {
        trace_state(game.state);
    }
}

} // namespace qev
