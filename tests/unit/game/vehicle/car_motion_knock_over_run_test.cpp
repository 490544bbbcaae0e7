// A car of the real car motion module driven over the synthetic flat into a knockable
// object of the track, through the real dynamics, collision queries and terrain: the
// object is a terrain placement of the solid box model whose surface reads as the
// knockable kind (the texture module's kind query stands in, answering that kind for the
// box's material). The car's hit filter meets it, the touch lists it toppling at half the
// car's approach along its forward axis and lets the car through; the toppling step then
// turns it about its own x axis each frame, faster as it leans further, until it lands on
// the final angle exactly, is flagged fallen and leaves the list; it rests there after.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "car_motion_road_stage.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_binding.h"

namespace car_motion_knock_over_run_test {
namespace {

namespace motn = game::vehicle::car_motion;
namespace car = game::vehicle::car_motion::car;
namespace motn_state = game::vehicle::car_motion::state;
namespace terr_slot = game::engine::terrain::slot;
namespace text = game::engine::texture_binding;
using car_motion_road_stage::Inputs;
using Matrix = std::array<float, 16>;

// The flat chunk's second placement: the first one's reference is 0, which every motion
// step's cleared last-smash id matches, so the car's hit filter drops each of its hits.
constexpr uint32_t object_ref = 0x00000001u;
constexpr uint32_t knockable_kind = 19;
constexpr uint32_t box_material = 0; // the material the box model's hits carry
constexpr uint32_t fallen_bit = 1;      // of the placement's part mask
constexpr uint32_t part_mask_key = 1;   // the property list's key of the part mask
constexpr uint32_t collidable_bit = 1;  // of the placement's collidable word
constexpr int frames = 90;
constexpr float start_gap = 5.0f;

void knockable_surface(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t material = game::kit::Arguments(rdram, ctx).word(0) & 0xFFFFu;
    ctx->r2 = material == box_material ? knockable_kind : 0;
}

std::vector<synthetic_rom::terrain::ChunkPlacementLayout> two_boxes() {
    synthetic_rom::terrain::ChunkPlacementLayout box;
    box.part_matrices = {car_motion_road_stage::fixed_identity()};
    box.model_id = collider_car::solid_model;
    box.sphere = {0.0f, 0.0f, 0.0f, 2.0f};
    return {box, box};
}

struct Knock {
    std::vector<Matrix> frames;       // the object's frame after each frame's toppling step
    std::vector<int16_t> counts;      // the toppling list's count after it
    std::vector<float> speeds, turned; // entry 0's w and h after it
    std::vector<uint32_t> flags;      // the object's collidable word after it
    std::vector<uint32_t> masks;      // the object's part mask after it
    std::vector<float> car_y;
    float object_y = 0, approach = 0, dt = 0, final_angle = 0;
    int touched_at = -1;
};

Knock knock_over() {
    Knock run;
    car_motion_road_stage::Stage s(1, 0.0f, two_boxes(),
                                   {{text::module.tag(), text::qzTexGetKind_offset, knockable_surface}});
    EXPECT_TRUE(s.ready());
    if (!s.ready()) {
        return run;
    }
    uint8_t* ram = s.rdram();
    const uint32_t r = s.cars.cars[0];
    s.road_car(0);
    const uint32_t terrain = game::kit::guest_word(ram, motn::neighbours::terrain);
    const uint32_t mask = s.cars.zeroed(4);
    const Matrix start = s.placement_frame(object_ref);
    run.object_y = start[13];
    // The car placed on the object's line, facing it along +y.
    s.place(0, start[12], start[13] - start_gap);
    const game::kit::GuestRecord cells = motn::module.cells(ram);
    run.dt = s.frame_time;
    run.final_angle = cells.f32(motn_state::topple_final_angle);
    for (int f = 0; f < frames; ++f) {
        Inputs in;
        in.throttle = 1;
        s.frame(in);
        if (run.touched_at < 0 && cells.s16(motn_state::topple_count) > 0) {
            run.touched_at = f;
            run.approach = cells.f32(motn_state::topple_speeds);
        }
        // The race's frame runs the toppling step once a frame.
        s.cars.call(s.cars.motion, motn::slot::step_vehicles, {});
        run.frames.push_back(s.placement_frame(object_ref));
        run.counts.push_back(cells.s16(motn_state::topple_count));
        run.speeds.push_back(cells.f32(motn_state::topple_speeds));
        run.turned.push_back(cells.f32(motn_state::topple_angles));
        run.flags.push_back(s.cars.call(terrain, terr_slot::get_collidable, {object_ref}));
        s.cars.call(terrain, terr_slot::get_placement_props, {object_ref, part_mask_key, mask, 0});
        run.masks.push_back(game::kit::guest_word(ram, mask));
        run.car_y.push_back(s.cars.f32(r + car::position + 4));
    }
    return run;
}

TEST(KnockOverRun, ACarKnocksTheObjectOverAndItFallsToTheFinalAngleAndRests) {
    const Knock run = knock_over();
    ASSERT_EQ(run.frames.size(), static_cast<size_t>(frames));
    ASSERT_GE(run.touched_at, 0) << "the car never touched the object";
    const auto t = static_cast<size_t>(run.touched_at);
    // Driven along +y at the object's forward axis: listed at -0.5 x the approach, and no
    // longer collidable, so the car drives on through it.
    EXPECT_LT(run.approach, 0.0f);
    EXPECT_EQ(run.flags[t] & collidable_bit, 0u);
    EXPECT_GT(run.car_y.back(), run.object_y + 2.0f) << "the car passes the knocked object";

    // Each toppling step: w' = w + 2 sgn(w) dt sqrt(1 - M22^2), the turn d = (w + w') / 2 x dt
    // about the object's x axis, h' = h + |d|; upright at first, so the first step keeps w.
    float w = run.approach, h = 0.0f;
    Matrix before = run.frames[t - 1];
    size_t landed = 0;
    for (size_t i = t; i < run.frames.size(); ++i) {
        const Matrix& now = run.frames[i];
        const float lean = std::sqrt(std::max(0.0f, 1.0f - before[10] * before[10]));
        const float next_w = w + 2.0f * (w < 0.0f ? -1.0f : 1.0f) * run.dt * lean;
        float d = (w + next_w) * 0.5f * run.dt;
        const float next_h = h + std::fabs(d);
        const bool lands = next_h >= run.final_angle;
        if (lands) {
            d = (run.final_angle - h) * (next_w < 0.0f ? -1.0f : 1.0f);
        }
        // The third axis turns about x by d: row 2 = row 2 cos d - row 1 sin d.
        for (uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(now[8 + j], before[8 + j] * std::cos(d) - before[4 + j] * std::sin(d), 2e-4f)
                << "frame " << i << " axis " << j;
            EXPECT_NEAR(now[j], before[j], 1e-5f) << "the x axis stays, frame " << i;
            EXPECT_NEAR(now[12 + j], before[12 + j], 1e-5f) << "the object turns about its base, frame " << i;
        }
        if (lands) {
            landed = i;
            EXPECT_EQ(run.counts[i], 0) << "it leaves the list";
            EXPECT_NE(run.masks[i] & fallen_bit, 0u) << "flagged fallen";
            break;
        }
        EXPECT_EQ(run.counts[i], 1) << "frame " << i;
        EXPECT_NEAR(run.speeds[i], next_w, 1e-5f) << "frame " << i;
        EXPECT_NEAR(run.turned[i], next_h, 1e-5f) << "frame " << i;
        EXPECT_EQ(run.masks[i] & fallen_bit, 0u) << "frame " << i;
        if (i > t) {
            EXPECT_GT(std::fabs(next_w), std::fabs(w)) << "leaning further it falls faster, frame " << i;
        }
        w = next_w;
        h = next_h;
        before = now;
    }
    ASSERT_GT(landed, t) << "the object never came down";
    // Down on the final angle from upright, leaning away from the car (along +y), and it rests.
    const Matrix& down = run.frames[landed];
    EXPECT_NEAR(std::acos(std::clamp(down[10], -1.0f, 1.0f)), run.final_angle, 2e-3f);
    EXPECT_GT(down[9], 0.0f) << "it falls the way the car pushed it";
    for (size_t i = landed + 1; i < run.frames.size(); ++i) {
        EXPECT_EQ(run.frames[i], down) << "frame " << i;
        EXPECT_EQ(run.counts[i], 0);
    }
}

} // namespace
} // namespace car_motion_knock_over_run_test
