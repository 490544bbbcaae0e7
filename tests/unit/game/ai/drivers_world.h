#pragma once
// A world for the AI drivers: the track world (the program's tdta with its track, the
// vectors, scalar maths, curves, utility module and, here, the program's matrices) with
// the program's aimd acquired into qzModuleSlots word 53 after the game globals a test
// sets. The display objects, the sound manager, the camera, the screen and the graphics
// manager (which the matrices acquire) stand in as spies (the
// display objects hand out handles), the car module as a spy that hands out car records
// of the test's, the car-motion module as a spy that answers a steering limit; the
// scene's record carries the starting grid. The dynamics, collision, terrain, emitters,
// knockables, debris and car audio stand in as spies too (a fixture may take the program's
// dynamics and collision modules instead). The passes' own routines of speed,
// body, destruction and the car object's feed may stand at their offsets as logging
// stand-ins (`stand_in_passes`), each with a behaviour a test may give, where a test looks
// at a pass alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "../tracks/track_world.h"
#include "game/ai/drivers.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/vehicle/car_motion.h"
#include "game/world/scene.h"
#include "synthetic_rom/synthetic_image.h"

namespace engine_test {

namespace aimd = game::ai::drivers;

constexpr uint32_t aimd_tag = four_cc("aimd");
constexpr uint32_t cara_tag = four_cc("cara");
constexpr uint32_t motn_tag = four_cc("motn");
constexpr uint32_t plyr_tag = four_cc("plyr");
constexpr uint32_t dobj_tag = four_cc("DOBJ");
constexpr uint32_t sndm_tag = four_cc("sndm");
constexpr uint32_t camm_tag = four_cc("camm");
constexpr uint32_t scrn_tag = four_cc("scrn");
constexpr uint32_t udyn_tag = four_cc("udyn");
constexpr uint32_t isct_tag = four_cc("isct");
constexpr uint32_t terr_tag = four_cc("TERR");
constexpr uint32_t emit_tag = four_cc("EMIT");
constexpr uint32_t piec_tag = four_cc("piec");
constexpr uint32_t caud_tag = four_cc("caud");

/// A call of one of the module's routines a stand-in took: its offset and driver.
struct StandInCall {
    uint32_t offset;
    uint32_t driver;
};

inline std::vector<StandInCall>& stand_in_calls() {
    static std::vector<StandInCall> calls;
    return calls;
}

using StandInBehaviour = std::function<void(uint8_t*, trelic_context*, uint32_t driver)>;
inline std::map<uint32_t, StandInBehaviour>& stand_in_behaviours() {
    static std::map<uint32_t, StandInBehaviour> behaviours;
    return behaviours;
}

template <uint32_t Offset>
void pass_stand_in(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t d = game::kit::Arguments(rdram, ctx).word(0);
    stand_in_calls().push_back({Offset, d});
    const auto found = stand_in_behaviours().find(Offset);
    if (found != stand_in_behaviours().end()) {
        found->second(rdram, ctx, d);
    }
}

/// The offsets of a driver's calls to the stand-ins, in order.
inline std::vector<uint32_t> stand_in_offsets(uint32_t d) {
    std::vector<uint32_t> offsets;
    for (const StandInCall& c : stand_in_calls()) {
        if (c.driver == d) {
            offsets.push_back(c.offset);
        }
    }
    return offsets;
}

/// A track file of the synthetic image, by its id.
inline std::vector<uint8_t> image_track_file(uint32_t id) {
    namespace sr = synthetic_rom;
    const sr::SyntheticImage image = sr::build_synthetic_image();
    const auto placed = sr::find_asset(image, sr::track::track_asset_type, id);
    if (!placed) {
        return {};
    }
    return std::vector<uint8_t>(image.bytes.begin() + placed->location,
                                image.bytes.begin() + placed->location + placed->size);
}

/// The synthetic image's own track file: its course.
inline const std::vector<uint8_t>& course_track_file() {
    static const std::vector<uint8_t> file = image_track_file(synthetic_rom::track::synthetic_track_id);
    return file;
}

/// The course's track data running on past its line.
inline const std::vector<uint8_t>& run_on_track_file() {
    static const std::vector<uint8_t> file = image_track_file(synthetic_rom::track::run_on_track_id);
    return file;
}

/// The routines the passes call that a test may put stand-ins in place of.
namespace pass_routine {
constexpr uint32_t create_body = aimd::aimd_createBody_offset;
constexpr uint32_t push_state_to_body = aimd::aimd_pushStateToBody_offset;
constexpr uint32_t choose_target_speed = aimd::aimd_chooseTargetSpeed_offset;
constexpr uint32_t update_throttle = aimd::aimd_updateThrottle_offset;
constexpr uint32_t pace_far_driver = aimd::aimd_paceFarDriver_offset;
constexpr uint32_t surface_effects = aimd::aimd_surfaceEffects_offset;
constexpr uint32_t respawn_driver = aimd::aimd_respawnDriver_offset;
constexpr uint32_t explode_driver = aimd::aimd_explodeDriver_offset;
constexpr uint32_t hit_track_edge = aimd::aimd_hitTrackEdge_offset;
constexpr uint32_t move_far_driver = aimd::aimd_moveFarDriver_offset;
constexpr uint32_t feed_car_object = aimd::aimd_feedCarObject_offset;
constexpr uint32_t target_marker_colour = aimd::aimd_setBlendColour_offset;
} // namespace pass_routine

/// Stand-ins for the speed step: the target speed is the top speed, the throttle takes
/// the module's own engine force up to it and brakes at 20 per second.
inline void drive_at_top_speed() {
    namespace u = pass_routine;
    stand_in_behaviours()[u::choose_target_speed] = [](uint8_t* rdram, trelic_context*, uint32_t d) {
        const game::kit::GuestRecord r(rdram, d);
        r.set_f32(aimd::driver::target_speed, r.f32(aimd::driver::top_speed) * r.f32(aimd::driver::top_speed_scale));
    };
    stand_in_behaviours()[u::update_throttle] = [](uint8_t* rdram, trelic_context* ctx, uint32_t d) {
        const game::kit::GuestRecord r(rdram, d);
        const float dt = game::kit::guest_f32(rdram, aimd::game_settings::frame_time);
        const float speed = r.f32(aimd::driver::forward_speed);
        const float target = r.f32(aimd::driver::target_speed);
        if (speed < target) {
            const float force =
                aimd::module.call(game::kit::GuestCall(rdram, ctx).word(d).single(speed), aimd::aimd_engineForce_offset).f0;
            r.set_f32(aimd::driver::forward_speed, std::min(target, speed + dt * force));
        } else {
            r.set_f32(aimd::driver::forward_speed, std::max(target, speed - dt * 20.0f));
        }
    };
}

class DriversWorld : public TrackWorld {
protected:
    /// The neighbours that stand in as spies.
    static std::set<uint32_t> neighbour_spies() {
        return {dobj_tag, sndm_tag, camm_tag, four_cc("GMGR"), cara_tag, motn_tag, plyr_tag, scrn_tag, udyn_tag,
                isct_tag, terr_tag, emit_tag, piec_tag, caud_tag};
    }
    /// `stand_in_passes`: the passes' own routines stand in for the real ones.
    explicit DriversWorld(bool stand_in_passes = true) : DriversWorld(stand_in_passes, neighbour_spies()) {}
    /// With the spies of `spied` only: the program's modules of the other neighbours' tags.
    DriversWorld(bool stand_in_passes, std::set<uint32_t> spied) : TrackWorld(std::move(spied)) {
        use_program_float_matrices();
        if (!stand_in_passes) {
            return;
        }
        namespace u = pass_routine;
        module_stand_ins_ = {
            {aimd_tag, u::create_body, pass_stand_in<u::create_body>},
            {aimd_tag, u::push_state_to_body, pass_stand_in<u::push_state_to_body>},
            {aimd_tag, u::choose_target_speed, pass_stand_in<u::choose_target_speed>},
            {aimd_tag, u::update_throttle, pass_stand_in<u::update_throttle>},
            {aimd_tag, u::pace_far_driver, pass_stand_in<u::pace_far_driver>},
            {aimd_tag, u::surface_effects, pass_stand_in<u::surface_effects>},
            {aimd_tag, u::respawn_driver, pass_stand_in<u::respawn_driver>},
            {aimd_tag, u::explode_driver, pass_stand_in<u::explode_driver>},
            {aimd_tag, u::hit_track_edge, pass_stand_in<u::hit_track_edge>},
            {aimd_tag, u::move_far_driver, pass_stand_in<u::move_far_driver>},
            {aimd_tag, u::feed_car_object, pass_stand_in<u::feed_car_object>},
            {aimd_tag, u::target_marker_colour, pass_stand_in<u::target_marker_colour>},
        };
    }

