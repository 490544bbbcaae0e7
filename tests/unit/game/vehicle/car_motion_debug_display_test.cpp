// The focus car's debug geometry with the frame vertex buffer, the render state, the
// fixed-point matrix module and isct standing in as spies (the program's FMTX hands its loads
// to the fixed-point module): the level gauge's seven vertices against a C rendering run under
// qemu-mips on a table of values and limits, its colours as signed halfwords; the arrow's
// frame; the probe display's colour by its hit and its arrow; the wheel-force display's four
// gauges at their offsets; each between the render state saved and restored.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "car_motion_reactions_world.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/render_state.h"
#include "module_toolchain.h"

namespace car_motion_debug_display_test {
namespace {

using namespace vehicle_test;
namespace dgeo_slot = game::engine::frame_vertices::slot;
namespace stat_slot = game::engine::render_state::slot;
namespace imtx_slot = game::engine::fixed_matrices::slot;
namespace isct_slot = game::engine::collision_queries::slot;
constexpr uint32_t dgeo_tag = four_cc("DGEO");
constexpr uint32_t stat_tag = four_cc("STAT");
constexpr uint32_t imtx_tag = four_cc("IMTX");

// Fixture with the three drawing modules replaced by spies. What a routine draws is read from the
// calls it makes, in their order and with their raw argument words.
class DebugDisplay : public CarMotionWorld {
protected:
    // Each probe stands in for one of the module's own routines and records the calls to it. With
    // the empty default, the module's real drawing routines run down to the spies.
    explicit DebugDisplay(std::vector<game::sections::ModulePlacedFunction> probes = {})
        : CarMotionWorld({dgeo_tag, stat_tag, imtx_tag}) {
        for (const auto& probe : probes) {
            module_stand_ins_.push_back(probe);
        }
    }
    void SetUp() override {
        // Cleared before every test, so no behaviour set by an earlier one is still in force.
        probe_behaviours().clear();
        CarMotionWorld::SetUp();
        ram.write_u32(motn::neighbours::frame_vertices, acquire(dgeo_tag));
        ram.write_u32(motn::neighbours::render_state, acquire(stat_tag));
        owner_ = new_owner();
        r_ = create_car(owner_);
        // Creating the car makes calls of its own. They are dropped here so that the tests count
        // only what the drawing does.
        spy_calls().clear();
    }
    void gauge(float v, float limit, uint32_t red, uint32_t green, uint32_t blue) {
        game::kit::GuestCall call = caller();
        // Arguments are taken in the order they are added: the two floats first, then the three
        // colour words.
        call.single(v).single(limit).word(red).word(green).word(blue);
        call.call(image() + motn::motn_drawLevelGauge_offset);
    }
    /// The (x, y) of every vertex added since the log was cleared, each as its 16 bits.
    std::vector<uint32_t> vertex_coordinates() {
        std::vector<uint32_t> xy;
        for (const SpyCall& c : calls_to(dgeo_tag, dgeo_slot::add_vertex)) {
            // Keeps only the low half of each coordinate, so a negative value compares equal
            // whether or not its sign was extended: -1 is 0xFFFF either way.
            xy.push_back(c.word(0) & 0xFFFFu);
            xy.push_back(c.word(1) & 0xFFFFu);
        }
        return xy;
    }
    // Rebuilds the 16.16 fixed-point matrix that was passed by value. The first eight words hold
    // the integer halves and the next eight the fractions, two elements to a word with the even
    // one in the upper half. Halves 0x0001 and 0x8000 make 0x00018000, which is 1.5; 0xFFFF and
    // 0x8000 make -0.5.
    static std::array<float, 16> handed_matrix(const SpyCall& call) {
        std::array<float, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t hi = call.word(i / 2) >> (i % 2 == 0 ? 16 : 0) & 0xFFFFu;
            const uint32_t lo = call.word(8 + i / 2) >> (i % 2 == 0 ? 16 : 0) & 0xFFFFu;
            m[i] = static_cast<float>(static_cast<int32_t>(hi << 16 | lo)) / 65536.0f;
        }
        return m;
    }
    std::vector<uint32_t> slots_of(uint32_t tag) {
        std::vector<uint32_t> slots;
        for (const SpyCall& c : calls_to(tag)) {
            slots.push_back(c.slot);
        }
        return slots;
    }

