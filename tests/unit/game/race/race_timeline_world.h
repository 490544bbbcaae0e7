#pragma once
// A race through the program's own race, player, car motion, AI, track data, dynamics,
// collision, terrain and controller modules: the synthetic course loaded by tdta over the
// synthetic terrain, one human player made by the real player module at its grid place
// with a scripted pad in port 0 (read by the real CONT), and the AI drivers the race loads
// for the scene, on the grid places behind. The neighbours that neither drive nor decide
// the race (the camera, the car objects, sound, music, drawing, sprites, menus, the pause
// and results modules, the replay's pad hub and the rest) stand in as spies: the camera's
// create hands out a view record per player, the car module's create hands out car objects
// and its surface lookup one surface that grips, the car audio's create a sound record per
// car, the scene's export holds its record with the grid, and the results module keeps the
// state the race asks for in the results word.
// A world built with `real_cameras()` has the program's camera and screen layout in place of
// their spies: the camera's channels come from the channel spy, numbered from 0, the
// screen layout runs each view's camera once a frame as the game's frame does, and since
// the car objects stand in, the followed car's body matrix is the motion car's. One built
// with `real_cameras_and_cars()` has the program's car module as well: its surface lookup
// answers the world's one gripping surface, and its frame and view callbacks, which the
// graphics manager's and the channels' lists would run, run in the frame.
// The car model's handling set-up stands in as a routine that does nothing, as in the car
// motion stage: the model rows' own values over the synthetic image's handling block give
// a car that barely moves.
//
// The terrain's flat row carries only the course's first straight (distance 0 to 80 along
// the centre line, y = 70) and the start of the first bend, so the race is three laps of
// `lap_length` along the straight: the finish distance and the AI's race length are set to
// three of them from the start line, and the player's grid place starts the first lap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "../ai/drivers_world.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/view_channels.h"
#include "game/front_end/screen_layout.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/guest_arguments.h"
#include "game/main_segment/controller_setup.h"
#include "game/main_segment/game_globals.h"
#include "game/race/race.h"
#include "game/race/results.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/vehicle/player_calls.h"
#include "game/world/scene.h"
#include "controller_boot.h"
#include "scripted_pad.h"
#include "synthetic_terrain_assets.h"
#include "synthetic_rom/terrain_files.h"

