#pragma once
// Wiring of the port's callback groups into the console-library layer, and the
// set-up that the runtime's game-start thread does before any game runs.
#include <cstdint>

#include "pallix/audio.h"
#include "pallix/controller.h"
#include "pallix/errors.h"
#include "pallix/event_threads.h"
#include "pallix/renderer_context.h"
#include "pallix/thread_names.h"

namespace pallix {

/// RSP group: prepares the RSP once the renderer is ready, runs one non-graphics task.
struct rsp_callbacks_t {
    rsp_init_t* init_rsp;
    rsp_run_task_t* run_rsp_microcode;
};

/// Renderer group: create_render_context is mandatory, the API naming optional.
struct renderer_callbacks_t {
    renderer::create_render_context_t* create_render_context;
    renderer::get_graphics_api_name_t* get_graphics_api_name;
};

/// Gfx group, used by the runtime's start on the main thread: host graphics set-up,
/// window creation and the per-pass work of the main thread's event pump.
struct gfx_callbacks_t {
    using gfx_data_t = void*;
    gfx_data_t (*create_gfx)();
    WindowHandle (*create_window)(gfx_data_t gfx_data);
    void (*update_gfx)(gfx_data_t gfx_data);
};

/// Events group: every VI tick, and once when the renderer is ready.
struct events_callbacks_t {
    vi_callback_t* on_vi_tick;
    gpu_callback_t* on_renderer_ready;
};

/// Error group: shows a message to the user.
struct error_callbacks_t {
    message_box_t* message_box;
};

/// Threads group: names the host thread of an emulated thread.
struct threads_callbacks_t {
    get_game_thread_name_t* get_game_thread_name;
};

/// Hands each callback group to the part of the layer that calls it.
void preinit(const rsp_callbacks_t& rsp, const renderer_callbacks_t& renderer, const audio_callbacks_t& audio,
             const input_callbacks_t& input, const events_callbacks_t& events, const error_callbacks_t& error,
             const threads_callbacks_t& threads);

/// Runs on the game-start thread: marks it as a game thread, starts the Gfx and SP
/// Task threads and then the VI thread, the timer thread, the audio output at
/// 48000 Hz and the thread cleaner.
void init_game_thread(uint8_t* rdram, WindowHandle window);

} // namespace pallix
