// The settings folder as a user may leave it: each file the program keeps there
// (graphics.json, input.json, player_layout.json, cheats.cfg, the save file)
// replaced by a folder, a FIFO or a link to either, cut, made huge, and the folder
// itself full or read-only. Every case runs in a child with a time limit, so a wait
// for ever shows as a failure; each checks that the thing standing there is left as
// it was and that a save that did not happen is not taken for one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "child_process.h"
#include "emulated_ram.h"
#include "file_stand_ins.h"
#include "missing_tool.h"
#include "pallix/graphics_config.h"
#include "qev/cheats/cheats.h"
#include "qev/input/input_config.h"
#include "qev/input/player_layout.h"
#include "qev/settings/config_folder.h"
#include "qev/settings/graphics_settings.h"
#include "qev/settings/input_settings_file.h"
#include "settings_test_support.h"
#include "trelic/current_game.h"
#include "trelic/game_registry.h"
#include "trelic/save_memory.h"

namespace settings_folder_sweep_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using settings_test::read_file;
using settings_test::TempFolder;
using settings_test::write_file;

// ---- what stands in for a file when it is written --------------------------------

struct WriteStandIn {
    const char* description;
    // Makes it at `path`; `aside` is a folder of the test's for what a link points at.
    void (*make)(const fs::path& path, const fs::path& aside);
};

const WriteStandIn write_stand_ins[] = {
    {"a folder", [](const fs::path& path, const fs::path&) { test::make_folder_stand_in(path); }},
    {"a FIFO with no reader", [](const fs::path& path, const fs::path&) { test::make_fifo_stand_in(path); }},
    {"a link to a FIFO",
     [](const fs::path& path, const fs::path& aside) {
         test::make_fifo_stand_in(aside / "fifo");
         fs::create_symlink(aside / "fifo", path);
     }},
    {"a link to a folder",
     [](const fs::path& path, const fs::path& aside) {
         test::make_folder_stand_in(aside / "folder");
         fs::create_symlink(aside / "folder", path);
     }},
};

// What stands at the name and at whatever a link there points at.
std::string state_of(const fs::path& path, const fs::path& aside) {
    return test::fingerprint(path) + " | " + test::fingerprint(aside);
}

// Ends a child body: the input.json link of use_folder_for_input goes, so the
// process's own folder is as it was.
void leave_child() {
    std::error_code ignored;
    const fs::path own = qev::get_config_dir() / "input.json";
    if (fs::is_symlink(fs::symlink_status(own, ignored))) {
        fs::remove(own, ignored);
    }
}

// A body run in a child on a folder and an aside folder that this process makes and
// removes (a child's mounts may hide what it made): a hang is killed at the time
// limit and fails the test.
void in_child(const std::string& what, const std::function<void(const fs::path&, const fs::path&)>& body) {
    SCOPED_TRACE(what);
    TempFolder folder("settings_sweep");
    TempFolder aside("settings_sweep_aside");
    const test::ChildResult result = test::run_in_child(
        [&] {
            body(folder.path(), aside.path());
            leave_child();
        },
        test::ChildOptions().time_limit(60s));
    EXPECT_FALSE(result.timed_out) << what << " never ended: " << result.describe();
    EXPECT_TRUE(test::exited_with(result, 0)) << what;
}

// A file of the settings folder with the program's own reader and writer.
struct SettingsFile {
    const char* name;
    // A valid file of this kind, as the program would have written it.
    void (*write_valid)(const fs::path& folder);
    // Saves; true when the program took the save for done (no failure returned or told).
    bool (*save)(const fs::path& folder);
    // False where the program by its design says nothing of a failed save.
    bool failure_is_told;
};

pallix::renderer::GraphicsConfig changed_graphics() {
    pallix::renderer::GraphicsConfig config;
    config.msaa_option = pallix::renderer::Antialiasing::MSAA2X;
    return config;
}

qev::input_config::InputConfig changed_input() {
    qev::input_config::InputConfig config;
    config.ports[0].device = {};
    return config;
}

// The input.json writer takes its folder from the process (a temporary one in this
// test program, chosen from LOCALAPPDATA): a link there points it at the case's folder.
void use_folder_for_input(const fs::path& folder) {
    const fs::path own = qev::get_config_dir();
    if (own.string().rfind(fs::temp_directory_path().string(), 0) != 0) {
        std::fprintf(stderr, "the configuration folder %s is not a temporary one: not touched\n", own.c_str());
        std::_Exit(1);
    }
    if (own != folder) {
        fs::remove_all(own / "input.json");
        fs::create_symlink(folder / "input.json", own / "input.json");
    }
}

