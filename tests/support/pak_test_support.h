#pragma once
// A world for the game's pak routines: a configuration folder of the scenario's own
// with real "mempak_p<N>.pak" image files (missing ones are created formatted by the
// SI handler on first access), controllers and paks plugged into the ports, the
// game's SI queue registered for the SI event, and the routines run on a real guest
// thread so that their blocking receives are woken by the SI handler's event.
//
// The configuration folder, the loaded pak images and the guest threads are
// process-wide, so every scenario runs in a process of its own:
//
//     TEST(MySuite, Something) {
//         pak_test::PakSetup setup;
//         setup.images[0] = my_image;   // or leave it empty: created formatted
//         RUN_PAK_SCENARIO(setup, [](uint8_t* rdram, trelic_context* ctx) {
//             SCENARIO_CHECK_EQ(kit::GuestCall(rdram, ctx).word(pak_test::si_queue)...call(...).v0, 0u);
//         });
//     }
//
// Checks inside the body use SCENARIO_CHECK / SCENARIO_CHECK_EQ; the scenario passes
// when every check held and the body returned within the scenario time limit.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "threads_scenario.h"
#include "qev/input/controller_pak_images.h"
#include "qev/input/input_config.h"
#include "qev/input/port_pad_state.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/controller_setup.h"
#include "pallix/events.h"
#include "pallix/message_queue.h"
#include "pallix/scheduling.h"
#include "pallix/threads.h"
#include "qev/settings/config_folder.h"
#include "trelic/abi.h"
#include "trelic/overlays.h"

namespace pak_test {

namespace fs = std::filesystem;
using qev::input_config::PakType;

/// The game's SI queue: every pak routine gets this address as its queue.
inline constexpr uint32_t si_queue = game::main_segment::controller_setup::si_queue;
inline constexpr uint32_t si_queue_messages = game::main_segment::controller_setup::si_queue_messages;

/// Free guest RAM for a scenario's records and buffers (OSPfs handles, block
/// buffers, result words), clear of the main segment's globals and the thread stacks.
inline constexpr uint32_t scratch = 0x80400000u;
inline constexpr uint32_t scratch_size = 0x00100000u;

/// What the ports hold when a scenario starts.
struct PakSetup {
    /// Port n connected with a controller.
    std::array<bool, 4> connected{true, false, false, false};
    /// The accessory plugged into port n's controller.
    std::array<PakType, 4> paks{PakType::ControllerPak, PakType::None, PakType::None, PakType::None};
    /// The bytes of "mempak_p<n>.pak" before the scenario; none leaves the file
    /// missing, so the first access creates a formatted pak.
    std::array<std::optional<std::vector<uint8_t>>, 4> images{};
};

using GuestBody = std::function<void(uint8_t* rdram, trelic_context* ctx)>;

// ---- guest RAM access from the body ------------------------------------------------

inline uint8_t& byte(uint8_t* rdram, uint32_t address) {
    return trelic::mem_bu(rdram, address);
}
inline uint8_t read_u8(uint8_t* rdram, uint32_t address) { return byte(rdram, address); }
inline void write_u8(uint8_t* rdram, uint32_t address, uint8_t value) { byte(rdram, address) = value; }
inline uint16_t read_u16(uint8_t* rdram, uint32_t address) {
    return static_cast<uint16_t>((byte(rdram, address) << 8) | byte(rdram, address + 1));
}
inline void write_u16(uint8_t* rdram, uint32_t address, uint16_t value) {
    byte(rdram, address) = static_cast<uint8_t>(value >> 8);
    byte(rdram, address + 1) = static_cast<uint8_t>(value);
}
inline uint32_t read_u32(uint8_t* rdram, uint32_t address) {
    return (static_cast<uint32_t>(read_u16(rdram, address)) << 16) | read_u16(rdram, address + 2);
}
inline void write_u32(uint8_t* rdram, uint32_t address, uint32_t value) {
    write_u16(rdram, address, static_cast<uint16_t>(value >> 16));
    write_u16(rdram, address + 2, static_cast<uint16_t>(value));
}
inline std::vector<uint8_t> read_bytes(uint8_t* rdram, uint32_t address, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) {
        bytes[i] = byte(rdram, address + i);
    }
    return bytes;
}
inline void write_bytes(uint8_t* rdram, uint32_t address, const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) {
        byte(rdram, address + i) = bytes[i];
    }
}
inline void fill(uint8_t* rdram, uint32_t address, uint32_t count, uint8_t value) {
    for (uint32_t i = 0; i < count; ++i) {
        byte(rdram, address + i) = value;
    }
}

// ---- the pak images ------------------------------------------------------------------

/// A freshly formatted 32 KiB pak, as the SI handler creates it.
inline std::vector<uint8_t> formatted_image() {
    const qev::PakImage image = qev::make_empty_pak_image();
    return std::vector<uint8_t>(image.begin(), image.end());
}

/// "mempak_p<port>.pak" of the scenario's configuration folder.
inline fs::path image_path(uint32_t port) { return qev::pak_image_path(port); }

