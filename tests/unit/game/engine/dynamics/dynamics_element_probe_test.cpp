// The probe of a resting end point: its own motion of the step first (the part beyond a
// hit, along the normal), then the line over twice the reach against the direction, a
// hit on it touching only nearer than the reach plus the image's tolerance; through the
// export slot at two load addresses.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <string>
#include <vector>

#include "dynamics_world.h"
#include "scripted_fractions.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/dynamics/dynamics_hit_record.h"
#include "game/kit/guest_arguments.h"

namespace engine_test {
namespace dynamics_element_probe_test {
namespace {

namespace isct = game::engine::collision_queries;
using game::kit::Arguments;
using game::kit::guest_f32;

constexpr uint32_t isct_tag = four_cc("isct");

struct Query {
    std::array<float, 3> end;
    std::array<float, 3> start;
    uint32_t word;
    std::array<uint32_t, 3> passed; // flags byte, word, display object to ignore
};
std::vector<Query>& queries() {
    static std::vector<Query> log;
    return log;
}

class DynamicsElementProbe : public DynamicsWorld {
protected:
    void SetUp() override {
        queries().clear();
        scripted_fractions().clear();
        DynamicsWorld::SetUp();
        spy_behaviours()[{isct_tag, isct::slot::segment_nearest_within}] = [](uint8_t* rdram, trelic_context* ctx) {
            const Arguments args(rdram, ctx);
            const uint32_t seg = args.word(0);
            queries().push_back({vec3_at(rdram, seg + udyn::segment::end),
                                 vec3_at(rdram, seg + udyn::segment::start),
                                 game::kit::guest_word(rdram, seg + udyn::segment::word),
                                 {args.word(1), args.word(2), args.word(3)}});
            const float f = next_scripted_fraction();
            if (f >= 0.0f) {
                const uint32_t h = args.word(4);
                game::kit::guest_put_f32(rdram, h + udyn::hit::fraction, f);
                game::kit::guest_put_f32(rdram, h + udyn::hit::normal, 0.0f);
                game::kit::guest_put_f32(rdram, h + udyn::hit::normal + 4, 0.6f);
                game::kit::guest_put_f32(rdram, h + udyn::hit::normal + 8, 0.8f);
                ctx->r2 = 1;
            }
        };
        build();
    }

    void build() {
        b_ = slot(udyn::slot::create_body).v0;
        ram.write_u32(b_ + udyn::body::display_object, 0x66);
        c_ = slot(udyn::slot::create_collider).v0;
        slot(udyn::slot::add_body_part, {b_, c_});
        const uint32_t object = zeroed(isct::collider::size);
        ram.write_u8(object + isct::collider::test_mask, 0x2B);
        ram.write_u32(object + isct::collider::terrain_id, 0x7E44);
        const uint32_t shape = zeroed(isct::shape::size);
        ram.write_u32(object + isct::collider::shape, shape);
        ram.write_u32(c_ + udyn::collider::collision_object, object);
        // Element 2's first end point went from (1, 2, 3) down to (1, 2, 1).
        put_floats(udyn::collider::previous_end_point(c_, 2, 0), {1, 2, 3});
        put_floats(isct::shape::world_of(shape, 2) + isct::shape::world_end, {1, 2, 1});
        h_ = zeroed(udyn::hit::size);
        out_ = new_vector({123.0f});
        d_ = new_vector({0, 0, -1});
    }
    int32_t probe(float reach) {
        return static_cast<int32_t>(
            slot(udyn::slot::collider_probe, {c_, 2, h_, out_, 0x10000, d_, std::bit_cast<uint32_t>(reach)}).v0);
    }

    uint32_t b_ = 0, c_ = 0, h_ = 0, out_ = 0, d_ = 0;
};

TEST_F(DynamicsElementProbe, AnEndPointThatMovedIntoASurfaceTouchesByItsMotionBeyondTheHit) {
    scripted_fractions() = {0.25f};
    EXPECT_EQ(probe(0.5f), 1);
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(queries()[0].end, (std::array<float, 3>{1, 2, 1}));
    EXPECT_EQ(queries()[0].start, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(queries()[0].passed, (std::array<uint32_t, 3>{0x2B, 0x7E44, 0x66}));
    // (1 - 0.25) x ((0, 0, -2) . (0, 0.6, 0.8)): negative, against the normal.
    EXPECT_FLOAT_EQ(float_at(out_), 0.75f * (-2.0f * 0.8f));
}

TEST_F(DynamicsElementProbe, TheLineAgainstTheDirectionTouchesOnlyNearerThanTheReachAndTolerance) {
    ASSERT_EQ(image_float(udyn::state::probe_tolerance), 0.0625f);
    struct Case {
        float fraction; // on the line of length 2 x 0.5
        int32_t touches;
    };
    // The limit is 0.5 + 0.0625 = 0.5625 from the end point.
    for (const Case k : {Case{-1, 0}, Case{0.5625f, 0}, Case{0.5f, 1}, Case{0.75f, 0}}) {
        const std::string seen = "line hit at " + std::to_string(k.fraction);
        queries().clear();
        scripted_fractions() = {-1, k.fraction};
        ram.write_u32(out_, bits(123.0f));
        EXPECT_EQ(probe(0.5f), k.touches) << seen;
        ASSERT_EQ(queries().size(), 2u) << seen;
        EXPECT_EQ(queries()[1].start, (std::array<float, 3>{1, 2, 1})) << seen;
        EXPECT_EQ(queries()[1].end, (std::array<float, 3>{1, 2, 2})) << "over 2r against d: " << seen;
        EXPECT_EQ(queries()[1].word, 0u) << seen;
        EXPECT_EQ(float_at(out_), k.fraction < 0 ? 123.0f : 1.0f * k.fraction) << "no hit leaves it: " << seen;
    }
}

TEST_F(DynamicsElementProbe, TheProbeAnswersTheSameAfterTheModuleLoadsElsewhere) {
    const uint32_t first = image();
    scripted_fractions() = {-1, 0.5f};
    EXPECT_EQ(probe(0.5f), 1);
    unload_module();
    load_module();
    ASSERT_NE(image(), first);
    // A fresh module: new registries, so a new body and collider.
    build();
    queries().clear();
    scripted_fractions() = {-1, 0.5625f};
    EXPECT_EQ(probe(0.5f), 0) << "the tolerance read from the image where it is now";
    scripted_fractions() = {-1, 0.5f};
    EXPECT_EQ(probe(0.5f), 1);
    EXPECT_EQ(float_at(out_), 0.5f);
}

} // namespace
} // namespace dynamics_element_probe_test
} // namespace engine_test