// What the game's start does for saving: the save file is saves/sweep.bin in `folder`,
// read now; the writer thread it starts only writes when the game changes the memory.
void start_saving(const fs::path& folder) {
    trelic::register_config_path(folder);
    {
        std::lock_guard lock(trelic::current_game_mutex());
        trelic::set_current_game_locked("sweep", "");
    }
    trelic::set_save_type(trelic::SaveType::eeprom_512);
    ASSERT_TRUE(trelic::init_saving(nullptr));
}

const SettingsFile settings_files[] = {
    {"graphics.json",
     [](const fs::path& folder) { ASSERT_TRUE(qev::write_graphics_file(folder / "graphics.json", {})); },
     [](const fs::path& folder) { return qev::write_graphics_file(folder / "graphics.json", changed_graphics()); },
     true},
    {"input.json",
     [](const fs::path& folder) {
         ASSERT_TRUE(qev::input_config::write_input_config(qev::input_config::InputConfig{}));
         if (!fs::equivalent(qev::get_config_dir(), folder)) {
             fs::copy_file(qev::get_config_dir() / "input.json", folder / "input.json");
             fs::remove(qev::get_config_dir() / "input.json");
             use_folder_for_input(folder);
         }
     },
     [](const fs::path& folder) {
         use_folder_for_input(folder);
         return qev::input_config::write_input_config(changed_input());
     },
     true},
    {"player_layout.json",
     [](const fs::path& folder) {
         trelic::register_config_path(folder);
         testing::internal::CaptureStderr();
         qev::layout::save_player_layout({});
         ASSERT_EQ(testing::internal::GetCapturedStderr(), "");
     },
     [](const fs::path& folder) {
         trelic::register_config_path(folder);
         testing::internal::CaptureStderr();
         qev::layout::save_player_layout({});
         return testing::internal::GetCapturedStderr().find("could not save") == std::string::npos;
     },
     true},
    {"cheats.cfg", [](const fs::path& folder) { qev::cheats::save_cheats_to(folder / "cheats.cfg"); },
     [](const fs::path& folder) {
         qev::cheats::set_cheat_enabled(4, true);
         qev::cheats::save_cheats_to(folder / "cheats.cfg");
         return true;
     },
     false},
    {"saves/sweep.bin",
     [](const fs::path& folder) {
         fs::create_directories(folder / "saves");
         write_file(folder / "saves" / "sweep.bin", std::string(512, '\x5A'));
     },
     [](const fs::path& folder) {
         start_saving(folder);
         testing::internal::CaptureStderr();
         trelic::write_save_file();
         return testing::internal::GetCapturedStderr().find("Failed to write to the save file") == std::string::npos;
     },
     true},
};

fs::path file_in(const fs::path& folder, const SettingsFile& file) {
    return folder / file.name;
}

TEST(SettingsFolderSweep, SavingOverWhatIsNotAFileLeavesItAndNeverWaits) {
    for (const SettingsFile& file : settings_files) {
        for (const WriteStandIn& stand_in : write_stand_ins) {
            in_child(std::string(file.name) + " as " + stand_in.description,
                     [&](const fs::path& folder, const fs::path& aside) {
                         const fs::path path = file_in(folder, file);
                         fs::create_directories(path.parent_path());
                         stand_in.make(path, aside);
                         const std::string before = state_of(path, aside);
                         const bool taken = file.save(folder);
                         if (file.failure_is_told) {
                             EXPECT_FALSE(taken) << "a save that did not happen was taken for one";
                         }
                         EXPECT_EQ(state_of(path, aside), before);
                     });
        }
    }
}

