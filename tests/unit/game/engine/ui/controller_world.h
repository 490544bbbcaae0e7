#pragma once
// A world for the controller module CONT: its file from the synthetic image, loaded by
// the engine's qzModuleAcquire; the runtime's controller entry points answering from
// pads the test plugs in (the runtime's input callbacks, set for the test and taken out
// again); the main segment's controller set-up and its pak and motor routines standing
// in at their guest addresses as spies that log each call and answer as the test says;
// and the two callbacks as guest functions that log their calls.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "controller_boot.h"
#include "engine_world.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/main_segment/controller_pak/pak_file_operations.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/controller_setup.h"
#include "game/main_segment/scheduler_state.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "registered_functions.h"
#include "scripted_pad.h"

namespace engine_test {

namespace cont = game::engine::controller;
namespace cp = game::controller_pak;

/// One call that reached a stand-in of the main segment's pak code, or a callback.
struct PakCall {
    std::string routine;
    std::array<uint32_t, 7> words; // a0-a3, then the stack words after them
};

/// What a pad the test plugs in gives the runtime.
struct Pad {
    bool present = false;
    bool pak = false;
    uint16_t buttons = 0;
    int8_t raw_x = 0; // the runtime's stick byte (at most 80 either way)
    int8_t raw_y = 0;
};

namespace controller_world {

inline std::array<Pad, 4>& pads() {
    static std::array<Pad, 4> ports{};
    return ports;
}
inline std::vector<PakCall>& calls() {
    static std::vector<PakCall> log;
    return log;
}
/// The answers the stand-ins give, by routine, in order; 0 once a list is used up.
inline std::map<std::string, std::deque<int32_t>>& answers() {
    static std::map<std::string, std::deque<int32_t>> scripted;
    return scripted;
}
/// Status queries the runtime answered (one device lookup of port 0 each).
inline int& status_queries() {
    static int count = 0;
    return count;
}
/// Runs after the runtime answered a port's device lookup (the port, for a test's own change).
inline std::function<void(int)>& after_device_lookup() {
    static std::function<void(int)> hook;
    return hook;
}

inline pallix::ConnectedDeviceInfo connected_device(int port) {
    if (port == 0) {
        ++status_queries();
    }
    const Pad& pad = pads().at(static_cast<size_t>(port));
    return {pad.present ? 1u : 0u, pad.pak ? 1u : 0u};
}

inline pallix::ConnectedDeviceInfo connected_device_then_hook(int port) {
    const pallix::ConnectedDeviceInfo info = connected_device(port);
    if (after_device_lookup()) {
        after_device_lookup()(port);
    }
    return info;
}

inline bool pad_input(int port, uint16_t* buttons, float* x, float* y) {
    const Pad& pad = pads().at(static_cast<size_t>(port));
    if (!pad.present) {
        return false;
    }
    *buttons = pad.buttons;
    *x = static_cast<float>(pad.raw_x) / 80.0f;
    *y = static_cast<float>(pad.raw_y) / 80.0f;
    return true;
}

inline int32_t answer_of(const std::string& routine) {
    std::deque<int32_t>& queue = answers()[routine];
    if (queue.empty()) {
        return 0;
    }
    const int32_t value = queue.front();
    queue.pop_front();
    return value;
}

inline void log_call(const std::string& routine, uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    PakCall call{routine, {}};
    for (int i = 0; i < 7; ++i) {
        call.words[static_cast<size_t>(i)] = args.word(i);
    }
    calls().push_back(call);
}

template <const char* Name>
void pak_stand_in(uint8_t* rdram, trelic_context* ctx) {
    log_call(Name, rdram, ctx);
    game::kit::return_signed(ctx, answer_of(Name));
}

inline constexpr char init_pak[] = "osPfsInitPak";
inline constexpr char repair_id[] = "osPfsRepairId";
inline constexpr char motor_init[] = "osMotorInit";
inline constexpr char motor_access[] = "__osMotorAccess";
inline constexpr char allocate_file[] = "osPfsAllocateFile";
inline constexpr char find_file[] = "osPfsFindFile";
inline constexpr char delete_file[] = "osPfsDeleteFile";
inline constexpr char read_write_file[] = "osPfsReadWriteFile";
inline constexpr char num_files[] = "osPfsNumFiles";
inline constexpr char free_blocks[] = "osPfsFreeBlocks";

/// What the find stand-in writes to its result word, and the read stand-in into its target.
inline int32_t& found_file() {
    static int32_t number = 0;
    return number;
}
inline uint8_t& read_fill() {
    static uint8_t byte = 0;
    return byte;
}

inline void find_stand_in(uint8_t* rdram, trelic_context* ctx) {
    log_call(find_file, rdram, ctx);
    const int32_t result = answer_of(find_file);
    game::kit::guest_word(rdram, game::kit::Arguments(rdram, ctx).word(5)) =
        static_cast<uint32_t>(result == 0 ? found_file() : -1);
    game::kit::return_signed(ctx, result);
}

inline void read_write_stand_in(uint8_t* rdram, trelic_context* ctx) {
    log_call(read_write_file, rdram, ctx);
    const game::kit::Arguments args(rdram, ctx);
    const int32_t result = answer_of(read_write_file);
    if (result == 0 && args.word(2) == cp::PFS_READ) {
        for (uint32_t i = 0; i < args.word(4); ++i) {
            game::kit::guest_put_u8(rdram, args.word(5) + i, static_cast<uint8_t>(read_fill() + i));
        }
    }
    game::kit::return_signed(ctx, result);
}

/// The main segment's set-up as it stands after the boot's first call, its call logged.
inline void controller_setup_stand_in(uint8_t* rdram, trelic_context* ctx) {
    log_call("qzContInit", rdram, ctx);
    controller_boot::controller_setup_stand_in(rdram, ctx);
}

inline constexpr char connect_callback[] = "connect callback";
inline constexpr char pak_callback[] = "pak callback";
inline constexpr uint32_t connect_callback_address = 0x80710000u;
inline constexpr uint32_t pak_callback_address = 0x80710020u;

template <const char* Name>
void callback_spy(uint8_t* rdram, trelic_context* ctx) {
    log_call(Name, rdram, ctx);
}

} // namespace controller_world

class ControllerWorld : public EngineWorld {
protected:
    ControllerWorld() {
        using namespace controller_world;
        main_segment_stand_ins_ = {
            {game::main_segment::qzContInit_address, controller_setup_stand_in, true},
            {cp::osPfsInitPak_address, pak_stand_in<init_pak>, true},
            {cp::osPfsRepairId_address, pak_stand_in<repair_id>, true},
            {cp::osMotorInit_address, pak_stand_in<motor_init>, true},
            {cp::__osMotorAccess_address, pak_stand_in<motor_access>, true},
            {cp::osPfsAllocateFile_address, pak_stand_in<allocate_file>, true},
            {cp::osPfsFindFile_address, find_stand_in, true},
            {cp::osPfsDeleteFile_address, pak_stand_in<delete_file>, true},
            {cp::osPfsReadWriteFile_address, read_write_stand_in, true},
            {cp::osPfsNumFiles_address, pak_stand_in<num_files>, true},
            {cp::osPfsFreeBlocks_address, pak_stand_in<controller_world::free_blocks>, true},
        };
    }

