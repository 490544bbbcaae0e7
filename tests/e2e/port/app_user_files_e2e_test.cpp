// The whole program (qev::run_port) under a private Xvfb, on the files a user may
// have in its place: folders, FIFOs and devices where settings files belong, a
// read-only configuration folder or folder above it, no folder for settings at all
// or one that cannot be made, a file where the renderer's folder goes, a disk that
// fills while graphics.json is written and a graphics.json that only its backup
// copy stands in for, Controller Paks that are read-only (for the whole run, or
// until the user makes them writable), blocked or linked, huge and endless ROMs, a
// stored ROM copy that cannot be written, files that interrupted writes left and
// another program importing at the same time. Each case runs in a child
// process of its own with a throwaway configuration folder, and is checked for its
// exit status, its messages (each exactly as often as expected) and the user's
// files: every one byte-identical afterwards, or saved where it should be. A run
// is asked to end once its messages are out and its files saved.
#include <gtest/gtest.h>

#include <grp.h>
#include <signal.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xxhash.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "qev/app/port_main.h"
#include "platform/file_replace.h"
#include "child_process.h"
#include "environment_value.h"
#include "temp_folder.h"
#include "file_stand_ins.h"
#include "qev/hooks/loaded_modules.h"
#include "qev/input/controller_pak_images.h"
#include "qev/module_tags.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "one_thread_game.h"
#include "missing_tool.h"
#include "private_xvfb.h"
#include "quit_trigger.h"
#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

extern char** environ;