namespace race_timeline_world {

using engine_test::bits;
using engine_test::calls_to;
using engine_test::four_cc;
using engine_test::spy_behaviours;
using engine_test::spy_calls;
using engine_test::SpyCall;
namespace rc = game::race::race;
namespace rc_globals = game::race::race::globals;
namespace plyr = game::vehicle::player;
namespace motn = game::vehicle::car_motion;
namespace aimd = game::ai::drivers;
namespace tdta = game::tracks::track_data;
namespace tf = synthetic_rom::terrain;

constexpr float frame_seconds = 1.0f / 30.0f;
constexpr float lap_length = 18.0f;
constexpr int laps = 3;
/// The player's grid place: the start line, 22 along the first straight; the AI cars'
/// places are 6 behind each other from there.
constexpr float start_line = 22.0f;
constexpr float grid_spacing = 6.0f;
constexpr float finish_distance = start_line + laps * lap_length;
constexpr float straight_y = 70.0f;
constexpr uint32_t ai_cars = 3;
constexpr uint16_t throttle_button = 0x8000; // A in the player's layout
constexpr uint16_t brake_button = 0x4000;    // B
/// The raw stick byte CONT reads as fully over.
constexpr float full_stick = 68.0f;

/// The qzModuleSlots words the modules of the race find their neighbours in, by tag.
constexpr std::pair<uint32_t, uint32_t> published_slots[] = {
    {four_cc("CHAN"), 1},  {four_cc("CBCK"), 2},  {four_cc("MIDI"), 3},  {four_cc("CONT"), 4},
    {four_cc("DOBJ"), 5},  {four_cc("EMIT"), 7},  {four_cc("UENV"), 8},  {four_cc("FMTX"), 9},
    {four_cc("FONT"), 10}, {four_cc("FVEC"), 11}, {four_cc("GMGR"), 12}, {four_cc("MODL"), 14},
    {four_cc("SPRT"), 15}, {four_cc("STRG"), 16}, {four_cc("TERR"), 17}, {four_cc("TEXT"), 18},
    {four_cc("MATH"), 21}, {four_cc("GEOM"), 23}, {four_cc("DGEO"), 24}, {four_cc("STAT"), 27},
    {four_cc("udyn"), 31}, {four_cc("ugui"), 35}, {four_cc("grph"), 36}, {four_cc("isct"), 37},
    {four_cc("ggui"), 39}, {four_cc("sndm"), 40}, {four_cc("camm"), 41}, {four_cc("misc"), 42},
    {four_cc("scen"), 43}, {four_cc("scrn"), 44}, {four_cc("lght"), 45}, {four_cc("rply"), 46},
    {four_cc("smak"), 51}, {four_cc("piec"), 52}, {four_cc("envm"), 56}, {four_cc("spla"), 58},
    {four_cc("caud"), 59}, {four_cc("esnd"), 60}, {four_cc("expl"), 62}, {four_cc("batl"), 64},
    {four_cc("rumb"), 68}, {four_cc("FXFX"), 26}, {four_cc("SORT"), 29}, {four_cc("UDBG"), 32},
    {four_cc("QUAT"), 33}, {four_cc("TANM"), 28}, {four_cc("LGHT"), 30}, {four_cc("UPFX"), 38}};

/// The one surface of the world, which grips: what the program's car module answers every
/// surface lookup with here (its image's own table is uneven on purpose).
inline uint32_t gripping_surface = 0;
inline void answer_gripping_surface(uint8_t*, trelic_context* ctx) {
    game::kit::return_unsigned(ctx, gripping_surface);
}

/// The car model's handling set-up, left out.
inline void handling_left_out(uint8_t*, trelic_context*) {}

class RaceTimelineWorld : public engine_test::DriversWorld {
public:
    /// The tags that stand in as spies.
    static std::set<uint32_t> spies() {
        return {four_cc("DOBJ"), four_cc("sndm"), four_cc("camm"), four_cc("GMGR"), four_cc("cara"),
                four_cc("scrn"), four_cc("EMIT"), four_cc("piec"), four_cc("caud"), four_cc("paus"),
                four_cc("menu"), four_cc("resu"), four_cc("trig"), four_cc("airc"), four_cc("SPRT"),
                four_cc("MIDI"), four_cc("rply"), four_cc("ggui"), four_cc("ugui"), four_cc("FONT"),
                four_cc("STAT"), four_cc("CHAN"), four_cc("CBCK"), four_cc("GEOM"), four_cc("DGEO"),
                four_cc("esnd"), four_cc("envm"), four_cc("expl"), four_cc("spla"), four_cc("rumb"),
                four_cc("UENV"), four_cc("MODL"), four_cc("TEXT"), four_cc("FXFX"), four_cc("SORT"),
                four_cc("UDBG"), four_cc("TANM"), four_cc("LGHT"), four_cc("UPFX"), four_cc("skid"),
                four_cc("spry"), four_cc("spar"), four_cc("shad")};
    }
    /// The spies with the program's camera and screen layout.
    static std::set<uint32_t> real_cameras() {
        std::set<uint32_t> spied = spies();
        spied.erase(four_cc("camm"));
        spied.erase(four_cc("scrn"));
        return spied;
    }
    /// The spies with the program's camera, screen layout and car module.
    static std::set<uint32_t> real_cameras_and_cars() {
        std::set<uint32_t> spied = real_cameras();
        spied.erase(four_cc("cara"));
        return spied;
    }

protected:
    RaceTimelineWorld() : RaceTimelineWorld(spies()) {}
    /// With the spies of `spied` only: the program's modules of the other tags.
    explicit RaceTimelineWorld(std::set<uint32_t> spied)
        : DriversWorld(false, spied), real_cameras_(spied.count(four_cc("camm")) == 0),
          real_cars_(spied.count(four_cc("cara")) == 0) {
        main_segment_stand_ins_ = {
            {game::main_segment::qzContInit_address, controller_boot::controller_setup_stand_in, true}};
        module_stand_ins_ = {{motn::module.tag(), motn::motn_setModelHandling_offset, handling_left_out}};
        if (real_cars_) {
            module_stand_ins_.push_back(
                {game::car::car::module.tag(), game::car::car::cara_getSurface_offset, answer_gripping_surface});
        }
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = DriversWorld::asset_types();
        for (module_test::AssetFiles& type : synthetic_terrain_assets::terrain_and_chunks()) {
            types.push_back(std::move(type));
        }
        return types;
    }

