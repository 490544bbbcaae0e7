#pragma once
// What both renderer contexts (the UI library's and the port's own) ask of the
// display-list renderer's application, written once: its core inputs, one graphics
// task's display list, and the dummy workload that keeps presenting while no game runs.
#include <cstdint>

#include "pallix/renderer_context.h"
#include "renderer/app/application.h"

struct OSTask;

namespace trelicui::renderer {

/// The application's core inputs: rdram, the runtime's VI registers, zero-filled RSP and
/// RDP blocks nothing else reads, and an interrupt check that does nothing (the runtime
/// delivers interrupts itself when the Gfx thread finishes a task).
Vexo::ApplicationCore build_application_core(uint8_t* rdram, pallix::WindowHandle window_handle);

/// Resets the RSP state, loads the task's microcode (state kept) and runs its display list
/// as high-level emulation, with the QEV_DBG_DLIST budget trace first.
void run_display_list(Vexo::Application& app, const OSTask& task);

/// A 320-pixel-wide RGBA16 colour image at the address, fill cycle, one fill of its
/// 320 x 240 pixels and a full synchronisation, inside the display-list profiling timer.
void submit_dummy_workload(Vexo::Application& app, uint32_t framebuffer_address);

} // namespace trelicui::renderer