    uint32_t owner_ = 0, r_ = 0;
};

TEST_F(DebugDisplay, TheLevelGaugesVerticesAreTheConsolesOnATableOfValuesAndLimits) {
    const std::string output = module_test::MipsToolchain().run_program({"level_gauge_vertices.c"});
    // The inputs are pairs of value and limit as float bit patterns, so both programs work on
    // exactly the same numbers with no rounding through decimal text.
    const std::vector<uint32_t> inputs = module_test::probe_layout(output, "inputs");
    // Demands at least 15 pairs, because with an empty table the loop would check nothing and the
    // test would still pass.
    ASSERT_GE(inputs.size(), 2u * 15u);
    for (size_t k = 0; k < inputs.size() / 2; ++k) {
        const float v = std::bit_cast<float>(inputs[2 * k]);
        const float limit = std::bit_cast<float>(inputs[2 * k + 1]);
        SCOPED_TRACE(testing::Message() << "v " << v << " limit " << limit);
        std::vector<uint32_t> expected = module_test::probe_layout(output, "gauge" + std::to_string(k));
        for (uint32_t& word : expected) {
            word &= 0xFFFFu;
        }
        // The log has to be emptied for each pair, since vertex_coordinates and slots_of return
        // everything recorded since the last clear.
        spy_calls().clear();
        gauge(v, limit, 0, 0, 255);
        EXPECT_EQ(vertex_coordinates(), expected);
        // A box of four, then a pointer of three, each its own group.
        const std::vector<uint32_t> groups{dgeo_slot::mark_fan,   dgeo_slot::add_vertex, dgeo_slot::add_vertex,
                                           dgeo_slot::add_vertex, dgeo_slot::add_vertex, dgeo_slot::draw_fan,
                                           dgeo_slot::mark_fan,   dgeo_slot::add_vertex, dgeo_slot::add_vertex,
                                           dgeo_slot::add_vertex, dgeo_slot::draw_fan};
        EXPECT_EQ(slots_of(dgeo_tag), groups);
    }
}

TEST_F(DebugDisplay, TheGaugesColourIsTakenAsSignedHalfwordsWithFullAlpha) {
    // Only the low halfword of each colour counts, and it is sign-extended. 0x1FFFF becomes 0xFFFF
    // and so -1, 0x10080 becomes 0x80 with its upper half dropped, and 7 stays as it is.
    gauge(1.0f, 0.5f, 0x1FFFF, 0x10080, 7);
    const auto vertices = calls_to(dgeo_tag, dgeo_slot::add_vertex);
    ASSERT_EQ(vertices.size(), 7u);
    for (const SpyCall& c : vertices) {
        EXPECT_EQ(c.word(2), 0u) << "z";
        EXPECT_EQ(c.word(3), 0u) << "s";
        EXPECT_EQ(c.word(4), 0u) << "t";
        EXPECT_EQ(c.word(5), 0xFFFFFFFFu) << "red: the halfword 0xFFFF";
        EXPECT_EQ(c.word(6), 0x80u);
        EXPECT_EQ(c.word(7), 7u);
        EXPECT_EQ(c.word(8), 255u);
    }
}

TEST_F(DebugDisplay, AnArrowStandsAtItsPointAlongItsDirectionUnderTheArrowScale) {
    struct Case {
        std::array<float, 3> direction;
    };
    // Steep (from the x axis) and shallow (from the z axis) directions.
    for (const Case c : {Case{{0.0f, 0.6f, 0.8f}}, Case{{0.0f, 0.0f, -1.0f}}, Case{{0.8f, 0.6f, 0.0f}}}) {
        SCOPED_TRACE(c.direction[2]);
        // The arrow reads its point at 0x14 and its direction at 0x34 of the record, whose last
        // float ends exactly at 0x40. The directions used all have unit length, so row 1 can be
        // compared with them directly.
        const uint32_t record = zeroed(0x40);
        put_floats(record + 0x14, {3.0f, -4.0f, 1.5f});
        put_floats(record + 0x34, {c.direction[0], c.direction[1], c.direction[2]});
        spy_calls().clear();
        routine(motn::motn_drawArrow_offset, {record});
        const auto loads = calls_to(imtx_tag, imtx_slot::emit);
        ASSERT_EQ(loads.size(), 2u);
        // Word 16 follows the 16 words of the matrix and holds the load's mode. The frame and the
        // scale are loaded with different modes.
        EXPECT_EQ(loads[0].word(16) & 0xFFFFu, 3u) << "relative to the view origin";
        EXPECT_EQ(loads[1].word(16) & 0xFFFFu, 1u);
        const auto frame = handed_matrix(loads[0]);
        for (uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(frame[4 + j], c.direction[j], 1e-4f) << "row 1 is the direction";
        }
        EXPECT_NEAR(frame[12], 3.0f, 1e-4f);
        EXPECT_NEAR(frame[13], -4.0f, 1e-4f);
        EXPECT_NEAR(frame[14], 1.5f, 1e-4f);
        // The three rows must be perpendicular to one another for every direction, the one along
        // an axis included. The tolerance leaves room for the fixed-point rounding of each
        // element.
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t k = i + 1; k < 3; ++k) {
                float d = 0.0f;
                for (uint32_t j = 0; j < 3; ++j) {
                    d += frame[4 * i + j] * frame[4 * k + j];
                }
                EXPECT_NEAR(d, 0.0f, 1e-3f) << i << k;
            }
        }
        const auto scale = handed_matrix(loads[1]);
        EXPECT_NEAR(scale[0], image_float(motn_state::arrow_scale), 1e-4f);
        EXPECT_NEAR(scale[10], image_float(motn_state::arrow_scale), 1e-4f);
        // Its gauge: the value 3 against the arrow's limit, in blue.
        const auto box = calls_to(dgeo_tag, dgeo_slot::add_vertex);
        ASSERT_EQ(box.size(), 7u);
        EXPECT_EQ(box[0].word(7), 255u);
        const float limit = image_float(motn_state::arrow_gauge_limit);
        // The height is the excess over the limit times 100, cut to a whole number: a limit of 2.5
        // would give (3 - 2.5) x 100 = 50.
        EXPECT_EQ(box[1].word(1) & 0xFFFFu, static_cast<uint32_t>(static_cast<int32_t>((3.0f - limit) * 100.0f)));
        EXPECT_EQ(calls_to(imtx_tag, imtx_slot::pop).size(), 2u);
    }
}