// The name the writers put their new text under before it replaces the file.
TEST(SettingsFolderSweep, WhatStandsAtTheWritersTemporaryNameIsLeftAndTheSaveFails) {
    struct Writer {
        const char* name;
        bool (*save)(const fs::path& folder);
    };
    const Writer writers[] = {
        {"graphics.json", settings_files[0].save},
        {"player_layout.json", settings_files[2].save},
        {"saves/sweep.bin", settings_files[4].save},
    };
    for (const Writer& writer : writers) {
        for (const WriteStandIn& stand_in : write_stand_ins) {
            in_child(std::string(writer.name) + ".temp as " + stand_in.description,
                     [&](const fs::path& folder, const fs::path& aside) {
                         fs::path temporary = folder / writer.name;
                         temporary += ".temp";
                         fs::create_directories(temporary.parent_path());
                         stand_in.make(temporary, aside);
                         const std::string before = state_of(temporary, aside);
                         EXPECT_FALSE(writer.save(folder));
                         EXPECT_EQ(state_of(temporary, aside), before);
                     });
        }
    }
}

// A file the user made read-only, or unreadable, as the program would have written it.
// Where the superuser ignores the bits, only the program's own care keeps the file.
TEST(SettingsFolderSweep, AReadOnlyOrUnreadableFileIsNeverLost) {
    const std::pair<const char*, fs::perms> modes[] = {
        {"read-only", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read},
        {"unreadable", fs::perms::none},
    };
    for (const SettingsFile& file : settings_files) {
        if (!file.failure_is_told) {
            continue; // cheats.cfg is rewritten in place, or not at all, by design
        }
        for (const auto& [mode_name, mode] : modes) {
            in_child(std::string(file.name) + " " + mode_name, [&](const fs::path& folder, const fs::path&) {
                file.write_valid(folder);
                const fs::path path = file_in(folder, file);
                fs::permissions(path, mode);
                const std::string before = test::fingerprint(path);
                const bool taken = file.save(folder);
                // Refused and left, or replaced with the previous file kept as the ".bak".
                fs::path backup = path;
                backup += ".bak";
                if (taken) {
                    ASSERT_TRUE(fs::exists(backup)) << "the file was replaced and no copy of it kept";
                    fs::permissions(backup, mode);
                    EXPECT_EQ(test::fingerprint(backup), before);
                } else {
                    EXPECT_EQ(test::fingerprint(path), before);
                }
            });
        }
    }
}

// The copy of the previous file goes under "<file>.bak": a link there is replaced by
// the copy, and the file it points at, someone else's, stays as it was.
TEST(SettingsFolderSweep, ALinkAtTheBackupNameIsReplacedNotWrittenThrough) {
    for (const std::size_t writer : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
        const SettingsFile& file = settings_files[writer];
        in_child(std::string(file.name) + ".bak as a link", [&](const fs::path& folder, const fs::path& aside) {
            file.write_valid(folder);
            const fs::path path = file_in(folder, file);
            fs::path backup = path;
            backup += ".bak";
            write_file(aside / "other.txt", "someone else's\n");
            fs::create_symlink(aside / "other.txt", backup);
            const std::string previous = read_file(path);
            EXPECT_TRUE(file.save(folder));
            EXPECT_EQ(read_file(aside / "other.txt"), "someone else's\n");
            EXPECT_FALSE(fs::is_symlink(backup));
            EXPECT_EQ(read_file(backup), previous);
        });
    }
}

// ---- reading what is not a settings file -------------------------------------------

TEST(SettingsFolderSweep, AHugeLayoutFileIsIgnoredAndLeftAsItIs) {
    in_child("player_layout.json of 64 GiB", [](const fs::path& folder, const fs::path&) {
        const fs::path path = folder / "player_layout.json";
        test::make_huge_sparse_stand_in(path);
        const std::string before = test::fingerprint(path);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        trelic::register_config_path(folder);
        qev::layout::reset_player_layout();
        testing::internal::CaptureStderr();
        qev::layout::update_player_layout();
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("[VantorTrelic] ignoring unreadable " + path.string() + "\n"), std::string::npos) << log;
        EXPECT_EQ(test::fingerprint(path), before);
        qev::layout::reset_player_layout();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    });
}

