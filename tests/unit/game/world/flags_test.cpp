// flag's cloth flags: the track one's flag sized as the game makes it, a flag of no
// columns or rows held to one cell, the list kept in order, the distance constraints by
// table and run in their order, the pole's column held, the wind's gusts and their three
// draws, and the drawing: the render state, the sphere test, the texture's steps, the
// shade of every vertex from its normal and the grid's counts; the hide word; the debug
// page.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

#include "game/engine/math/scalar_math.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/front_end/utility.h"
#include "game/world/flags.h"
#include "world_objects_world.h"

namespace engine_test {
namespace flags_test {
namespace {

namespace flag = game::world::flags;
namespace stat_slot = game::engine::render_state::slot;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace math_slot = game::engine::scalar_math::slot;
namespace ugui_slot = game::engine::gui_toolkit::slot;
namespace misc_slot = game::front_end::utility::slot;
using game::kit::GuestRecord;

// The texture index that most tests give their flags; SetUp gives it a size of 64 by 32, on which
// the expected texture steps depend.
constexpr uint32_t textured = 5;

/// The engine's random draws, as MATH makes them from its seed.
struct EngineRandom {
    uint32_t seed;
    // Returns a value from 0 up to but not including 1 and advances the seed, so a copy of the
    // engine's seed predicts its next draws in order.
    float next() {
        // The product wraps at 32 bits, which is part of the rule. From seed 1 the new seed is
        // 1103527590, whose bits 16 to 30 are 16838, giving about 0.514.
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>(static_cast<int32_t>((seed >> 16) & 0x7FFFu)) / 32768.0f;
    }
};

// The defaults give cells 1 wide and 0.875 high in world units. Tests change only the fields they
// are about.
struct FlagShape {
    std::array<float, 3> position = {10.0f, 20.0f, 30.0f};
    float width = 5.0f, height = 3.5f;
    int32_t columns = 5, rows = 4;
    std::array<float, 3> colour = {1.0f, 1.0f, 1.0f};
    uint32_t double_s = 1, double_t = 1;
    int32_t texture = textured;
};

// The fixture works on real guest records: create returns a flag's address, and the helpers read
// its points, normals and tunables from memory at the time of the call. Pointers are fetched anew
// from the record on each read.
class Flags : public WorldObjectsWorld {
protected:
    // 0 means that no further module is spied on; FlagDebugPage passes misc to have its calls
    // logged.
    explicit Flags(uint32_t also_spied = 0)
        : WorldObjectsWorld({}, true, also_spied != 0 ? std::set<uint32_t>{also_spied} : std::set<uint32_t>{}) {}
    void SetUp() override {
        WorldObjectsWorld::SetUp();
        // The timer and countdown values in the wind test are worked out from this 0.05.
        set_frame_time(0.05f);
        texture_sizes_[textured] = {64, 32};
        flag_ = acquire(flag::tag);
        ASSERT_NE(flag_, 0u);
    }
    GuestRecord cells() { return flag::module.cells(rdram()); }
    // Thirteen argument words in the slot's order, with floats passed as their bit patterns. The
    // result is the record's address, or 0 when the flag could not be made.
    uint32_t create(const FlagShape& f = {}) {
        return call_slot(flag_, flag::slot::create,
                         {bits(f.position[0]), bits(f.position[1]), bits(f.position[2]), bits(f.width), bits(f.height),
                          static_cast<uint32_t>(f.columns), static_cast<uint32_t>(f.rows), bits(f.colour[0]),
                          bits(f.colour[1]), bits(f.colour[2]), f.double_s, f.double_t,
                          static_cast<uint32_t>(f.texture)})
            .v0;
    }
    // Points are stored row by row, 12 bytes each, with column 0 at the pole. On the default flag,
    // column 5 of row 4 is index 4 * 6 + 5 = 29, at byte 348.
    std::array<float, 3> point(uint32_t f, int32_t i, int32_t k) {
        const GuestRecord r = record(f);
        return vec_at(r.u32(flag::flag::points) + static_cast<uint32_t>(k * r.s32(flag::flag::row_points) + i) * 12);
    }
    // Normals share the points' indexing, so the same (i, k) names the same vertex in both
    // buffers.
    std::array<float, 3> normal(uint32_t f, int32_t i, int32_t k) {
        const GuestRecord r = record(f);
        return vec_at(r.u32(flag::flag::normals) + static_cast<uint32_t>(k * r.s32(flag::flag::row_points) + i) * 12);
    }
    // Reading the seed draws nothing, so comparing it before and after a call shows whether that
    // call drew random numbers.
    uint32_t seed() {
        return call_slot(word(game::main_segment::module_slots::audio_manager + 4 * 21), math_slot::get_random_seed).v0;
    }
    void step_all() { call_slot(flag_, flag::slot::step_all); }
    // Calls the draw callback by its address, so a flag can be drawn without first being attached
    // to a channel.
    void draw(uint32_t channel = 2) { caller().word(channel).call(flag::module.address_of(flag::flag_drawAll_offset)); }
    /// The shade curve's value, as the graph module reads its points.
    float shade_of(float x) {
        // The curve is a count word followed by x, y pairs of floats, 8 bytes a pair, with x
        // rising; the search below relies on that order.
        const uint32_t curve = flag::module.address_of(flag::state::shade_curve);
        const int32_t n = static_cast<int32_t>(ram.read_u32(curve));
        std::vector<std::array<float, 2>> p;
        for (int32_t k = 0; k < n; ++k) {
            p.push_back({float_at(curve + 4 + 8 * static_cast<uint32_t>(k)),
                         float_at(curve + 8 + 8 * static_cast<uint32_t>(k))});
        }
        // Outside the curve's range the end values hold; between two points the value is
        // interpolated linearly.
        if (x <= p.front()[0]) {
            return p.front()[1];
        }
        for (size_t k = 1; k < p.size(); ++k) {
            if (x <= p[k][0]) {
                return p[k - 1][1] + (x - p[k - 1][0]) / (p[k][0] - p[k - 1][0]) * (p[k][1] - p[k - 1][1]);
            }
        }
        return p.back()[1];
    }
    uint32_t flag_ = 0;
};

TEST_F(Flags, TheTrackOnesFlagIsSizedAsTheGameMakesIt) {
    FlagShape shape;
    // The products with 255 are 255, 127.5 and -63.75, so the three colours cover a full, a
    // truncated and a negative result.
    shape.colour = {1.0f, 0.5f, -0.25f};
    const uint32_t f = create(shape);
    ASSERT_NE(f, 0u);
    const GuestRecord r = record(f);
    // Points outnumber cells by one each way: 5 columns need 6 points a row, and 4 rows need 5
    // points a column.
    EXPECT_EQ(r.s32(flag::flag::row_points), 6);
    EXPECT_EQ(r.s32(flag::flag::column_points), 5);
    // The scale makes a cell 100 units high in the cloth's own space: 3.5 / 4 is 0.875, and 100 /
    // 0.875 is about 114.29.
    const float scale = 100.0f / (3.5f / 4.0f);
    EXPECT_EQ(r.f32(flag::flag::scale), scale);
    EXPECT_EQ(r.f32(flag::flag::cell_width), (5.0f / 5.0f) * scale);
    EXPECT_EQ(r.f32(flag::flag::cell_height), (3.5f / 4.0f) * scale);
    EXPECT_NEAR(r.f32(flag::flag::cell_height), 100.0f, 1e-4f);
    EXPECT_EQ((std::array<uint32_t, 3>{r.u8(0x20), r.u8(0x21), r.u8(0x22)}), (std::array<uint32_t, 3>{255, 127, 0xFF}))
        << "a negative product reads as 0xFF";
    EXPECT_EQ(r.u8(flag::flag::double_s), 1u);
    EXPECT_EQ(r.s32(flag::flag::texture), 5);
    EXPECT_EQ(vec_at(r.field_address(flag::flag::position)), (std::array<float, 3>{10.0f, 20.0f, 30.0f}));
    EXPECT_EQ(vec_at(r.field_address(flag::flag::up)), (std::array<float, 3>{0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(point(f, 0, 0), (std::array<float, 3>{0.0f, 0.0f, 3.5f})) << "the height unscaled at the top";
    // Four rows of 100 below the top point's 3.5 gives -396.5.
    EXPECT_NEAR(point(f, 5, 4)[2], -396.5f, 1e-3f);
    EXPECT_NEAR(point(f, 5, 4)[1], 5.0f * 114.2857f, 1e-2f);
    // Normals are still zero after creation, which is why the shading test steps the cloth before
    // it draws.
    EXPECT_EQ(normal(f, 3, 2), (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZTX"), textured}), 1u) << "held, not kept";
    shape.texture = flag::created_untextured;
    create(shape);
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZTX"), 4095}), 0u);
}

TEST_F(Flags, AFlagOfNoColumnsOrRowsHasOneCellEachWay) {
    // Zero columns, zero rows, then both negative, so each count's lower limit is tried alone and
    // together.
    for (const auto& [columns, rows] : std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {5, 0}, {-3, -1}}) {
        FlagShape shape;
        shape.columns = columns;
        shape.rows = rows;
        const uint32_t f = create(shape);
        ASSERT_NE(f, 0u);
        const GuestRecord r = record(f);
        // The stored counts come from the clamped values: {0, 4} gives 2 by 5 points and {-3, -1}
        // gives 2 by 2.
        EXPECT_EQ(r.s32(flag::flag::row_points), std::max(columns, 1) + 1);
        EXPECT_EQ(r.s32(flag::flag::column_points), std::max(rows, 1) + 1);
        EXPECT_TRUE(std::isfinite(r.f32(flag::flag::scale))) << columns << " x " << rows;
        // Stepping and drawing run the later divisions by cell counts too. Flags of earlier rounds
        // stay listed and are processed again, and the batches gather for the check after the
        // loop.
        step_all();
        draw();
        EXPECT_TRUE(std::isfinite(point(f, 1, 1)[2]));
    }
    for (const GridBatch& b : batches_) {
        for (const GridVertex& v : b.vertices) {
            EXPECT_NE(v.s, 0x7FFFFFFF) << "no coordinate from a division by zero";
            EXPECT_NE(v.t, 0x7FFFFFFF);
        }
    }
}

TEST_F(Flags, AFlagTheHeapHasNoRoomForIsNotMade) {
    // Room for the record but not its buffers: nothing is listed and the record goes back.
    call(qzMemFree, {exhaust_heap_but(128)});
    // Taken once the heap is filled, so it is the exact total that a failed create has to restore.
    const uint32_t room = free_total();
    EXPECT_EQ(create(), 0u);
    EXPECT_EQ(cells().u32(flag::state::list), 0u);
    EXPECT_EQ(free_total(), room);
    EXPECT_EQ(call(qzAssetGetRefCount, {four_cc("QZTX"), textured}), 0u) << "the texture given back too";
    // The earlier failure came after the record was obtained; this one comes at the record itself,
    // so both exits must leave the list empty.
    exhaust_heap_but(8);
    EXPECT_EQ(create(), 0u) << "no room for the record";
    EXPECT_EQ(cells().u32(flag::state::list), 0u);
}

TEST_F(Flags, TheListKeepsCreationOrderAndDestroyUnlinksOnlyListedFlags) {
    const uint32_t a = create(), b = create(), c = create();
    // Walks the links from the head cell until a 0, so it shows both the order and the list's
    // proper end.
    const auto listed = [&] {
        std::vector<uint32_t> order;
        for (uint32_t at = cells().u32(flag::state::list); at != 0; at = record(at).u32(flag::flag::next)) {
            order.push_back(at);
        }
        return order;
    };
    EXPECT_EQ(listed(), (std::vector<uint32_t>{a, b, c}));
    // The middle flag goes first and the head later, so unlinking is tried through a predecessor's
    // link and through the head cell.
    call_slot(flag_, flag::slot::destroy, {b});
    EXPECT_EQ(listed(), (std::vector<uint32_t>{a, c}));
    // This address never came from create, so the search through the list finds no match for it.
    call_slot(flag_, flag::slot::destroy, {0x80300000u});
    EXPECT_EQ(listed(), (std::vector<uint32_t>{a, c})) << "an unknown record is left alone";
    call_slot(flag_, flag::slot::destroy, {a});
    EXPECT_EQ(listed(), (std::vector<uint32_t>{c}));
}

TEST_F(Flags, AConstraintMovesOnlyTheSecondPointByTable) {
    // Rest length 10: the farthest is 1.0625 x 10, the nearest 0.9375 x 10.
    struct Case {
        // Distance between the two points before and after the call.
        float apart, after;
    };
    const Case cases[] = {
        {12.0f, 10.625f},            // pulled back exactly to the farthest
        {10.625f, 10.625f},          // at the farthest: pushed by the slack rule to 2 x d - near
        {10.0f, 2 * 10.0f - 9.375f}, // between: pushed apart
        {9.375f, 9.375f},            // at the nearest: left
        {4.0f, 4.0f},                // nearer: left
    };
    // A unit vector, since 0.36 + 0.64 is 1, so the offset's length is the case's distance itself.
    const std::array<float, 3> dir = {0.6f, 0.0f, -0.8f};
    for (const Case& c : cases) {
        const uint32_t a = vec3(1.0f, 2.0f, 3.0f);
        const uint32_t b = vec3(1.0f + dir[0] * c.apart, 2.0f, 3.0f + dir[2] * c.apart);
        // The constraint is called on its own with two point addresses and a rest length, without
        // a flag or a cloth step.
        caller().word(a).word(b).word(bits(10.0f)).call(flag::module.address_of(flag::flag_constrain_offset));
        // The first point is the anchor; this is what lets constraints starting at the pole pull
        // the cloth without moving the pole.
        EXPECT_EQ(vec_at(a), (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
        const auto p = vec_at(b);
        EXPECT_NEAR(std::hypot(p[0] - 1.0f, p[1] - 2.0f, p[2] - 3.0f), c.after, 1e-4f) << c.apart;
        // The cross product of the offset and the direction in the x, z plane is 0 only while the
        // point stays on the original line.
        EXPECT_NEAR((p[0] - 1.0f) * dir[2] - (p[2] - 3.0f) * dir[0], 0.0f, 1e-5f) << "along the pair's line";
    }
}

TEST_F(Flags, ThePolesColumnNeverMovesWhateverTheWind) {
    const uint32_t f = create();
    // Copies of the values are kept, because the steps change the points in place.
    std::vector<std::array<float, 3>> pole;
    for (int32_t k = 0; k <= 4; ++k) {
        pole.push_back(point(f, 0, k));
    }
    for (int frame = 0; frame < 40; ++frame) {
        step_all();
    }
    for (int32_t k = 0; k <= 4; ++k) {
        EXPECT_EQ(point(f, 0, k), pole[static_cast<size_t>(k)]) << k;
    }
    EXPECT_NE(point(f, 5, 4), (std::array<float, 3>{0.0f, 5.0f * 114.2857f, -396.5f}));
}

TEST_F(Flags, TheWindDrawsThreeNumbersOnlyWhenTheTimerRunsOut) {
    const uint32_t out = alloc(8);
    const auto update_wind = [&] {
        caller().word(out).word(out + 4).call(flag::module.address_of(flag::flag_updateWind_offset));
    };
    // The timer stays above zero after this update (1.0 - 0.05 = 0.95), so the targets set next
    // must remain.
    cells().set_f32(flag::state::gust_timer, 1.0f);
    cells().set_f32(flag::state::wind_target, 4.0f);
    cells().set_f32(flag::state::wind_target + 4, -6.0f);
    const uint32_t before = seed();
    update_wind();
    EXPECT_EQ(seed(), before) << "no draw while the timer runs";
    EXPECT_EQ(cells().f32(flag::state::gust_timer), 0.95f);
    EXPECT_EQ(cells().f32(flag::state::wind_target), 4.0f);
    EXPECT_EQ(float_at(out), cells().f32(flag::state::wind)) << "the wind eased toward the target";
    EXPECT_GT(float_at(out), 0.0f);

    // 0.01 - 0.05 falls below zero, so the next update starts a gust.
    cells().set_f32(flag::state::gust_timer, 0.01f);
    // The copy is taken before the update so that it can replay the same draws afterwards.
    EngineRandom random{seed()};
    update_wind();
    const float max = 37.5f, min = 12.25f;
    // The draw is centred and then pushed away from zero by the minimum: 0 gives 12.625 + 12.25 =
    // 24.875, while 0.5 gives 0 and takes the negative branch to -12.25. The wind's size thus
    // stays between 12.25 and 24.875 on each axis.
    const auto target = [&](float r) {
        const float v = (0.5f - r) * (max - min);
        return v > 0.0f ? v + min : v - min;
    };
    // Each initialiser is finished before the next begins, which fixes the order as x, y, timer.
    // As arguments of one call the draws could run in another order.
    const float tx = target(random.next()), ty = target(random.next()), r3 = random.next();
    EXPECT_EQ(seed(), random.seed) << "exactly three draws";
    EXPECT_EQ(cells().f32(flag::state::wind_target), tx);
    EXPECT_EQ(cells().f32(flag::state::wind_target + 4), ty);
    // The overshoot of -0.04 is carried into the new interval, which lies between 1.375 and 4.125.
    // The expression keeps this grouping because the comparison is exact.
    EXPECT_EQ(cells().f32(flag::state::gust_timer), (0.01f - 0.05f) + 2.75f * (0.5f + r3));
    // The countdown is reset to 1.0 and already loses this frame's time in the same update.
    EXPECT_EQ(cells().f32(flag::state::blend_countdown), 1.0f - 0.05f);

    // No range: v is 0 whatever the draw, and the target is the minimum's negative.
    cells().set_f32(flag::state::wind_max, min);
    // A timer already below zero forces another gust, now with the maximum equal to the minimum.
    cells().set_f32(flag::state::gust_timer, -1.0f);
    update_wind();
    EXPECT_EQ(cells().f32(flag::state::wind_target), -min);
    EXPECT_EQ(cells().f32(flag::state::wind_target + 4), -min);
    // A countdown run to exactly 0 snaps the wind to the target.
    cells().set_f32(flag::state::gust_timer, 5.0f);
    // 0.05 less the frame's 0.05 is exactly 0, while the timer of 5 keeps a new gust from
    // replacing the target in the same update.
    cells().set_f32(flag::state::blend_countdown, 0.05f);
    update_wind();
    EXPECT_EQ(float_at(out), -min);
    EXPECT_EQ(float_at(out + 4), -min);
}

TEST_F(Flags, EachFlagIsDrawnAsOneShadedGridWithItsTexturesSteps) {
    const uint32_t f = create();
    // One step fills in the normals from which the shades below are computed.
    step_all();
    call_slot(flag_, flag::slot::attach, {3});
    const auto added = calls(four_cc("CBCK"), cbck_slot::add);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].registers(),
              (std::array<uint32_t, 4>{channel_list_, flag::module.address_of(flag::flag_drawAll_offset), 0, 61}));
    // From the flag at (10, 20, 30) the eye is offset by (30, 1, 1), so the view direction is
    // almost along x.
    eye_ = {40.0f, 21.0f, 31.0f};
    draw();
    ASSERT_EQ(batches_.size(), 1u);
    const GridBatch& b = batches_[0];
    EXPECT_TRUE(b.drawn);
    EXPECT_EQ(b.column_points, 5u);
    EXPECT_EQ(b.row_points, 6u);
    ASSERT_EQ(b.vertices.size(), 30u);
    // The unit vector from the flag's position to the eye. One direction serves the whole flag; it
    // is not recomputed for each vertex.
    const std::array<float, 3> view = [&] {
        std::array<float, 3> v = {40.0f - 10.0f, 21.0f - 20.0f, 31.0f - 30.0f};
        const float l = std::sqrt(v[1] * v[1] + v[0] * v[0] + v[2] * v[2]);
        return std::array<float, 3>{v[0] / l, v[1] / l, v[2] / l};
    }();
    // Vertices run down each column while points are stored along rows: column 1 of row 0 is
    // vertex 5 but point 1. Vertex n is 5i + k.
    size_t n = 0;
    for (int32_t i = 0; i <= 5; ++i) {
        for (int32_t k = 0; k <= 4; ++k, ++n) {
            const GridVertex& v = b.vertices[n];
            const auto p = point(f, i, k);
            // Vertex coordinates are the cloth's scaled points cut toward zero, which the large
            // cell size of 100 makes fine enough.
            EXPECT_EQ((std::array<int32_t, 3>{v.x, v.y, v.z}),
                      (std::array<int32_t, 3>{static_cast<int32_t>(p[0]), static_cast<int32_t>(p[1]),
                                              static_cast<int32_t>(p[2])}))
                << "column by column";
            // 64 texels in 1/32 steps are 2048 over 5 columns, doubled to 819.2 a column.
            // Multiplying by i before the cut keeps the error from adding up, so column 5 lands on
            // 4096.
            EXPECT_EQ(v.s, static_cast<int32_t>(static_cast<float>(i) * (64.0f * 32.0f / 5.0f * 2.0f)));
            // Down the flag, 32 texels doubled are 2048 steps over 4 rows, or 512 a row, starting
            // from -1024 so that the range is centred on 0.
            EXPECT_NEAR(v.t, -1024.0f + static_cast<float>(k) * (2048.0f / 4.0f), 1.0f);
            const auto nrm = normal(f, i, k);
            float a = nrm[2];
            // A normal facing away from the eye has its sign turned, so the cloth is shaded by the
            // side being seen.
            if (view[0] * nrm[0] + view[1] * nrm[1] + view[2] * nrm[2] < 0.0f) {
                a = -a;
            }
            EXPECT_NEAR(static_cast<float>(v.r), std::trunc(shade_of(a)), 1.0f) << i << ", " << k;
            EXPECT_EQ(v.r, v.g);
            EXPECT_EQ(v.a, 255u);
        }
    }
    EXPECT_EQ(b.vertices.back().s, 4096) << "double-S with a width of 64";
    EXPECT_EQ(b.vertices.front().t, -1024);
    EXPECT_EQ(b.vertices[4].t, 1024) << "double-T with a height of 32";
    const auto pushed = calls(four_cc("STAT"), stat_slot::push);
    EXPECT_EQ(pushed.size(), 1u);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_flags)[0].word(0), 0x00620000u);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::clear_flags)[0].word(0), 0xAF9C0000u);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_texture_index)[0].word(0), textured);
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::pop).size(), 1u);
    const auto sphere = calls(four_cc("CHAN"), game::engine::view_channels::slot::sphere_visible);
    ASSERT_EQ(sphere.size(), 1u);
    // The sphere's centre is the flag's position relative to the eye, here -30 in x.
    EXPECT_EQ(sphere[0].word(1), bits(10.0f - 40.0f));
    EXPECT_EQ(sphere[0].word(4), bits(3.5f + 5.0f)) << "height + width in world units";
}