// Replaces the level gauge, the arrow and the wheel gauges with probes, so these tests see the
// arguments the displays pass to them and not the vertices they would draw.
class DebugDisplayParts : public DebugDisplay {
protected:
    DebugDisplayParts()
        : DebugDisplay(probes_at<motn::motn_drawLevelGauge_offset, motn::motn_drawArrow_offset,
                                 motn::motn_drawDebugGauges_offset>()) {}
};

TEST_F(DebugDisplayParts, TheProbeIsRedWithItsArrowOnAHitAndGreenWithoutOne) {
    // 0xFFFFFFFF is -1 as a signed answer, the one case in which the colour and the arrow part
    // ways.
    for (const uint32_t hits : {0u, 1u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(hits);
        answer(isct_tag, isct_slot::sweep_nearest, hits);
        spy_calls().clear();
        routine(motn::motn_drawProbeDisplay_offset, {r_});
        const auto gauges = probe_calls(motn::motn_drawLevelGauge_offset);
        ASSERT_EQ(gauges.size(), 1u);
        // The colour and the arrow test the answer differently. Red needs a signed value of at
        // least 1, while the arrow is drawn for any value but zero, so -1 gives a green gauge
        // together with an arrow.
        const bool red = static_cast<int32_t>(hits) >= 1;
        EXPECT_EQ(gauges[0].word(2), red ? 255u : 0u);
        EXPECT_EQ(gauges[0].word(3), red ? 0u : 255u);
        EXPECT_EQ(gauges[0].word(4), 0u);
        // The probe vector is (0.25, 6.5, -0.75), whose length is the root of 42.875, about 6.548.
        const float length = std::sqrt(0.25f * 0.25f + 6.5f * 6.5f + 0.75f * 0.75f);
        EXPECT_FLOAT_EQ(gauges[0].f12, length) << "the probe vector of the module file";
        EXPECT_EQ(gauges[0].f14, image_float(motn_state::probe_gauge_limit));
        const auto arrows = probe_calls(motn::motn_drawArrow_offset);
        ASSERT_EQ(arrows.size(), hits != 0 ? 1u : 0u);
        // The query: from the probe's start to its end, with the owner's object set.
        const SpyCall query = calls_to(isct_tag, isct_slot::sweep_nearest).at(0);
        EXPECT_EQ(query.word(2), 0u);
        EXPECT_EQ(query.word(3), 0xFFu);
        if (!arrows.empty()) {
            EXPECT_EQ(arrows[0].word(0), query.word(6)) << "the arrow at the query's hit record";
        }
        EXPECT_EQ(slots_of(stat_tag), (std::vector<uint32_t>{stat_slot::push, stat_slot::begin_frame,
                                                             stat_slot::clear_flags, stat_slot::pop}));
        EXPECT_EQ(calls_to(stat_tag, stat_slot::clear_flags).at(0).word(0), 0x300000u);
        // These are the display's own three matrices. The arrow is a probe here and loads none, so
        // the count is the same with and without a hit.
        EXPECT_EQ(calls_to(imtx_tag, imtx_slot::emit).size(), 3u);
        EXPECT_EQ(calls_to(imtx_tag, imtx_slot::pop).size(), 3u);
    }
}

TEST_F(DebugDisplayParts, TheProbesStartAndTurnFollowTheCarAndTheModulesVectors) {
    // Turns the car a quarter about z at (20, 30, 4): its x axis points along world y and its y
    // axis along world -x. The start (0, 2, 0.35) in the car's axes therefore lands at (18, 30,
    // 4.35).
    put_floats(r_ + car::transform, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 20, 30, 4, 1});
    routine(motn::motn_drawProbeDisplay_offset, {r_});
    const SpyCall query = calls_to(isct_tag, isct_slot::sweep_nearest).at(0);
    // The start 2 ahead and 0.35 up in the car's axes; the end the probe vector further.
    EXPECT_EQ(floats_at(query.word(0), 3), (std::vector<float>{20.0f - 2.0f, 30.0f, 4.0f + 0.35f}));
    // The probe vector (0.25, 6.5, -0.75) is turned the same way into (-6.5, 0.25, -0.75), which
    // added to the start gives (11.5, 30.25, 3.6).
    const std::vector<float> end = floats_at(query.word(1), 3);
    EXPECT_NEAR(end[0], 18.0f - 6.5f, 1e-5f);
    EXPECT_NEAR(end[1], 30.0f + 0.25f, 1e-5f);
    EXPECT_NEAR(end[2], 4.35f - 0.75f, 1e-5f);
    EXPECT_EQ(query.word(4), ram.read_u32(owner_ + motn::owner::object_set));
    // The gauge's matrix: along y by the length, turned about x by the angle to the reference.
    const auto loads = calls_to(imtx_tag, imtx_slot::emit);
    ASSERT_EQ(loads.size(), 3u);
    const auto turn = handed_matrix(loads[2]);
    const float length = std::sqrt(0.25f * 0.25f + 6.5f * 6.5f + 0.75f * 0.75f);
    // The reference direction is (0, 0.96, 0.28), of unit length, so only the probe's length
    // divides the dot product: 6.03 / 6.548 is about 0.921, an angle of about 0.40 radians before
    // the module's factor.
    const float cosine = (6.5f * 0.96f + -0.75f * 0.28f) / length;
    const float angle = std::acos(cosine) * image_float(motn_state::probe_angle_factor);
    EXPECT_NEAR(std::sqrt(turn[12] * turn[12] + turn[13] * turn[13] + turn[14] * turn[14]), length, 1e-3f);
    EXPECT_NEAR(turn[5], std::cos(angle), 1e-2f);
    // Compared by size only, so this check does not fix the direction of the turn.
    EXPECT_NEAR(std::fabs(turn[6]), std::fabs(std::sin(angle)), 1e-2f);
    EXPECT_NEAR(turn[0], 1.0f, 1e-4f);
}

