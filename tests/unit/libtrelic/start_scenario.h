#pragma once
// Runs of the whole runtime through trelic::start. The runtime's state (exit flag,
// game status, registry, threads) is process-wide and one-way, so every run lives
// in a child process of its own (see child_process.h), ended when it hangs.
// The child builds an application folder in a unique temp directory, stores a
// small synthetic ROM for its test game through the real import, and starts the
// runtime with a counting renderer. Checks made on any thread are counted (see
// threads_scenario.h); the child exits 0 only when all of them held.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <xxhash.h>

#include "child_process.h"
#include "counting_renderer_context.h"
#include "threads_scenario.h"
#include "trelic/game_registry.h"
#include "trelic/runtime_start.h"

namespace start_test {

using threads_test::failure_count;

/// A fresh application folder under the system's temp directory.
class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("trelic-start-" + std::to_string(getpid()) + "-" + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    void remove() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// Offset and value of the word the boot copy must bring to the entry address.
constexpr uint32_t rom_marker_offset = 0x1000;
constexpr uint32_t rom_marker = 0x5EED1234u;
constexpr uint32_t entry_address = 0x80000400u;

/// A small ROM image in the console's byte order: the header's first word, a name,
/// and a marker word at the start of the boot copy.
inline std::vector<uint8_t> synthetic_rom(uint8_t variant) {
    std::vector<uint8_t> image(0x2000, 0);
    const uint8_t magic[] = {0x80, 0x37, 0x12, 0x40};
    std::copy(std::begin(magic), std::end(magic), image.begin());
    const char name[] = "TRELIC START TEST   ";
    std::copy(name, name + 20, image.begin() + 0x20);
    for (int i = 0; i < 4; ++i) {
        image[rom_marker_offset + i] = static_cast<uint8_t>(rom_marker >> (24 - 8 * i));
    }
    image[0x1FFF] = variant; // a different hash for each game
    return image;
}

/// Registers a game and, when `store_rom`, imports its ROM image so that it has a
/// valid stored copy in the application folder.
inline trelic::GameEntry register_test_game(const TempFolder& folder, const std::string& game_id,
                                            const std::string& mod_game_id, const std::string& display_name,
                                            trelic_func_t* entrypoint, bool store_rom,
                                            trelic::game_callback_t* on_init = nullptr, uint8_t variant = 0) {
    const std::vector<uint8_t> image = synthetic_rom(variant);
    trelic::GameEntry game;
    game.rom_hash = XXH3_64bits(image.data(), image.size());
    game.internal_name = "TRELIC START TEST   ";
    game.display_name = display_name;
    game.game_id = game_id;
    game.mod_game_id = mod_game_id;
    game.entrypoint_address = trelic::sign_extend_word(entry_address);
    game.entrypoint = entrypoint;
    game.on_init_callback = on_init;
    trelic::register_game(game);
    if (store_rom) {
        const std::filesystem::path rom_path = folder.path() / (game_id + "-import.z64");
        std::ofstream(rom_path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        SCENARIO_CHECK_EQ(static_cast<int>(trelic::select_rom(rom_path, game_id)), static_cast<int>(trelic::ok));
    }
    return game;
}

/// A command line that outlives the configuration pointing into it.
class CommandLine {
public:
    CommandLine(std::initializer_list<std::string> arguments) : strings_(arguments) {
        for (std::string& s : strings_) {
            pointers_.push_back(s.data());
        }
        pointers_.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(strings_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

/// The counting renderer the runs use, created through the configuration's callback.
inline std::shared_ptr<test::RendererCallLog>& renderer_log() {
    static auto* log = new std::shared_ptr<test::RendererCallLog>(std::make_shared<test::RendererCallLog>());
    return *log;
}
inline test::CountingRendererSettings& renderer_settings() {
    static auto* settings = new test::CountingRendererSettings();
    return *settings;
}
inline std::unique_ptr<pallix::renderer::RendererContext> create_counting_context(uint8_t* rdram,
                                                                                  pallix::WindowHandle window,
                                                                                  bool developer_mode) {
    test::RecordedRendererCall created;
    created.kind = test::RendererCall::Created;
    created.rdram = rdram;
    created.window = window;
    renderer_log()->record(created);
    return std::make_unique<test::CountingRendererContext>(renderer_log(), renderer_settings());
}

/// The port's configuration with the test's renderer; the caller adds what it needs.
inline trelic::Configuration base_configuration(CommandLine& command_line) {
    trelic::Configuration config;
    config.argc = command_line.argc();
    config.argv = command_line.argv();
    config.project_version = trelic::Version{1, 2, 3, "-test"};
    config.renderer_callbacks.create_render_context = create_counting_context;
    // The port's requeue choices: timer, SP and DP kept, SI, AI, VI and PI dropped.
    config.requeue_timer = true;
    config.requeue_sp = true;
    config.requeue_dp = true;
    return config;
}

/// A start scenario still running after this has hung.
inline constexpr std::chrono::seconds start_time_limit{20};

/// After trelic::start returned: stays alive a while so that a late access of a
/// runtime thread to the released RAM would show as a crash, then ends the child.
[[noreturn]] inline void linger_and_finish(TempFolder& folder) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    folder.remove();
    threads_test::finish();
}

/// Calls an entry point the way translated code does: arguments in a0-a3 and in the
/// outgoing area of a new frame on the calling guest thread's own stack. Returns v0.
inline uint64_t guest_call(uint8_t* rdram, trelic_context* ctx, trelic_func_t* function,
                           std::initializer_list<uint32_t> args) {
    const gpr saved_sp = ctx->r29;
    ctx->r29 = saved_sp - 0x40;
    gpr* registers[4] = {&ctx->r4, &ctx->r5, &ctx->r6, &ctx->r7};
    size_t index = 0;
    for (uint32_t arg : args) {
        if (index < 4) {
            *registers[index] = trelic::sign_extend_word(arg);
        } else {
            trelic::mem_wu(rdram, ctx->r29 + 16 + 4 * (index - 4)) = arg;
        }
        ++index;
    }
    function(rdram, ctx);
    ctx->r29 = saved_sp;
    return ctx->r2;
}

/// Runs `scenario` (which never returns) in a fresh process and expects status 0.
#define RUN_START_SCENARIO(scenario)                                                                       \
    EXPECT_TRUE(::test::exited_with(                                                                      \
        ::test::run_in_child(scenario, ::test::ChildOptions().time_limit(::start_test::start_time_limit)), 0))

} // namespace start_test
