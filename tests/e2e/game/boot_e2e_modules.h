#pragma once
// Stand-ins for the game modules that the engine kernel drives from the first
// state on: 'game', 'CONT', 'FONT', 'GMGR' and the font loader 'QZFT'. They are
// written with the module kit as translated modules are, at the places of the
// synthetic image's test modules (the entry at entryOffset, export slot k at its
// stub), so the engine's loader, the port's relocation hook and the function
// lookup place and reach them as they would the game's translated modules. They
// behave as the engine expects of the real ones and play a short scenario
// (boot_e2e_game_module.cpp) that the trace records.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/kit/guest_module.h"
#include "synthetic_rom/test_modules.h"

namespace boot_e2e {

struct Scenario {
    /// Ports the stand-in controller module reports connected, besides those the
    /// runtime's controller set-up reports (bit n = port n).
    uint8_t simulated_controllers = 0;
    /// The graphics state draws the first picture (tests/support/first_picture_scene.h)
    /// with its made-up microcode instead of a one-command list, frame after frame,
    /// reading the controllers on every pass (the port counts those polls for its
    /// screenshot switch) until `screenshot` exists; then the session ends.
    bool first_picture = false;
    std::string screenshot;
    /// The graphics state also takes the audio manager and the music module, loads the
    /// image's bank and plays its song 0; the session ends once the song has stopped.
    bool music = false;
    /// The graphics state also takes the ears and the emitters, sets one ear at the
    /// origin facing +y (its right along +x) and moves one looping positional emitter
    /// with Doppler past it from left to right, holding it at each of
    /// `moving_sound_positions` for a while; the session ends after the last one.
    bool moving_sound = false;
    /// The graphics state also takes the sound stack and the car audio, and drives one
    /// scripted car (a stand-in of the records the car audio reads) through
    /// `engine_sound_speeds`, holding each engine speed for a while; the session ends after
    /// the last one. The race has two players, so that the car has its high voice alone.
    bool engine_sound = false;
    /// No stand-ins: the program's own module list, as the program binds it, runs the
    /// game as far as its translated modules take it.
    bool whole_program = false;
    /// With first_picture: the passes hand what each port read to the controls run's
    /// player (boot_e2e_controls_play.h), and the session ends when the player has
    /// finished rather than at a screenshot; the picture, drawn again on every frame,
    /// keeps the renderer presenting and so the UI drawing.
    bool pad_polls = false;
};

/// The x of the moving sound's stops, 30 units in front of the ear (y = 30), and what
/// it does on the way: a speed of 60 units a second along +x, no effect mix, heard
/// whole within 10 units and not at all past 400.
inline constexpr float moving_sound_positions[] = {-90.0f, -60.0f, -30.0f, 0.0f, 30.0f, 60.0f, 90.0f};
inline constexpr float moving_sound_depth = 30.0f;
inline constexpr float moving_sound_speed = 60.0f;
inline constexpr double moving_sound_near = 10.0;
inline constexpr double moving_sound_far = 400.0;
/// Passes, and audio frames, the emitter stays at each stop at least.
inline constexpr uint32_t moving_sound_hold_passes = 12;

/// The scripted car's engine speeds, accelerating through its gears (each shift drops the
/// speed), the last past the top of the pitch range; its high voice plays the bank's sound 0
/// between these pitches, and a camera preset whose view volume it takes.
inline constexpr float engine_sound_speeds[] = {1000.0f, 2500.0f, 4000.0f, 5500.0f, 7000.0f,
                                                3000.0f, 4500.0f, 6000.0f, 7500.0f, 9500.0f};
inline constexpr float engine_sound_pitch_min = 0.6f;
inline constexpr float engine_sound_pitch_max = 1.8f;
inline constexpr int16_t engine_sound_id = 0;
inline constexpr int32_t engine_sound_camera_preset = 2;
/// Passes, and audio frames, each engine speed is held at least; the first one longer, while
/// the audio output settles.
inline constexpr uint32_t engine_sound_hold_passes = 20;
inline constexpr uint32_t engine_sound_first_hold_passes = 40;

/// Checks the stand-ins' places against the image's module files (a mismatch is a
/// fault of the test modules and throws) and keeps the scenario; once, before the
/// program runs.
void prepare_stand_in_modules(const std::vector<synthetic_rom::TestModule>& modules, const Scenario& scenario);

/// The modules for the game's section table.
std::span<const game::kit::GuestModule* const> stand_in_modules();

} // namespace boot_e2e
