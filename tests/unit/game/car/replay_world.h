#pragma once
// The replay and rumble modules on the engine world with the program's controller module
// beneath them: CONT reads pads the test plugs in through the runtime's controller entry
// points (the runtime's input callbacks, set for the test and taken out again), and the
// main segment's pak and motor routines stand in at their guest addresses, logging each
// call and answering as the test says. The replay world adds the program's MATH, misc,
// FVEC, FMTX and grph at their words of the module slot table, spies for the pause's
// three modules, the scene, the camera, the track data, the GUI toolkit and the file
// module (which keeps what is written and serves what the test gives it to read).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_world.h"
#include "game/car/replay.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/file_reader.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/main_segment/controller_pak/pak_file_system.h"
#include "game/main_segment/controller_pak/pak_link.h"
#include "game/main_segment/controller_setup.h"
#include "game/world/scene.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/message_queue.h"

namespace replay_world {

using namespace engine_test;
namespace rply = game::car::replay;
namespace cont = game::engine::controller;
namespace cp = game::controller_pak;

/// What a pad the test plugs in gives the runtime.
struct Pad {
    bool present = false;
    bool pak = false;
    uint16_t buttons = 0;
    int8_t x = 0; // the runtime's stick bytes (at most 80 either way)
    int8_t y = 0;
};

inline std::array<Pad, 4>& pads() {
    static std::array<Pad, 4> ports{};
    return ports;
}
/// The pak and motor routines called, in order, each with its first two words.
struct PakCall {
    std::string routine;
    uint32_t a0;
    uint32_t a1;
};
inline std::vector<PakCall>& pak_calls() {
    static std::vector<PakCall> log;
    return log;
}
/// The answers the stand-ins give, by routine, in order; 0 once a list is used up.
inline std::map<std::string, std::deque<int32_t>>& pak_answers() {
    static std::map<std::string, std::deque<int32_t>> scripted;
    return scripted;
}

inline pallix::ConnectedDeviceInfo connected_device(int port) {
    const Pad& pad = pads().at(static_cast<size_t>(port));
    return {pad.present ? 1u : 0u, pad.pak ? 1u : 0u};
}

inline bool pad_input(int port, uint16_t* buttons, float* x, float* y) {
    const Pad& pad = pads().at(static_cast<size_t>(port));
    if (!pad.present) {
        return false;
    }
    *buttons = pad.buttons;
    *x = static_cast<float>(pad.x) / 80.0f;
    *y = static_cast<float>(pad.y) / 80.0f;
    return true;
}

template <const char* Name>
void pak_stand_in(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    pak_calls().push_back({Name, args.word(0), args.word(1)});
    std::deque<int32_t>& queue = pak_answers()[Name];
    int32_t answer = 0;
    if (!queue.empty()) {
        answer = queue.front();
        queue.pop_front();
    }
    game::kit::return_signed(ctx, answer);
}

inline constexpr char init_pak[] = "osPfsInitPak";
inline constexpr char motor_init[] = "osMotorInit";
inline constexpr char motor_access[] = "__osMotorAccess";
/// osPfsInitPak's answer for a port without a Controller Pak.
inline constexpr int32_t no_controller_pak = 1;

/// The program's CONT over the test's pads, at its word of the module slot table.
class PadWorld : public EngineWorld {
protected:
    explicit PadWorld(std::set<uint32_t> spied) : EngineWorld(std::move(spied)) {
        main_segment_stand_ins_ = {
            {cp::osPfsInitPak_address, pak_stand_in<init_pak>, true},
            {cp::osMotorInit_address, pak_stand_in<motor_init>, true},
            {cp::__osMotorAccess_address, pak_stand_in<motor_access>, true},
        };
    }

    void SetUp() override {
        pads() = {};
        pak_calls().clear();
        pak_answers().clear();
        channels_before_ = pallix::cont_channel_count();
        pallix::input_callbacks_t input{};
        input.get_input = pad_input;
        input.get_connected_device_info = connected_device;
        pallix::set_input_callbacks(input);
        EngineWorld::SetUp();
    }
    void TearDown() override {
        EngineWorld::TearDown();
        pallix::set_input_callbacks({});
        pallix::cont_set_ch(static_cast<uint32_t>(channels_before_));
        pallix::set_event_message(rdram(), pallix::event_si, 0, 0);
    }

