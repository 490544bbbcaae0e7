#pragma once
// The runtime's life: start-up from the port's configuration, the selection and
// boot of a game, and the shut-down once the program is asked to end.
#include <cstdint>
#include <string>

#include "pallix/runtime_init.h"
#include "trelic/abi.h"
#include "trelic/rsp.h"
#include "trelic/version.h"

namespace trelic {

/// Filled by the port and handed to start(); read only during start().
struct Configuration {
    int argc = 0;
    char** argv = nullptr;
    Version project_version;
    // No window given: the runtime asks create_window for one.
    pallix::WindowHandle window{nullptr, 0xFFFFFFFFu};
    get_rsp_microcode_t* get_rsp_microcode = nullptr;
    pallix::renderer_callbacks_t renderer_callbacks{};
    pallix::audio_callbacks_t audio_callbacks{};
    pallix::input_callbacks_t input_callbacks{};
    pallix::gfx_callbacks_t gfx_callbacks{};
    pallix::events_callbacks_t events_callbacks{};
    pallix::error_callbacks_t error_callbacks{};
    pallix::threads_callbacks_t threads_callbacks{};
    // Per kind of host message: keep it for a later delivery when its guest queue
    // is full (true) or drop it (false). Bit k of the runtime's set is flag k.
    bool requeue_timer = false;
    bool requeue_sp = false;
    bool requeue_si = false;
    bool requeue_ai = false;
    bool requeue_vi = false;
    bool requeue_pi = false;
    bool requeue_dp = false;
};

/// Fixed guest addresses of a game start.
constexpr uint32_t boot_rom_offset = 0x1000;
constexpr uint32_t boot_copy_size = 0x100000;
constexpr uint32_t patch_data_address = 0x80801000u;
constexpr uint32_t mod_code_address = 0x81000000u;

/// Words the console's boot code leaves in low RAM for the game, written at every game start.
constexpr uint32_t boot_tv_type_address = 0x80000300u;     // 0 PAL, 1 NTSC, 2 MPAL
constexpr uint32_t boot_rom_base_address = 0x80000308u;    // the cartridge's bus address
constexpr uint32_t boot_reset_type_address = 0x8000030Cu;  // 0 cold, 1 warm
constexpr uint32_t boot_memory_size_address = 0x80000318u; // bytes of RAM

/// The runtime's whole life: returns once the program has been asked to end and
/// the runtime's threads have been joined.
void start(const Configuration& config);

/// Selects a game (and game mode, "" for the plain game) and wakes the game-start thread;
/// nothing once the program has been asked to end.
void start_game(const std::string& game_id, const std::string& game_mode_id);

/// Asks the program to end.
void quit();

/// Handles "--game" and "--game-mode"; reports problems on standard error.
void run_command_line(int argc, char** argv);

/// Prints every registered game on standard error.
void list_games();

/// Creates the "mods" and "mod_config" folders and hands their paths to the mod context.
void init_mod_directories();

/// Waits for a game selection and boots it; true when the game-start thread is done
/// (booted, or the program ended before any start), false when it should wait again.
bool wait_for_game_started(uint8_t* rdram, trelic_context* ctx);

} // namespace trelic