    /// The ladder track of the track tests (straight along +y, width 8), or the files a
    /// fixture sets before calling.
    void SetUp() override {
        stand_in_calls().clear();
        stand_in_behaviours().clear();
        if (tracks_.empty()) {
            tracks_ = {synthetic_rom::track::track_file(ladder_track({40}), false)};
        }
        TrackWorld::SetUp();
        load_track(0);
        for (const auto& [tag, word] : {std::pair{dobj_tag, aimd::module_words::display_objects},
                                        {four_cc("MATH"), aimd::module_words::scalar_math},
                                        {four_cc("grph"), aimd::module_words::curves},
                                        {sndm_tag, aimd::module_words::sound_manager},
                                        {camm_tag, aimd::module_words::camera},
                                        {scrn_tag, aimd::module_words::screen},
                                        {udyn_tag, aimd::module_words::dynamics},
                                        {isct_tag, aimd::module_words::collision},
                                        {terr_tag, aimd::module_words::terrain},
                                        {emit_tag, aimd::module_words::emitters},
                                        {four_cc("GMGR"), aimd::module_words::graphics_manager},
                                        {piec_tag, aimd::module_words::debris},
                                        {caud_tag, aimd::module_words::car_audio}}) {
            const uint32_t table = acquire(tag);
            ASSERT_NE(table, 0u);
            ram.write_u32(word, table);
        }
        scene_ = alloc(0x40);
        for (uint32_t k = 0; k < 0x40; k += 4) {
            ram.write_u32(scene_ + k, 0);
        }
        grid_ = alloc(aimd::grid_entry::size * aimd::max_racers);
        for (uint32_t k = 0; k < static_cast<uint32_t>(aimd::max_racers); ++k) {
            // Two columns, 6 apart along the track, the first place furthest ahead.
            put_floats(grid_ + k * aimd::grid_entry::size, {k % 2 == 0 ? -0.5f : 0.5f, 60.0f - 6.0f * k, 0, 0});
        }
        ram.write_u32(scene_ + aimd::setup::grid_table, grid_);
        // The scene's slot 11 holds its record's address.
        ram.write_u32(ram.read_u32(aimd::module_words::scene) + 4 * game::world::scene::slot::scene_record, scene_);
        cars_ = alloc(car_bytes * aimd::max_racers);
        cars_given_ = 0;
        next_object_ = 40;
        for (uint32_t k = 0; k < car_bytes * aimd::max_racers; k += 4) {
            ram.write_u32(cars_ + k, 0);
        }
        behave_as_neighbours();
        set_frame_time(1.0f / 30.0f);
        ram.write_f32(aimd::game_settings::race_length, 1.0e6f);
    }