    /// Loads CONT over the pads plugged in now, as the boot leaves the SI: the queue bound
    /// to the SI event, the controllers initialised once.
    void load_controller() {
        namespace setup = game::main_segment::controller_setup;
        pallix::create_message_queue(rdram(), setup::si_queue, setup::si_queue_messages, setup::si_queue_slots);
        pallix::set_event_message(rdram(), pallix::event_si, setup::si_queue, setup::si_event_message);
        caller().word(setup::si_queue).word(setup::bit_pattern).word(setup::status_array).call(osContInit_trelic);
        controller_ = acquire(four_cc("CONT"));
        ASSERT_NE(controller_, 0u);
        ram.write_u32(game::main_segment::module_slots::controller, controller_);
        pak_calls().clear();
    }
    /// A Rumble Pak in `port`: no Controller Pak, a motor that answers.
    void plug_rumble_pak(uint32_t port) {
        pads().at(port).present = true;
        pads().at(port).pak = true;
        pak_answers()[init_pak].push_back(no_controller_pak);
    }
    void controller_frame() { call_slot(controller_, cont::slot::update); }
    uint32_t pak_flags(uint32_t port) { return call_slot(controller_, cont::slot::get_pak_flags, {port}).v0; }

    std::vector<std::string> pak_routines() const {
        std::vector<std::string> names;
        for (const PakCall& call : pak_calls()) {
            names.push_back(call.routine);
        }
        return names;
    }
    /// The motor writes: 1 on, 0 off.
    std::vector<uint32_t> motor_writes() const {
        std::vector<uint32_t> writes;
        for (const PakCall& call : pak_calls()) {
            if (call.routine == motor_access) {
                writes.push_back(call.a1);
            }
        }
        return writes;
    }

    void set_game_state(int32_t state) {
        ram.write_u32(rply::main_data::current_game_state, static_cast<uint32_t>(state));
    }
    void set_paused(int16_t value) { ram.write_u16(rply::main_data::paused, static_cast<uint16_t>(value)); }
    int16_t paused() { return static_cast<int16_t>(ram.read_u16(rply::main_data::paused)); }
    void set_replay(int16_t value) { ram.write_u16(rply::main_data::replay, static_cast<uint16_t>(value)); }
    int16_t replay_mode() { return static_cast<int16_t>(ram.read_u16(rply::main_data::replay)); }
    void set_frame_time(float t) { ram.write_u32(rply::main_data::frame_time, bits(t)); }
    float frame_time() { return float_at(rply::main_data::frame_time); }

    uint32_t controller_ = 0;

private:
    int32_t channels_before_ = 0;
};

inline constexpr uint32_t scen_tag = four_cc("scen");
inline constexpr uint32_t filr_tag = four_cc("filr");
inline constexpr uint32_t camm_tag = four_cc("camm");
inline constexpr uint32_t tdta_tag = four_cc("tdta");
inline constexpr uint32_t ugui_tag = four_cc("ugui");
inline constexpr uint32_t tanm_tag = four_cc("TANM");
inline constexpr uint32_t tseq_tag = four_cc("TSEQ");
inline constexpr uint32_t fxfx_tag = four_cc("FXFX");

/// Each module with its word of the module slot table: spies first, then the program's.
struct Neighbour {
    uint32_t tag;
    uint32_t word;
};
inline constexpr Neighbour spied_neighbours[] = {
    {tanm_tag, rply::neighbour_words::texture_scrolling},
    {tseq_tag, rply::neighbour_words::texture_sequences},
    {fxfx_tag, rply::neighbour_words::sprite_effects},
    {scen_tag, rply::neighbour_words::scene},
    {camm_tag, rply::neighbour_words::camera},
    {ugui_tag, rply::neighbour_words::gui_toolkit},
};
inline constexpr Neighbour real_neighbours[] = {
    {four_cc("FMTX"), rply::neighbour_words::float_matrices}, {four_cc("FVEC"), rply::neighbour_words::vectors},
    {four_cc("MATH"), rply::neighbour_words::scalar_math},    {four_cc("misc"), rply::neighbour_words::utility},
    {four_cc("grph"), rply::neighbour_words::curves},
};

inline std::set<uint32_t> replay_spies() {
    std::set<uint32_t> tags = {filr_tag, tdta_tag, four_cc("GMGR")};
    for (const Neighbour& n : spied_neighbours) {
        tags.insert(n.tag);
    }
    return tags;
}

class ReplayWorld : public PadWorld {
protected:
    ReplayWorld() : PadWorld(replay_spies()) { use_program_float_matrices(); }

