// Two bodies gathering their candidates over the synthetic terrain with the program's own
// dynamics, display object, terrain, collision and query modules: on the flat beside a
// box-shaped display object, on a ramp and against a wall. Each finds the other as its
// pair partner, the box on its way as a static object with its faces, and exactly the
// terrain triangles that touch its gather sphere by a double-precision reference. A pole
// beside a body is one of its objects with no faces: the pole record the model query
// leaves is the query module's, never a candidate of the dynamics.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "collider_car_stage.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/models.h"
#include "synthetic_rom/terrain_files.h"

namespace dynamics_candidate_scenario_test {
namespace {

namespace udyn = game::engine::dynamics;
namespace isct = game::engine::collision_queries;
namespace qery = game::engine::query_buffer;
namespace models = game::engine::models;
namespace tf = synthetic_rom::terrain;

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
double dot(const Vec& a, const Vec& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

/// The distance of p from triangle (a, b, c): the closest point by its region.
double distance_to_triangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    const Vec ab = minus(b, a), ac = minus(c, a), ap = minus(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    const auto at = [&](double v, double w) {
        const Vec q{a[0] + v * ab[0] + w * ac[0], a[1] + v * ab[1] + w * ac[1], a[2] + v * ab[2] + w * ac[2]};
        const Vec d = minus(p, q);
        return std::sqrt(dot(d, d));
    };
    if (d1 <= 0 && d2 <= 0) {
        return at(0, 0);
    }
    const Vec bp = minus(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) {
        return at(1, 0);
    }
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        return at(d1 / (d1 - d3), 0);
    }
    const Vec cp = minus(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) {
        return at(0, 1);
    }
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        return at(0, d2 / (d2 - d6));
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return at(1 - w, w);
    }
    const double denominator = 1 / (va + vb + vc);
    return at(vb * denominator, vc * denominator);
}

/// The synthetic terrain's triangles in world units.
std::vector<std::array<Vec, 3>> terrain_triangles() {
    std::vector<std::array<Vec, 3>> triangles;
    for (const tf::TerrainCellLayout& cell : tf::synthetic_terrain().cells) {
        const tf::ChunkLayout chunk = tf::synthetic_chunk(static_cast<tf::ChunkKind>(cell.chunk_id));
        for (const auto& indices : chunk.triangles) {
            std::array<Vec, 3> t{};
            for (int k = 0; k < 3; ++k) {
                const tf::Vertex& v = chunk.pieces[0].vertices[indices[k]];
                for (int axis = 0; axis < 3; ++axis) {
                    const auto local = static_cast<int16_t>((v[2 * axis] << 8) | v[2 * axis + 1]);
                    t[k][axis] = double{cell.cell_to_world[12 + axis]} + local;
                }
            }
            triangles.push_back(t);
        }
    }
    return triangles;
}

/// How many of the terrain's triangles touch the sphere.
uint32_t triangles_touching(const Vec& centre, double radius) {
    uint32_t n = 0;
    for (const auto& t : terrain_triangles()) {
        n += distance_to_triangle(centre, t[0], t[1], t[2]) <= radius ? 1 : 0;
    }
    return n;
}

/// The stage of the collision tests with udyn loaded, a world and two bodies on the
/// synthetic terrain, each with a collider of the collision module on it.
class TwoBodiesOverTheSyntheticTerrain : public ::testing::Test {
protected:
    void start(const std::vector<collider_car::Placed>& placed) {
        stage_ = std::make_unique<collider_car::Stage>(placed, std::array<float, 3>{0, 0, 0});
        ASSERT_TRUE(stage_->ready());
        collider_car::Stage& s = *stage_;
        dynamics_ = test::v0(test::call(s.ram.rdram(), qzModuleAcquire, {udyn::module.tag()}));
        ASSERT_NE(dynamics_, 0u);
        world_ = s.call(dynamics_, udyn::slot::world_create, {});
        s.call(dynamics_, udyn::slot::world_prepare, {world_});
        for (uint32_t n = 0; n < bodies_.size(); ++n) {
            const uint32_t b = s.call(dynamics_, udyn::slot::create_body, {});
            bodies_[n] = b;
            s.call(dynamics_, udyn::slot::set_body_float, {b, udyn::body_param::mode, bits(-1.0f)});
            s.call(dynamics_, udyn::slot::set_body_world, {b, world_});
            // Display objects of their own (beyond DOBJ's table): bodies without one would be
            // taken for the gathering body's own and never be each other's partners.
            game::kit::guest_word(s.ram.rdram(), b + udyn::body::display_object) = 100 + n;
            const uint32_t c = s.call(dynamics_, udyn::slot::create_collider, {});
            const uint32_t object = s.call(s.queries, isct::slot::collider_create, {});
            s.call(s.queries, isct::slot::collider_set_param,
                   {object, isct::key::terrain_id, bits(static_cast<float>(tf::synthetic_terrain_id))});
            game::kit::guest_word(s.ram.rdram(), c + udyn::collider::collision_object) = object;
            s.call(dynamics_, udyn::slot::add_body_part, {b, c});
        }
    }
    static uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }
    /// A new step: every candidate pool of the world empty.
    void empty_pools() {
        for (const uint32_t count : {udyn::world::terrain_polygon_count, udyn::world::secondary_count,
                                     udyn::world::object_pool_count, udyn::world::object_face_count,
                                     udyn::world::pair_count, udyn::world::pair_face_count}) {
            game::kit::guest_put_u16(rdram(), world_ + count, 0);
        }
    }
    uint8_t* rdram() { return stage_->ram.rdram(); }
    uint16_t u16(uint32_t address) { return game::kit::guest_u16(rdram(), address); }
    uint32_t word(uint32_t address) { return game::kit::guest_word(rdram(), address); }

