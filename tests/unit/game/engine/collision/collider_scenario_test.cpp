// A four-wheeled car as a collider of four vertical segments, run with the module's own
// tests against providers that answer from geometry: two display objects (flat plates,
// the second a model that cars pass through), the terrain's triangles on the plane
// z = -0.25 and the ground plane. The hit list and the touched ids in first-contact and
// every-contact mode.
#include <gtest/gtest.h>

#include "collision_provider_world.h"

namespace engine_test {
namespace collider_scenario_test {
namespace {

using game::kit::Arguments;

/// A flat plate at height z over x in [x0, x1).
struct Plate {
    int32_t id;
    float z;
    float x0;
    float x1;
};
constexpr Plate plates[] = {{5, 0.25f, 8.0f, 10.5f}, {6, 0.5f, 10.5f, 13.0f}};
constexpr float terrain_z = -0.25f;
constexpr uint32_t triangle_id = 0x00401002;
// Where the wheels (from z 1.0 to -0.5) cross the ground and the terrain.
constexpr float ground_t = 2.0f / 3.0f;
constexpr float terrain_t = 5.0f / 6.0f;

/// The crossings of the segment B to A with the plates (and the terrain plane), sorted by t.
std::vector<Candidate> crossings(float bx, float bz, float az, bool terrain) {
    std::vector<Candidate> found;
    const auto cross = [&](int32_t id, float z) {
        if ((bz - z) * (az - z) <= 0.0f && bz != az) {
            found.push_back({id, (bz - z) / (bz - az)});
        }
    };
    if (terrain) {
        cross(static_cast<int32_t>(triangle_id), terrain_z);
    } else {
        for (const Plate& p : plates) {
            if (bx >= p.x0 && bx < p.x1) {
                cross(p.id, p.z);
            }
        }
    }
    return found;
}

class ColliderScenario : public ProviderWorld {
protected:
    // Model 0 is solid, model 1 lets cars pass (0.3 below the module's threshold).
    std::vector<std::optional<float>> model_pass_values() const override { return {std::nullopt, 0.3f}; }

    void SetUp() override {
        ProviderWorld::SetUp();
        answer_with_geometry(four_cc("DOBJ"), isct::dobj_slot::collide_segment, false);
        answer_with_geometry(four_cc("TERR"), terr_slot::query_segment_pieces, true);
        provide_segment_placements({});
        object_models({{5, 0}, {6, 1}});
        surface_words({{triangle_id, 7}});
        surface_planes({{triangle_id, {terrain_z, 0, 0, {0, 0, 1}}}});

        c_ = new_collider();
        shape_ = new_shape();
        for (const float x : {-1.0f, 1.0f}) {
            for (const float y : {-0.5f, 0.5f}) {
                wheels_.push_back(new_segment({x, y, 0.5f}, {x, y, -1.0f}));
                slot(isct::slot::shape_add_segment, {shape_, wheels_.back(), 0});
            }
        }
        slot(isct::slot::collider_set_param, {c_, isct::key::transform_mode, bits(1.0f)});
        slot(isct::slot::collider_set_param, {c_, isct::key::terrain_id, bits(2.0f)});
        slot(isct::slot::collider_set_shape, {c_, shape_});
        slot(isct::slot::collider_set_matrix, {c_, isct::key::matrix, new_matrix(translation_matrix(10, 20, 0.5f))});
        slot(isct::slot::collider_set_mask, {c_, 0x0F});
    }

    /// The provider of `slot` crosses the segment it is given with the scene.
    void answer_with_geometry(uint32_t tag, uint32_t slot, bool terrain) {
        spy_behaviours()[{tag, slot}] = [this, terrain](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            // DOBJ: B.x in f12, B.z in a2, A.z at word 5, outs from word 6; TERR: the terrain
            // first, B from word 1, A.z at word 6, outs from word 7.
            const float bx = terrain ? std::bit_cast<float>(args.word(1)) : args.single(0);
            const float bz = std::bit_cast<float>(args.word(terrain ? 3 : 2));
            const float az = std::bit_cast<float>(args.word(terrain ? 6 : 5));
            const uint32_t outs = terrain ? 7 : 6;
            const Tables t = place(crossings(bx, bz, az, terrain));
            if (t.count != 0) {
                game::kit::guest_word(rdram, args.word(outs)) = t.ids;
                game::kit::guest_word(rdram, args.word(outs + 1)) = t.t;
                if (!terrain) {
                    game::kit::guest_word(rdram, args.word(outs + 2)) = t.normals;
                }
            }
            ctx->r2 = t.count;
        };
    }

