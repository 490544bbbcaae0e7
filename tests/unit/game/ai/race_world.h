#pragma once
// A race on the synthetic image's course as the race module runs its frame: the AI
// update (export 3), the AI engine sound (export 11), the program's rigid-body dynamics
// stepping its world (which calls the AI bodies' callbacks and, through them, the AI
// contact pass), then the read-back (export 9). The AI cars' bodies live in the program's
// dynamics world with collision shapes of the program's collision module; the display
// objects stand in as spies. The ground is the world's choice: with none the terrain
// stands in as a spy, so the bodies meet no world geometry and the cars hold the road by
// the AI's own ground follow; with the course's terrain the program's terrain module
// holds the image's terrain that floors the whole course, so the bodies and the AI's
// surface tests meet real ground. The player's car is scripted: a racer of the race
// order whose track position moves at a set pace along the centre line, the car record
// showing where it is, as the player module would report it once the car motion's step
// drives it.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "drivers_world.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/main_segment/game_globals.h"
#include "synthetic_rom/terrain_files.h"

namespace engine_test {

/// How far a point lies from the course's centre line: the least distance to its chords.
class CourseChords {
public:
    explicit CourseChords(const synthetic_rom::track::CourseDescription& course)
        : points_(synthetic_rom::track::course_points(course)) {}

    double off_centre(double x, double y) const {
        double nearest = INFINITY;
        for (size_t k = 0; k < points_.size(); ++k) {
            const synthetic_rom::track::Vec3 a = points_[k];
            const synthetic_rom::track::Vec3 b = points_[(k + 1) % points_.size()];
            const double dx = b.x - a.x, dy = b.y - a.y;
            const double length_sq = dx * dx + dy * dy;
            const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length_sq, 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
        }
        return nearest;
    }
    double total() const {
        double sum = 0.0;
        for (size_t k = 0; k < points_.size(); ++k) {
            const synthetic_rom::track::Vec3 a = points_[k];
            const synthetic_rom::track::Vec3 b = points_[(k + 1) % points_.size()];
            sum += std::hypot(double{b.x} - a.x, double{b.y} - a.y);
        }
        return sum;
    }

private:
    std::vector<synthetic_rom::track::Vec3> points_;
};

/// What lies beneath the race.
enum class Ground { none, course_terrain };

class RaceWorld : public DriversWorld {
protected:
    explicit RaceWorld(Ground ground = Ground::none) : DriversWorld(false, race_spies(ground)), ground_(ground) {}

    static std::set<uint32_t> race_spies(Ground ground) {
        std::set<uint32_t> spied = neighbour_spies();
        spied.erase(udyn_tag);
        spied.erase(isct_tag);
        if (ground == Ground::course_terrain) {
            spied.erase(terr_tag);
        }
        return spied;
    }