    void SetUp() override {
        using namespace controller_world;
        pads() = {};
        calls().clear();
        answers().clear();
        status_queries() = 0;
        after_device_lookup() = nullptr;
        found_file() = 0;
        read_fill() = 0;
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = pad_input;
        input.get_connected_device_info = connected_device_then_hook;
        pallix::set_input_callbacks(input);
        EngineWorld::SetUp();
        callbacks_.add(connect_callback_address, callback_spy<connect_callback>);
        callbacks_.add(pak_callback_address, callback_spy<pak_callback>);
    }

    void TearDown() override {
        EngineWorld::TearDown();
        callbacks_.clear();
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(rdram(), pallix::event_si, 0, 0);
        controller_world::after_device_lookup() = nullptr;
    }

    /// Loads CONT with the pads plugged in now; the log starts after the entry.
    uint32_t load() {
        block_ = acquire(four_cc("CONT"));
        EXPECT_NE(block_, 0u);
        controller_world::calls().clear();
        return block_;
    }

    uint32_t image() const { return image_of(four_cc("CONT"), block_); }
    game::kit::GuestRecord cells() { return {rdram(), image()}; }
    game::kit::GuestRecord port(uint32_t p) { return {rdram(), cont::port_state_address(image(), p)}; }
    uint32_t handle_of(uint32_t p) const { return image() + cont::pak_handle_offset(p); }

    game::kit::CallResult slot(uint32_t number, std::initializer_list<uint32_t> words = {}) {
        return call_slot(block_, number, words);
    }
    /// Calls one of the module's own routines where it stands now.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        game::kit::GuestCall c = caller();
        for (const uint32_t w : words) {
            c.word(w);
        }
        return c.call(image() + offset);
    }
    uint32_t update() { return slot(cont::slot::update).v0; }
    /// Polls until the next status query has been made (the countdown's run).
    void update_until_query() {
        const int before = controller_world::status_queries();
        for (int frame = 0; frame < 40 && controller_world::status_queries() == before; ++frame) {
            update();
        }
        ASSERT_GT(controller_world::status_queries(), before);
    }

    std::vector<std::string> routines_called() const {
        std::vector<std::string> names;
        for (const PakCall& call : controller_world::calls()) {
            names.push_back(call.routine);
        }
        return names;
    }
    std::vector<PakCall> calls_of(const std::string& routine) const {
        std::vector<PakCall> found;
        for (const PakCall& call : controller_world::calls()) {
            if (call.routine == routine) {
                found.push_back(call);
            }
        }
        return found;
    }

    void set_resetting(bool on) { ram.write_u32(game::main_segment::scheduler::stopped, on ? 1u : 0u); }

    uint32_t block_ = 0;

private:
    test::RegisteredFunctions callbacks_;
    int32_t channels_before_ = 0;
};

} // namespace engine_test
