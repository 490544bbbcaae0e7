// The game editor's "Render" tab: the frame-time plot with the timers' averages, the
// texture pool, the specialised shaders, the ubershader switches and the device.
#include <atomic>
#include <cinttypes>
#include <vector>

#include <imgui.h>

#include "renderer/app/present_queue.h"
#include "renderer/inspector/game_editor_tabs.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/workload_queue.h"

namespace Vexo {

namespace {

// 1 / (1024 * 1024): 268435456 bytes come out as 256.0, shown under the label MB.
constexpr double BytesToMiB = 1.0 / 1048576.0;

// One timer with its two labels. The timer is borrowed and may be null: the row then still gives
// the plot a line, while drawAverages skips it.
struct TimerRow {
    const char* line;    // in the plot's legend
    const char* average; // in its average's text
    const ProfilingTimer* timer;
    bool startsHidden;
};

// Gathers the timers anew on each call, so the rows follow the Core pointers as they are set or
// cleared. A missing owner gives a null timer instead of dropping the row, which keeps the number
// and order of the plot's lines constant.
std::vector<TimerRow> timerRows(const State& state) {
    const Core& core = state.core;
    const WorkloadQueue* workloads = core.workloadQueue;
    return {
        {"Present", "Present (OS)", core.presentQueue != nullptr ? &core.presentQueue->presentTimer : nullptr, false},
        {"Renderer (CPU)", "Renderer (CPU)", workloads != nullptr ? &workloads->drawTimer : nullptr, false},
        {"Renderer (GPU)", "Renderer (GPU)", workloads != nullptr ? &workloads->gpuTimer : nullptr, false},
        {"Matching", "Matching (CPU)", workloads != nullptr ? &workloads->matchTimer : nullptr, false},
        {"Workload", "Workload", workloads != nullptr ? &workloads->workloadTimer : nullptr, false},
        {"Display List (API)", "Display List (API)", core.dlApiProfiler, false},
        {"Display List (CPU)", "Display List (CPU)", &state.displayListTimer, false},
        {"Update Screen (API)", "Update Screen (API)", core.screenApiProfiler, true},
        {"Update Screen (VI Changed)", "Update Screen (VI Changed)", &state.viChangeTimer, false},
        {"Update Screen (CPU)", "Update Screen (CPU)", &state.screenUpdateTimer, false},
    };
}

void drawAverages(const State& state, const std::vector<TimerRow>& rows) {
    for (const TimerRow& row : rows) {
        if (row.timer == nullptr) {
            continue;
        }
        const double average = row.timer->average();
        // An average of 16 ms gives 1000 / 16 = 62.5 FPS; an average of zero shows 0 rather than
        // dividing by zero.
        const double rate = average > 0.0 ? 1000.0 / average : 0.0;
        ImGui::Text("Average %s: %fms (%.1f FPS)\n", row.average, average, rate);
    }
    ImGui::NewLine();
    if (state.core.textureCache != nullptr) {
        const TextureCache::PoolStats pool = state.core.textureCache->getReplacementPoolStats();
        ImGui::Text("Texture Pool Used: %.1f MB\n", static_cast<double>(pool.pinnedBytes) * BytesToMiB);
        ImGui::Text("Texture Pool Cached: %.1f MB\n", static_cast<double>(pool.cachedBytes) * BytesToMiB);
        ImGui::Text("Texture Pool Limit: %1.f MB\n", static_cast<double>(pool.poolLimitBytes) * BytesToMiB);
        // The stream time is in microseconds: 2500 is shown as 2.5 ms.
        const uint64_t streamMicroseconds = state.core.textureCache->getAverageStreamTime();
        ImGui::Text("Average Texture Stream: %fms\n", static_cast<double>(streamMicroseconds) / 1000.0);
    }
}

// The workload thread reads the flag; the shown value goes back with an exchange.
void ubershaderSwitch(const char* label, bool& flag) {
    // The flag is a plain bool, so atomic_ref supplies the atomic access. Checkbox needs a bool it
    // can write to and gets the local copy; handing it the shared flag would mean unsynchronised
    // access next to the other thread's.
    std::atomic_ref<bool> shared(flag);
    bool shown = shared.load();
    ImGui::Checkbox(label, &shown);
    shared.exchange(shown);
}

// Switches on the number, so a value outside the three cases falls to the default text. The
// results are string literals and need no freeing.
const char* graphicsAPIText(UserConfiguration::GraphicsAPI api) {
    switch (static_cast<uint32_t>(api)) {
    case 0: return "Graphics API: D3D12";
    case 1: return "Graphics API: Vulkan";
    case 2: return "Graphics API: Metal";
    default: return "Graphics API: Unknown";
    }
}

void drawDevice(const GameEditorDevice& device) {
    ImGui::NewLine();
    ImGui::TextUnformatted(graphicsAPIText(device.overlayAPI));
    ImGui::Text("Display Refresh Rate (OS): %d\n", device.windowRefreshRate);
    const pravik::RenderDeviceCapabilities& caps = device.capabilities;
    // The swap chain's rate is shown only when the device reports display timing; the window's
    // rate above does not depend on it.
    if (caps.displayTiming) {
        ImGui::Text("Display Refresh Rate (RHI): %d\n", device.swapChainRefreshRate);
    }
    ImGui::Text("Vendor ID: 0x%08x", device.vendor);
    // PRIx64 supplies the length modifier that fits a 64-bit value on the platform; a plain x
    // would read the wrong size. Padding to 16 digits shows 0x1234 as 0x0000000000001234.
    ImGui::Text("Driver Version: 0x%016" PRIx64, device.driverVersion);
    ImGui::Text("Raytracing: %d", caps.raytracing ? 1 : 0);
    ImGui::Text("Raytracing State Update: %d", caps.raytracingStateUpdate ? 1 : 0);
    ImGui::Text("Sample Locations: %d", caps.sampleLocations ? 1 : 0);
    ImGui::Text("Descriptor Indexing: %d", caps.descriptorIndexing ? 1 : 0);
    ImGui::Text("Scalar Block Layout: %d", caps.scalarBlockLayout ? 1 : 0);
    ImGui::Text("Sampler Mirror Clamp To Edge: %d", caps.samplerMirrorClampToEdge ? 1 : 0);
    ImGui::Text("Present Wait: %d", caps.presentWait ? 1 : 0);
    ImGui::Text("Display Timing: %d", caps.displayTiming ? 1 : 0);
    ImGui::Text("Prefer HDR: %d", caps.preferHDR ? 1 : 0);
}

} // namespace

// Builds the rows once and uses them for both the lines and the averages, so the two show the same
// timers in the same order. The shader count and the switches are left out while their Core
// pointer is null; the device part is drawn regardless.
void drawRenderTab(State& state, const GameEditorDevice& device, FrameTimePlot& plot) {
    const std::vector<TimerRow> rows = timerRows(state);
    std::vector<FrameTimePlot::Line> lines;
    lines.reserve(rows.size());
    for (const TimerRow& row : rows) {
        lines.push_back({row.line, row.timer, row.startsHidden});
    }
    // The averages belong to the plot: not shown while it is out of view.
    if (plot.draw("Frametimes", lines)) {
        drawAverages(state, rows);
    }

    ImGui::NewLine();
    if (state.core.rasterShaderCache != nullptr) {
        ImGui::Text("Specialized Shaders: %u", state.core.rasterShaderCache->specializedShaderCount());
    }
    ImGui::NewLine();
    if (state.core.workloadQueue != nullptr) {
        ubershaderSwitch("Ubershaders Only", state.core.workloadQueue->ubershadersOnly);
        ubershaderSwitch("Ubershaders Visible", state.core.workloadQueue->ubershadersVisible);
    }
    drawDevice(device);
}

} // namespace Vexo