TEST_F(Flags, AnUntexturedFlagHasNoStepsAndAnUnseenFlagIsSkipped) {
    FlagShape shape;
    shape.texture = flag::drawn_untextured;
    create(shape);
    draw();
    ASSERT_EQ(batches_.size(), 1u);
    for (const GridVertex& v : batches_[0].vertices) {
        EXPECT_EQ(v.s, 0);
        EXPECT_EQ(v.t, 0);
    }
    // The last set_flags call is the one that belongs to this draw of the untextured flag.
    EXPECT_EQ(calls(four_cc("STAT"), stat_slot::set_flags).back().word(0), flag::no_texture_state);
    // This is the sphere test's answer; the earlier batch is cleared so that an empty list proves
    // the second draw was skipped.
    visible_ = false;
    batches_.clear();
    draw();
    EXPECT_TRUE(batches_.empty());
}

TEST_F(Flags, TheHideWordStopsTheDrawingButNotTheCloth) {
    const uint32_t f = create();
    cells().set_s32(flag::state::hidden, 1);
    // The module's slot holds the address of the hide word, not a function, so other code can
    // change the word directly.
    EXPECT_EQ(word(flag_ + 4 * flag::slot::hidden), flag::module.address_of(flag::state::hidden));
    const auto before = point(f, 3, 3);
    step_all();
    draw();
    EXPECT_NE(point(f, 3, 3), before);
    EXPECT_TRUE(batches_.empty());
    // With no push recorded, the hide word is seen to be read before any render state is touched.
    EXPECT_TRUE(calls(four_cc("STAT"), stat_slot::push).empty());
}

