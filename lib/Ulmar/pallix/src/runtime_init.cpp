/*
 * Connects the host's callbacks to the runtime's modules, then starts the runtime's services.
 * preinit must come before anything that creates a render context, since that is fatal without its
 * callback.
 */
#include "pallix/runtime_init.h"

#include "pallix/thread_cleaner.h"
#include "pallix/threads.h"
#include "pallix/timers.h"

namespace pallix {

void preinit(const rsp_callbacks_t& rsp, const renderer_callbacks_t& renderer, const audio_callbacks_t& audio,
             const input_callbacks_t& input, const events_callbacks_t& events, const error_callbacks_t& error,
             const threads_callbacks_t& threads) {
    set_rsp_callbacks(rsp.init_rsp, rsp.run_rsp_microcode);
    set_renderer_callbacks(renderer.create_render_context, renderer.get_graphics_api_name);
    set_audio_callbacks(audio);
    set_input_callbacks(input);
    set_events_callbacks(events.on_vi_tick, events.on_renderer_ready);
    set_error_callbacks(error.message_box);
    set_thread_callbacks(threads.get_game_thread_name);
}

// Call this on the thread that will run the boot code: the game-thread mark applies to the calling
// host thread, and sends from unmarked threads are posted for later delivery.
void init_game_thread(uint8_t* rdram, WindowHandle window) {
    // The game's boot code runs on this thread and reaches guest queues directly.
    set_is_game_thread();
    init_events(rdram, window);
    init_timers(rdram);
    init_audio();
    start_thread_cleaner();
}

} // namespace pallix