    void SetUp() override {
        pad_ = std::make_unique<scripted_pad::Plugged>();
        tracks_ = {engine_test::course_track_file()};
        DriversWorld::SetUp();
        ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
        ASSERT_NE(call(qzAssetAcquire, {tf::terrain_asset_type, tf::synthetic_terrain_id}), 0u);
        publish([](uint32_t) { return true; });
        namespace udyn = game::engine::dynamics;
        const uint32_t dynamics = ram.read_u32(aimd::module_words::dynamics);
        world_ = call_slot(dynamics, udyn::slot::world_create).v0;
        call_slot(dynamics, udyn::slot::world_prepare, {world_});
        ram.write_u32(rc_globals::dynamics_world, world_);

        set_up_scene();
        set_up_settings();
        behave_as_neighbours();
    }
    void TearDown() override {
        DriversWorld::TearDown();
        pad_.reset();
    }
    /// The channel spy as far as the terrain's entry and the camera need it: its count of
    /// channels (the terrain sizes its channel tables by it) and a new number per channel.
    void behave_before_entries() override {
        if (!real_cameras_) {
            return;
        }
        next_channel_ = 0;
        namespace chan = game::engine::view_channels;
        auto& b = spy_behaviours();
        b[{four_cc("CHAN"), chan::slot::get}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            if (args.word(1) == chan::key::count) {
                game::kit::guest_word(rdram, args.word(2)) = game::car::camera::state::table_channels;
            }
        };
        b[{four_cc("CHAN"), chan::slot::open}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_signed(ctx, next_channel_++);
        };
        if (real_cars_) {
            namespace cbck = game::engine::callback_lists;
            b[{four_cc("CBCK"), cbck::slot::add}] = [this](uint8_t* rdram, trelic_context* ctx) {
                const uint32_t function = game::kit::Arguments(rdram, ctx).word(1);
                namespace cara = game::car::car;
                if (function == cara::module.address_of(cara::cara_clearLitFlags_offset)) {
                    frame_callbacks_.push_back(function);
                } else if (function == cara::module.address_of(cara::cara_prepareView_offset)) {
                    view_callbacks_.push_back(function);
                }
            };
            // The car module's entry (which the camera's runs) calls these spies at once.
            publish([](uint32_t tag) { return real_cameras_and_cars().count(tag) != 0; });
        }
    }
    /// Acquires each module of `published_slots` whose tag `wanted` takes into its empty word.
    template <typename Wanted>
    void publish(Wanted wanted) {
        for (const auto& [tag, index] : published_slots) {
            const uint32_t word = game::world::scene::module_words::slot_word(index);
            if (wanted(tag) && ram.read_u32(word) == 0) {
                const uint32_t table = acquire(tag);
                ASSERT_NE(table, 0u) << std::hex << tag;
                ram.write_u32(word, table);
            }
        }
    }

    /// Loads the race (the game module's state change runs its entry).
    void load_race() {
        race_ = acquire(rc::module.tag());
        ASSERT_NE(race_, 0u);
        ASSERT_EQ(ram.read_u32(race_cell(rc::state::player_table + rc::player_table::count)), 1u);
        player_ = ram.read_u32(race_cell(rc::state::player_table + rc::player_table::players));
        ASSERT_NE(player_, 0u);
        if (real_cameras_) {
            views_ = {ram.read_u32(player_ + rc::player_record::view)};
        }
        // The motion module's developer drawer draws into a display list, which nothing here has.
        ram.write_u32(motn::module.address_of(motn::state::debug_extra_switch), 0);
    }
    uint32_t race_cell(uint32_t offset) const { return rc::module.address_of(offset); }
    int32_t phase() { return static_cast<int32_t>(ram.read_u32(race_cell(rc::state::phase))); }

    /// One frame as the game runs the race state: the pad read, the update, the draw.
    void frame() {
        ++frame_;
        drive();
        call_slot(controller(), game::engine::controller::slot::update);
        call_slot(race_, rc::slot::update, {0});
        if (real_cameras_) {
            if (!real_cars_) {
                pose_followed_car();
            }
            run_callbacks(frame_callbacks_, 0);
            namespace scrn = game::front_end::screen_layout;
            call_slot(screen(), scrn::slot::render_views);
            for (const uint32_t view : views_) {
                run_callbacks(view_callbacks_, ram.read_u16(view + game::car::camera::record::channel));
            }
            call_slot(screen(), scrn::slot::draw_borders);
        }
        call_slot(race_, rc::slot::draw);
        for (const SpyCall& c : calls_to(four_cc("sndm"), game::engine::sound_manager::slot::play_handle)) {
            sounds_played_.push_back({frame_, c.word(0), c.word(1)});
        }
        spy_calls().clear(); // the spies' log would grow frame by frame
    }
    /// Runs frames until `done` or the limit; true when done.
    template <typename Done>
    bool run_until(Done done, int limit) {
        for (int k = 0; k < limit && !done(); ++k) {
            frame();
        }
        return done();
    }