    void TearDown() override {
        stand_in_behaviours().clear();
        TrackWorld::TearDown();
    }

    /// Sets the game globals the entry reads, then acquires the module (at a new address
    /// each time) into word 53.
    void load_drivers(int32_t humans, int32_t requested, int32_t difficulty = 0, int32_t track = 2) {
        ram.write_u32(aimd::game_settings::humans, static_cast<uint32_t>(humans));
        ram.write_u32(aimd::game_settings::requested_drivers, static_cast<uint32_t>(requested));
        ram.write_u32(aimd::game_settings::difficulty, static_cast<uint32_t>(difficulty));
        ram.write_u32(aimd::game_settings::current_track, static_cast<uint32_t>(track));
        drivers_ = acquire(aimd_tag);
        ASSERT_NE(drivers_, 0u);
        ram.write_u32(aimd::module_words::ai_drivers, drivers_);
    }
    void unload_drivers() {
        release(aimd_tag);
        ram.write_u32(aimd::module_words::ai_drivers, 0);
    }

    game::kit::CallResult aimd_call(uint32_t slot, std::initializer_list<uint32_t> words = {}) {
        return call_slot(drivers_, slot, words);
    }
    /// Export 1 with the start point (or 0), the start offset and the initial speed.
    void init_drivers(uint32_t start_point = 0, float offset = 0.0f, float speed = 0.0f) {
        aimd_call(aimd::slot::init_drivers, {start_point, bits(offset), bits(speed)});
    }
    /// A routine of the module by its offset, with word arguments.
    game::kit::CallResult own_call(uint32_t offset, std::initializer_list<uint32_t> words = {}) {
        return game::kit::GuestCall::call_with_words(rdram(), &ctx_, aimd::module.address_of(offset), words);
    }

