#include "pallix/gfx.h"

#include <atomic>
#include <memory>

#include "pallix/event_threads.h"
#include "pallix/events.h"
#include "pallix/graphics_config.h"
#include "pallix/thread_names.h"
#include "trelic/exit_flag.h"

namespace pallix {

namespace {

// Short, so that the Gfx thread sees the exit flag promptly.
constexpr int64_t action_wait_us = 1000;

std::atomic<uint32_t> chosen_api{0};
std::atomic<uint32_t> setup_result{0};
std::atomic<uint32_t> display_framerate{60};
std::atomic<float> resolution_scale{1.0f};

moodycamel::LightweightSemaphore& graphics_exit_semaphore() {
    // Never destroyed: the Gfx thread may still wait on it while the process ends.
    static auto* semaphore = new moodycamel::LightweightSemaphore(0, light_semaphore_spins);
    return *semaphore;
}

class GfxThread {
public:
    GfxThread(renderer::RendererContext& context, const renderer::GraphicsConfig& config_in_effect)
        : context_(context), config_in_effect_(config_in_effect) {}

    void handle(const GfxAction& action) {
        std::visit([this](const auto& a) { run(a); }, action);
    }

private:
    void run(const SpTaskAction& action) {
        // The game learns that the RSP part is done before the list is drawn, and
        // that the RDP part is done once send_dl has returned.
        const uint32_t display_list = action.task.data_ptr;
        send_sp_message();
        fire_display_list_messages(display_list, 0);
        context_.send_dl(&action.task);
        send_dp_message();
        fire_display_list_messages(display_list, 1);
        fire_display_list_messages(display_list, 2);
    }

    void run(const ScreenUpdateAction& action) {
        // Taken: the next tick may post again while this one is drawn.
        screen_update_taken();
        *get_vi_regs() = action.regs;
        context_.update_screen();
        display_framerate.store(context_.get_display_framerate());
        resolution_scale.store(context_.get_resolution_scale());
    }

    void run(const UpdateConfigAction&) {
        const renderer::GraphicsConfig requested = renderer::get_graphics_config();
        if (context_.update_config(config_in_effect_, requested)) {
            config_in_effect_ = requested;
        }
    }

    void run(const DummyWorkloadAction& action) {
        context_.send_dummy_workload(action.framebuffer);
    }

    renderer::RendererContext& context_;
    renderer::GraphicsConfig config_in_effect_;
};

} // namespace

uint32_t get_display_framerate() {
    return display_framerate.load();
}

float get_resolution_scale() {
    return resolution_scale.load();
}

renderer::GraphicsApi get_chosen_graphics_api() {
    return static_cast<renderer::GraphicsApi>(chosen_api.load());
}

renderer::SetupResult get_renderer_setup_result() {
    return static_cast<renderer::SetupResult>(setup_result.load());
}

void signal_graphics_exit() {
    graphics_exit_semaphore().signal();
}

void gfx_thread_func(uint8_t* rdram, moodycamel::LightweightSemaphore* ready, WindowHandle window_handle) {
    set_native_thread_name("Gfx Thread");
    set_native_thread_priority(ThreadPriority::Normal);

    const renderer::GraphicsConfig config_in_effect = renderer::get_graphics_config();
    std::unique_ptr<renderer::RendererContext> context =
        renderer::create_render_context(rdram, window_handle, config_in_effect.developer_mode);
    if (context == nullptr) {
        // The port's callback always returns a context; a missing one is a renderer that could not start.
        setup_result.store(static_cast<uint32_t>(renderer::SetupResult::ApiInitFailed));
        ready->signal();
        return;
    }
    chosen_api.store(static_cast<uint32_t>(context->get_chosen_api()));

    if (!context->valid()) {
        setup_result.store(static_cast<uint32_t>(context->get_setup_result()));
        ready->signal();
        return;
    }

    if (gpu_callback_t* on_renderer_ready = get_renderer_ready_callback()) {
        on_renderer_ready();
    }
    if (rsp_init_t* rsp_init = get_rsp_init_callback()) {
        rsp_init();
    }
    ready->signal();

    GfxThread thread(*context, config_in_effect);
    while (!trelic::is_exit_requested()) {
        GfxAction action;
        if (take_gfx_action(action, action_wait_us)) {
            thread.handle(action);
        }
    }

    // The renderer may only go once the runtime's event pump (which drives the window) has stopped.
    graphics_exit_semaphore().wait();
    context->shutdown();
}

} // namespace pallix
