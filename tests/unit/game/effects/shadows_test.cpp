// shad's shadows: the pool of eight, the placement on the ground below the owner (the
// probe, the height, the frame laid on the normal, the axis scales), the projections of
// the lights (offsets, stretches, opacity, tint, lights that cast nothing), the main-data
// switch, and the quad drawn per projection, faded with height and pulled to the camera.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "car_effects_world.h"
#include "game/effects/shadows.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"

namespace engine_test {
namespace shadows_test {
namespace {

namespace shad = game::effects::shadows;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace kit = game::kit;

// The object number put in the owner record at offset 8. shad copies it into the shadow's owner
// field, where -1 marks a free record, so the number here must not be -1.
constexpr uint32_t owner_object = 33;

// A light as the tests spell it. light() lays it out in guest memory: kind in the first word,
// direction from 4, colour from 0x1C and intensity at 0x28.
struct Light {
    int16_t kind;
    std::array<float, 3> direction;
    std::array<float, 3> colour;
    float intensity;
};

// Runs shad against spied neighbours: the matrix services and the ground probe get behaviours
// here, and the calls to STAT and GMGR are read back from the spy's record. A test makes a shadow
// with create, fills its first projection with update, appends others with add_light and then
// draws.
class Shadows : public CarEffectsWorld {
protected:
    void SetUp() override {
        CarEffectsWorld::SetUp();
        shad_ = acquire(shad::tag);
        ASSERT_NE(shad_, 0u);
        // With this word at 0, setup, add_light and draw do nothing, so every test but the last
        // leaves it at 1.
        ram.write_u32(shad::shadows_enabled, 1);
        owner_ = alloc(16);
        ram.write_u32(owner_ + 8, owner_object);
        parts_[{owner_object, 0}] = placed(10.0f, 20.0f, 5.0f);
        auto& b = spy_behaviours();
        // The matrix services the draw needs, done as FMTX does them (the origin is 0).
        b[{four_cc("FMTX"), fmtx_slot::copy}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Word 0 is the destination and word 1 the source. Copying raw words keeps the exact
            // bits, which the comparisons of whole matrices with == rely on.
            for (uint32_t k = 0; k < 16; ++k) {
                kit::guest_word(rdram, a.word(0) + 4 * k) = kit::guest_word(rdram, a.word(1) + 4 * k);
            }
        };
        // Has to follow the assignment of copy above, since it takes over the behaviour stored
        // there.
        b[{four_cc("FMTX"), fmtx_slot::sub_origin}] = b[{four_cc("FMTX"), fmtx_slot::copy}];
        b[{four_cc("FMTX"), fmtx_slot::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            // Only the three axis rows are scaled. Row 3, the position, stays as it is, so a scale
            // of 1/64 still leaves the shadow at (10, 20, 5). The factors arrive as float bits in
            // integer argument words, hence the bit_cast.
            for (uint32_t r = 0; r < 3; ++r) {
                for (uint32_t c = 0; c < 4; ++c) {
                    const uint32_t at = a.word(0) + 16 * r + 4 * c;
                    kit::guest_put_f32(rdram, at, kit::guest_f32(rdram, at) * std::bit_cast<float>(a.word(1 + r)));
                }
            }
        };
        // Lets the draw test read the loaded matrix from the recorded call as loads[0].matrix.
        test::spies::matrix_argument_slots().insert({four_cc("FMTX"), fmtx_slot::load});
        // Answers with the height through word 1 and the normal through word 2, and returns 1 for
        // ground found. It ignores where the probe starts, so ground is found at any depth. Both
        // members are read at call time, so a test may change them between updates.
        b[{four_cc("isct"), isct_slot::ground_probe}] = [this](uint8_t* rdram, trelic_context* ctx) {
            const kit::Arguments a(rdram, ctx);
            kit::guest_put_f32(rdram, a.word(1), ground_z_);
            for (uint32_t c = 0; c < 3; ++c) {
                kit::guest_put_f32(rdram, a.word(2) + 4 * c, normal_[c]);
            }
            kit::return_signed(ctx, 1);
        };
    }
    uint32_t create() { return call_slot(shad_, shad::slot::create, {owner_}).v0; }
    // Each call allocates a new record. It is cleared first because the words from 0x10 to 0x1B
    // are not written afterwards.
    uint32_t light(const Light& l) {
        const uint32_t a = alloc(44);
        for (uint32_t k = 0; k < 44; k += 4) {
            ram.write_u32(a + k, 0);
        }
        ram.write_u32(a, static_cast<uint16_t>(l.kind));
        put_floats(a + 4, {l.direction[0], l.direction[1], l.direction[2]});
        put_floats(a + 0x1C, {l.colour[0], l.colour[1], l.colour[2], l.intensity});
        return a;
    }
    // Starts the shadow's projections afresh with light l as projection 0. With no_ground the
    // probe is skipped; any other key is passed on to it.
    void update(uint32_t s, uint32_t l, int32_t ground_key) {
        call_slot(shad_, shad::slot::setup, {s, l, static_cast<uint32_t>(ground_key)});
    }
    void add_light(uint32_t s, uint32_t l) { call_slot(shad_, shad::slot::add_light, {s, l}); }
    void draw(uint32_t s, uint32_t channel = 1) { call_slot(shad_, shad::slot::draw, {s, channel}); }
    kit::GuestRecord projection(uint32_t s, uint32_t i) {
        return record(s + shad::shadow::projections + i * shad::projection::bytes);
    }
    // The projection's floats in order: opacity, two offsets, three tint channels, two stretches.
    std::array<float, 8> fields(uint32_t s, uint32_t i) {
        std::array<float, 8> f{};
        for (uint32_t k = 0; k < 8; ++k) {
            f[k] = projection(s, i).f32(4 * k);
        }
        return f;
    }
    uint32_t shad_ = 0;
    uint32_t owner_ = 0;
    float ground_z_ = 0.0f;
    std::array<float, 3> normal_ = {0.0f, 0.0f, 1.0f};
    // Has no direction, so it gives a projection without offset or stretch. The tests use it to
    // fill projection 0 before adding the light they look at.
    const Light plain_{0, {0, 0, 0}, {0.5f, 0.25f, 0.125f}, 0.8f};
};

TEST_F(Shadows, EightRecordsAreTakenInOrderAndKeepTheirProjectionsWhenTakenAgain) {
    std::vector<uint32_t> taken;
    for (int i = 0; i < 8; ++i) {
        taken.push_back(create());
        ASSERT_NE(taken.back(), 0u);
    }
    EXPECT_EQ(create(), 0u) << "a ninth while all eight are in use";
    EXPECT_EQ(record(taken[0]).s32(shad::shadow::owner), static_cast<int32_t>(owner_object));
    update(taken[3], light(plain_), shad::no_ground);
    // Destroying 0 must free nothing. All the records are in use here, so the create below can
    // only return the one really freed, taken[3].
    call_slot(shad_, shad::slot::destroy, {0});
    call_slot(shad_, shad::slot::destroy, {taken[3]});
    EXPECT_EQ(record(taken[3]).s32(shad::shadow::owner), -1);
    EXPECT_EQ(create(), taken[3]);
    // create sets the owner but leaves the count and projections of the previous use, so a new
    // shadow needs an update before its contents mean anything.
    EXPECT_EQ(record(taken[3]).s32(shad::shadow::count), 1) << "until the next update";
    EXPECT_EQ(projection(taken[3], 0).f32(shad::projection::opacity), 0.8f);
}

TEST_F(Shadows, WithoutAGroundKeyTheShadowTakesTheOwnersMatrixAsItIs) {
    const uint32_t s = create();
    update(s, light(plain_), shad::no_ground);
    EXPECT_TRUE(calls(four_cc("isct"), isct_slot::ground_probe).empty());
    EXPECT_EQ(record(s).f32(shad::shadow::scale), 1.0f);
    EXPECT_EQ(record(s).f32(shad::shadow::scale + 4), 1.0f);
    EXPECT_EQ(record(s).f32(shad::shadow::height), 0.0f);
    EXPECT_EQ(matrix_at(s + shad::shadow::frame), placed(10.0f, 20.0f, 5.0f));
    ASSERT_EQ(record(s).s32(shad::shadow::count), 1);
    // A light without direction: no offset or stretch, its intensity as opacity, and the
    // tint the image's weight 0.375 of what the colour lacks.
    const float strength = 0.8f * (0.125f + (0.25f + 0.5f));
    // Worked through: strength is 0.8 x 0.875 = 0.7 and tint 0.375 x 0.7 = 0.2625, so the channels
    // get 0.5, 0.75 and 0.875 of that, about 0.131, 0.197 and 0.230. A darker channel of the light
    // gets the larger share.
    const float tint = 0.375f * strength;
    EXPECT_EQ(fields(s, 0), (std::array<float, 8>{0.8f, 0.0f, 0.0f, (1.0f - 0.5f) * tint, (1.0f - 0.25f) * tint,
                                                  (1.0f - 0.125f) * tint, 1.0f, 1.0f}));
}

TEST_F(Shadows, TheGroundProbeSetsHeightFrameAndAxisScales) {
    ground_z_ = 1.0f;
    // A unit normal (0.36 + 0.64 = 1) leaning along x, so the two ground axes get different
    // scales.
    normal_ = {0.6f, 0.0f, 0.8f};
    const uint32_t s = create();
    update(s, light(plain_), 7);
    const auto probe = calls(four_cc("isct"), isct_slot::ground_probe);
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_EQ(probe[0].word(3), s + shad::shadow::frame + 48) << "from the frame's position";
    // The recorded argument is a pointer into the shadow's frame, not a copy. Read after the
    // update it gives the height that was written back, not the height the probe started from.
    EXPECT_EQ(float_at(probe[0].word(3) + 8), 1.0f) << "the position now on the ground";
    EXPECT_EQ((std::array<uint32_t, 4>{probe[0].word(4), probe[0].word(5), probe[0].word(6), probe[0].word(7)}),
              (std::array<uint32_t, 4>{owner_object, 7, 255, bits(100.0f)}));
    EXPECT_EQ(record(s).f32(shad::shadow::height), 5.0f + 2.5f - 1.0f) << "lifted by the image's 2.5";
    // The scale is the squared length of the cross product: (1,0,0) x N = (0, -0.8, 0) gives 0.64,
    // and (0,1,0) x N = (0.8, 0, -0.6) gives 1.
    EXPECT_FLOAT_EQ(record(s).f32(shad::shadow::scale), 0.64f) << "(1,0,0) x N";
    EXPECT_FLOAT_EQ(record(s).f32(shad::shadow::scale + 4), 1.0f) << "(0,1,0) x N, held at 1";
    const auto frame = matrix_at(s + shad::shadow::frame);
    EXPECT_FLOAT_EQ(frame[8], 0.6f) << "the up row is the normal";
    EXPECT_FLOAT_EQ(frame[10], 0.8f);
    EXPECT_EQ(frame[14], 1.0f);

    // A first axis standing steeper than the up axis gives way to it.
    normal_ = {0.0f, 0.0f, 1.0f};
    // The first axis points straight up (z = 1) and the up axis lies flat at (-1, 0, 0). The
    // frame's first row therefore becomes (-1, 0, 0), and its second is normal x first = (0, -1,
    // 0).
    parts_[{owner_object, 0}] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1};
    update(s, light(plain_), 7);
    const auto steep = matrix_at(s + shad::shadow::frame);
    EXPECT_EQ((std::array<float, 3>{steep[0], steep[1], steep[2]}), (std::array<float, 3>{-1.0f, 0.0f, 0.0f}));
    EXPECT_EQ((std::array<float, 3>{steep[4], steep[5], steep[6]}), (std::array<float, 3>{0.0f, -1.0f, 0.0f}));
}

TEST_F(Shadows, DirectionalLightsOffsetStretchAndFadeTheirProjections) {
    // With the owner unturned, a light's direction has the same components along the shadow's axes
    // as in the world.
    parts_[{owner_object, 0}] = identity();
    struct Case {
        const char* what;
        std::array<float, 3> direction;
        float intensity;
        int32_t count;
        std::array<float, 5> opacity_offsets_stretches;
    };
    // An offset is the negated direction component over the up component, times 500 on the first
    // axis and 1000 on the second: -0.6 / 0.2 x 500 = -1500, and 0.8 / 0.2 x 1000 = 4000. A long
    // offset is divided by its stretch, which reaches 2 for 4000, and the opacity is divided by
    // the same stretch: 0.9 / 1.5 = 0.6.
    const Case cases[] = {
        {"offset -1500 becomes stretch 1.5 and offset -1000", {0.6f, 0.0f, 0.2f}, 0.9f, 2,
         {0.9f / 1.5f, -1000.0f, 0.0f, 1.5f, 1.0f}},
        {"offset 4000 along the second axis", {0.0f, -0.8f, 0.2f}, 0.9f, 2, {0.9f / 2.0f, 0.0f, 2000.0f, 1.0f, 2.0f}},
        {"a short offset stays", {0.1f, 0.1f, 0.5f}, 0.5f, 2, {0.5f, -100.0f, -200.0f, 1.0f, 1.0f}},
        {"too flat: faded, not counted", {0.9f, 0.0f, 0.1f}, 0.9f, 1, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t s = create();
        update(s, light(plain_), shad::no_ground);
        add_light(s, light({1, c.direction, {0.5f, 0.5f, 0.5f}, c.intensity}));
        EXPECT_EQ(record(s).s32(shad::shadow::count), c.count);
        const auto f = fields(s, 1);
        EXPECT_FLOAT_EQ(f[0], c.opacity_offsets_stretches[0]);
        // A light that is too flat gets its opacity written as 0 but is not counted, so the zeros
        // given for its other fields are not compared.
        if (c.count == 2) {
            EXPECT_FLOAT_EQ(f[1], c.opacity_offsets_stretches[1]);
            EXPECT_FLOAT_EQ(f[2], c.opacity_offsets_stretches[2]);
            EXPECT_FLOAT_EQ(f[6], c.opacity_offsets_stretches[3]);
            EXPECT_FLOAT_EQ(f[7], c.opacity_offsets_stretches[4]);
        }
        call_slot(shad_, shad::slot::destroy, {s});
    }
    const uint32_t s = create();
    update(s, light(plain_), shad::no_ground);
    // The direction runs along the up axis, so flatness cannot be what rejects these lights; the
    // intensity of 0 or below is. A light pointer of 0 is skipped as well.
    add_light(s, light({1, {0, 0, 1}, {0, 0, 0}, 0.0f}));
    add_light(s, light({1, {0, 0, 1}, {0, 0, 0}, -1.0f}));
    add_light(s, 0);
    EXPECT_EQ(record(s).s32(shad::shadow::count), 1) << "dark and missing lights add nothing";
}

TEST_F(Shadows, EachProjectionIsAQuadFadedWithHeightAndPulledTowardsTheCamera) {
    // The eye is 100 units from the owner along x alone, so the pull towards it may change only
    // the x of the loaded position.
    eye_ = {110.0f, 20.0f, 5.0f};
    const uint32_t s = create();
    update(s, light(plain_), shad::no_ground);
    draw(s);
    const auto quads = drawn_batches();
    ASSERT_EQ(quads.size(), 1u);
    ASSERT_FALSE(quads[0].strip);
    // The image's corners and texture coordinates, at scales and stretches 1.
    const std::array<std::array<int32_t, 5>, 4> expected = {
        {{-192, -384, 3, 0, 0}, {192, -384, 3, 1008, 0}, {192, 384, 3, 1008, 2016}, {-192, 384, 3, 0, 2016}}};
    // At the loaded scale of 1/64 these corners lie 3 units to either side along the first axis
    // and 6 along the second.
    for (size_t k = 0; k < 4; ++k) {
        const DrawnVertex& v = quads[0].vertices[k];
        EXPECT_EQ((std::array<int32_t, 5>{v.x, v.y, v.z, v.s, v.t}), expected[k]) << k;
        EXPECT_EQ(v.a, 0u);
    }
    const auto loads = calls(four_cc("FMTX"), fmtx_slot::load);
    ASSERT_EQ(loads.size(), 1u);
    // Flags 3 push and load the matrix, which is why exactly one pop is expected after the quad.
    EXPECT_EQ(loads[0].word(1), 3u);
    // Scaled by the image's 1/64, pulled by its 0.0625 of the way to the eye.
    EXPECT_EQ(loads[0].matrix, (std::array<float, 16>{0.015625f, 0, 0, 0, 0, 0.015625f, 0, 0, 0, 0, 0.015625f, 0,
                                                      10.0f - 0.0625f * (10.0f - 110.0f), 20.0f, 5.0f, 1.0f}));
    const auto colour = calls(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f);
    ASSERT_EQ(colour.size(), 1u);
    // The first colour channel travels in the float register f12 and the alpha is read from
    // argument word 3.
    EXPECT_EQ(colour[0].f12, projection(s, 0).f32(shad::projection::tint));
    EXPECT_EQ(colour[0].single_word(3), 0.8f) << "alpha: opacity x fade 1";
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_texture_index).at(0).word(0), shad::texture_id);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_flags).at(0).word(0), 0xA00000u);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::clear_flags).at(0).word(0), 0xBF5E0000u);
    EXPECT_EQ(calls(four_cc("FMTX"), fmtx_slot::pop).size(), 1u);

    // 10 above the ground halves the alpha; 20 or more leaves nothing to draw.
    struct Case {
        float ground;
        size_t drawn;
        float alpha;
    };
    // The height is 5 + 2.5 - ground and the fade 1 - height / 20. Ground at -2.5 gives height 10
    // and alpha 0.8 x 0.5 = 0.4; -12.5 gives exactly 20 and no quad; -100 gives 107.5, which must
    // not turn into a negative alpha.
    for (const Case c : {Case{-2.5f, 1, 0.4f}, Case{-12.5f, 0, 0.0f}, Case{-100.0f, 0, 0.0f}}) {
        // The batches and calls of the previous draw must go, or the size and the at(0) below
        // would still see them.
        batches_.clear();
        spy_calls().clear();
        ground_z_ = c.ground;
        // A key other than no_ground is needed here, as without the probe the height stays 0 and
        // nothing fades.
        update(s, light(plain_), 1);
        draw(s);
        EXPECT_EQ(drawn_batches().size(), c.drawn) << c.ground;
        // When nothing is drawn there may be no colour call to read, and at(0) would throw.
        if (c.drawn != 0) {
            EXPECT_FLOAT_EQ(calls(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f)
                                .at(0)
                                .single_word(3),
                            c.alpha);
        }
    }
}

TEST_F(Shadows, TheMainDataSwitchStopsUpdatesAndDrawing) {
    const uint32_t s = create();
    update(s, light(plain_), shad::no_ground);
    add_light(s, light(plain_));
    // The switch goes off while the shadow already holds two projections, so the draw below has
    // something it could have drawn.
    ram.write_u32(shad::shadows_enabled, 0);
    update(s, light(plain_), shad::no_ground);
    add_light(s, light(plain_));
    EXPECT_EQ(record(s).s32(shad::shadow::count), 2) << "the old count stays";
    draw(s);
    EXPECT_TRUE(drawn_batches().empty());
    // The draw gives up before it pushes the render state, so nothing is left to pop.
    EXPECT_TRUE(calls(four_cc("STAT"), stat_slot::push).empty());
}

} // namespace
} // namespace shadows_test
} // namespace engine_test
