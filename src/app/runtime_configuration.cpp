/*
 * Gathers the port's callbacks and flags into the one record the runtime starts from. Window
 * creation goes through a wrapper that turns a failed opening into a program failure and otherwise
 * begins watching the display connection.
 */
#include "qev/app/runtime_configuration.h"

#include "qev/app/display_connection.h"
#include "qev/app/message_box.h"
#include "qev/app/program_failure.h"
#include "qev/app/render_context.h"
#include "qev/app/thread_naming.h"
#include "qev/app/window.h"
#include "qev/audio/audio_output.h"
#include "qev/audio/task_dispatch.h"
#include "qev/input/runtime_input_callbacks.h"
#include "platform/switches.h"

namespace qev {

namespace {

// Without its window the program can show nothing and take no input: it ends.
pallix::WindowHandle open_game_window(void* gfx_data) {
    const pallix::WindowHandle handle = create_window(gfx_data);
    // Both tests are needed: when SDL makes a window but its system information cannot be read,
    // create_window returns the no-window handle while game_window() is already set. A null native
    // handle alone is no failure, since window systems other than X11 give none.
    if (game_window() == nullptr || handle.thread_id == 0xFFFFFFFFu) {
        end_program_with_failure("The game window could not be opened, so the program ends. It needs a display: "
                                 "start it on a desktop, or with DISPLAY naming a running X server.");
        // The failure only requests the end of the program, so control still returns to the
        // runtime with this handle.
        return handle;
    }
    watch_display_connection(game_window());
    return handle;
}

} // namespace

bool requeue_si_requested() {
    return platform::switches::on<platform::switches::Switch::QEV_REQUEUE_SI>();
}

trelic::Configuration make_runtime_configuration(int argc, char** argv, const trelic::Version& version) {
    trelic::Configuration config;
    config.argc = argc;
    config.argv = argv;
    config.project_version = version;
    config.window = pallix::WindowHandle{nullptr, 0xFFFFFFFFu};
    config.get_rsp_microcode = get_rsp_microcode;
    config.renderer_callbacks = {create_render_context, nullptr};
    config.audio_callbacks = {queue_samples, get_frames_remaining, set_frequency};
    config.input_callbacks = make_input_callbacks();
    // create_gfx initialises SDL, open_game_window makes the window, and update_gfx does the
    // recurring work such as stop signals and focus.
    config.gfx_callbacks = {create_gfx, open_game_window, update_gfx};
    config.events_callbacks = {nullptr, nullptr};
    config.error_callbacks = {message_box};
    config.threads_callbacks = {get_game_thread_name};
    config.requeue_timer = true;
    config.requeue_sp = true;
    // The one requeue flag decided at run time; the others are fixed.
    config.requeue_si = requeue_si_requested();
    config.requeue_ai = false;
    config.requeue_vi = false;
    config.requeue_pi = false;
    config.requeue_dp = true;
    return config;
}

} // namespace qev
