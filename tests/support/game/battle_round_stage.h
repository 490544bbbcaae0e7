#pragma once
// A battle of the stage's cars through the program's own modules: the car contact stage's
// cars (the real car motion, dynamics, collision queries and terrain on the synthetic
// terrain) driven by the real player and controller modules over the real track data
// with the synthetic course loaded, as the arena; and the real battle module loaded as an
// arena loads it, its entry taking its real neighbours (pause, player, car motion, vertex
// attributes). Car n belongs to player n: the battle's creation of its players answers the
// stage's players instead of making new cars, the player module's other routines running
// for real. A frame is the battle state's: the pad read by CONT, then the battle's update,
// which runs the players' control steps, the dynamics' world step, the bumps and the
// pick-ups. What draws or sounds (the render state, graphics, sprites, sound, camera, the
// effects) stands in as a table answering 0, the camera's and the particle effects' data
// words each a cell of its own. The ROM adds the battle's shot models (small boxes) and a
// car box as high as the game's cars to the car stages' models.
#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "car_contact_stage.h"
#include "controller_boot.h"
#include "game/battle/battle.h"
#include "game/car/camera.h"
#include "game/effects/particle_effects.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/ui/controller.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/track_data.h"
#include "game/vehicle/player.h"
#include "game/vehicle/player_calls.h"
#include "registered_functions.h"
#include "scripted_pad.h"
#include "synthetic_rom/track_files.h"

namespace battle_round_stage {

namespace motn = game::vehicle::car_motion;
namespace plyr = game::vehicle::player;
namespace batl = game::battle::battle;
namespace dobj = game::engine::display_objects;
namespace tdta = game::tracks::track_data;
namespace track_files = synthetic_rom::track;

using scripted_pad::Pad;
using scripted_pad::pad;

/// Slots of the stand-in tables: more than any stood-in module has.
constexpr uint32_t table_slots = 128;
/// The car motion stage's scene table: 16 slots.
constexpr uint32_t scene_slots = 16;
/// Display objects the battle makes: its letters, boxes, players' markers and goal marker, with room.
constexpr uint32_t battle_objects = 64;
/// The battle's shot model of each shot kind (its data's table), which the stage's ROM carries
/// as small boxes, so that a shot's display object has its placement.
constexpr std::array<uint32_t, 3> shot_models = {191, 193, 197};
/// A car's box as high as the game's cars, for a display object a test gives it: a homing
/// shot steers at a unit above a car's place, over the top of the stage's flat box.
constexpr uint32_t tall_car_model = collider_car::pole_model + 1;

/// The models the stage's ROM adds to the car stages' own: the tall car and the shots.
inline collider_car::stage_parts::ExtraAssets battle_models() {
    namespace parts = collider_car::stage_parts;
    namespace shape_flag = game::engine::models::shape_flag;
    collider_car::stage_parts::ExtraAssets models{game::kit::four_cc("QZMD"), {}, tall_car_model};
    models.files.resize(shot_models.back() + 1 - tall_car_model);
    models.files[0] =
        synthetic_rom::write_model_file(parts::one_part_model(shape_flag::box_test, 2.0f, {-1, -1, 0, 1, 1, 1.5f}));
    for (const uint32_t id : shot_models) {
        models.files[id - tall_car_model] = synthetic_rom::write_model_file(
            parts::one_part_model(shape_flag::box_test, 0.5f, {-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f}));
    }
    return models;
}

struct Stage;

/// The stage whose players the battle's creation answers (one stage at a time).
inline Stage*& current() {
    static Stage* stage = nullptr;
    return stage;
}

struct Stage {
    scripted_pad::Plugged plugged; // first in, last out: the cars go before the pad
    std::unique_ptr<car_contact_stage::Stage> cars;
    test::RegisteredFunctions functions;
    uint32_t controller = 0, track = 0, players_module = 0, battle = 0;
    std::vector<uint32_t> motions, players;

