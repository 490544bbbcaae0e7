// The runtime's entry: wiring of the port's callbacks, the emulated RAM, the
// game-start thread, the main thread's event pump and the shut-down.
#include <cstdio>
#include <iterator>
#include <thread>

#include "game_start_thread.h"
#include "pallix/errors.h"
#include "pallix/event_threads.h"
#include "pallix/external_messages.h"
#include "pallix/gfx.h"
#include "pallix/runtime_init.h"
#include "pallix/thread_cleaner.h"
#include "pallix/threads.h"
#include "pallix/time.h"
#include "pallix/timers.h"
#include "trelic/exit_flag.h"
#include "trelic/game_registry.h"
#include "trelic/heap.h"
#include "trelic/mods/mod_context.h"
#include "trelic/mods/mod_hooks.h"
#include "trelic/mods/runtime_exports.h"
#include "trelic/rdram.h"
#include "trelic/rsp.h"
#include "trelic/runtime_start.h"
#include "trelic/save_memory.h"
#include "trelic/thread_entry.h"

namespace trelic {

namespace {

constexpr uint32_t no_window_thread_id = 0xFFFFFFFFu;

uint32_t requeue_bits(const Configuration& config) {
    // Bit k for message kind k: timer, SP, SI, AI, VI, PI, DP.
    const bool flags[] = {config.requeue_timer, config.requeue_sp, config.requeue_si, config.requeue_ai,
                          config.requeue_vi,    config.requeue_pi, config.requeue_dp};
    uint32_t bits = 0;
    for (uint32_t kind = 0; kind < std::size(flags); ++kind) {
        bits |= flags[kind] ? (1u << kind) : 0u;
    }
    return bits;
}

pallix::WindowHandle choose_window(const Configuration& config, pallix::gfx_callbacks_t::gfx_data_t gfx_data) {
    const pallix::WindowHandle& given = config.window;
    if (given.window == nullptr && given.thread_id == no_window_thread_id &&
        config.gfx_callbacks.create_window != nullptr) {
        return config.gfx_callbacks.create_window(gfx_data);
    }
    return given;
}

void run_event_pump(const Configuration& config, pallix::gfx_callbacks_t::gfx_data_t gfx_data) {
    while (!is_exit_requested()) {
        pallix::sleep_milliseconds(1);
        if (config.gfx_callbacks.update_gfx != nullptr) {
            config.gfx_callbacks.update_gfx(gfx_data);
        }
    }
}

} // namespace

void start(const Configuration& config) {
    set_project_version(config.project_version);
    check_all_stored_roms();

    set_rsp_microcode_callback(config.get_rsp_microcode);
    // The console-library layer runs guest code only through what the runtime hands it.
    pallix::set_thread_entry_runner(run_thread_entry);
    pallix::preinit({init_rsp_tables, run_rsp_microcode}, config.renderer_callbacks, config.audio_callbacks,
                    config.input_callbacks, config.events_callbacks, config.error_callbacks,
                    config.threads_callbacks);

    const pallix::gfx_callbacks_t::gfx_data_t gfx_data =
        config.gfx_callbacks.create_gfx != nullptr ? config.gfx_callbacks.create_gfx() : nullptr;
    const pallix::WindowHandle window = choose_window(config, gfx_data);

    pallix::set_message_requeue_flags(requeue_bits(config));

    init_mod_directories();
    mods::scan_mods();

    uint8_t* rdram = allocate_rdram();
    if (rdram == nullptr) {
        pallix::show_error("Failed to allocate memory!");
        return;
    }

    register_heap_exports();
    register_hook_return_exports();
    register_config_exports();

    std::thread game_start_thread(game_start_thread_func, rdram, window);

    run_command_line(config.argc, config.argv);

    run_event_pump(config, gfx_data);

    pallix::signal_graphics_exit();
    // No timer fires once shut-down has begun; stopping them now also gives a last
    // delivered timer message time to settle during the joins.
    pallix::release_timer_ram();

    game_start_thread.join();
    pallix::join_event_threads();
    pallix::join_thread_cleaner();
    join_save_thread();

    // MENDED: the emulated RAM stays mapped until the process ends: an unstopped guest thread woken late reads it.
}

} // namespace trelic