    std::vector<module_test::AssetFiles> asset_types() const override {
        std::vector<module_test::AssetFiles> types = DriversWorld::asset_types();
        if (ground_ == Ground::course_terrain) {
            namespace tf = synthetic_rom::terrain;
            std::vector<module_test::ModuleSlot> terrains(tf::course_terrain_id + 1);
            terrains[tf::course_terrain_id] = tf::terrain_file(tf::course_terrain());
            types.push_back({tf::terrain_asset_type, std::move(terrains)});
            types.push_back({tf::chunk_asset_type,
                             {tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::flat)),
                              tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::ramp)),
                              tf::chunk_file(tf::synthetic_chunk(tf::ChunkKind::wall))}});
        }
        return types;
    }

    /// The course's track file, or the one a fixture sets before calling.
    void SetUp() override {
        if (tracks_.empty()) {
            tracks_ = {course_track_file()};
        }
        DriversWorld::SetUp();
        namespace udyn = game::engine::dynamics;
        dynamics_ = word(aimd::module_words::dynamics);
        world_ = call_slot(dynamics_, udyn::slot::world_create).v0;
        call_slot(dynamics_, udyn::slot::world_prepare, {world_});
        call_slot(dynamics_, udyn::slot::world_set_param, {world_, 0, bits(1.0f)});
        ram.write_u32(aimd::game_settings::dynamics_world, world_);
        if (ground_ == Ground::course_terrain) {
            namespace tf = synthetic_rom::terrain;
            ram.write_u32(game::main_segment::rawDataSwitch, 0); // no companion data: no sector culling
            ASSERT_NE(call(qzAssetAcquire, {tf::terrain_asset_type, tf::course_terrain_id}), 0u);
            ram.write_u8(scene_ + game::world::scene::scene_record::terrain_id, tf::course_terrain_id);
            answers_ = alloc(32);
            point_ = alloc(16);
        }
    }

    /// The terrain's height under (x, y), from the collision queries over the terrain
    /// module; far below everything where it finds no ground.
    float terrain_height(float x, float y) {
        put_floats(point_, {x, y, 5.0f});
        const uint32_t found =
            call_slot(word(aimd::module_words::collision), game::engine::collision_queries::slot::terrain_height,
                      {answers_, answers_ + 4, answers_ + 8, 2, point_, synthetic_rom::terrain::course_terrain_id})
                .v0;
        return found != 0 ? float_at(answers_ + 4) : -1.0e9f;
    }

    /// The player in the first grid place and `ai_cars` AI cars behind it.
    void start_race(int32_t ai_cars) {
        player_speed_ = 0.0f;
        clock_ = 0.0f;
        load_drivers(1, ai_cars);
        road_key_ = alloc(8);
        road_point_ = alloc(12);
        const float first_place = float_at(grid_ + aimd::grid_entry::distance);
        player_pos_ = new_pos(0, 0, 0.0f, 0.0f);
        move(player_pos_, first_place);
        player_node_ = add_human(0.0f);
        // add_human made its own TrackPos: the player's is the one the script moves.
        player_car_ = word(player_node_ + aimd::rank_node::car);
        aimd_call(aimd::slot::update_racer, {player_node_, 0, player_pos_});
        place_player();
        init_drivers(0, 0.0f, 5.0f);
    }

    /// The scripted player: up to `player_top_speed` at `player_acceleration`.
    void move_player() {
        const float dt = frame_time();
        player_speed_ = std::min(player_top_speed, player_speed_ + player_acceleration * dt);
        move(player_pos_, player_speed_ * dt);
        aimd_call(aimd::slot::update_racer, {player_node_, bits(player_speed_), player_pos_});
        place_player();
    }

    /// One frame of the race.
    void frame() {
        move_player();
        drivers_frame();
    }

    /// The frame's steps of the AI cars and the dynamics, the clock moved on.
    void drivers_frame() {
        namespace udyn = game::engine::dynamics;
        clock_ += frame_time();
        ram.write_f32(aimd::game_settings::race_clock, clock_);
        aimd_call(aimd::slot::update);
        aimd_call(aimd::slot::update_engine_sound, {0});
        call_slot(dynamics_, udyn::slot::set_time_step, {0, bits(frame_time())});
        call_slot(dynamics_, udyn::slot::world_step, {world_});
        aimd_call(aimd::slot::sync_from_dynamics);
    }

    /// Pushes a car toward the right-hand edge, as a hard shove from the side would: moved
    /// to a metre from it, moving outward at twice the speed that wrecks a car there.
    void push_into_edge(uint32_t d, float road_width) {
        const float lateral = field(d, aimd::driver::track_lateral);
        const float half_width = road_width / 2.0f;
        const float room = half_width * (1.0f - lateral) - 1.0f;
        const std::vector<float> right = vec_at(d + aimd::driver::right);
        std::vector<float> p = vec_at(d + aimd::driver::position);
        std::vector<float> v = vec_at(d + aimd::driver::world_velocity);
        for (uint32_t k = 0; k < 3; ++k) {
            p[k] += right[k] * room;
            v[k] += right[k] * outward_speed;
        }
        put_floats(d + aimd::driver::position, {p[0], p[1], p[2]});
        put_floats(d + aimd::driver::world_velocity, {v[0], v[1], v[2]});
        ram.write_f32(d + aimd::driver::lateral_velocity, field(d, aimd::driver::lateral_velocity) + outward_speed);
    }

    /// The road's centre point under a TrackPos.
    std::vector<float> road_under(uint32_t pos) {
        namespace tdta_slot = game::tracks::track_data::slot;
        tdta_call(tdta_slot::cursor_to_world, {road_key_, pos, road_point_, 0});
        return floats_at(road_point_, 3);
    }

    /// The racers from the leader back, as the race order has them.
    std::vector<uint32_t> order() {
        std::vector<uint32_t> nodes;
        for (uint32_t n = aimd_call(aimd::slot::leader_node).v0; n != 0; n = word(n + aimd::rank_node::behind)) {
            nodes.push_back(n);
        }
        return nodes;
    }
    float node_distance(uint32_t node) { return float_at(word(node + aimd::rank_node::track_pos) + 4); }

    static constexpr float outward_speed = 48.0f;
    // The race's script: the player starts hard and eases off halfway, to stay within
    // the lap; the last AI car is pushed into the edge while it runs near the player.
    static constexpr int race_frames = 600;
    static constexpr int push_frame = 150;
    static constexpr int slow_down_frame = 300;
    static constexpr uint32_t ai_cars = 3;
    static constexpr uint32_t pushed = 2;
    static constexpr float opening_speed = 30.0f, opening_acceleration = 10.0f, closing_speed = 12.0f;
    float player_top_speed = 12.0f;
    float player_acceleration = 4.0f;
    uint32_t dynamics_ = 0, world_ = 0;
    uint32_t player_pos_ = 0, player_node_ = 0, player_car_ = 0;
    float player_speed_ = 0.0f;
    float clock_ = 0.0f;

private:
    void place_player() {
        const std::vector<float> p = road_under(player_pos_);
        put_floats(player_car_ + aimd::car_record::human_position, {p[0], p[1], p[2]});
    }
    Ground ground_;
    uint32_t road_key_ = 0, road_point_ = 0;
    uint32_t answers_ = 0, point_ = 0;
};

} // namespace engine_test