namespace app_user_files_e2e_test {
namespace {

namespace fs = std::filesystem;

// ---- The test game: one guest thread that does the case's work, then idles ----------

namespace game = test::one_thread_game;

constexpr const char* game_id = "app.user.files.test";
constexpr const char* mod_game_id = "appfiles";
const game::Names names{"APP FILES TEST      ", "User files test game", game_id, mod_game_id};

/// What the guest thread does; set in the child before the program starts.
void (*guest_work)() = nullptr;

/// The program's log (its standard error), for a guest thread that waits for a line.
std::filesystem::path program_log;

void guest_main(uint8_t* rdram, trelic_context*) {
    if (guest_work != nullptr) {
        guest_work();
    }
    std::fprintf(stderr, "[files-e2e] guest thread done\n");
    std::fflush(stderr);
    pause_self(rdram);
}

std::string rom_image() { return game::rom_image(names.internal_name); }

trelic::GameEntry test_game() {
    trelic::GameEntry entry = game::game_entry(names, guest_main);
    entry.rom_size = rom_image().size();
    return entry;
}

// ---- Controller Pak writes, as the game's pak file system makes them ------------------

constexpr uint32_t written_block = 600;
constexpr char written_byte = 0x5A;

std::string pak_block(char value) { return std::string(qev::pak_block_size, value); }

void write_block(uint32_t port) {
    const std::string bytes = pak_block(written_byte);
    qev::write_pak_block(port, written_block, reinterpret_cast<const uint8_t*>(bytes.data()));
}

void write_pak_0() { write_block(0); }

void write_paks_0_and_1() {
    write_block(0);
    write_block(1);
}

void wait_until_logged(const std::string& text) {
    for (;;) {
        std::ifstream in(program_log, std::ios::binary);
        const std::string logged{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (logged.find(text) != std::string::npos) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

/// A folder at the name this run writes port 0's image under blocks every write, the superuser's too.
fs::path pak_0_blocker() { return platform::temporary_path_for(qev::pak_image_path(0)); }

void block_and_write_pak_0() {
    fs::create_directory(pak_0_blocker());
    write_block(0);
}

// The user clears the way once the game's write has failed: the next flush must save the image.
void write_pak_0_then_clear_the_way() {
    block_and_write_pak_0();
    wait_until_logged("cannot write Controller Pak");
    fs::remove_all(pak_0_blocker());
}

// The user makes the read-only pak writable once the game's write has failed.
void write_pak_0_then_make_it_writable() {
    write_block(0);
    wait_until_logged("cannot write Controller Pak");
    fs::permissions(qev::pak_image_path(0), fs::perms::owner_write, fs::perm_options::add);
}

// ---- The user's folder ------------------------------------------------------------------

/// One case's folders: `home` is LOCALAPPDATA, the program's folder is home/VantorTrelic.
struct Folders {
    fs::path home;
    fs::path settings() const { return home / "VantorTrelic"; }
    fs::path elsewhere() const { return home / "elsewhere"; }
    fs::path pak(int port) const { return settings() / ("mempak_p" + std::to_string(port) + ".pak"); }
    fs::path stored_rom() const { return settings() / (std::string(game_id) + ".z64"); }
};

void write_text(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A pak image the user's earlier runs saved: every block holds its number's low byte.
/// A formatted pak (the program refuses a file that holds none) whose note pages hold a
/// pattern of their own, so that every block of the file tells the image apart.
std::string users_pak_image() {
    const qev::PakImage formatted = qev::make_empty_pak_image();
    std::string image(reinterpret_cast<const char*>(formatted.data()), formatted.size());
    // The first five pages hold the pak's id, its page map and its notes' directory.
    constexpr uint32_t first_note_block = 5 * 256 / qev::pak_block_size;
    for (uint32_t block = first_note_block; block < qev::pak_block_count; ++block) {
        image.replace(block * qev::pak_block_size, qev::pak_block_size, pak_block(static_cast<char>(block)));
    }
    return image;
}

/// The settings and folders of an earlier run, a saved pak for port 1 and the stored
/// ROM, so that the program has nothing of its own to create.
void users_earlier_run(const Folders& folders) {
    fs::create_directories(folders.settings() / "mods");
    fs::create_directories(folders.settings() / "mod_config");
    fs::create_directories(folders.settings() / "saves");
    write_text(folders.settings() / "graphics.json", "{\"res_option\": \"Native4x\"}\n");
    write_text(folders.settings() / "input.json", "{}\n");
    write_text(folders.settings() / "cheats.cfg", "show_fps=1\n");
    // The settings window's tabs and the bindings profiles, as an earlier run left them.
    for (const char* name : {"general.json", "sound.json", "accessories.json", "cheats.json", "controls.json"}) {
        write_text(folders.settings() / name, "{}\n");
    }
    write_text(folders.pak(0), users_pak_image());
    write_text(folders.stored_rom(), rom_image());
}

/// Every entry under `root` (links not followed) with what it holds; folders by their
/// permissions alone, as their entries are listed on their own.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path& path = it->path();
        entries[fs::relative(path, root).string()] =
            it->is_directory() && !it->is_symlink()
                ? "folder, mode " + std::to_string(static_cast<unsigned>(fs::status(path).permissions()))
                : test::fingerprint(path);
    }
    return entries;
}

// ---- The cases -----------------------------------------------------------------------------

/// Files (relative to home) a run is to change: their new bytes, or none for a file
/// that is to be gone.
using Changes = std::map<std::string, std::optional<std::string>>;

struct Case {
    const char* name;
    void (*prepare)(const Folders&);
    /// Arguments after the program's name; empty runs without a ROM or a game.
    std::vector<std::string> (*arguments)(const Folders&);
    void (*guest)(); // the game thread's work, for a started game
    bool read_only_settings_folder;
    /// Texts the log holds exactly once each (besides the shut-down line).
    std::vector<std::string> (*messages)(const Folders&);
    /// What the run is to change; everything else stays exactly as it was.
    Changes (*changes)();
    /// The program's exit status; a run that ends normally also says it shut down.
    int status = 0;
    /// Texts the log holds exactly once each that only come as the run ends.
    std::vector<std::string> (*exit_messages)(const Folders&) = nullptr;
    /// Files (relative to home) whose permissions the run is to change, with their new mode.
    std::map<std::string, fs::perms> (*new_modes)() = nullptr;
    /// Switches set for the run, and variables removed (a null value).
    std::vector<std::pair<const char*, const char*>> environment = {};
    /// Entries (relative to home) the run is to make, each with the beginning of what
    /// is to stand there ("folder", "file of 12 bytes"); "{pid}" in a name is the
    /// program's process id.
    std::map<std::string, std::string> (*made)() = nullptr;
    /// The folder (relative to home) the program runs in; the test's own when none.
    const char* working_folder = nullptr;
    /// Writes that would make a file larger than this fail as on a full disk (0: no limit).
    rlim_t file_size_limit = 0;
    /// The folder holding the settings folder (home) is read-only too.
    bool read_only_settings_root = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

/// Why a write into a read-only folder fails: the folder's permissions refuse an ordinary
/// user, a read-only mount refuses everyone (the superuser's run has one of its own).
std::string read_only_reason = "Permission denied";

Changes no_changes() { return {}; }
void call_a_missing_function() { LOOKUP_FUNC(0x80700000u); }
std::vector<std::string> no_arguments(const Folders&) { return {}; }
std::vector<std::string> start_the_game(const Folders&) { return {"--game", mod_game_id}; }

std::string pak_named(const Folders& folders, int port) { return "Controller Pak " + folders.pak(port).string(); }

std::string cannot_write(const Folders& folders, int port, const std::string& reason) {
    return "[VantorTrelic] cannot write " + pak_named(folders, port) + " (" + reason +
           "); keeping it in memory and trying again\n";
}

std::string lost_at_exit(const Folders& folders, int port, const std::string& reason) {
    return "[VantorTrelic] " + pak_named(folders, port) + " could not be saved at exit (" + reason +
           "); its unsaved changes are lost\n";
}

std::string saved_after_one_failure(const Folders& folders, int port) {
    return "[VantorTrelic] saved " + pak_named(folders, port) + " after 1 failed write\n";
}

std::string read_only_at_load(const Folders& folders, int port) {
    return "[VantorTrelic] " + pak_named(folders, port) +
           " is read-only; its changes stay in memory until it can be written\n";
}

void make_pak_0_read_only(const Folders& f) {
    users_earlier_run(f);
    fs::permissions(f.pak(0), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

std::string import_message(const std::string& text, const fs::path& rom) {
    return "[VantorTrelic] " + text + "\n\n" + rom.string() + "\n";
}

const char* const not_a_regular_file = "The selected path is not a regular file (a device or a pipe), not a ROM file.";

/// A run without "--game" shows the launcher, with or without a stored copy of the ROM.
const std::string launcher_shown = "[frontend] launcher init callback: menu built\n";

/// The runtime's word on "--game" while the game has no valid ROM.
const std::string no_valid_rom = std::string("Game \"") + mod_game_id +
                                 "\" does not have a valid ROM. Import it by naming the ROM first: VantorTrelic "
                                 "<path to the ROM> --game " + mod_game_id + "\n";

/// The game's header and size on other bytes: a release the build's hash does not name.
std::string another_release() {
    std::string image = rom_image();
    image[image.size() - 1] ^= 0x01;
    return image;
}

/// A module the game's loader has placed, whose routines this build does not have.
constexpr uint32_t untranslated_module_address = 0x80400000u;

void call_into_an_untranslated_module() {
    qev::note_loaded_module(qev::make_module_tag("aimd"), untranslated_module_address, 0x1000);
    LOOKUP_FUNC(untranslated_module_address + 0x18C);
}

std::string users_pak_with_the_written_block() {
    std::string image = users_pak_image();
    image.replace(written_block * qev::pak_block_size, qev::pak_block_size, pak_block(written_byte));
    return image;
}

// ---- Folders a new user may meet: no settings folder, no renderer's folder, files
// that interrupted writes left ---------------------------------------------------------

/// A process id that no process has now: a child that has ended and been reaped.
std::string ended_process() {
    const pid_t child = fork();
    if (child == 0) {
        std::_Exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return std::to_string(child);
}

/// Writers whose files a case's folders hold, named by the case's preparation (in this
/// process, before the run): two that ended, and one that runs (this test).
std::string ended_writer;
std::string other_ended_writer;
std::string running_writer;

std::string stored_rom_name() { return std::string(game_id) + ".z64"; }

/// Stamps `path` as written an hour ago.
void written_long_ago(const fs::path& path) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

std::string renderer_folder_refused(const Folders& f, const std::string& reason) {
    return "[VantorTrelic] could not create the renderer's folder \"" + (f.home / "vexo").string() + "\" (" + reason +
           "); going on without it, so the developer overlay's layout is not kept\n";
}

/// The user's ROM beside a folder "here" to run in, and no settings folder.
void rom_and_a_working_folder(const Folders& f) {
    fs::create_directories(f.home / "here");
    write_text(f.home / "game.z64", rom_image());
}

std::vector<std::string> import_the_rom(const Folders& f) { return {(f.home / "game.z64").string()}; }

const char* const rom_not_imported =
    "The ROM was not imported: there is no settings folder to keep its copy in, and the copy is not put into the "
    "current folder. Set HOME (or LOCALAPPDATA) to a folder you can write to and name the ROM again.";

/// What a first run keeps in the folder standing in for the settings folder: its
/// settings, but no copy of the ROM; with the ROM not imported no game can start, so
/// the program ends before the runtime makes the mods folders.
std::map<std::string, std::string> first_run_in_the_working_folder() {
    return {{"here/graphics.json", "file of "}, {"here/input.json", "file of "}};
}

const Case cases[] = {
    {"FolderInPlaceOfGraphicsJson",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.settings() / "graphics.json");
         test::make_folder_stand_in(f.settings() / "graphics.json");
     },
     no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] cannot read graphics.json (is a folder); using defaults\n"};
     },
     no_changes},
    {"FolderInPlaceOfInputJson",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.settings() / "input.json");
         test::make_folder_stand_in(f.settings() / "input.json");
     },
     no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] cannot read input.json (is a folder); using defaults\n"};
     },
     no_changes},
    {"FolderInPlaceOfCheatsCfg",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.settings() / "cheats.cfg");
         test::make_folder_stand_in(f.settings() / "cheats.cfg");
     },
     no_arguments, nullptr, false, [](const Folders&) -> std::vector<std::string> { return {}; }, no_changes},
    {"FifoDeviceAndHugeFileInPlaceOfTheSettingsFiles",
     [](const Folders& f) {
         users_earlier_run(f);
         for (const char* name : {"graphics.json", "input.json", "cheats.cfg"}) {
             fs::remove(f.settings() / name);
         }
         test::make_fifo_stand_in(f.settings() / "graphics.json");
         test::make_endless_device_stand_in(f.settings() / "input.json");
         test::make_huge_sparse_stand_in(f.settings() / "cheats.cfg");
     },
     no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] cannot read graphics.json (not a regular file); using defaults\n",
                 "[VantorTrelic] cannot read input.json (not a regular file); using defaults\n"};
     },
     no_changes},
    // Port 0's saved pak cannot be replaced and port 1's cannot be created: each is
    // reported once while the game goes on from memory, and again as lost at exit.
    {"ReadOnlySettingsFolder", users_earlier_run, start_the_game, write_paks_0_and_1, true,
     [](const Folders& f) -> std::vector<std::string> {
         return {cannot_write(f, 0, read_only_reason), cannot_write(f, 1, read_only_reason),
                 "[files-e2e] guest thread done\n"};
     },
     no_changes, 0,
     [](const Folders& f) -> std::vector<std::string> {
         return {lost_at_exit(f, 0, read_only_reason), lost_at_exit(f, 1, read_only_reason)};
     }},
    // The game blocks its own write with a folder at the run's temporary name for the pak.
    {"PakWriteBlockedUntilTheWayIsClear", users_earlier_run, start_the_game, write_pak_0_then_clear_the_way, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {cannot_write(f, 0, "Is a directory"), saved_after_one_failure(f, 0), "[files-e2e] guest thread done\n"};
     },
     []() -> Changes { return {{"VantorTrelic/mempak_p0.pak", users_pak_with_the_written_block()}}; }},
    {"PakWriteBlockedToTheEnd", users_earlier_run, start_the_game, block_and_write_pak_0, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {cannot_write(f, 0, "Is a directory"), "[files-e2e] guest thread done\n"};
     },
     no_changes, 0,
     [](const Folders& f) -> std::vector<std::string> { return {lost_at_exit(f, 0, "Is a directory")}; }, nullptr,
     {},
     []() -> std::map<std::string, std::string> { return {{"VantorTrelic/mempak_p0.pak.{pid}.tmp", "folder"}}; }},
    // A file without write permission is never replaced, by the superuser's run neither.
    {"ReadOnlyPak", make_pak_0_read_only, start_the_game, write_pak_0, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {read_only_at_load(f, 0), cannot_write(f, 0, "the file is read-only"),
                 "[files-e2e] guest thread done\n"};
     },
     no_changes, 0,
     [](const Folders& f) -> std::vector<std::string> { return {lost_at_exit(f, 0, "the file is read-only")}; }},
    // The change the game made while the file was read-only is kept until it can be saved.
    {"ReadOnlyPakMadeWritable", make_pak_0_read_only, start_the_game, write_pak_0_then_make_it_writable, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {read_only_at_load(f, 0), cannot_write(f, 0, "the file is read-only"), saved_after_one_failure(f, 0),
                 "[files-e2e] guest thread done\n"};
     },
     []() -> Changes { return {{"VantorTrelic/mempak_p0.pak", users_pak_with_the_written_block()}}; }, 0, nullptr,
     []() -> std::map<std::string, fs::perms> {
         return {{"VantorTrelic/mempak_p0.pak", fs::perms::owner_read | fs::perms::owner_write |
                                                     fs::perms::group_read | fs::perms::others_read}};
     }},
    {"LinkedPak",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::create_directories(f.elsewhere());
         fs::rename(f.pak(0), f.elsewhere() / "my.pak");
         fs::create_symlink("../elsewhere/my.pak", f.pak(0));
     },
     start_the_game, write_pak_0, false,
     [](const Folders&) -> std::vector<std::string> { return {"[files-e2e] guest thread done\n"}; },
     []() -> Changes { return {{"elsewhere/my.pak", users_pak_with_the_written_block()}}; }},
    {"HugeRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         test::make_huge_sparse_stand_in(f.home / "huge.z64");
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "huge.z64").string()}; }, nullptr,
     false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("The selected file is larger than 64 MiB, the largest Nintendo 64 ROM, so it is not one.",
                                f.home / "huge.z64")};
     },
     no_changes, 1},
    {"EndlessRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
     },
     [](const Folders&) -> std::vector<std::string> { return {"/dev/zero"}; }, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {import_message(not_a_regular_file, "/dev/zero")};
     },
     no_changes, 1},
    {"FifoRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         test::make_fifo_stand_in(f.home / "pipe.z64");
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "pipe.z64").string()}; }, nullptr,
     false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message(not_a_regular_file, f.home / "pipe.z64")};
     },
     no_changes, 1},
    {"UnwritableStoredRomCopy",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         test::make_folder_stand_in(f.stored_rom());
         write_text(f.home / "game.z64", rom_image());
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "game.z64").string()}; }, nullptr,
     false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("The ROM is the right one, but its copy in the settings folder could not be written "
                                "(Is a directory).",
                                f.home / "game.z64")};
     },
     no_changes, 1},
    // A call into code the program does not have, from the game's thread: its message
    // and status 1, never an abort.
    {"MissingFunctionFromAGuestThread", users_earlier_run, start_the_game, call_a_missing_function, false,
     [](const Folders&) -> std::vector<std::string> { return {"Failed to find function at 0x80700000\n"}; },
     no_changes, 1},
    // A routine of a loaded game module that this build has not translated: which module,
    // which routine, and that the game stops there.
    {"CallIntoAnUntranslatedModule", users_earlier_run, start_the_game, call_into_an_untranslated_module, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"Failed to find function at 0x8040018C\nthat is the routine at offset 0x18C of the game's module "
                 "'aimd' (loaded at 0x80400000), which this build has not translated: the game stops at the first "
                 "call into it\n"};
     },
     no_changes, 1},
    // Without "--game" the window stays empty: the run says how to start the game.
    {"NoGameNamed", users_earlier_run, no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> { return {launcher_shown}; }, no_changes},
    // Settings files that are read but not taken, each saying what is wrong with it.
    {"SettingsFilesThatAreNotTaken",
     [](const Folders& f) {
         users_earlier_run(f);
         write_text(f.settings() / "graphics.json", "{\"res_option\": \"Native4x\"}\nx\n");
         write_text(f.settings() / "input.json", "{\"ports\": [{\"connected\": \"yes\"}]}\n");
     },
     no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] graphics.json parse error at 2:1 (syntax error while parsing value - invalid literal; "
                 "expected end of input); using defaults\n",
                 "[VantorTrelic] input.json: ports[0].connected must be a boolean, but is string; using defaults\n"};
     },
     no_changes},
    {"OversizedGraphicsJson",
     [](const Folders& f) {
         users_earlier_run(f);
         test::make_huge_sparse_stand_in(f.settings() / "graphics.json");
     },
     no_arguments, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] cannot read graphics.json (larger than 16777216 bytes); using defaults\n"};
     },
     no_changes},
    // Read whole, such a file ran the first controller pass out of memory.
    {"HugePlayerLayoutJson",
     [](const Folders& f) {
         users_earlier_run(f);
         test::make_huge_sparse_stand_in(f.settings() / "player_layout.json");
     },
     no_arguments, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] ignoring unreadable " + (f.settings() / "player_layout.json").string() + "\n"};
     },
     no_changes},
    // ROM imports that fail, each saying what is wrong with the file; nothing is stored, and
    // with no launcher to choose another ROM in, the run ends with status 1.
    {"EmptyRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         write_text(f.home / "empty.z64", "");
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "empty.z64").string()}; }, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("The selected file is empty.", f.home / "empty.z64")};
     },
     no_changes, 1},
    {"FolderAsRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         fs::create_directories(f.elsewhere());
     },
     [](const Folders& f) -> std::vector<std::string> { return {f.elsewhere().string()}; }, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("The selected path is a folder, not a ROM file.", f.elsewhere())};
     },
     no_changes, 1},
    // A path through a regular file cannot be opened by any user, the superuser too.
    {"UnreadableRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.settings() / "input.json" / "rom.z64").string()}; },
     nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("The selected file could not be opened (Not a directory).",
                                f.settings() / "input.json" / "rom.z64")};
     },
     no_changes, 1},
    {"TruncatedRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         const std::string image = rom_image();
         write_text(f.home / "half.z64", image.substr(0, image.size() / 2));
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "half.z64").string(), "--game", mod_game_id}; },
     nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         const std::size_t size = rom_image().size();
         return {import_message("That Vantor Rally Grand Tour ROM is truncated: the file has " +
                                    std::to_string(size / 2) + " bytes, the game " + std::to_string(size) +
                                    ". Copy or dump it again.",
                                f.home / "half.z64"),
                 std::string("Game \"") + mod_game_id + "\" does not have a valid ROM. Import it by naming the ROM "
                     "first: VantorTrelic <path to the ROM> --game " + mod_game_id + "\n"};
     },
     no_changes, 1},
    // The build's hash is not the ROM's: the user's start command ends after saying why.
    {"WrongVersionRomWithTheGameNamed",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         write_text(f.home / "other.z64", another_release());
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "other.z64").string(), "--game", mod_game_id}; },
     nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {import_message("Wrong version - this port needs the USA release of Vantor Rally Grand Tour.",
                                f.home / "other.z64"),
                 no_valid_rom};
     },
     no_changes, 1},
    {"GameNamedWithoutAValidRom",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
     },
     start_the_game, nullptr, false, [](const Folders&) -> std::vector<std::string> { return {no_valid_rom}; },
     no_changes, 1},
    // A ROM named while the stored copy is valid is not imported: one line says which copy runs.
    {"RomNamedWhileTheStoredCopyIsValid",
     [](const Folders& f) {
         users_earlier_run(f);
         write_text(f.home / "other.z64", another_release());
     },
     [](const Folders& f) -> std::vector<std::string> { return {(f.home / "other.z64").string(), "--game", mod_game_id}; },
     nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] \"" + (f.home / "other.z64").string() + "\" is not imported: the stored ROM copy \"" +
                     f.stored_rom().string() + "\" is valid and is used\n",
                 "[files-e2e] guest thread done\n"};
     },
     no_changes},
    // A stored copy changed since its import is deleted, and the run says so and what to do.
    {"StoredCopyNoLongerMatches",
     [](const Folders& f) {
         users_earlier_run(f);
         std::string image = rom_image();
         image[image.size() - 1] ^= 0x01;
         write_text(f.stored_rom(), image);
     },
     no_arguments, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[WARN] the stored ROM copy \"" + f.stored_rom().string() +
                     "\" no longer matches the game's ROM hash and was deleted; import the ROM again\n",
                 launcher_shown};
     },
     []() -> Changes { return {{std::string("VantorTrelic/") + game_id + ".z64", std::nullopt}}; }},
    // A switch value that is refused: one line with the switch, the value and what is used.
    {"RefusedSwitchValue", users_earlier_run, start_the_game, nullptr, false,
     [](const Folders&) -> std::vector<std::string> {
         return {"[VantorTrelic] QEV_AUDIO_XFORM=\"sideways\" is not a whole number from 0 to 3; using 0\n",
                 "[files-e2e] guest thread done\n"};
     },
     no_changes, 0, nullptr, nullptr, {{"QEV_AUDIO_XFORM", "sideways"}}},
    // The renderer's folder beside the settings folder cannot be made: said, and the game goes on.
    {"FileInPlaceOfTheRenderersFolder",
     [](const Folders& f) {
         users_earlier_run(f);
         write_text(f.home / "vexo", "the user's\n");
     },
     start_the_game, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {renderer_folder_refused(f, "Not a directory"), "[files-e2e] guest thread done\n"};
     },
     no_changes},
    {"ReadOnlySettingsRoot", users_earlier_run, start_the_game, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {renderer_folder_refused(f, read_only_reason), "[files-e2e] guest thread done\n"};
     },
     no_changes, 0, nullptr, nullptr, {}, nullptr, nullptr, 0, true},
    // A disk that fills while the defaults are written leaves no graphics.json, so the next
    // start writes them again; never a cut-short file that every later start refuses.
    {"FullDiskWhileTheDefaultGraphicsJsonIsWritten",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.settings() / "graphics.json");
     },
     no_arguments, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] no graphics.json; could not write defaults to \"" +
                 (f.settings() / "graphics.json").string() + "\"\n"};
     },
     no_changes, 0, nullptr, nullptr, {}, nullptr, nullptr, 100},
    // The copy that the last write kept stands in for a graphics.json that is not taken.
    {"EmptyGraphicsJsonBesideItsBackup",
     [](const Folders& f) {
         users_earlier_run(f);
         write_text(f.settings() / "graphics.json", "");
         write_text(f.settings() / "graphics.json.bak", "{\"res_option\": \"Native4x\"}\n");
     },
     no_arguments, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] graphics.json parse error at 1:1 (syntax error while parsing value - unexpected end "
                 "of input; expected '[', '{', or a literal); using graphics.json.bak\n",
                 "[VantorTrelic] loaded graphics config from \"" + (f.settings() / "graphics.json.bak").string() +
                     "\"\n"};
     },
     no_changes},
    // No folder for the settings: the run says where they go instead, and keeps no ROM copy there.
    {"NoFolderForSettings", rom_and_a_working_folder, import_the_rom, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] no folder for settings: none of LOCALAPPDATA, XDG_DATA_HOME and HOME is set; the "
                 "settings and the mods folders go into the current folder \"" +
                     (f.home / "here").string() + "\", and no ROM copy is stored\n",
                 import_message(rom_not_imported, f.home / "game.z64")};
     },
     no_changes, 1, nullptr, nullptr, {{"LOCALAPPDATA", nullptr}, {"XDG_DATA_HOME", nullptr}, {"HOME", nullptr}},
     first_run_in_the_working_folder, "here"},
    {"SettingsFolderCannotBeMade",
     [](const Folders& f) {
         rom_and_a_working_folder(f);
         write_text(f.settings(), "the user's\n");
     },
     import_the_rom, nullptr, false,
     [](const Folders& f) -> std::vector<std::string> {
         return {"[VantorTrelic] could not create config dir \"" + f.settings().string() +
                     "\" (Not a directory); using cwd\n",
                 import_message(rom_not_imported, f.home / "game.z64")};
     },
     no_changes, 1, nullptr, nullptr, {}, first_run_in_the_working_folder, "here"},
    // What interrupted writes of earlier runs left beside the ROM copy and a pak goes;
    // what is not such a file of ours stays.
    {"FilesLeftByInterruptedWrites",
     [](const Folders& f) {
         users_earlier_run(f);
         ended_writer = ended_process();
         other_ended_writer = ended_process();
         const fs::path pak = f.pak(0);
         const fs::path rom = f.stored_rom();
         write_text(pak.string() + "." + ended_writer + ".tmp", "half a pak");
         write_text(pak.string() + ".tmp", "half a pak of an earlier version");
         written_long_ago(pak.string() + ".tmp");
         write_text(rom.string() + "." + ended_writer + ".tmp", "half a copy");
         write_text(rom.string() + ".tmp", "half a copy of an earlier version");
         written_long_ago(rom.string() + ".tmp");
         test::make_folder_stand_in(pak.string() + "." + other_ended_writer + ".tmp");
         write_text(f.settings() / ("notes." + ended_writer + ".tmp"), "the user's\n");
     },
     start_the_game, write_pak_0, false,
     [](const Folders&) -> std::vector<std::string> { return {"[files-e2e] guest thread done\n"}; },
     []() -> Changes {
         return {{"VantorTrelic/mempak_p0.pak", users_pak_with_the_written_block()},
                 {"VantorTrelic/mempak_p0.pak." + ended_writer + ".tmp", std::nullopt},
                 {"VantorTrelic/mempak_p0.pak.tmp", std::nullopt},
                 {"VantorTrelic/" + stored_rom_name() + "." + ended_writer + ".tmp", std::nullopt},
                 {"VantorTrelic/" + stored_rom_name() + ".tmp", std::nullopt}};
     }},
    // Another program writes its copy of the ROM at the same time (this test stands in for
    // it, under its own name and under the name all earlier versions shared): each import
    // writes under a name of its own and leaves the other's file alone.
    {"AnotherProgramImportsAtTheSameTime",
     [](const Folders& f) {
         users_earlier_run(f);
         fs::remove(f.stored_rom());
         write_text(f.home / "game.z64", rom_image());
         running_writer = std::to_string(getpid());
         write_text(f.stored_rom().string() + "." + running_writer + ".tmp", "half a copy");
         write_text(f.stored_rom().string() + ".tmp", "half a copy of an earlier version");
     },
     [](const Folders& f) -> std::vector<std::string> {
         return {(f.home / "game.z64").string(), "--game", mod_game_id};
     },
     nullptr, false,
     [](const Folders&) -> std::vector<std::string> { return {"[files-e2e] guest thread done\n"}; }, no_changes, 0,
     nullptr, nullptr, {},
     []() -> std::map<std::string, std::string> {
         return {{"VantorTrelic/" + stored_rom_name(), "file of " + std::to_string(rom_image().size()) + " bytes"}};
     }},
};