/// Every constraint as the cloth step asks it: the two points' indices and the rest length.
struct Constraint {
    // The rest length is kept as raw float bits, so the comparison is exact.
    uint32_t a, b, length;
    bool operator==(const Constraint&) const = default;
};
std::vector<Constraint> constraints_asked;
uint32_t constrained_points = 0;
// Takes the constraint's place in the module and only records it, so no point is moved by
// constraints during the logged step.
void log_constraint(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    constraints_asked.push_back(
        {(args.word(0) - constrained_points) / 12, (args.word(1) - constrained_points) / 12, args.word(2)});
}

class FlagConstraintOrder : public Flags {
protected:
    FlagConstraintOrder() { module_stand_ins_ = {{flag::tag, flag::flag_constrain_offset, log_constraint}}; }
};

TEST_F(FlagConstraintOrder, ColumnByColumnEachPointsRightThenLowerNeighbour) {
    FlagShape shape;
    // Two cells each way is the smallest grid with a pole column, a middle column and a last
    // column, each with its own set of neighbours.
    shape.columns = 2;
    shape.rows = 2;
    const uint32_t f = create(shape);
    constrained_points = record(f).u32(flag::flag::points);
    constraints_asked.clear();
    step_all();
    // Read as bits to match the log. The cells are 2.5 by 1.75 before scaling, so a width given in
    // place of a height would show.
    const uint32_t w = record(f).u32(flag::flag::cell_width), h = record(f).u32(flag::flag::cell_height);
    // Points row by row, three a row: (column i, row k) is 3k + i.
    const std::vector<Constraint> expected = {
        {0, 1, w}, {3, 4, w}, {6, 7, w},                       // the pole's column: only to the right
        {1, 2, w}, {1, 4, h}, {4, 5, w}, {4, 7, h}, {7, 8, w}, // the middle column
        {2, 5, h}, {5, 8, h},                                  // the last column: only down
    };
    // The order matters as much as the set: each constraint moves its second point, and later ones
    // start from the moved place. Six run to the right and four down, none of them down the fixed
    // pole.
    EXPECT_EQ(constraints_asked, expected);
}