TEST(SettingsFolderSweep, ASaveFileThatCannotBeReadFallsBackToTheWholeBackupAndStays) {
    for (const test::FileStandIn& stand_in : test::file_stand_ins) {
        in_child(std::string("the save file as ") + stand_in.description, [&](const fs::path& folder, const fs::path&) {
            const fs::path path = folder / "saves" / "sweep.bin";
            fs::create_directories(path.parent_path());
            stand_in.make(path);
            fs::path backup = path;
            backup += ".bak";
            write_file(backup, std::string(512, '\x33'));
            const std::string before = test::fingerprint(path);
            start_saving(folder);
            test::EmulatedRam ram;
            constexpr uint32_t copy = 0x80100000u;
            trelic::save_read_to_rdram(ram.rdram(), copy, 0, 4);
            // A huge file is a regular one: its first bytes are the save (the writer never replaces
            // it, see the full-folder cases); anything else falls back to the whole backup.
            const bool huge = std::string(stand_in.problem) == "larger than";
            EXPECT_EQ(ram.read_u32(copy), huge ? 0x7B000000u : 0x33333333u);
            EXPECT_EQ(test::fingerprint(path), before);
        });
    }
}

// ---- the folder full or read-only --------------------------------------------------

// In the child's own mount namespace (so nothing is seen outside it), `folder` is
// covered by a fresh file system: a small tmpfs, or a read-only view of itself.
bool private_mounts() {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Fills what is left of the file system under `folder`.
void fill(const fs::path& folder) {
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

enum class Limit { full, read_only };

// Lays valid files in `folder`, then makes it full or read-only. False (with the
// reason) when this machine allows neither way of doing so.
bool limit_folder(const fs::path& folder, Limit limit, std::string& reason) {
    if (limit == Limit::full) {
        if (private_mounts() && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") == 0) {
            for (const SettingsFile& file : settings_files) {
                file.write_valid(folder);
            }
            fill(folder);
            return true;
        }
        // Without mounts a file-size limit stands for the full disk: writes past it fail.
        for (const SettingsFile& file : settings_files) {
            file.write_valid(folder);
        }
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit tight{64, 64};
        return ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    for (const SettingsFile& file : settings_files) {
        file.write_valid(folder);
    }
    if (private_mounts() && ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) == 0 &&
        ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0) {
        return true;
    }
    if (::geteuid() != 0) {
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        fs::permissions(folder / "saves", fs::perms::owner_read | fs::perms::owner_exec);
        return true;
    }
    reason = "the superuser writes into a folder of mode 0555, and this machine allows no read-only mount";
    return false;
}

// Every byte of the folder but the filler, by name.
std::string contents_of(const fs::path& folder) {
    std::string text;
    for (const SettingsFile& file : settings_files) {
        text += std::string(file.name) + "=" + test::fingerprint(folder / file.name) + "\n";
    }
    return text;
}

void saves_fail_and_keep_every_file(Limit limit) {
    for (const SettingsFile& file : settings_files) {
        SCOPED_TRACE(file.name);
        TempFolder outer("settings_sweep");
        const fs::path folder = outer / "config";
        fs::create_directories(folder);
        const test::ChildResult result = test::run_in_child(
            [&] {
                std::string reason;
                if (!limit_folder(folder, limit, reason)) {
                    std::fprintf(stderr, "cannot limit the folder: %s\n", reason.c_str());
                    std::_Exit(77);
                }
                const std::string before = contents_of(folder);
                const bool taken = file.save(folder);
                if (file.failure_is_told) {
                    EXPECT_FALSE(taken) << "a save that did not happen was taken for one";
                    EXPECT_EQ(contents_of(folder), before);
                }
                // Whatever the outcome, the graphics file there reads whole.
                EXPECT_EQ(qev::read_graphics_file(folder / "graphics.json").msaa_option,
                          pallix::renderer::GraphicsConfig{}.msaa_option);
                leave_child();
            },
            test::ChildOptions().time_limit(60s));
        // The fallback for a machine without mounts leaves the folder read-only.
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, ignored);
        fs::permissions(folder / "saves", fs::perms::owner_all, ignored);
        if (result.exited_with(77)) {
            if (test::missing_tool_fails()) {
                ADD_FAILURE() << result.err;
                return;
            }
            GTEST_SKIP() << result.err;
        }
        EXPECT_FALSE(result.timed_out) << result.describe();
        EXPECT_TRUE(test::exited_with(result, 0));
    }
}

TEST(SettingsFolderSweep, InAFullFolderSavesFailAndEveryFileStays) {
    saves_fail_and_keep_every_file(Limit::full);
}

TEST(SettingsFolderSweep, InAReadOnlyFolderSavesFailAndEveryFileStays) {
    saves_fail_and_keep_every_file(Limit::read_only);
}

} // namespace
} // namespace settings_folder_sweep_test