    uint32_t controller() { return ram.read_u32(game::world::scene::module_words::slot_word(4)); }
    uint32_t screen() { return ram.read_u32(game::world::scene::module_words::slot_word(44)); }
    uint32_t motion() { return ram.read_u32(player_ + plyr::record::motion); }
    std::vector<float> car_position() { return vec_at(motion() + motn::car::position); }
    std::vector<float> car_forward() { return vec_at(motion() + motn::car::transform + 0x10); }
    float car_speed() { return float_at(motion() + motn::car::speed); }
    float car_distance() { return float_at(motion() + motn::car::track_progress + tdta::track_pos::distance); }
    int32_t finish_place() { return static_cast<int32_t>(ram.read_u32(player_ + plyr::record::finish_position)); }
    uint32_t driver_count() { return ram.read_u32(cell_address(aimd::state::driver_count)); }

    /// The scripted driver: throttle up to the cruising speed, the stick holding the car
    /// on the straight's line, facing +x.
    void drive() {
        scripted_pad::Pad& p = scripted_pad::pad();
        p = {};
        if (player_ == 0 || motion() == 0) {
            return;
        }
        p.buttons = car_speed() < cruising_speed ? throttle_button : 0;
        const std::vector<float> f = car_forward();
        const std::vector<float> at = car_position();
        const float heading_error = std::atan2(f[1], std::max(f[0], 0.1f)); // > 0: turned left of the line
        const float left_of_line = at[1] - straight_y;
        const float steer = std::clamp(2.0f * heading_error + 0.15f * left_of_line, -1.0f, 1.0f);
        p.raw_x = static_cast<int8_t>(std::lround(full_stick * steer));
    }

    float cruising_speed = 9.0f;
    uint32_t race_ = 0, player_ = 0, world_ = 0;
    int frame_ = 0;
    int results_frame_ = -1;
    std::vector<uint32_t> results_states_;
    std::vector<uint32_t> views_;
    /// The car module's callbacks in the graphics manager's frame list and in the views'
    /// channel lists, which those spies' lists would run: run by the frame.
    std::vector<uint32_t> frame_callbacks_, view_callbacks_;
    /// The sound manager's plays on a handle: frame, handle and sound.
    struct SoundPlayed {
        int frame;
        uint32_t handle, sound;
    };
    std::vector<SoundPlayed> sounds_played_;
    /// Whether a handle is one of the race module's own.
    bool race_handle(uint32_t handle) const {
        const uint32_t first = race_cell(rc::state::sound_handles);
        return handle >= first && handle < first + 14 * 8;
    }

private:
    void set_up_scene() {
        namespace sr = game::world::scene::scene_record;
        ram.write_u8(scene_ + sr::terrain_id, static_cast<uint8_t>(tf::synthetic_terrain_id));
        ram.write_u8(scene_ + sr::ai_wanted, 1);
        ram.write_u8(scene_ + sr::track_kind, 3);
        for (uint32_t k = 0; k < static_cast<uint32_t>(aimd::max_racers); ++k) {
            // Two columns, the player's place first: lateral, distance, height and heading
            // (along +x: the image's own start-heading offset would turn the car off the line).
            put_floats(grid_ + k * aimd::grid_entry::size,
                       {k % 2 == 0 ? -0.25f : 0.25f, start_line - grid_spacing * static_cast<float>(k), 0.0f,
                        -std::numbers::pi_v<float> / 2.0f});
        }
    }

    void set_up_settings() {
        ram.write_u32(rc_globals::players, 1);
        ram.write_u32(aimd::game_settings::humans, 1);
        ram.write_u32(aimd::game_settings::requested_drivers, ai_cars);
        ram.write_u32(aimd::game_settings::difficulty, 0);
        ram.write_u32(rc_globals::current_track, 2);
        ram.write_u32(rc_globals::race_kind, 0);
        ram.write_u32(rc_globals::results_state, 0);
        ram.write_u16(rc_globals::replay, 0);
        ram.write_u16(rc_globals::paused, 0);
        ram.write_u32(rc_globals::music_level, 0);
        // The first car model, look 0, and the setup byte the car takes as its automatic gearbox.
        ram.write_u16(rc_globals::player_setup, 1);
        ram.write_u16(rc_globals::player_setup + 2, 0);
        ram.write_u8(rc_globals::player_setup + 4, 1);
        ram.write_f32(aimd::game_settings::race_length, finish_distance);
        ram.write_f32(plyr::globals::finish_distance, finish_distance);
        ram.write_f32(plyr::globals::start_distance, 0.0f);
        ram.write_u16(plyr::globals::car_model, 0);
        ram.write_u32(plyr::globals::game_state, 5);
        ram.write_f32(motn::globals::top_speed_factor, 300.0f); // as the game's main routine sets it
        // The player's layout: A throttles, B brakes, nothing else.
        for (uint32_t k = 0; k < 6; ++k) {
            ram.write_u32(plyr::globals::button_layouts + 4 * k, 0);
        }
        ram.write_u32(plyr::globals::button_layouts, throttle_button);
        ram.write_u32(plyr::globals::button_layouts + 4, brake_button);
        set_frame_time(frame_seconds);
    }