    void SetUp() override {
        PadWorld::SetUp();
        written.clear();
        file_bytes.clear();
        read_at = 0;
        opened_names.clear();
        open_answer = 0;
        scene_ = alloc(0x40);
        game::kit::fill_guest_bytes(rdram(), scene_, 0x40, 0);
        ram.write_string(scene_ + rply::foreign::scene_name, "tk04");
        auto& behave = spy_behaviours();
        namespace filr_slot = game::front_end::file_reader::slot;
        behave[{filr_tag, filr_slot::open}] = [this](uint8_t* rdram, trelic_context* ctx) {
            opened_names.push_back(ram.read_string(game::kit::Arguments(rdram, ctx).word(0)));
            read_at = 0;
            game::kit::return_signed(ctx, open_answer);
        };
        behave[{filr_tag, filr_slot::write}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const std::vector<uint8_t> bytes = ram.read_bytes(args.word(1), args.word(2));
            written.insert(written.end(), bytes.begin(), bytes.end());
            game::kit::return_signed(ctx, 0);
        };
        behave[{filr_tag, filr_slot::read}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            // The file module pads a read past the end with what its buffer holds: zeros here.
            for (uint32_t k = 0; k < args.word(2); ++k) {
                ram.write_u8(args.word(1) + k, read_at < file_bytes.size() ? file_bytes[read_at] : 0);
                ++read_at;
            }
            game::kit::return_signed(ctx, 0);
        };
        for (const Neighbour& n : spied_neighbours) {
            const uint32_t table = acquire(n.tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(n.word, table);
        }
        for (const Neighbour& n : real_neighbours) {
            const uint32_t table = acquire(n.tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(n.word, table);
        }
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(rply::neighbour_words::scene) + 4 * game::world::scene::slot::scene_record, scene_);
        set_frame_time(1.0f / 30.0f);
    }

    /// Loads the replay module for `players` human players (taken at its load).
    void load_replay(int32_t players = 1) {
        ram.write_u32(rply::main_data::players, static_cast<uint32_t>(players));
        replay_ = acquire(four_cc("rply"));
        ASSERT_NE(replay_, 0u);
        ram.write_u32(rply::neighbour_words::replay, replay_);
    }
    /// The track data module present (its spy at its word) or not (0 there).
    void load_track_data() {
        const uint32_t table = acquire(tdta_tag);
        ASSERT_NE(table, 0u);
        ram.write_u32(rply::neighbour_words::track_data, table);
    }

    game::kit::CallResult slot(uint32_t number, std::initializer_list<uint32_t> words = {}) {
        return call_slot(replay_, number, words);
    }
    void update() { slot(rply::slot::update); }
    /// One game frame's input road: CONT reads the pads, then the replay's update.
    void frame() {
        controller_frame();
        update();
    }
    game::kit::GuestRecord cells() { return rply::module.cells(rdram()); }
    game::kit::GuestRecord buffer() { return {rdram(), rply::buffer::address}; }
    float constant(uint32_t offset) { return cells().f32(offset); }
    /// Calls one of the module's own routines where it stands now, with words.
    game::kit::CallResult routine(uint32_t offset, std::initializer_list<uint32_t> words) {
        game::kit::GuestCall call = caller();
        for (const uint32_t w : words) {
            call.word(w);
        }
        return call.call(rply::module.address_of(offset));
    }
    /// Entry `index` of pad 0 (or pad 1's array) as {x, y, buttons}.
    std::array<int32_t, 3> entry(uint32_t index, uint32_t entries = rply::buffer::pad0_entries) {
        const game::kit::GuestRecord b = buffer();
        const uint32_t at = entries + rply::entry::size * index;
        return {b.s8(at + rply::entry::stick_x), b.s8(at + rply::entry::stick_y), b.u16(at + rply::entry::buttons)};
    }
    uint8_t run_length(uint32_t index) { return buffer().u8(rply::buffer::run_lengths + index); }
    uint8_t millis(uint32_t frame) { return buffer().u8(rply::buffer::frame_millis + frame); }

    uint32_t replay_ = 0;
    uint32_t scene_ = 0;
    // The file module's spy: what was written, what a read serves, the names opened.
    std::vector<uint8_t> written;
    std::vector<uint8_t> file_bytes;
    size_t read_at = 0;
    std::vector<std::string> opened_names;
    int32_t open_answer = 0;
};

} // namespace replay_world
