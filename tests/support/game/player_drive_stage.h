#pragma once
// A player's car driven through the program's own modules: the car contact stage's car
// (the real car motion, dynamics, collision queries and terrain on the synthetic terrain),
// the real player module and controller module, and the real track data with the synthetic
// course loaded. The car's owner is its player record. A frame is what the race frame does
// for a human player: the pad read by CONT (and, with the replay module loaded, its update),
// the player's control step (which runs the car motion's step and hands the body to the
// dynamics), the dynamics' world step, and the wrong-way warning. The render state, the
// sound manager and the other neighbours the stage has not loaded stand in as a table
// answering 0, the render state's picture choice logged. The course's first straight and
// its ends lie on the terrain's flat row; the rest of the course runs over the ramps and
// walls, so a drive stays near the first straight.
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "car_contact_stage.h"
#include "controller_boot.h"
#include "game/car/replay.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/controller.h"
#include "game/tracks/track_data.h"
#include "game/vehicle/player.h"
#include "game/vehicle/player_calls.h"
#include "pallix/controller.h"
#include "pallix/events.h"
#include "registered_functions.h"
#include "scripted_pad.h"
#include "synthetic_rom/track_files.h"

namespace player_drive_stage {

namespace motn = game::vehicle::car_motion;
namespace plyr = game::vehicle::player;
namespace tdta = game::tracks::track_data;
namespace track_files = synthetic_rom::track;

/// The pad plugged into port 0, scripted by the test.
using scripted_pad::Pad;
using scripted_pad::pad;

/// The pictures the render state was asked to use, in order.
inline std::vector<uint32_t>& pictures_used() {
    static std::vector<uint32_t> pictures;
    return pictures;
}

/// Slots of the stand-in tables: more than any stood-in module has.
constexpr uint32_t table_slots = 128;
/// The car motion stage's scene table: 16 slots.
constexpr uint32_t scene_slots = 16;

struct Stage {
    scripted_pad::Plugged plugged; // first in, last out: the cars go before the pad
    std::unique_ptr<car_contact_stage::Stage> cars;
    test::RegisteredFunctions functions;
    uint32_t player = 0, motion = 0, controller = 0, track = 0, players = 0, replay = 0;

    /// `spare_objects`: room in DOBJ's pool for display objects a test places itself.
    explicit Stage(uint32_t spare_objects = 0) {
        pictures_used().clear();

        cars = std::make_unique<car_contact_stage::Stage>(
            1, 0.0f,
            std::vector<collider_car::stage_parts::ExtraAssets>{
                {track_files::track_asset_type,
                 {track_files::track_file(track_files::course_track(track_files::synthetic_course()), true)}}},
            spare_objects);
        if (!cars->ready() || !set_up()) {
            cars.reset();
        }
    }
    ~Stage() {
        cars.reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return cars != nullptr; }
    uint8_t* rdram() { return cars->rdram(); }
    uint32_t word(uint32_t address) { return game::kit::guest_word(rdram(), address); }
    float f32(uint32_t address) { return game::kit::guest_f32(rdram(), address); }
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        return cars->cars.call(module, slot, words);
    }

    /// Each of `words` of the module slot table that holds no module yet takes the stage's
    /// table answering 0.
    void stand_in_where_missing(std::initializer_list<uint32_t> words) {
        for (const uint32_t w : words) {
            if (word(w) == 0) {
                game::kit::guest_word(rdram(), w) = stand_in_table_;
            }
        }
    }

    /// The replay module loaded for one player, over the pad hub's CONT; the frames run its
    /// update after the pad's read from then on.
    bool load_replay() {
        namespace rply = game::car::replay;
        game::kit::guest_word(rdram(), rply::main_data::players) = 1;
        stand_in_where_missing({rply::neighbour_words::texture_sequences, rply::neighbour_words::sprite_effects,
                                rply::neighbour_words::texture_scrolling, rply::neighbour_words::gui_toolkit,
                                rply::neighbour_words::camera});
        replay = cars->cars.acquire(rply::module.tag());
        game::kit::guest_word(rdram(), rply::neighbour_words::replay) = replay;
        return replay != 0;
    }