    void behave_as_neighbours() {
        surface_ = zeroed(game::car::car::surface::size);
        put_floats(surface_ + game::car::car::surface::value_a, {1.0f, 1.0f});
        ram.write_u8(surface_ + game::car::car::surface::steep_grip, 1);
        gripping_surface = surface_;
        auto& b = spy_behaviours();
        b[{four_cc("camm"), game::car::camera::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            const uint32_t view = zeroed(0x200);
            ram.write_u16(view, static_cast<uint16_t>(views_.size())); // its viewport channel
            views_.push_back(view);
            game::kit::return_unsigned(ctx, view);
        };
        b[{four_cc("cara"), game::car::car::slot::create_car}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            const uint32_t car = zeroed(0x500);
            // Its owner and view, as the car module keeps them (the camera's fly-in reads the owner).
            ram.write_u32(car + game::car::car::car_record::owner, args.word(0));
            ram.write_u32(car + game::car::car::car_record::view, args.word(2));
            put_floats(car + motn::car_object::drop_scale_down, {1.0f, 1.0f});
            game::kit::return_unsigned(ctx, car);
        };
        b[{four_cc("cara"), game::car::car::slot::get_surface}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, surface_);
        };
        b[{four_cc("caud"), game::car::car_audio::slot::create}] = [this](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, zeroed(0x80)); // a car's sound record
        };
        b[{four_cc("scen"), game::world::scene::slot::index_of_track}] = [](uint8_t*, trelic_context* ctx) {
            game::kit::return_unsigned(ctx, 3);
        };
        b[{four_cc("misc"), game::front_end::utility::slot::cartesian_to_spherical}] = [](uint8_t* rdram,
                                                                                       trelic_context* ctx) {
            game::kit::ArgumentList args(rdram, ctx);
            const float x = args.single();
            const float y = args.single();
            const float z = args.single();
            const uint32_t radius = args.word();
            const uint32_t azimuth = args.word();
            const uint32_t elevation = args.word();
            game::kit::guest_put_f32(rdram, radius, std::sqrt(x * x + y * y + z * z));
            game::kit::guest_put_f32(rdram, azimuth, std::atan2(y, x));
            game::kit::guest_put_f32(rdram, elevation, std::atan2(z, std::hypot(x, y)));
        };
        b[{four_cc("resu"), game::race::results::slot::set_state}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const uint32_t state = game::kit::Arguments(rdram, ctx).word(0);
            ram.write_u32(rc_globals::results_state, state);
            results_states_.push_back(state);
            results_frame_ = frame_;
        };
    }

    uint32_t zeroed(uint32_t bytes) {
        const uint32_t block = alloc(bytes);
        for (uint32_t k = 0; k < bytes; k += 4) {
            ram.write_u32(block + k, 0);
        }
        return block;
    }

    void run_callbacks(const std::vector<uint32_t>& functions, uint32_t argument) {
        for (const uint32_t function : functions) {
            caller().word(argument).call(function);
        }
    }

    /// The car module's pose step as far as the camera reads it: the player's car object
    /// takes the motion car's matrix.
    void pose_followed_car() {
        const uint32_t object = ram.read_u32(player_ + rc::player_record::car);
        if (object == 0 || motion() == 0) {
            return;
        }
        for (uint32_t k = 0; k < 16; ++k) {
            ram.write_u32(object + game::car::car::car_record::body_world_matrix + 4 * k,
                          ram.read_u32(motion() + motn::car::transform + 4 * k));
        }
    }

    std::unique_ptr<scripted_pad::Plugged> pad_;
    const bool real_cameras_;
    const bool real_cars_;
    int32_t next_channel_ = 0;
    uint32_t surface_ = 0;
};

} // namespace race_timeline_world