    uint32_t cell_address(uint32_t offset) const { return aimd::module.address_of(offset); }
    uint32_t cell_word(uint32_t offset) { return ram.read_u32(cell_address(offset)); }
    float cell_float(uint32_t offset) { return float_at(cell_address(offset)); }
    uint32_t driver(uint32_t i) const { return cell_address(aimd::state::drivers + i * aimd::driver::size); }
    float field(uint32_t d, uint32_t offset) { return float_at(d + offset); }
    int16_t field_s16(uint32_t d, uint32_t offset) { return static_cast<int16_t>(ram.read_u16(d + offset)); }
    std::vector<float> vec_at(uint32_t address) { return floats_at(address, 3); }
    float image_float(uint32_t offset) { return std::bit_cast<float>(image_word(aimd_tag, offset)); }

    void set_frame_time(float dt) { ram.write_f32(aimd::game_settings::frame_time, dt); }
    float frame_time() { return float_at(aimd::game_settings::frame_time); }

    /// A human racer of the test's: a TrackPos at `distance` and a car record placed at
    /// `position`, added to the race order.
    uint32_t add_human(float distance, float speed = 0.0f) {
        const uint32_t pos = new_pos(0, 0, distance, 0.0f);
        const uint32_t car = next_car();
        const uint32_t node = caller().single(speed).word(pos).word(car).call_export(drivers_, aimd::slot::add_racer).v0;
        return node;
    }
    uint32_t next_car() { return cars_ + car_bytes * cars_given_++; }

    uint32_t drivers_ = 0;
    uint32_t scene_ = 0;
    uint32_t grid_ = 0;
    uint32_t cars_ = 0;
    uint32_t cars_given_ = 0;
    uint32_t next_object_ = 40;
    float steering_limit_ = 0.6f;
    static constexpr uint32_t car_bytes = 0x420;

private:
    void behave_as_neighbours() {
        auto& b = spy_behaviours();
        b[{dobj_tag, game::engine::display_objects::slot::alloc}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_object_++);
        };
        b[{cara_tag, game::car::car::slot::create_car}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, next_car());
        };
        b[{motn_tag, game::vehicle::car_motion::slot::steer_limit}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_single(ctx, steering_limit_);
        };
    }
};

} // namespace engine_test
