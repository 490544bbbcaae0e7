#pragma once
// The game editor's tabs, each drawn inside the window's tab strip.
#include "renderer/inspector/frame_time_plot.h"
#include "renderer/inspector/game_editor.h"

namespace Vexo {

struct State;

/// The user, emulator and enhancement configurations; returns which changed.
GameEditorChanges drawConfigurationTab(State& state, const GameEditorDevice& device);
/// Texture dumping and the loaded packs.
void drawTexturesTab(State& state);
/// The buttons that open the preset library windows.
void drawPresetsTab(State& state, GameEditor::PresetWindows& windows);
/// Frame times, texture-pool and shader statistics, the ubershader switches and the device.
void drawRenderTab(State& state, const GameEditorDevice& device, FrameTimePlot& plot);

} // namespace Vexo