/// Messages that may only appear where a case expects them.
const char* const watched_messages[] = {
    "parse error", "cannot read", "using defaults", "could not write defaults", "Controller Pak", "The selected",
    "The ROM", "ROM copy", "truncated", "does not have a valid ROM", "is not a number", "Failed to find function",
    "terminate", "renderer's folder", "folder for settings", "config dir", "graphics.json.bak",
};

size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// ---- One run in the (child) process ----------------------------------------------------------

constexpr const char* display_variable = "QEV_FILES_E2E_DISPLAY";
constexpr uid_t unprivileged_id = 65534; // "nobody"

/// The superuser writes into a folder whatever its permission bits say: a read-only
/// folder is only read-only for an ordinary user, which the run then becomes.
void become_unprivileged() {
    if (setgroups(0, nullptr) != 0 || setgid(unprivileged_id) != 0 || setuid(unprivileged_id) != 0) {
        std::_Exit(90);
    }
}

/// How a case's folders are made read-only for the run.
enum class ReadOnlyWay {
    permissions,      // an ordinary user: the folders' write bits are removed
    unprivileged_run, // the superuser's run gives up its rights, then the write bits refuse it
    private_mounts,   // the superuser's run has the folders mounted read-only, seen by it alone
};

bool make_read_only_mounts(const Case& c, const Folders& folders);

