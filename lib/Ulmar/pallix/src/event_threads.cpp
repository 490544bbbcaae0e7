#include "pallix/event_threads.h"

#include <mutex>
#include <string>
#include <thread>

#include "pallix/counted_queue.h"

#include "pallix/errors.h"
#include "pallix/events.h"
#include "pallix/gfx.h"
#include "pallix/vi.h"
#include "platform/log.h"

namespace pallix {

namespace {


struct EventThreads {
    // The threads signal these and may still be inside signal() when init_events
    // returns, so they live as long as the process.
    moodycamel::LightweightSemaphore gfx_ready{0, light_semaphore_spins};
    moodycamel::LightweightSemaphore task_ready{0, light_semaphore_spins};
    std::thread gfx_thread;
    std::thread task_thread;
    std::thread vi_thread;
};

EventThreads& event_threads() {
    // Never destroyed: a thread left running (the SP Task thread after a failed
    // renderer start) must not take the process down at exit.
    static EventThreads* threads = new EventThreads();
    return *threads;
}

// Empty for a result that has no message of its own.
std::string renderer_setup_error(renderer::SetupResult result) {
    const char* const update_drivers = "\nPlease make sure your GPU drivers and your OS are up to date.";
    const std::string api_name = renderer::get_graphics_api_name(get_chosen_graphics_api());
    switch (result) {
        case renderer::SetupResult::LibrariesMissing:
            return "Failed to load dynamic libraries. Make sure the DLLs are next to the trelic executable.";
        case renderer::SetupResult::ApiUnsupported:
            return api_name + " is not supported on this platform. Please select a different graphics API.";
        case renderer::SetupResult::ApiInitFailed:
            return "Unable to initialize " + api_name + "." + update_drivers;
        case renderer::SetupResult::NoCompatibleDevice:
            return std::string("Unable to find compatible graphics device.") + update_drivers;
        default:
            return {};
    }
}

} // namespace

void init_events(uint8_t* rdram, WindowHandle window_handle) {
    EventThreads& threads = event_threads();

    {
        std::lock_guard lock(events_mutex());
        set_idle_display_locked(IdleMode::B);
        update_vi_state();
    }

    threads.gfx_thread = std::thread(gfx_thread_func, rdram, &threads.gfx_ready, window_handle);
    threads.task_thread = std::thread(task_thread_func, rdram, &threads.task_ready);
    threads.gfx_ready.wait();
    threads.task_ready.wait();

    const renderer::SetupResult result = get_renderer_setup_result();
    if (result != renderer::SetupResult::Ok) {
        const std::string message = renderer_setup_error(result);
        if (!message.empty()) {
            show_error(("An error has been encountered on startup: " + message).c_str());
        }
        // The event threads are running: end without their destructors.
        platform::fatal(1, platform::LogChannel::runtime, "Failed to initialize the renderer");
    }

    threads.vi_thread = std::thread(vi_thread_func);
}

void join_event_threads() {
    EventThreads& threads = event_threads();
    threads.gfx_thread.join();
    threads.vi_thread.join();
    post_sp_task(nullptr);
    threads.task_thread.join();
}

} // namespace pallix
