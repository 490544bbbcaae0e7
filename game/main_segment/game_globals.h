#pragma once
// The engine's game-wide globals in guest RAM: the game globals record, the module
// handle slots through which modules find each other, and the words the main loop
// shares with the fault thread. Other translated modules read these at the same
// addresses, so they are fixed.
#include <cstdint>

#include "guest_map/main_segment/game_globals.h"

namespace game::main_segment {

/// qzGameGlobals (its fields: guest_map/main_segment/game_globals.h).
namespace game_globals {
/// The record's last byte that the main routine initialises, plus one.
constexpr uint32_t initialised_bytes = 0x70A4;
} // namespace game_globals

/// qzModuleSlots: module handles (export tables) filled by the game module's entry.
namespace module_slots {
constexpr uint32_t audio_manager = 0x80025BD8u;    // AMGR
constexpr uint32_t music = 0x80025BE4u;            // MIDI
constexpr uint32_t controller = 0x80025BE8u;       // CONT
constexpr uint32_t font = 0x80025C00u;             // FONT
constexpr uint32_t graphics_manager = 0x80025C08u; // GMGR
constexpr uint32_t gui_toolkit = 0x80025C64u;      // ugui
/// Slots of the running state's modules (and two globals), cleared at every state
/// change because the game module does not own them.
constexpr uint32_t per_state[] = {0x80025C94u, 0x80025C98u, 0x80025C9Cu, 0x80025CACu, 0x80025CB0u,
                                  0x80025CB4u, 0x80025CCCu, 0x80025CD4u, 0x80025CD8u, 0x80025CDCu,
                                  0x80025CE0u, 0x80025CE4u, 0x80025CE8u};
} // namespace module_slots

constexpr uint32_t qzGameModule = 0x8002D1A4u;    // handle of the 'game' module
/// Set by the scene module before a track's terrain loads; 0 leaves the terrain's
/// companion raw data unloaded.
constexpr uint32_t rawDataSwitch = 0x8002D1A8u;
/// The terrain piece and placement that the selection highlight applies to, and the state
/// the terrain drawing leaves for each item it draws (1 the selected one, 2 any other).
constexpr uint32_t selectedPiece = 0x8002D198u;
constexpr uint32_t selectionDrawState = 0x8002D19Cu;
constexpr uint32_t selectedPlacement = 0x8002D1A0u;
constexpr uint32_t qzFaultPending = 0x8001F7D4u;  // set by the fault thread
constexpr uint32_t qzFaultThreadId = 0x8001F7D8u;
constexpr uint32_t qzFirstInit = 0x8001F7DCu;     // non-zero until the first engine initialisation

/// The only state the engine itself knows: the one after power-on.
constexpr int32_t first_game_state = 14;
constexpr int32_t no_game_state = -1;

} // namespace game::main_segment