    /// Body `n` moved from `from` to `to` in this step, its sphere of `margin` around `to`;
    /// the sphere of its motion, to which the gather grows it.
    uint32_t place(uint32_t n, std::array<float, 3> from, std::array<float, 3> to, float margin) {
        const uint32_t b = bodies_[n];
        stage_->put_floats(b + udyn::body::start_position, {from[0], from[1], from[2]});
        stage_->put_floats(b + udyn::body::position, {to[0], to[1], to[2]});
        stage_->put_floats(b + udyn::body::sphere, {to[0], to[1], to[2], margin});
        stage_->put_floats(b + udyn::body::swept_margin, {margin});
        const uint32_t motion = stage_->alloc(16);
        stage_->put_floats(motion, {(from[0] + to[0]) * 0.5f, (from[1] + to[1]) * 0.5f, (from[2] + to[2]) * 0.5f,
                                    margin + 0.5f * std::hypot(to[0] - from[0], to[1] - from[1], to[2] - from[2])});
        return motion;
    }
    void gather(uint32_t n, uint32_t motion) {
        stage_->call(dynamics_, udyn::slot::gather_body_contacts, {bodies_[n], motion, 1});
    }
    Vec gather_centre(uint32_t n) {
        const uint32_t s = bodies_[n] + udyn::body::sphere;
        return {game::kit::guest_f32(rdram(), s), game::kit::guest_f32(rdram(), s + 4),
                game::kit::guest_f32(rdram(), s + 8)};
    }
    double gather_radius(uint32_t n) { return game::kit::guest_f32(rdram(), bodies_[n] + udyn::body::sphere_radius); }

    std::unique_ptr<collider_car::Stage> stage_;
    uint32_t dynamics_ = 0;
    uint32_t world_ = 0;
    std::array<uint32_t, 2> bodies_{};
};