TEST_F(DebugDisplayParts, TheWheelForceDisplayDrawsFourGaugesAtTheirOffsets) {
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t w = wheel_at(r_, k);
        // Every wheel and every component gets a different number, so a swapped wheel or a swapped
        // force component shows up in the gauge's arguments.
        put_floats(w + wheel::force, {10.0f + k, 20.0f + k, 3000.0f + k});
        put_floats(w + wheel::traction, {0.25f * static_cast<float>(k)});
    }
    routine(motn::motn_drawWheelForces_offset, {r_});
    // Under the MIPS calling convention the first two floats travel in f12 and f14 and the later
    // ones as integer words. The arguments are the traction, the force's x, y and z, then the
    // gauge's offset.
    const auto gauges = probe_calls(motn::motn_drawDebugGauges_offset);
    ASSERT_EQ(gauges.size(), 4u);
    const float offsets[4][2] = {{70, 180}, {-70, 180}, {90, -150}, {-90, -150}};
    for (uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(gauges[k].f12, 0.25f * static_cast<float>(k));
        EXPECT_EQ(gauges[k].f14, 10.0f + k);
        EXPECT_EQ(gauges[k].single_word(2), 20.0f + k);
        EXPECT_EQ(gauges[k].single_word(3), 3000.0f + k);
        EXPECT_EQ(gauges[k].single_word(4), offsets[k][0]);
        EXPECT_EQ(gauges[k].single_word(5), offsets[k][1]);
    }
    EXPECT_EQ(slots_of(stat_tag),
              (std::vector<uint32_t>{stat_slot::push, stat_slot::begin_frame, stat_slot::clear_flags, stat_slot::pop}));
    const auto loads = calls_to(imtx_tag, imtx_slot::emit);
    // Only the display's own two loads are seen, as the four gauges are probes and load nothing.
    // The second one carries the display's scale.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_NEAR(handed_matrix(loads[1])[5], image_float(motn_state::wheel_display_scale), 1e-4f);
    EXPECT_EQ(calls_to(imtx_tag, imtx_slot::pop).size(), 2u);
}

} // namespace
} // namespace car_motion_debug_display_test