/// The image file's bytes as they stand on disk now (empty when it is missing);
/// call qev::flush_controller_paks() first to see what the routines wrote.
inline std::vector<uint8_t> image_on_disk(uint32_t port) {
    std::ifstream in(image_path(port), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// One 32-byte block of the port's image as the SI handler holds it in memory now.
inline std::vector<uint8_t> image_block(uint32_t port, uint32_t block) {
    std::vector<uint8_t> bytes(qev::pak_block_size);
    SCENARIO_CHECK(qev::read_pak_block(port, block, bytes.data()));
    return bytes;
}

/// Replaces one 32-byte block of the port's image in memory (as if the pak held it).
inline void put_image_block(uint32_t port, uint32_t block, const std::vector<uint8_t>& bytes) {
    SCENARIO_CHECK(bytes.size() == qev::pak_block_size);
    SCENARIO_CHECK(qev::write_pak_block(port, block, bytes.data()));
}

// ---- functions reached by guest address ------------------------------------------------

/// Puts routines in the function lookup, so calls by guest address reach them.
inline void register_functions(game::kit::RoutineTable functions) {
    for (const auto& function : functions) {
        trelic::overlays::add_loaded_function(function.position, function.function);
    }
}

// ---- the scenario ---------------------------------------------------------------------

namespace detail {

inline GuestBody& body() {
    static GuestBody* current = new GuestBody;
    return *current;
}

inline fs::path& folder() {
    static fs::path* path = new fs::path;
    return *path;
}

inline void idle_entry(uint8_t* rdram, trelic_context*) { pause_self(rdram); }

inline void main_entry(uint8_t* rdram, trelic_context* ctx) {
    // The idle thread delivers the SI events while the main thread waits in a receive.
    pallix::create_thread(rdram, threads_test::thread_address(1), 1, threads_test::function_address(1), 0,
                          threads_test::stack_top(1), 1);
    pallix::start_thread(rdram, threads_test::thread_address(1));
    body()(rdram, ctx);
    threads_test::signal_done();
    pause_self(rdram);
}

/// `path` made the process's configuration folder (it holds the pak images).
inline void enter_config_folder(const fs::path& path) {
    ::setenv("LOCALAPPDATA", path.c_str(), 1);
    qev::get_config_dir(); // chosen once per process: now, inside the folder
}

inline void make_config_folder() {
    std::random_device random;
    folder() = fs::temp_directory_path() / ("pak_test_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(random()) + std::to_string(random()));
    fs::create_directories(folder());
    enter_config_folder(folder());
}

inline void write_images(const PakSetup& setup) {
    for (uint32_t port = 0; port < 4; ++port) {
        if (!setup.images[port]) {
            continue;
        }
        std::ofstream out(image_path(port), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(setup.images[port]->data()),
                  static_cast<std::streamsize>(setup.images[port]->size()));
    }
}

inline void plug_ports(const PakSetup& setup) {
    qev::input_config::InputConfig config;
    std::array<qev::PortPadState, 4> states{};
    for (uint32_t port = 0; port < 4; ++port) {
        config.ports[port].connected = setup.connected[port];
        config.ports[port].pak = setup.paks[port];
        states[port] = qev::pack_port_pad_state(0, 0, 0, setup.connected[port]);
    }
    qev::input_config::apply_input_config(config);
    qev::store_port_pad_states(states, states);
}

/// Ends the scenario's process: status 0 only when every check held.
[[noreturn]] inline void finish() {
    std::error_code ignored;
    fs::remove_all(folder(), ignored); // _exit skips destructors
    threads_test::finish();
}

} // namespace detail

/// Runs `body` on a real guest thread (id 6, priority 10) of a fresh process with
/// the ports, images and SI queue of `setup`; ends that process.
[[noreturn]] inline void run_scenario(const PakSetup& setup, GuestBody body) {
    threads_test::Boot boot;
    detail::make_config_folder();
    detail::write_images(setup);
    detail::plug_ports(setup);

    uint8_t* rdram = boot.rdram();
    pallix::create_message_queue(rdram, si_queue, si_queue_messages,
                                 game::main_segment::controller_setup::si_queue_slots);
    pallix::set_event_message(rdram, pallix::event_si, si_queue,
                              game::main_segment::controller_setup::si_event_message);

    detail::body() = std::move(body);
    boot.add_function(0, detail::main_entry);
    boot.add_function(1, detail::idle_entry);
    boot.create(0, 6, 0, 0, 10);
    pallix::start_thread(rdram, threads_test::thread_address(0));
    threads_test::done_signal().wait();
    detail::finish();
}

/// Runs one pak scenario in a process of its own and expects every check to hold.
#define RUN_PAK_SCENARIO(setup, ...)                                                                      \
    EXPECT_TRUE(::test::exited_with(                                                                      \
        ::test::run_in_child([&] { ::pak_test::run_scenario((setup), (__VA_ARGS__)); },                  \
                             ::test::ChildOptions().time_limit(::threads_test::scenario_time_limit)),     \
        0))

} // namespace pak_test
