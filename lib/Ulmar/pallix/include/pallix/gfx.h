#pragma once
// The Gfx thread's work: RSP graphics tasks, screen updates, configuration
// changes and idle workloads for the renderer context, and the values the
// Gfx thread publishes about the renderer.
#include <cstdint>
#include <variant>

#include "pallix/os_task.h"
#include "pallix/renderer_context.h"
#include "pallix/vi.h"

namespace moodycamel {
class LightweightSemaphore;
}

namespace pallix {

constexpr uint32_t task_type_graphics = 1;
constexpr uint32_t task_type_audio = 2;

// A copy of the task record: the game may reuse its record once osSpTaskStartGo returns.
struct SpTaskAction {
    OSTask task;
};
struct ScreenUpdateAction {
    ViRegs regs;
};
struct UpdateConfigAction {};
struct DummyWorkloadAction {
    uint32_t framebuffer;
};

using GfxAction = std::variant<SpTaskAction, ScreenUpdateAction, UpdateConfigAction, DummyWorkloadAction>;

/// Posts an action to the Gfx thread; never waits for the Gfx thread. Actions are taken
/// in the order they were posted, whichever thread posted them.
void post_gfx_action(const GfxAction& action);
/// Takes one action, waiting at most `timeout_us` microseconds; false when none came.
bool take_gfx_action(GfxAction& out, int64_t timeout_us);

/// The VI thread's screen updates: at most one waits in the Gfx queue. A renderer slower
/// than the retrace would otherwise gather a backlog that grows without end, with the
/// game's graphics tasks behind it. True when the tick may post its update (none is
/// waiting); the Gfx thread calls `screen_update_taken` as it takes one.
bool claim_screen_update();
void screen_update_taken();

/// osSpTaskStartGo: a graphics task goes (copied) to the Gfx thread, any other task to
/// the SP Task thread by address, so its guest record must stay valid until it is done.
void submit_rsp_task(uint8_t* rdram, uint32_t task);

/// Display-list messages: (mq, msg) posted when the Gfx thread reaches `stage` of the
/// display list at `address` (0 before drawing, 1 and 2 after).
void add_display_list_message(uint32_t mq, uint32_t msg, uint32_t address, uint32_t stage);
/// Posts and removes every entry for this address and stage, keeping the order of the rest.
void fire_display_list_messages(uint32_t address, uint32_t stage);

/// What the Gfx thread learnt of the renderer (atomic; readable from any thread).
uint32_t get_display_framerate();
float get_resolution_scale();
renderer::GraphicsApi get_chosen_graphics_api();
renderer::SetupResult get_renderer_setup_result();

/// Lets the Gfx thread shut the renderer down; released once, after the runtime's event pump stopped.
void signal_graphics_exit();

/// Body of the "Gfx Thread": creates and drives the renderer context. Releases
/// `ready` once the context is ready or has failed.
void gfx_thread_func(uint8_t* rdram, moodycamel::LightweightSemaphore* ready, WindowHandle window_handle);

} // namespace pallix