    explicit Stage(uint32_t count) {
        current() = this;
        cars = std::make_unique<car_contact_stage::Stage>(
            count, 0.0f,
            std::vector<collider_car::stage_parts::ExtraAssets>{
                {track_files::track_asset_type,
                 {track_files::track_file(track_files::course_track(track_files::synthetic_course()), true)}},
                battle_models()},
            battle_objects);
        if (!cars->ready() || !set_up(count)) {
            cars.reset();
        }
    }
    ~Stage() {
        cars.reset();
        if (current() == this) {
            current() = nullptr;
        }
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    bool ready() const { return cars != nullptr; }
    uint8_t* rdram() { return cars->rdram(); }
    trelic_context* ctx() { return cars->cars.ctx(); }
    uint32_t word(uint32_t address) { return game::kit::guest_word(rdram(), address); }
    float f32(uint32_t address) { return game::kit::guest_f32(rdram(), address); }
    void set_word(uint32_t address, uint32_t value) { game::kit::guest_word(rdram(), address) = value; }
    uint32_t call(uint32_t module, uint32_t slot, std::initializer_list<uint32_t> words) {
        return cars->cars.call(module, slot, words);
    }

    /// Car n placed by the car motion at (x, y) on the ground, turned by `heading`, at rest.
    bool place(uint32_t n, float x, float y, float heading) {
        const uint32_t at = cars->cars.zeroed(16);
        game::kit::guest_put_f32(rdram(), at, x);
        game::kit::guest_put_f32(rdram(), at + 4, y);
        game::kit::guest_put_f32(rdram(), at + 8, cars->cars.ground + 3.0f);
        call(cars->cars.motion, motn::slot::place_car, {motions.at(n), at, std::bit_cast<uint32_t>(heading), 0});
        game::kit::guest_word(rdram(), motions.at(n) + motn::car::auto_gearbox) = 1;
        return game::kit::guest_u16(rdram(), motions.at(n) + motn::car::state) == 1 &&
               game::kit::guest_u16(rdram(), motions.at(n) + motn::car::wheel_contact_count) == 4;
    }

    /// A race frame of the cars alone, before the battle is loaded: the pad read, each
    /// player's control step and the world step.
    void drive_frame() {
        call(controller, game::engine::controller::slot::update, {});
        for (const uint32_t p : players) {
            call(players_module, plyr::slot::process_input, {p});
        }
        const uint32_t dynamics = word(plyr::module_words::dynamics);
        call(dynamics, game::engine::dynamics::slot::set_time_step, {0, word(plyr::globals::frame_time)});
        call(dynamics, game::engine::dynamics::slot::world_step, {cars->container()});
    }

    /// The battle of the stage's players loaded as an arena loads it, in the battle's game
    /// state with `options` (BattleOptions, eight words) chosen; its entry runs.
    bool load_battle(const std::array<int32_t, 8>& options) {
        namespace g = batl::globals;
        set_word(g::players, static_cast<uint32_t>(players.size()));
        set_word(g::current_track, static_cast<uint32_t>(batl::first_arena));
        set_word(g::current_game_state, static_cast<uint32_t>(batl::battle_game_state));
        for (uint32_t k = 0; k < options.size(); ++k) {
            set_word(g::options + 4 * k, static_cast<uint32_t>(options[k]));
        }
        battle = cars->cars.acquire(batl::module.tag());
        if (battle == 0) {
            return false;
        }
        for (uint32_t kind = 0; kind < shot_models.size(); ++kind) {
            if (word(cell(batl::box_data::shot_models + 4 * kind)) != shot_models[kind]) {
                return false; // the shots' objects would have no model, so no placement
            }
        }
        set_word(batl::slot_words::battle, battle);
        // The battle's player module: the real one, but for the creation, which answers the
        // stage's players (their cars exist already).
        const uint32_t real = word(cell(batl::state::player_module));
        const uint32_t table = cars->cars.zeroed(4 * plyr::slot::count);
        for (uint32_t k = 0; k < plyr::slot::count; ++k) {
            set_word(table + 4 * k, word(real + 4 * k));
        }
        set_word(table + 4 * plyr::slot::create_player, functions_block_ + 8);
        set_word(cell(batl::state::player_module), table);
        return true;
    }

    /// A cell of the battle module, by image offset.
    uint32_t cell(uint32_t offset) const { return batl::module.address_of(offset); }
    /// Player record `i` of the battle (BattlePlayer), or one of its fields.
    uint32_t battle_player(uint32_t i, uint32_t field = 0) const {
        return cell(batl::state::battle + batl::battle_state::players + i * batl::player::bytes + field);
    }
    /// A field of the battle's BattleState.
    uint32_t battle_state(uint32_t field) const { return cell(batl::state::battle + field); }

    /// A spawn point of `kind` (0 letters, 1 boxes) handed to the battle, as the track data does.
    void add_spawn_point(uint32_t kind, const std::array<float, 3>& at) {
        const uint32_t point = cars->cars.zeroed(16);
        for (uint32_t c = 0; c < 3; ++c) {
            game::kit::guest_put_f32(rdram(), point + 4 * c, at[c]);
        }
        call(battle, batl::slot::add_spawn_point, {kind, point});
    }

    /// One frame of the battle's game state: the pad read, then the battle's update.
    void frame() {
        call(controller, game::engine::controller::slot::update, {});
        call(battle, batl::slot::update, {});
    }

    /// Car n's display object's place, which the battle's pick-ups read.
    std::array<float, 3> object_position(uint32_t n) {
        const uint32_t m = scratch_;
        call(cars->cars.stage->objects, dobj::slot::get_joint_matrix,
             {word(players.at(n) + plyr::record::display_object), 0, m});
        return {f32(m + 48), f32(m + 52), f32(m + 56)};
    }
    /// Car n's display object takes `model` (its placement kept).
    void set_car_model(uint32_t n, uint32_t model) {
        call(cars->cars.stage->objects, dobj::slot::set_model,
             {word(players.at(n) + plyr::record::display_object), model});
    }
    std::array<float, 3> position(uint32_t n) {
        const uint32_t r = motions.at(n);
        return {f32(r + motn::car::position), f32(r + motn::car::position + 4), f32(r + motn::car::position + 8)};
    }
    std::array<float, 3> forward(uint32_t n) {
        const uint32_t row = motions.at(n) + motn::car::transform + 0x10;
        return {f32(row), f32(row + 4), f32(row + 8)};
    }
    float speed(uint32_t n) { return f32(motions.at(n) + motn::car::speed); }

private:
    bool set_up(uint32_t count) {
        uint8_t* ram = rdram();
        auto& contact = cars->cars;
        motions = contact.cars;
        for (const uint32_t r : motions) {
            players.push_back(word(r + motn::car::owner));
        }
        functions.add(game::main_segment::qzContInit_address, controller_boot::controller_setup_stand_in);
        functions_block_ = contact.zeroed(12);
        functions.add(functions_block_, answer_zero);
        functions.add(functions_block_ + 4, answer_zero);
        functions.add(functions_block_ + 8, stage_player);
        const auto table = [&] {
            const uint32_t t = contact.zeroed(4 * table_slots);
            for (uint32_t k = 0; k < table_slots; ++k) {
                game::kit::guest_word(ram, t + 4 * k) = functions_block_;
            }
            return t;
        };
        const uint32_t stand_in = table();
        // The display objects are the real module's, which the cars' colliders ask too.
        set_word(batl::slot_words::display_objects, contact.stage->objects);
        // The camera's and the particle effects' data words the battle saves and sets.
        const uint32_t camera = table();
        set_word(camera + 4 * game::car::camera::slot::lod_scale_global, contact.zeroed(4));
        set_word(batl::slot_words::camera, camera);
        const uint32_t effects = table();
        set_word(effects + 4 * game::effects::particle_effects::slot::draw_suppressed, contact.zeroed(4));
        set_word(batl::slot_words::particle_effects, effects);
        namespace words = plyr::module_words;
        for (const uint32_t w :
             {words::view_channels, words::callback_lists, words::font, words::graphics, words::strings,
              words::geometry, words::frame_vertices, words::render_state, words::sound_manager, words::replay,
              words::car_audio, words::environment_sound, words::environment_zones, batl::slot_words::models,
              batl::slot_words::sprites, batl::slot_words::gui_toolkit, batl::slot_words::developer_menu,
              batl::slot_words::screen_layout, batl::slot_words::debris, batl::slot_words::explosions,
              batl::slot_words::power_up_markers, batl::slot_words::letter_markers, batl::slot_words::weapon_objects,
              batl::slot_words::rumble, game::vehicle::car_motion::neighbours::splashes}) {
            if (word(w) == 0) {
                set_word(w, stand_in);
            }
        }
        const uint32_t scene = word(words::scene);
        for (uint32_t k = 0; k < scene_slots; ++k) {
            if (word(scene + 4 * k) == 0) {
                set_word(scene + 4 * k, functions_block_);
            }
        }

        // The added models loaded, as a level loads its models before its objects take them.
        for (const uint32_t model : {tall_car_model, shot_models[0], shot_models[1], shot_models[2]}) {
            if (contact.stage->acquire(game::kit::four_cc("QZMD"), model) == 0) {
                return false;
            }
        }
        controller = contact.acquire(game::kit::four_cc("CONT"));
        track = contact.acquire(game::kit::four_cc("tdta"));
        players_module = contact.acquire(plyr::module.tag());
        if (controller == 0 || track == 0 || players_module == 0) {
            return false;
        }
        set_word(words::controller, controller);
        set_word(words::track, track);
        set_word(motn::neighbours::track_data, track);
        call(track, tdta::slot::load_track, {track_files::synthetic_track_id});
        if (call(track, tdta::slot::segment_total, {}) == 0) {
            return false;
        }
        // The car module stands in, answering 0 but for one surface that grips fully and carries
        // the car on steep ground too.
        namespace surface = game::car::car::surface;
        game::kit::guest_put_f32(ram, cars->surface + surface::value_a, 1.0f);
        game::kit::guest_put_f32(ram, cars->surface + surface::value_b, 1.0f);
        game::kit::guest_put_u8(ram, cars->surface + surface::steep_grip, 1);
        const uint32_t stage_car_module = word(motn::module.address_of(motn::state::car_module));
        const uint32_t car_module = word(plyr::module.address_of(plyr::state::car_module));
        if (car_module == 0) {
            return false;
        }
        set_word(car_module + 4 * game::car::car::slot::get_surface,
                 word(stage_car_module + 4 * game::car::car::slot::get_surface));
        set_word(plyr::module.address_of(plyr::state::motion_module), contact.motion);
        // The players are the player module's, as its creation would have counted them; the
        // car motion names the cars it meets through it.
        set_word(plyr::module.address_of(plyr::state::player_count), count);
        set_word(motn::module.address_of(motn::state::player_module), players_module);

        // A race's game state until the battle is loaded; the race's top-speed factor.
        set_word(plyr::globals::game_state, 5);
        game::kit::guest_put_f32(ram, motn::globals::top_speed_factor, 1.0f);
        for (uint32_t n = 0; n < count; ++n) {
            const uint32_t p = players[n];
            // The car's step-end hook, which the contact stage leaves out, is the race's.
            call(word(words::dynamics), game::engine::dynamics::slot::set_body_callback,
                 {cars->body(motions[n]), game::engine::dynamics::callback::end_of_step,
                  motn::module.address_of(motn::motn_carStepEndHook_offset), motions[n]});
            set_word(plyr::module.address_of(plyr::state::players_by_channel + 4 * n), p);
            set_word(p + plyr::record::index, n);
            set_word(p + plyr::record::car, contact.zeroed(0x420));
            // The car's display object, which the contact stage linked to its collider and body.
            set_word(p + plyr::record::display_object, cars->display_objects[n]);
            // The car audio's object, which the player's follow-up hands its engine sounds.
            set_word(p + plyr::record::car_audio, contact.zeroed(0x40));
            game::kit::guest_put_u16(ram, word(p + plyr::record::camera), static_cast<uint16_t>(n));
        }
        // Every player's layout: A throttles, B brakes, nothing else.
        for (uint32_t k = 0; k < 9 * 4; ++k) {
            set_word(plyr::globals::button_layouts + 4 * k, 0);
        }
        for (uint32_t n = 0; n < 4; ++n) {
            set_word(plyr::globals::button_layouts + 36 * n, 0x8000);
            set_word(plyr::globals::button_layouts + 36 * n + 4, 0x4000);
        }
        scratch_ = contact.zeroed(64);
        return true;
    }

    static void answer_zero(uint8_t*, trelic_context* ctx) {
        ctx->r2 = 0;
        ctx->f0.fl = 0.0f;
    }
    /// The battle's player creation: the stage's player of the number asked.
    static void stage_player(uint8_t* rdram, trelic_context* ctx) {
        const uint32_t n = game::kit::Arguments(rdram, ctx).word(0);
        const Stage* s = current();
        ctx->r2 = s != nullptr && n < s->players.size() ? s->players[n] : 0;
    }

    uint32_t functions_block_ = 0;
    uint32_t scratch_ = 0;
};

} // namespace battle_round_stage
