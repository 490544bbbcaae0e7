// The boot of a selected game on the game-start thread: stored ROM, code sections,
// boot copy, boot values, mods, guest heap, save memory and the game's entry.
#include "game_start_thread.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "pallix/errors.h"
#include "pallix/runtime_init.h"
#include "pallix/thread_names.h"
#include "pallix/threads.h"
#include "trelic/current_game.h"
#include "trelic/exit_flag.h"
#include "trelic/game_registry.h"
#include "trelic/game_status.h"
#include "trelic/heap.h"
#include "trelic/mods/mod_context.h"
#include "trelic/overlays.h"
#include "trelic/pi.h"
#include "trelic/rdram.h"
#include "trelic/runtime_start.h"
#include "trelic/save_memory.h"

namespace trelic {

namespace {

// What the console's boot code leaves in low RAM for the game.
struct BootValue {
    uint32_t address;
    uint32_t value;
};
constexpr BootValue boot_values[] = {
    {boot_tv_type_address, 1},                         // NTSC
    {boot_rom_base_address, 0xB0000000u},
    {boot_reset_type_address, 0},                      // cold
    {boot_memory_size_address, console_memory_size},
};

void write_boot_values(uint8_t* rdram) {
    for (const BootValue& boot : boot_values) {
        mem_wu(rdram, boot.address) = boot.value;
    }
}

void copy_patch_data(uint8_t* rdram) {
    const std::span<const uint8_t> data = overlays::get_patch_data();
    for (size_t i = 0; i < data.size(); ++i) {
        mem_bu(rdram, patch_data_address + static_cast<uint32_t>(i)) = data[i];
    }
}

// Back to "no game started", so that another start can be requested.
// MENDED: a quit during a failing boot found the status "started" and could not mark itself; unmarked, shut-down hung.
void return_to_no_game() {
    set_game_status(GameStatus::None);
    if (is_exit_requested()) {
        mark_quit_before_start();
    }
}

std::string mod_load_failure_text(const std::vector<mods::ModLoadErrorDetails>& errors) {
    std::string text = "Error loading mods:\n\n";
    for (const mods::ModLoadErrorDetails& error : errors) {
        const std::optional<mods::ModDetails> details = mods::mod_context().get_mod_details(error.mod_id);
        text += details ? details->display_name : error.mod_id;
        text += ": " + mods::error_to_string(error.error);
        if (!error.detail.empty()) {
            text += " (" + error.detail + ")";
        }
        text += "\n";
    }
    return text;
}

// Loads the mods of the current game mode; the heap start after their code, or
// nothing when some failed (already reported).
std::optional<uint32_t> load_game_mods(uint8_t* rdram, const GameEntry& game) {
    if (game.mod_game_id.empty()) {
        return mod_code_address;
    }
    // Read before the mod-context mutex is taken: the current-game mutex comes first.
    const std::string game_mode_id = get_current_game_mode_id();
    std::lock_guard lock(mods::mod_context_mutex());
    uint32_t code_size = 0;
    const std::vector<mods::ModLoadErrorDetails> errors =
        mods::mod_context().load_mods(game, game_mode_id, rdram, mod_code_address, code_size);
    if (!errors.empty()) {
        pallix::show_error(mod_load_failure_text(errors).c_str());
        return std::nullopt;
    }
    return mod_code_address + code_size;
}

// Steps of a boot once the status says "started". True when the game-start
// thread is done, false when it should wait for another start.
bool boot_selected_game(uint8_t* rdram, trelic_context* ctx) {
    const std::optional<std::string> game_id = get_current_game_id();
    if (!game_id) {
        return true; // a quit cleared the selection: the program is ending
    }
    const std::optional<GameEntry> entry = find_game(*game_id);
    // An entry registered before its translated code exists cannot be booted.
    if (entry && entry->entrypoint == nullptr) {
        pallix::show_error("This game cannot be started: its code is not part of this build.");
        return_to_no_game();
        return false;
    }
    // MENDED: a stored ROM that fails to load is reported and the status goes back, so a later start may boot.
    // An id that names no registered game has no stored ROM either.
    if (!entry || !load_stored_rom(*game_id)) {
        pallix::show_error("Error opening stored ROM! Please restart this program.");
        return_to_no_game();
        return false;
    }

    const GameEntry& game = *entry;
    const auto entry_address = static_cast<uint32_t>(game.entrypoint_address);
    overlays::init_overlays();
    overlays::load_overlays(boot_rom_offset, entry_address, boot_copy_size);
    copy_rom_to_rdram(rdram, entry_address, pi_rom_base + boot_rom_offset, boot_copy_size);
    copy_patch_data(rdram);

    ctx->f_odd = &ctx->f0.u32h; // FR = 0: odd registers are the upper halves of the even ones
    ctx->fr_mode = 0;
    write_boot_values(rdram);

    if (game.on_init_callback != nullptr) {
        game.on_init_callback(rdram, ctx);
    }

    const std::optional<uint32_t> heap_start = load_game_mods(rdram, game);
    if (!heap_start) {
        return_to_no_game();
        return false;
    }
    init_heap(rdram, *heap_start);

    set_save_type(static_cast<SaveType>(game.save_type));
    if (!init_saving(rdram)) {
        return true; // a quit cleared the selection during the boot: the program is ending
    }

    // The boot code may destroy its own thread, which ends this call.
    pallix::run_guest_code([&] { game.entrypoint(rdram, ctx); });
    return true;
}

} // namespace

bool wait_for_game_started(uint8_t* rdram, trelic_context* ctx) {
    if (wait_for_game_status() != GameStatus::Started) {
        return true; // the program ended before any start
    }
    return boot_selected_game(rdram, ctx);
}

void game_start_thread_func(uint8_t* rdram, pallix::WindowHandle window) {
    pallix::set_native_thread_name("Game Start Thread");
    pallix::init_game_thread(rdram, window);
    trelic_context ctx{};
    while (!wait_for_game_started(rdram, &ctx)) {
    }
}

} // namespace trelic