/// The line with which a run names its process, for the names of its own files.
constexpr const char* process_line = "[files-e2e] process ";

std::string process_id_of_the_run(const std::string& log_text) {
    const size_t at = log_text.find(process_line);
    if (at == std::string::npos) {
        return "(no process line)";
    }
    const size_t start = at + std::string(process_line).size();
    return log_text.substr(start, log_text.find('\n', start) - start);
}

pid_t log_copier = 0;

/// Writes past `bytes` fail as on a full disk. The log then goes through a pipe to a
/// process of its own that the limit does not reach.
void limit_file_sizes(rlim_t bytes, int log_fd) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        std::_Exit(92);
    }
    log_copier = fork();
    if (log_copier == 0) {
        close(pipe_ends[1]);
        char buffer[4096];
        for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
            for (ssize_t put = 0; put < got;) {
                const ssize_t wrote = write(log_fd, buffer + put, static_cast<size_t>(got - put));
                if (wrote <= 0) {
                    std::_Exit(1);
                }
                put += wrote;
            }
        }
        std::_Exit(0);
    }
    dup2(pipe_ends[1], STDERR_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

/// Every line is in the log before the run ends.
void wait_for_the_log_copier() {
    if (log_copier <= 0) {
        return;
    }
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nothing, STDERR_FILENO);
    int status = 0;
    waitpid(log_copier, &status, 0);
}

