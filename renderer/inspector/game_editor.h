#pragma once
// The developer window "Game editor": it edits the user configuration live, shows and
// edits the emulator and enhancement configurations (not saved), switches texture
// dumping, shows frame times, texture-pool and shader statistics and the device's
// properties, and opens the windows of the draw-call, scene, material and light preset
// libraries. It is drawn on the thread that processes display lists, into the
// overlay's ImGui frame, only in developer mode.
#include <cstdint>

#include "gfxapi/render_interface.h"
#include "renderer/common/configuration.h"
#include "renderer/inspector/frame_time_plot.h"
#include "renderer/interpreter/game_editor_view.h"

namespace Vexo {

struct State;

/// What the window shows of the device, the window and the overlay, read once per drawing.
struct GameEditorDevice {
    UserConfiguration::GraphicsAPI overlayAPI = UserConfiguration::GraphicsAPI::Vulkan; // the overlay was made for
    pravik::RenderDeviceCapabilities capabilities;
    uint32_t vendor = 0;
    uint64_t driverVersion = 0;
    // The sample counts (bit n: 2^n samples) the render targets' colour format and the
    // depth format support.
    uint32_t colorSampleCounts = 1;
    uint32_t depthSampleCounts = 1;
    int32_t windowRefreshRate = 0;
    int32_t swapChainRefreshRate = 0;

    /// Reads them from the State's device, swap chain, window and overlay.
    static GameEditorDevice of(const State& state);
};

/// Which of the window's controls changed a configuration in one drawing.
struct GameEditorChanges {
    bool userConfig = false;
    bool discardFramebuffers = false; // a control of the resolution or the aspect ratio
    bool enhancementConfig = false;   // one of the four the worker threads see
    bool emulatorConfig = false;
};

class GameEditor final : public GameEditorView {
public:
    /// One drawing: under the present queue's overlay lock, the overlay's frame with the
    /// HUD inspector's hook and the window; then the changes are applied. Nothing when
    /// the overlay is off.
    void draw(State& state) override;

    /// The window into the current ImGui frame, with the HUD inspector's hook before it.
    GameEditorChanges drawWindow(State& state, const GameEditorDevice& device);
    /// Applies a drawing's changes: the multisampling when the sample count differs from
    /// `sampleCountBefore`, then the user, enhancement and emulator configurations.
    static void applyChanges(State& state, const GameEditorChanges& changes, int32_t sampleCountBefore);

    /// Which preset library windows are shown; the "Presets" tab opens them, their close
    /// buttons close them, and a draw call turned into a preset opens the draw-call one.
    struct PresetWindows {
        bool drawCalls = false;
        bool scenes = false;
        bool materials = false;
        bool lights = false;
    };
    PresetWindows presetWindows;

private:
    void drawPresetWindows(State& state);

    FrameTimePlot frameTimePlot;
};

} // namespace Vexo
