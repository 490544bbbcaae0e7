#pragma once
// The end of a recorded frame at the RDP's full-sync command, step by step: the checks
// of the frame's texture tiles, the index ranges and shader descriptions of its draw
// calls, their material defaults and the estimated light of perspective projections,
// the frame-rate hint, the hand-over to the workload queue and the reset of the
// settings the game gives per frame. `State::fullSync` runs them in order; they are
// exposed one by one so that each can be checked on a workload of its own.
#include <cstdint>
#include <vector>

#include "renderer/common/shader_description.h"
#include "renderer/workloads/frame_pacing.h"

namespace Vexo {

struct State;
struct VI;
struct Workload;
struct DrawCallMaterial;

/// What the frame end reads of the configuration.
struct FullSyncSettings {
    bool developerMode = false;      // diagnostics are recorded for the inspector
    bool renderToRAMOption = false;  // the emulator's "Render to RAM"
    ShaderFlagOptions shader;
};

FullSyncSettings fullSyncSettings(const State& state);

/// Whether the frame is drawn at once and written back to emulated RAM: the game's
/// own choice when it made one (0xFF = none, any other non-zero value = on), else the
/// emulator option.
bool rendersToRAM(uint8_t gameChoice, bool option);

/// Decides for every valid draw tile whether its tile copy covers what it samples and
/// whether it can sample a texture instead of raw TMEM; developer mode adds a message
/// per suspicious tile.
void checkTextureTiles(Workload& workload, bool developerMode);

/// Gives every draw call its index range and shader description, appends their
/// parameters and descriptions to the workload's per-call lists, and appends the
/// descriptions that need a specialised raster shader (all but fill-cycle calls) to
/// `shaderRequests`.
void prepareDrawCalls(Workload& workload, const FullSyncSettings& settings,
                      std::vector<ShaderDescription>& shaderRequests);

/// The material of a draw call before presets apply. `lightingFlags`: low byte ambient
/// estimation, high byte diffuse mix.
DrawCallMaterial defaultMaterial(uint32_t otherModeLow, uint16_t lightingFlags, float diffuseMix);

/// Appends the lights of the enabled light presets, then every draw call's material
/// (the defaults overridden by the material presets of the draw-call presets it matches,
/// which may attach lights), and gives each perspective projection its estimated light
/// when the State asks for the estimate.
void applyMaterialsAndLights(Workload& workload, State& state);

/// The workload's frame-rate hint: the game's declared rate (0xFFFF = none, raised to
/// the minimum when below it; 0 stays "unknown") or else `viEstimate`.
uint32_t frameRateHint(uint16_t refreshRate, uint32_t viEstimate);

/// Gives the workload the view rectangle of the VI state `current` when that shows a
/// picture, kept inside emulated RAM; a blank VI leaves the last size.
void takeViewRectangle(Workload& workload, const VI& current);

/// Returns the settings the game gives per frame to their defaults and resets the
/// extended state of the RSP and the RDP.
void resetPerFrameState(State& state);

} // namespace Vexo
