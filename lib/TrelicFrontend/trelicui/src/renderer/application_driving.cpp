/*
 * Fills the core structure a Vexo application is set up with, then feeds that application work.
 * The core holds pointers rather than copies: RDRAM comes from the caller, the VI registers from
 * pallix, and the remaining registers and memories from one static block in this file. Display
 * lists go through run_display_list, which turns task addresses into RDRAM offsets first, while
 * submit_dummy_workload drives the renderer's state directly without a display list.
 */
#include "trelicui/application_driving.h"

#include <array>

#include "pallix/os_task.h"
#include "pallix/vi.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "trelicui/display_list_budget.h"

namespace trelicui::renderer {

namespace {

// Task addresses are KSEG0 pointers; the renderer reads RDRAM offsets.
constexpr uint32_t RdramAddressMask = 0x3FFFFFF;

// The RSP and RDP hardware the renderer is built to talk to does not exist here: its
// cartridge header, memories and registers are zero-filled blocks that nothing else reads.
struct HardwareBlocks {
    std::array<uint8_t, 64> header{};
    std::array<uint8_t, 0x1000> dmem{};
    std::array<uint8_t, 0x1000> imem{};
    uint32_t miInterrupt = 0;
    std::array<uint32_t, 8> dp{};
};

// The function-local static is built on the first call and lives until exit, so the pointers
// build_application_core hands out stay valid. Every core built shares this one set of blocks.
HardwareBlocks& hardware_blocks() {
    static HardwareBlocks blocks;
    return blocks;
}

void ignore_interrupts() {}

} // namespace

Vexo::ApplicationCore build_application_core(uint8_t* rdram, pallix::WindowHandle window_handle) {
    HardwareBlocks& blocks = hardware_blocks();
    // These are addresses inside the structure pallix returns, so VI values written there later
    // are seen through the core without building it again.
    pallix::ViRegs* vi = pallix::get_vi_regs();
    Vexo::ApplicationCore core;
    core.window = static_cast<Vexo::NativeWindow>(window_handle.window);
    core.rdram = rdram;
    core.header = blocks.header.data();
    core.dmem = blocks.dmem.data();
    core.imem = blocks.imem.data();
    core.miIntrReg = &blocks.miInterrupt;
    core.dpcStartReg = &blocks.dp[0];
    core.dpcEndReg = &blocks.dp[1];
    core.dpcCurrentReg = &blocks.dp[2];
    core.dpcStatusReg = &blocks.dp[3];
    core.dpcClockReg = &blocks.dp[4];
    core.dpcBufBusyReg = &blocks.dp[5];
    core.dpcPipeBusyReg = &blocks.dp[6];
    core.dpcTmemReg = &blocks.dp[7];
    core.viStatusReg = &vi->status;
    core.viOriginReg = &vi->origin;
    core.viWidthReg = &vi->width;
    core.viIntrReg = &vi->intr;
    core.viCurrentReg = &vi->current;
    core.viBurstReg = &vi->burst;
    core.viVSyncReg = &vi->v_sync;
    core.viHSyncReg = &vi->h_sync;
    core.viLeapReg = &vi->leap;
    core.viHStartReg = &vi->h_start;
    core.viVStartReg = &vi->v_start;
    core.viVBurstReg = &vi->v_burst;
    core.viXScaleReg = &vi->x_scale;
    core.viYScaleReg = &vi->y_scale;
    core.checkInterrupts = ignore_interrupts;
    return core;
}

void run_display_list(Vexo::Application& app, const OSTask& task) {
    trace_display_list_budget(task);
    app.state->rsp->reset();
    // The mask keeps the low 26 bits: 0x80123456 becomes offset 0x00123456. The RSP is reset
    // before this load, so nothing the load sets up is wiped before the list is processed.
    app.interpreter->loadUCodeGBI(task.ucode & RdramAddressMask, task.ucode_data & RdramAddressMask, true);
    app.processDisplayLists(app.core.rdram, task.data_ptr & RdramAddressMask, 0, true);
}

// The drawing calls sit between the profiling begin and end, and fullSync closes the work before
// profiling ends. framebuffer_address is passed on unmasked, unlike the task addresses above, so
// the caller supplies it in the form setColorImage takes.
void submit_dummy_workload(Vexo::Application& app, uint32_t framebuffer_address) {
    Vexo::State& state = *app.state;
    state.beginDisplayListProfiling();
    state.rdp->setColorImage(0, 2, 320, framebuffer_address);
    state.rdp->setOtherMode(0x00382C30, 0);
    state.rdp->fillRect(0, 0, 1280, 960);
    state.fullSync();
    state.endDisplayListProfiling();
}

} // namespace trelicui::renderer