class FlagDebugPage : public Flags {
protected:
    FlagDebugPage() : Flags(four_cc("misc")) {}
};

TEST_F(FlagDebugPage, TheTunablesAndTheCurveInThePagesOrder) {
    // The page address is an arbitrary value that only has to come back as the parent in add_menu.
    call_slot(flag_, flag::slot::build_debug_page, {0x80200000u});
    const auto titled = calls(four_cc("ugui"), ugui_slot::set_menu_name);
    ASSERT_EQ(titled.size(), 1u);
    EXPECT_EQ(titled[0].word(1), flag::module.address_of(flag::state::page_title));
    const auto added = calls(four_cc("ugui"), ugui_slot::add_menu);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].word(0), 0x80200000u);
    const auto entries = calls(four_cc("misc"), misc_slot::add_value_item);
    // Each pair is a tunable and the upper limit of its item; the lower limit is 0 for all. The
    // position in this list also selects the label, so the order here is the page's order.
    const std::array<std::pair<uint32_t, float>, 7> expected = {{{flag::state::wind_max, 300.0f},
                                                                 {flag::state::wind_min, 300.0f},
                                                                 {flag::state::gust_interval, 60.0f},
                                                                 {flag::state::gravity, 400.0f},
                                                                 {flag::state::slack_factor, 2.0f},
                                                                 {flag::state::stretch_factor, 2.0f},
                                                                 {flag::state::jitter, 1.0f}}};
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t e = 0; e < expected.size(); ++e) {
        EXPECT_EQ(entries[e].word(1), flag::module.address_of(flag::state::value_labels[e])) << e;
        EXPECT_EQ(entries[e].word(2), 0x11u);
        EXPECT_EQ(entries[e].word(3), bits(0.0f));
        EXPECT_EQ(entries[e].word(4), bits(expected[e].second)) << e;
        // The item receives the address of the tunable's own cell, not a copy of its value.
        EXPECT_EQ(entries[e].word(5), flag::module.address_of(expected[e].first)) << e;
    }
    const auto curve = calls(four_cc("misc"), misc_slot::add_choice_item);
    ASSERT_EQ(curve.size(), 1u);
    EXPECT_EQ(curve[0].word(1), flag::module.address_of(flag::state::curve_labels[0]));
    // The curve is passed by the address of its count word, the same layout that shade_of reads.
    EXPECT_EQ(curve[0].word(4), flag::module.address_of(flag::state::shade_curve));
}

} // namespace
} // namespace flags_test
} // namespace engine_test