    /// One frame with the pad as `pad()` has it; whether the wrong-way picture was drawn.
    bool frame() {
        call(controller, game::engine::controller::slot::update, {});
        if (replay != 0) {
            call(replay, game::car::replay::slot::update, {});
        }
        call(players, plyr::slot::process_input, {player});
        call(word(plyr::module_words::dynamics), game::engine::dynamics::slot::set_time_step,
             {0, word(plyr::globals::frame_time)});
        call(word(plyr::module_words::dynamics), game::engine::dynamics::slot::world_step, {cars->container()});
        pictures_used().clear();
        // The stage's textures have no pictures: for the warning the texture module answers 0.
        const uint32_t textures = word(plyr::module_words::texture_binding);
        game::kit::guest_word(rdram(), plyr::module_words::texture_binding) = stand_in_table_;
        game::kit::GuestCall call_warning(rdram(), cars->cars.ctx());
        call_warning.word(player).word(0).call(plyr::module.address_of(plyr::plyr_wrongWayWarning_offset));
        game::kit::guest_word(rdram(), plyr::module_words::texture_binding) = textures;
        return !pictures_used().empty() && pictures_used().front() == wrong_way_picture();
    }

    /// The car placed by the car motion at (x, y) on the ground, turned by `heading`, at rest.
    bool place(float x, float y, float heading) {
        const uint32_t at = cars->cars.zeroed(16);
        game::kit::guest_put_f32(rdram(), at, x);
        game::kit::guest_put_f32(rdram(), at + 4, y);
        game::kit::guest_put_f32(rdram(), at + 8, cars->cars.ground + 3.0f);
        call(cars->cars.motion, motn::slot::place_car, {motion, at, std::bit_cast<uint32_t>(heading), 0});
        game::kit::guest_word(rdram(), motion + motn::car::auto_gearbox) = 1;
        return game::kit::guest_u16(rdram(), motion + motn::car::state) == 1 &&
               game::kit::guest_u16(rdram(), motion + motn::car::wheel_contact_count) == 4;
    }