TEST_F(TwoBodiesOverTheSyntheticTerrain, EachGathersItsPartnerTheBoxOnItsWayAndTheTrianglesItsSphereTouches) {
    // A box-shaped display object (2 x 2 across, 0.5 high) on the flat of cell 1.
    start({{155.5f, 50.0f, collider_car::solid_model}});
    struct Case {
        std::string name;
        std::array<float, 3> from, to;
        std::array<float, 3> second_body; // the second body's offset from the first
        bool finds_the_box;
    };
    const Case cases[] = {
        {"on the flat beside the box", {150, 50, 1}, {153, 50, 1}, {0, -1, 0}, true},
        {"on a ramp", {150, 150, 26}, {152, 151, 27}, {0, -1, 0}, false},
        {"against a wall", {150, 245, 10}, {150, 248.5f, 10}, {-1, 0, 0}, false},
        {"across a cell edge of the flat", {199, 60, 2}, {202, 60, 2}, {0, -1, 0}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        empty_pools();
        const std::array<float, 3>& o = k.second_body;
        const uint32_t first = place(0, k.from, k.to, 2.0f);
        const uint32_t second = place(1, {k.from[0] + o[0], k.from[1] + o[1], k.from[2] + o[2]},
                                      {k.to[0] + o[0], k.to[1] + o[1], k.to[2] + o[2]}, 2.0f);
        gather(0, first);
        gather(1, second);

        uint32_t polygons_before = 0;
        for (uint32_t n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            const uint32_t b = bodies_[n];
            // Its partner, as a body.
            ASSERT_EQ(u16(b + udyn::body::pair_length), 1u);
            const uint16_t p = u16(b + udyn::body::pair_first);
            EXPECT_EQ(word(world_ + udyn::world::pair_records + 4 * p), bodies_[1 - n]);
            EXPECT_EQ(u16(world_ + udyn::world::pair_kinds + 2 * p), 3u);
            // The box on its way, with faces inside its sphere.
            const uint16_t objects = u16(b + udyn::body::object_length);
            EXPECT_EQ(objects, k.finds_the_box ? 1u : 0u);
            if (objects == 1) {
                const uint16_t o = u16(b + udyn::body::object_first);
                EXPECT_EQ(word(world_ + udyn::world::object_pool + 4 * o), stage_->object_indices[0]);
                const uint16_t start = o == 0 ? 0 : u16(world_ + udyn::world::object_face_ends + 2 * (o - 1));
                EXPECT_GT(u16(world_ + udyn::world::object_face_ends + 2 * o), start) << "the box's faces";
            }
            // Its triangles, after the other body's in the pool.
            EXPECT_EQ(u16(b + udyn::body::terrain_first), polygons_before);
            const uint16_t polygons = u16(b + udyn::body::terrain_length);
            EXPECT_EQ(polygons, triangles_touching(gather_centre(n), gather_radius(n)))
                << "sphere at " << gather_centre(n)[0] << ", " << gather_centre(n)[1] << ", " << gather_centre(n)[2]
                << " radius " << gather_radius(n);
            EXPECT_GT(polygons, 0u);
            polygons_before += polygons;
        }
        EXPECT_EQ(u16(world_ + udyn::world::terrain_polygon_count), polygons_before);
    }
}

TEST_F(TwoBodiesOverTheSyntheticTerrain, APoleBesideABodyIsAnObjectWithoutFacesItsPoleRecordLeftToTheQueryModule) {
    // A pole 4 high on the flat of cell 1, 1.5 beyond where the first body's step ends; the
    // second body runs 40 away from both.
    constexpr std::array<double, 2> foot = {154.5, 70.0};
    start({{static_cast<float>(foot[0]), static_cast<float>(foot[1]), collider_car::pole_model}});
    collider_car::Stage& s = *stage_;
    const uint32_t query_module = test::v0(test::call(rdram(), qzModuleAcquire, {qery::module.tag()}));
    ASSERT_NE(query_module, 0u);
    const uint32_t pole_count = s.call(query_module, qery::slot::get_counter_ptr, {});
    const uint32_t poles = s.alloc(2 * models::pole::bytes);
    constexpr uint32_t untouched = 0xA5A5A5A5u;

    // Without a pole array (the image's start) and with one of room for two, as a user of
    // the poles would set it before the step.
    for (const uint32_t room : {0u, 2u}) {
        SCOPED_TRACE(room);
        empty_pools();
        s.call(query_module, qery::slot::set_context, {poles, room});
        game::kit::guest_word(rdram(), pole_count) = 0;
        for (uint32_t k = 0; k < 2 * models::pole::bytes; k += 4) {
            game::kit::guest_word(rdram(), poles + k) = untouched;
        }
        const uint32_t near_motion = place(0, {150, 70, 1}, {153, 70, 1}, 2.0f);
        const uint32_t far_motion = place(1, {150, 30, 1}, {153, 30, 1}, 2.0f);
        gather(0, near_motion);
        gather(1, far_motion);

        // The near body: the pole as its one object, with no faces (its part is a pole,
        // not a box or triangles); the bodies are too far apart to be partners.
        const uint32_t b = bodies_[0];
        ASSERT_EQ(u16(b + udyn::body::object_length), 1u);
        const uint16_t o = u16(b + udyn::body::object_first);
        EXPECT_EQ(o, 0u);
        EXPECT_EQ(word(world_ + udyn::world::object_pool), s.object_indices[0]);
        EXPECT_EQ(u16(world_ + udyn::world::object_face_ends), 0u) << "the pole gives no face";
        EXPECT_EQ(u16(world_ + udyn::world::object_face_count), 0u);
        EXPECT_EQ(u16(b + udyn::body::pair_length), 0u);
        // The far body: neither the pole nor its partner.
        EXPECT_EQ(u16(bodies_[1] + udyn::body::object_length), 0u);
        EXPECT_EQ(u16(bodies_[1] + udyn::body::pair_length), 0u);
        EXPECT_EQ(u16(world_ + udyn::world::object_pool_count), 1u);

        // The near body's gather sphere reaches the pole, by the reference: the circle it
        // cuts at the pole's distance from the sphere's centre overlaps the pole's length.
        const Vec c = gather_centre(0);
        const double r = gather_radius(0);
        const double across = (c[0] - foot[0]) * (c[0] - foot[0]) + (c[1] - foot[1]) * (c[1] - foot[1]);
        ASSERT_LE(across, r * r);
        const double half = std::sqrt(r * r - across);
        ASSERT_TRUE(c[2] - half <= collider_car::pole_box[5] && collider_car::pole_box[2] <= c[2] + half);
        ASSERT_LE(std::fabs(c[0] - foot[0]) - 0.25, r) << "the sphere reaches the pole's box";

        // So the object face query, which asks for shapes, writes the pole record into the
        // query module's array when it has room; the dynamics takes nothing of it, and the
        // terrain query that follows in the same gather starts the shared count again.
        EXPECT_EQ(word(pole_count), 0u);
        if (room == 0) {
            EXPECT_EQ(word(poles), untouched) << "no array: no record";
            continue;
        }
        const game::kit::GuestRecord pole(rdram(), poles);
        EXPECT_EQ(pole.s32(models::pole::object), static_cast<int32_t>(s.object_indices[0]));
        const auto end = [&](uint32_t field) {
            return std::array<float, 3>{pole.f32(field), pole.f32(field + 4), pole.f32(field + 8)};
        };
        const auto fx = static_cast<float>(foot[0]), fy = static_cast<float>(foot[1]);
        EXPECT_EQ(end(models::pole::max_end), (std::array<float, 3>{fx, fy, collider_car::pole_box[5]}));
        EXPECT_EQ(end(models::pole::min_end), (std::array<float, 3>{fx, fy, collider_car::pole_box[2]}));
        EXPECT_EQ(pole.f32(models::pole::length), 4.0f);
        EXPECT_EQ(pole.u32(models::pole::offset), std::bit_cast<uint32_t>(-0.0f)) << "the pole starts at its foot";
        EXPECT_EQ(word(poles + models::pole::bytes), untouched) << "one record: the far body queried no pole";
    }
}

} // namespace
} // namespace dynamics_candidate_scenario_test