    struct Entry {
        int32_t kind;
        int32_t id;
        float t;
        int32_t wheel;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> hits() {
        const uint32_t list = slot(isct::slot::collider_get_hits, {c_}).v0;
        std::vector<Entry> found;
        for (uint32_t k = 0; k < static_cast<uint32_t>(record(list).s32(isct::hit_list::count)); ++k) {
            const auto e = record(isct::hit_list::entry(list, k));
            const int32_t wheel = record(list).s32(isct::hit_list::segment_index + 4 * k);
            EXPECT_EQ(e.u32(isct::hit::item), wheels_.at(static_cast<uint32_t>(wheel))) << k;
            found.push_back({e.s32(isct::hit::kind), e.s32(isct::hit::id), e.f32(isct::hit::t), wheel});
        }
        return found;
    }

    uint32_t c_ = 0;
    uint32_t shape_ = 0;
    std::vector<uint32_t> wheels_;
};

TEST_F(ColliderScenario, FirstContactModeGivesAPlateAndTheGroundOrATriangleForEachWheel) {
    slot(isct::slot::collider_run, {c_});
    // Wheels 0 and 1 (x = 9, from z 1.0 down to -0.5) stand on plate 5 at t 0.5 and reach the
    // ground at t 2/3 too; wheels 2 and 3 (x = 11) pass through plate 6 and meet the terrain
    // at t 5/6 (and the ground is not tested).
    const int32_t tri = static_cast<int32_t>(triangle_id);
    using Entries = std::vector<Entry>;
    EXPECT_EQ(hits(), (Entries{{2, 5, 0.5f, 0}, {4, -1, ground_t, 0}, {2, 5, 0.5f, 1}, {4, -1, ground_t, 1},
                               {1, tri, terrain_t, 2}, {1, tri, terrain_t, 3}}));
    const auto r = record(c_);
    ASSERT_EQ(r.u16(isct::collider::touched_count), 1) << "met twice, noted once";
    EXPECT_EQ(r.s32(isct::collider::touched_ids), 6);
    EXPECT_FLOAT_EQ(r.f32(isct::collider::touched_t), 1.0f / 3.0f);
    EXPECT_EQ(r.u16(isct::collider::touched_kind), 2);
    const uint32_t list = slot(isct::slot::collider_get_hits, {c_}).v0;
    const auto ground = record(isct::hit_list::entry(list, 1));
    EXPECT_EQ(ground.f32(isct::hit::point), 9.0f);
    EXPECT_EQ(ground.f32(isct::hit::point + 4), 19.5f);
    EXPECT_NEAR(ground.f32(isct::hit::point + 8), 0.0f, 1e-6f);
    EXPECT_EQ(floats_at(ground.field_address(isct::hit::normal), 3), (std::vector<float>{0, 0, 1}));
}

TEST_F(ColliderScenario, EveryContactModeListsEachTestsContact) {
    slot(isct::slot::collider_set_param, {c_, isct::key::collect_all, bits(1.0f)});
    slot(isct::slot::collider_run, {c_});
    const int32_t tri = static_cast<int32_t>(triangle_id);
    using Entries = std::vector<Entry>;
    EXPECT_EQ(hits(), (Entries{{2, 5, 0.5f, 0}, {1, tri, terrain_t, 0}, {4, -1, ground_t, 0},
                               {2, 5, 0.5f, 1}, {1, tri, terrain_t, 1}, {4, -1, ground_t, 1},
                               {1, tri, terrain_t, 2}, {4, -1, ground_t, 2},
                               {1, tri, terrain_t, 3}, {4, -1, ground_t, 3}}));
    // Moving the car up by 2 lifts every wheel clear of everything.
    slot(isct::slot::collider_set_vector, {c_, isct::key::translation, bits(10.0f), bits(20.0f), bits(2.5f)});
    slot(isct::slot::collider_run, {c_});
    EXPECT_TRUE(hits().empty());
}

} // namespace
} // namespace collider_scenario_test
} // namespace engine_test