    /// The car's place and axes.
    std::array<float, 3> position() {
        return {f32(motion + motn::car::position), f32(motion + motn::car::position + 4),
                f32(motion + motn::car::position + 8)};
    }
    std::array<float, 3> forward() {
        const uint32_t row = motion + motn::car::transform + 0x10;
        return {f32(row), f32(row + 4), f32(row + 8)};
    }
    float speed() { return f32(motion + motn::car::speed); }
    uint16_t motion_state() { return game::kit::guest_u16(rdram(), motion + motn::car::state); }
    void set_u32(uint32_t address, uint32_t value) { game::kit::guest_word(rdram(), address) = value; }
    float course_distance() { return f32(motion + motn::car::track_distance); }
    float off_course() { return f32(motion + motn::car::track_progress + 8); }
    float wrong_way_time() { return f32(player + plyr::record::wrong_way_time); }
    uint32_t wrong_way_picture() {
        return word(plyr::module.address_of(plyr::state::wrong_way_textures + 4 * word(plyr::globals::text_set)));
    }

private:
    bool set_up() {
        uint8_t* ram = rdram();
        motion = cars->cars.cars.at(0);
        player = word(motion + motn::car::owner);
        auto& contact = cars->cars;
        functions.add(game::main_segment::qzContInit_address, controller_boot::controller_setup_stand_in);
        // The render state: answers 0, its picture choice logged.
        const uint32_t functions_block = contact.zeroed(8);
        functions.add(functions_block, answer_zero);
        functions.add(functions_block + 4, use_picture);
        const uint32_t render_state = contact.zeroed(4 * table_slots);
        for (uint32_t k = 0; k < table_slots; ++k) {
            game::kit::guest_word(ram, render_state + 4 * k) = functions_block;
        }
        game::kit::guest_word(ram, render_state + 4 * game::engine::render_state::slot::set_texture_index) =
            functions_block + 4;
        // Every neighbour of the player's that the stage has not loaded answers 0 as well.
        namespace words = plyr::module_words;
        for (const uint32_t w : {words::view_channels, words::callback_lists, words::display_objects, words::font,
                                 words::graphics, words::strings, words::geometry, words::frame_vertices,
                                 words::render_state, words::sound_manager, words::camera, words::scene, words::replay,
                                 words::car_audio, words::environment_sound, words::environment_zones, words::battle}) {
            if (word(w) == 0) {
                game::kit::guest_word(ram, w) = render_state;
            }
        }
        game::kit::guest_word(ram, words::render_state) = render_state;
        stand_in_table_ = render_state;
        // The car motion stage's scene answers its record only: its routines answer 0.
        const uint32_t scene = word(words::scene);
        for (uint32_t k = 0; k < scene_slots; ++k) {
            if (word(scene + 4 * k) == 0) {
                game::kit::guest_word(ram, scene + 4 * k) = functions_block;
            }
        }

        controller = contact.acquire(game::kit::four_cc("CONT"));
        track = contact.acquire(game::kit::four_cc("tdta"));
        players = contact.acquire(plyr::module.tag());
        if (controller == 0 || track == 0 || players == 0) {
            return false;
        }
        game::kit::guest_word(ram, plyr::module_words::controller) = controller;
        game::kit::guest_word(ram, plyr::module_words::track) = track;
        game::kit::guest_word(ram, motn::neighbours::track_data) = track;
        call(track, tdta::slot::load_track, {track_files::synthetic_track_id});
        if (call(track, tdta::slot::segment_total, {}) == 0) {
            return false;
        }
        // The car module stands in, answering 0 but for one surface that grips fully and carries
        // the car on steep ground too (the motion step finds it by its tag).
        namespace surface = game::car::car::surface;
        game::kit::guest_put_f32(ram, cars->surface + surface::value_a, 1.0f);
        game::kit::guest_put_f32(ram, cars->surface + surface::value_b, 1.0f);
        game::kit::guest_put_u8(ram, cars->surface + surface::steep_grip, 1);
        const uint32_t stage_car_module = word(motn::module.address_of(motn::state::car_module));
        const uint32_t car_module = word(plyr::module.address_of(plyr::state::car_module));
        if (car_module == 0) {
            return false;
        }
        game::kit::guest_word(ram, car_module + 4 * game::car::car::slot::get_surface) =
            word(stage_car_module + 4 * game::car::car::slot::get_surface);
        game::kit::guest_word(ram, plyr::module.address_of(plyr::state::motion_module)) = contact.motion;

        // The car's step-end hook, which the contact stage leaves out, is the race's.
        call(word(plyr::module_words::dynamics), game::engine::dynamics::slot::set_body_callback,
             {cars->body(motion), game::engine::dynamics::callback::end_of_step,
              motn::module.address_of(motn::motn_carStepEndHook_offset), motion});
        game::kit::guest_word(ram, plyr::globals::game_state) = 5;
        // The race's top-speed factor: the car's own top speed.
        game::kit::guest_put_f32(ram, motn::globals::top_speed_factor, 1.0f);
        game::kit::guest_word(ram, plyr::module.address_of(plyr::state::players_by_channel)) = player;
        game::kit::guest_word(ram, player + plyr::record::index) = 0;
        game::kit::guest_word(ram, player + plyr::record::car) = contact.zeroed(0x420);
        // The player's layout: A throttles, B brakes, nothing else.
        for (uint32_t k = 0; k < 6; ++k) {
            game::kit::guest_word(ram, plyr::globals::button_layouts + 4 * k) = 0;
        }
        game::kit::guest_word(ram, plyr::globals::button_layouts) = 0x8000;
        game::kit::guest_word(ram, plyr::globals::button_layouts + 4) = 0x4000;
        return true;
    }

    static void answer_zero(uint8_t*, trelic_context* ctx) {
        ctx->r2 = 0;
        ctx->f0.fl = 0.0f;
    }
    static void use_picture(uint8_t* rdram, trelic_context* ctx) {
        pictures_used().push_back(game::kit::Arguments(rdram, ctx).word(0));
        ctx->r2 = 0;
    }

    uint32_t stand_in_table_ = 0;
};

} // namespace player_drive_stage
