// The four-wheeled car over the synthetic terrain with the program's own display
// objects, terrain and model modules answering: two box-shaped display objects on the
// flat of cell 1, a solid one under the left wheels and one that cars pass through under
// the right wheels. The hit list in first-contact and every-contact mode, and the
// touched ids the run keeps of the object passed through.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collider_car_stage.h"

namespace collider_terrain_scenario_test {
namespace {

namespace isct = game::engine::collision_queries;

// The car's centre: its wheels run from z 0.9 down to -0.6, meeting the boxes' tops
// (z 0.5) at t 0.4 / 1.5 and the flat and the ground plane (z 0) at t 0.6.
constexpr float centre_z = 0.4f;
constexpr float box_top_t = (0.9f - 0.5f) / 1.5f;
constexpr float ground_t = 0.9f / 1.5f;
// The flats lie in the terrain's first row; (150, 50) is in cell 1.
constexpr uint32_t flat_cell = 1;

struct Entry {
    int32_t kind;
    int32_t wheel;
    bool operator==(const Entry&) const = default;
};

class ColliderOverTheSyntheticTerrain : public ::testing::Test {
protected:
    void SetUp() override {
        // The left wheels (x 149) stand on the solid box, the right ones (x 151) in the passing one.
        stage_ = std::make_unique<collider_car::Stage>(
            std::vector<collider_car::Placed>{{148.5f, 50.0f, collider_car::solid_model},
                                              {151.5f, 50.0f, collider_car::pass_model}},
            std::array<float, 3>{150.0f, 50.0f, centre_z});
        ASSERT_TRUE(stage_->ready());
    }

    /// The kinds and wheels of the list, checking what every entry of a kind holds.
    std::vector<Entry> entries() {
        collider_car::Stage& s = *stage_;
        std::vector<Entry> found;
        for (uint32_t k = 0; k < static_cast<uint32_t>(s.hit_count()); ++k) {
            SCOPED_TRACE(k);
            const game::kit::GuestRecord h = s.hit(k);
            const int32_t wheel = s.hits().s32(isct::hit_list::segment_index + 4 * k);
            const int32_t kind = h.s32(isct::hit::kind);
            found.push_back({kind, wheel});
            EXPECT_EQ(h.u32(isct::hit::item), s.wheels.at(static_cast<uint32_t>(wheel)));
            EXPECT_EQ(h.s32(isct::hit::item_kind), 0);
            const float x = wheel < 2 ? 149.0f : 151.0f, y = wheel % 2 == 0 ? 49.5f : 50.5f;
            const float t = h.f32(isct::hit::t);
            EXPECT_NEAR(h.f32(isct::hit::point), x, 1e-4f);
            EXPECT_NEAR(h.f32(isct::hit::point + 4), y, 1e-4f);
            EXPECT_NEAR(h.f32(isct::hit::point + 8), 0.9f - 1.5f * t, 1e-5f);
            EXPECT_NEAR(h.f32(isct::hit::normal + 8), 1.0f, 1e-6f) << "every surface here faces up";
            switch (kind) {
            case isct::hit_kind::object:
                EXPECT_EQ(h.u32(isct::hit::id) & 0xFFFFFFu, s.object_indices.at(0)) << "only the solid box";
                EXPECT_NEAR(t, box_top_t, 1e-6f);
                break;
            case isct::hit_kind::triangle:
                EXPECT_EQ(h.u32(isct::hit::id) >> 22, flat_cell) << std::hex << h.u32(isct::hit::id);
                EXPECT_NEAR(t, ground_t, 1e-6f);
                break;
            case isct::hit_kind::ground:
                EXPECT_EQ(h.s32(isct::hit::id), -1);
                EXPECT_NEAR(t, ground_t, 1e-6f);
                break;
            default: ADD_FAILURE() << "kind " << kind;
            }
        }
        return found;
    }

    /// The collider's touched list: ids (display-object index bits) and kinds.
    std::vector<std::pair<uint32_t, uint16_t>> touched() {
        const game::kit::GuestRecord c(stage_->ram.rdram(), stage_->collider);
        std::vector<std::pair<uint32_t, uint16_t>> out;
        for (uint32_t k = 0; k < c.u16(isct::collider::touched_count); ++k) {
            out.emplace_back(c.u32(isct::collider::touched_ids + 4 * k) & 0xFFFFFFu,
                             c.u16(isct::collider::touched_kind + 2 * k));
            EXPECT_NEAR(c.f32(isct::collider::touched_t + 4 * k), box_top_t, 1e-6f);
        }
        return out;
    }

    std::unique_ptr<collider_car::Stage> stage_;
};

constexpr int32_t object = isct::hit_kind::object;
constexpr int32_t triangle = isct::hit_kind::triangle;
constexpr int32_t ground = isct::hit_kind::ground;

TEST_F(ColliderOverTheSyntheticTerrain, FirstContactTakesTheSolidBoxOrTheFlatAndTheGroundUnderTheBox) {
    stage_->run();
    // The left wheels: the box, then the ground plane. The right wheels pass through their
    // box to the flat's triangle, under which the ground is not tested.
    EXPECT_EQ(entries(),
              (std::vector<Entry>{{object, 0}, {ground, 0}, {object, 1}, {ground, 1}, {triangle, 2}, {triangle, 3}}));
    using Touched = std::vector<std::pair<uint32_t, uint16_t>>;
    EXPECT_EQ(touched(), (Touched{{stage_->object_indices.at(1), static_cast<uint16_t>(object)}}))
        << "met by two wheels, noted once";
}

TEST_F(ColliderOverTheSyntheticTerrain, EveryContactListsEachTestsContactPerWheel) {
    stage_->set_every_contact(true);
    stage_->run();
    EXPECT_EQ(entries(), (std::vector<Entry>{{object, 0},
                                             {triangle, 0},
                                             {ground, 0},
                                             {object, 1},
                                             {triangle, 1},
                                             {ground, 1},
                                             {triangle, 2},
                                             {ground, 2},
                                             {triangle, 3},
                                             {ground, 3}}));
    // Lifted by 2 the wheels clear the boxes, the terrain and the ground.
    stage_->call(stage_->queries, isct::slot::collider_set_vector,
                 {stage_->collider, isct::key::translation, collider_car::Stage::bits(150.0f),
                  collider_car::Stage::bits(50.0f), collider_car::Stage::bits(centre_z + 2.0f)});
    stage_->run();
    EXPECT_TRUE(entries().empty());
}

} // namespace
} // namespace collider_terrain_scenario_test