[[noreturn]] void run_program(const Case& c, const Folders& folders, const fs::path& log, const test::QuitTrigger& quit,
                              ReadOnlyWay read_only_way) {
    const int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log_fd < 0 || ::dup2(log_fd, STDERR_FILENO) < 0) {
        std::_Exit(91);
    }
    setenv("DISPLAY", test::environment_value(display_variable), 1);
    setenv("LOCALAPPDATA", folders.home.c_str(), 1);
    quit.set_in_environment();
    setenv("QEV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("QEV_WATCHDOG");
    for (const auto& [name, value] : c.environment) {
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    if (c.working_folder != nullptr && chdir((folders.home / c.working_folder).c_str()) != 0) {
        std::_Exit(93);
    }
    std::fprintf(stderr, "%s%d\n", process_line, static_cast<int>(getpid()));
    if (c.file_size_limit != 0) {
        limit_file_sizes(c.file_size_limit, log_fd);
    }
    if (read_only_way == ReadOnlyWay::private_mounts && !make_read_only_mounts(c, folders)) {
        std::_Exit(94);
    }
    if (read_only_way == ReadOnlyWay::unprivileged_run) {
        become_unprivileged();
    }
    guest_work = c.guest;
    program_log = log;

    std::vector<std::string> arguments = {"VantorTrelic"};
    for (const std::string& argument : c.arguments(folders)) {
        arguments.push_back(argument);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const trelic::GameEntry entries[] = {test_game()};
    const int status = qev::run_port(static_cast<int>(arguments.size()), argv.data(), environ,
                                     qev::PortGames{entries});
    std::fflush(stderr);
    wait_for_the_log_copier();
    std::_Exit(status);
}

/// Whether the run has done what the case checks: its messages written to `log`
/// and the files it is to change changed.
bool case_has_happened(const Case& c, const Folders& folders, const fs::path& log) {
    const std::string text = read_text(log);
    for (const std::string& message : c.messages(folders)) {
        if (text.find(message) == std::string::npos) {
            return false;
        }
    }
    std::error_code ignored;
    for (const auto& [entry, bytes] : c.changes()) {
        const fs::path file = folders.home / entry;
        if (bytes ? read_text(file) != *bytes : fs::exists(fs::symlink_status(file, ignored))) {
            return false;
        }
    }
    return true;
}

/// Whether a child that gives up the superuser's rights is refused writes in `folder`.
bool unprivileged_child_is_refused(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        become_unprivileged();
        std::_Exit(access(folder.c_str(), W_OK) != 0 ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<fs::path> read_only_folders(const Case& c, const Folders& folders) {
    std::vector<fs::path> read_only;
    if (c.read_only_settings_root) {
        read_only.push_back(folders.home);
    }
    if (c.read_only_settings_folder) {
        read_only.push_back(folders.settings());
    }
    return read_only;
}

/// Whether a file can be made in `folder`: the superuser makes one whatever the folder's mode.
bool writes_into(const fs::path& folder) {
    const fs::path probe = folder / ".write-probe";
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

/// In the calling process's own mount namespace (nothing of it is seen outside), the
/// case's read-only folders become read-only mounts of themselves.
bool make_read_only_mounts(const Case& c, const Folders& folders) {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        return false;
    }
    for (const fs::path& folder : read_only_folders(c, folders)) {
        // As with a folder's mode, only the folder itself is read-only: what it holds keeps
        // a writable mount of its own (a pak file, the settings folder under home), which the
        // recursive bind of the folder takes along as it is.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (!entry.is_symlink() &&
                ::mount(entry.path().c_str(), entry.path().c_str(), nullptr, MS_BIND, nullptr) != 0) {
                return false;
            }
        }
        if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0 ||
            ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            return false;
        }
    }
    return true;
}

/// Whether a child with the case's read-only mounts is refused writes in its read-only
/// folders, and only there.
bool read_only_mounts_refuse_writes(const Case& c, const Folders& folders) {
    const pid_t child = fork();
    if (child == 0) {
        bool refused = make_read_only_mounts(c, folders);
        for (const fs::path& folder : read_only_folders(c, folders)) {
            refused = refused && !writes_into(folder);
        }
        if (c.read_only_settings_root && !c.read_only_settings_folder) {
            refused = refused && writes_into(folders.settings());
        }
        std::_Exit(refused ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void chown_tree(const fs::path& root, uid_t id) {
    lchown(root.c_str(), id, id);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        lchown(entry.path().c_str(), id, id);
    }
}

class UserFilesEndToEnd : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        if (!test::shared_xvfb().running()) {
            SKIP_OR_FAIL_WITHOUT("Xvfb could not be started");
        }
        setenv(display_variable, test::shared_xvfb().display().c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folders().home, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::permissions(folders().settings(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    Folders folders() const { return {temp_.path() / "home"}; }
    fs::path log() const { return temp_.path() / "stderr.log"; }

    test::TempFolder temp_{"qev-user-files-"};
    // Beside the home folder, which holds only what the case compares; the unprivileged run can see it.
    test::QuitTrigger quit_{temp_.path() / "quit-trigger"};
};

TEST_P(UserFilesEndToEnd, ExitStatusMessagesAndTheUsersFiles) {
    const Case& c = GetParam();
    const Folders folders = this->folders();
    c.prepare(folders);
    ReadOnlyWay read_only_way = ReadOnlyWay::permissions;
    read_only_reason = "Permission denied";
    if (c.read_only_settings_folder || c.read_only_settings_root) {
        for (const fs::path& folder : read_only_folders(c, folders)) {
            fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        // The superuser writes into a folder whatever its mode: its run gets read-only mounts
        // of its own, or else gives up its rights.
        if (writes_into(read_only_folders(c, folders).front())) {
            if (read_only_mounts_refuse_writes(c, folders)) {
                read_only_way = ReadOnlyWay::private_mounts;
                read_only_reason = "Read-only file system";
            } else {
                chown_tree(folders.home, unprivileged_id);
                if (!unprivileged_child_is_refused(read_only_folders(c, folders).front())) {
                    SKIP_OR_FAIL_WITHOUT("running as the superuser, which writes into a folder of any mode, where "
                                         "neither a read-only mount in a mount namespace of its own nor giving up "
                                         "its rights is allowed: a read-only folder cannot be made here");
                }
                read_only_way = ReadOnlyWay::unprivileged_run;
            }
        }
    }
    const std::map<std::string, std::string> before = snapshot(folders.home);

    const test::ChildResult result =
        test::run_in_child([&] { run_program(c, folders, log(), quit_, read_only_way); },
                           test::ChildOptions().watch(quit_.pull_when(
                               [&](const test::ChildResult&) { return case_has_happened(c, folders, log()); })));
    EXPECT_TRUE(test::exited_with(result, c.status));

    const std::string text = read_text(log());
    SCOPED_TRACE("the program's messages:\n" + text);
    std::vector<std::string> expected = c.messages(folders);
    if (c.exit_messages != nullptr) {
        for (const std::string& message : c.exit_messages(folders)) {
            expected.push_back(message);
        }
    }
    if (c.status == 0) {
        expected.push_back(test::quit_trigger_line);
        expected.push_back("[QEV_TEST_QUIT_AFTER_MS] runtime returned; shutdown completed\n");
    }
    for (const std::string& message : expected) {
        EXPECT_EQ(occurrences(text, message), 1u) << message;
    }
    // A pak that keeps failing is reported again every few seconds while the program
    // runs: how many such reminders come depends on how long the run lasts, not on the case.
    std::string text_without_reminders;
    {
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("[VantorTrelic] still cannot write Controller Pak ", 0) != 0) {
                text_without_reminders += line + "\n";
            }
        }
    }
    for (const char* watched : watched_messages) {
        size_t expected_count = 0;
        for (const std::string& message : expected) {
            expected_count += occurrences(message, watched);
        }
        EXPECT_EQ(occurrences(text_without_reminders, watched), expected_count) << watched;
    }

    std::map<std::string, std::string> after = snapshot(folders.home);
    std::map<std::string, std::string> wanted = before;
    for (const auto& [entry, bytes] : c.changes()) {
        if (!bytes) {
            wanted.erase(entry);
            continue;
        }
        // The same kind of file with the same permissions, holding the new bytes.
        const std::string& old = before.at(entry);
        wanted[entry] = old.substr(0, old.find(": ") + 2) + test::describe_bytes(*bytes);
    }
    if (c.new_modes != nullptr) {
        for (const auto& [entry, mode] : c.new_modes()) {
            std::ostringstream prefix;
            prefix << "mode " << std::oct << static_cast<unsigned>(mode) << ": ";
            std::string& state = wanted.at(entry);
            const size_t mode_at = state.find("mode ");
            state.replace(mode_at, state.find(": ") + 2 - mode_at, prefix.str());
        }
    }
    const std::string pid = process_id_of_the_run(text);
    if (c.made != nullptr) {
        for (const auto& [name, beginning] : c.made()) {
            std::string entry = name;
            if (const size_t at = entry.find("{pid}"); at != std::string::npos) {
                entry.replace(at, 5, pid);
            }
            EXPECT_NE(after.count(entry), 0u) << "the run did not make " << entry;
            if (after.count(entry) != 0) {
                EXPECT_EQ(after[entry].rfind(beginning, 0), 0u) << entry << ": " << after[entry];
                wanted[entry] = after[entry];
            }
        }
    }
    // A started game's mode is kept in the mods list, which the run writes once the game
    // has started (at the latest as it ends); a run that starts no game leaves it alone.
    const std::string mods_list = "VantorTrelic/mods.json";
    if (before.count(mods_list) == 0 && after.count(mods_list) != 0) {
        EXPECT_EQ(after[mods_list].rfind("file", 0), 0u) << after[mods_list];
        wanted[mods_list] = after[mods_list];
    }
    // A run holds its settings folder's lock, an empty file that stays behind (the lock,
    // not the file, keeps a second copy off the folder)
    // (in whichever folder the settings went, the current one standing in included).
    for (const auto& [entry, state] : after) {
        if (before.count(entry) == 0 && fs::path(entry).filename() == "instance.lock") {
            EXPECT_EQ(state.rfind("file of 0 bytes", 0), 0u) << entry << ": " << state;
            wanted[entry] = state;
        }
    }
    // The renderer makes its data folder beside the settings folder when it sets up, and
    // keeps nothing in it while it reads and writes no file of its own.
    if (before.count("vexo") == 0 && after.count("vexo") != 0) {
        EXPECT_EQ(after["vexo"].rfind("folder", 0), 0u) << after["vexo"];
        wanted["vexo"] = after["vexo"];
    }
    for (const auto& [entry, state] : wanted) {
        EXPECT_EQ(after.count(entry) != 0 ? after[entry] : "nothing", state) << entry;
    }
    for (const auto& [entry, state] : after) {
        EXPECT_NE(wanted.count(entry), 0u) << "the run made " << entry << ": " << state;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UserFilesEndToEnd, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace app_user_files_e2e_test
