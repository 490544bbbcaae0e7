#pragma once
// One run of the port's whole program (qev::run_port) with the synthetic game
// image: imported from the command line and started with --game (or through the
// launcher, by a scripted player), its boot stub
// entered by the runtime, its modules played by the stand-ins. Each run is a process
// of its own: the runtime's state is process-wide and one-way.
#include <filesystem>

#include "boot_e2e_modules.h"
#include "child_process.h"
#include "game/main_segment/boot.h"

namespace boot_e2e {

/// The registered game's id for --game.
constexpr const char* mod_game_id = "vsynth";
/// The trace file the run leaves in its folder.
constexpr const char* trace_file_name = "boot_trace.json";
/// Guest words the runtime's boot copy fills and the boot stub must clear, and
/// one just below the cleared area that must survive; placed before the boot stub runs.
constexpr uint32_t cleared_sentinels[] = {
    game::main_segment::boot::zero_data_start, game::main_segment::boot::zero_data_start + 4,
    game::main_segment::boot::zero_data_end - 8, game::main_segment::boot::zero_data_end - 4};
constexpr uint32_t kept_sentinel = game::main_segment::boot::zero_data_start - 4;
constexpr uint32_t sentinel_value = 0x5E471E1Au;

struct ProgramRun {
    std::filesystem::path folder; // LOCALAPPDATA of the run; the ROM and the trace go here too
    const char* display;          // the X display for the port's window
    Scenario scenario;
    /// Started without a ROM or --game: the launcher shows, and the launcher's player
    /// (boot_e2e_launcher_play.h) imports the image through the file dialog and starts the game.
    bool from_launcher = false;
    /// The controls' player (boot_e2e_controls_play.h) plugs two pads in and edits the
    /// players and bindings in the settings while the game runs; with Scenario::pad_polls and first_picture.
    bool controls_play = false;
    /// The selection pages' pad (boot_e2e_selection_pad.h) sits in port 0 and holds the
    /// buttons the test's steps name; with Scenario::whole_program. Such a run checks what
    /// the game draws, not how the renderer scales it: unless the folder has its own
    /// graphics.json, the picture is drawn at the console's size without multisampling and
    /// shown once per game frame, which keeps the run quick on a loaded machine.
    bool selection_pad = false;
    /// With the selection pages' pad, a second pad that nobody presses in port 1: a game of two
    /// players finds both controllers and does not stop for the missing one.
    bool second_pad = false;
    /// With the selection pages' pad: the game's race request is traced and the program goes
    /// on into the race state, instead of ending there.
    bool race_runs = false;
    /// The program's sound is followed: the song the music player is given and each start of
    /// it are traced, and once the file listen_file(folder) is there the run counts what the
    /// audio manager hands the output (listened_frames frames), traces where that stretch lies
    /// in the capture and leaves heard_file(folder).
    bool listen = false;
    /// With the selection pages' pad: the front end has shown its intro sequence before, as the
    /// main menu's front scene leaves it (the image's title page has no front scene): the title
    /// page's first frame clears the intro sequence byte, so that the title page left idle starts
    /// the attract demo's race instead of the attract intro.
    bool intro_sequence_seen = false;
    /// SDL's audio driver for the run (SDL_AUDIODRIVER): the dummy one plays nothing.
    const char* audio_driver = "dummy";
};

/// In a run that goes on into the race: the file the run leaves once the race module has
/// entered `phase` (its phase numbers, 1 the intro to 5 the finish).
std::filesystem::path race_phase_file(const std::filesystem::path& folder, int phase);
/// In a run that goes on into the race: the file the run leaves once the pause word has become
/// `paused` (1 when the pause menu opens, 0 when the race goes on).
std::filesystem::path race_pause_file(const std::filesystem::path& folder, int paused);
/// In a run with the selection pages' pad: the file the run leaves once the opponents page has
/// stepped the mode word, the race's number of computer cars, to `mode`...
std::filesystem::path game_mode_file(const std::filesystem::path& folder, int mode);
/// ... and the file it leaves once A on it has opened the next page.
std::filesystem::path opponents_chosen_file(const std::filesystem::path& folder);
/// In a run with the selection pages' pad: the file the run leaves once the game has requested its race.
std::filesystem::path race_requested_file(const std::filesystem::path& folder);
/// ... and the one it leaves once the game has requested its battle.
std::filesystem::path battle_requested_file(const std::filesystem::path& folder);
/// In a run that goes on into the race: the file the run leaves once the first player's car has
/// gone `moved_distance` from where it stood when the race went live.
std::filesystem::path player_moved_file(const std::filesystem::path& folder);
/// Left once the results have entered `state`, once the name typed has `length` letters, and
/// once the pause module's pak message has become `message`.
std::filesystem::path results_state_file(const std::filesystem::path& folder, int state);
std::filesystem::path name_length_file(const std::filesystem::path& folder, int length);
std::filesystem::path pak_message_file(const std::filesystem::path& folder, int message);
/// Left once the first player's distance along the course has passed `laps` laps.
std::filesystem::path lap_completed_file(const std::filesystem::path& folder, int laps);
/// One lap of the course raced through the program.
float course_lap_length();
/// Racing frames between two notes of the first player's engine voice.
constexpr int32_t engine_trace_interval = 15;
constexpr float moved_distance = 40.0f;

/// In a run that listens: the file that starts the count, and the one the run leaves after it.
std::filesystem::path listen_file(const std::filesystem::path& folder);
std::filesystem::path heard_file(const std::filesystem::path& folder);
/// Two seconds of the audio manager's frames at its 60 a second.
constexpr uint32_t listened_frames = 120;

/// Runs the program in a fresh copy of this test program (an exec, not a fork) and
/// returns how it ended: nothing an earlier test left in this process, a switch read
/// once or a thread, reaches the run. `options` give the child's extra environment (the
/// program's switches), its watcher and its time limit. The trace is written before the
/// program ends; a run that hangs is ended by an alarm.
test::ChildResult run_program_in_child(const ProgramRun& run, const test::ChildOptions& options = {});

} // namespace boot_e2e
