// bubl's emitters and bubbles: the side vectors (zero for a segment along the reference
// axis), the first emission once the clock passes 0, a spawn point no view sees (the
// emitter tries again), a bubble's growth, its late model and fade, its end, its colour
// callback, and a pool the module refuses to set up.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/world/bubbles.h"
#include "world_effects_world.h"

namespace engine_test {
namespace bubbles_test {
namespace {

namespace bubl = game::world::bubbles;
namespace dobj_slot = game::engine::display_objects::slot;
namespace kit = game::kit;

class Bubbles : public WorldEffectsWorld {
protected:
    Bubbles() : WorldEffectsWorld(true) {}
    void SetUp() override {
        WorldEffectsWorld::SetUp();
        // The fixed seed makes the module's draws repeatable. The emission test sets the same seed
        // again to foretell them.
        seed_random(77);
        bubl_ = acquire(bubl::tag);
        // A fatal failure in SetUp makes gtest skip the test body, so no test calls into a module
        // that was not loaded.
        ASSERT_NE(bubl_, 0u);
    }
    /// An emitter from A to B: colour, scale range 1..3, spread 2, interval 4.
    uint32_t emitters(std::initializer_list<std::array<float, 6>> segments) {
        // The emitters lie back to back in one array, because create takes its address and a
        // count.
        const uint32_t e = alloc(static_cast<uint32_t>(segments.size()) * bubl::emitter::bytes);
        uint32_t at = e;
        for (const auto& s : segments) {
            put_floats(at, {0.25f, 0.5f, 0.75f, s[0], s[1], s[2], s[3], s[4], s[5], 1.0f, 3.0f, 2.0f, 0.0f, 4.0f});
            // A start value of 99 shows that create itself resets the time to 0. Without that
            // reset, the updates at clocks near 1 would emit nothing.
            put_floats(at + bubl::emitter::next_time, {99.0f});
            at += bubl::emitter::bytes;
        }
        return e;
    }
    void update_at(float clock) {
        set_clock(clock);
        call_slot(bubl_, bubl::slot::update);
    }
    // The pool's address is read from the module's state on each use, so this is valid only after
    // a create that succeeded, and it follows the pool when another create replaces it.
    kit::GuestRecord bubble(uint32_t i) {
        return {rdram(), bubl::module.cells(rdram()).u32(bubl::state::pool) + i * bubl::bubble::bytes};
    }
    uint32_t bubl_ = 0;
};

TEST_F(Bubbles, SideVectorsAreNormalisedCrossProductsOrZeroAlongTheAxis) {
    // The reference axis is (0, 0.6, 0.8).
    const uint32_t e = emitters({{0, 0, 0, 2, 0, 0}, {0, 0, 0, 0, 1.5f, 2.0f}});
    // The count before is subtracted so that objects allocated earlier do not matter. Two emitters
    // and three bubbles give three objects: the pool is shared, not made for each emitter.
    const size_t objects_before = calls(four_cc("DOBJ"), dobj_slot::alloc).size();
    call_slot(bubl_, bubl::slot::create, {2, e, 3});
    const kit::GuestRecord first(rdram(), e), second(rdram(), e + bubl::emitter::bytes);
    // (2, 0, 0) x (0, 0.6, 0.8) = (0, -1.6, 1.2), normalised (0, -0.8, 0.6).
    EXPECT_NEAR(first.f32(bubl::emitter::side), 0.0f, 1e-6f);
    EXPECT_NEAR(first.f32(bubl::emitter::side + 4), -0.8f, 1e-6f);
    EXPECT_NEAR(first.f32(bubl::emitter::side + 8), 0.6f, 1e-6f);
    EXPECT_EQ(first.f32(bubl::emitter::next_time), 0.0f);
    // The second segment (0, 1.5, 2) is 2.5 times the reference axis, so its cross product has
    // length 0. Dividing by that length would give no usable vector, and the zeros have to stay as
    // they are.
    for (uint32_t k = 0; k < 3; ++k) {
        EXPECT_EQ(second.f32(bubl::emitter::side + 4 * k), 0.0f) << "along the axis: the zero cross product stays";
    }
    EXPECT_EQ(calls(four_cc("DOBJ"), dobj_slot::alloc).size() - objects_before, 3u) << "an object for each bubble";
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bubble(i).u32(bubl::bubble::live), 0u);
    }
}

TEST_F(Bubbles, AnEmitterStartsABubbleWhereAViewSeesItAndWaitsAgain) {
    const uint32_t e = emitters({{0, 0, 5, 10, 0, 5}});
    call_slot(bubl_, bubl::slot::create, {1, e, 2});
    const kit::GuestRecord em(rdram(), e);
    // The comparison is strict: a clock of 0 does not pass a next time of 0, so the first bubble
    // needs a later update.
    update_at(0.0f);
    EXPECT_EQ(bubble(0).u32(bubl::bubble::live), 0u) << "the clock is not above the next time 0";
    // With no view seeing the point, neither a bubble is taken nor a new wait set. The next time
    // stays 0, and the update at clock 1 can try at once.
    visible_ = false;
    update_at(0.5f);
    EXPECT_EQ(bubble(0).u32(bubl::bubble::live), 0u) << "no view sees the point";
    EXPECT_EQ(em.f32(bubl::emitter::next_time), 0.0f) << "the emitter tries again";
    visible_ = true;
    // The refused attempt may have used up draws, so the seed is set again to let the test's own
    // draws start at the same place as the module's.
    seed_random(77);
    update_at(1.0f);
    ASSERT_EQ(bubble(0).u32(bubl::bubble::live), 1u);
    // The draws must be taken in the module's order: place along the segment, side offset,
    // lifetime, full scale, next wait. Declarators in one declaration are initialised left to
    // right, so this line keeps that order.
    const float r1 = next_random(), r2 = next_random(), r3 = next_random(), r4 = next_random(), r5 = next_random();
    // The spread of 2 is the full width, so the offset runs from -1 up to 1 around the segment.
    const float offset = 2.0f * (r2 - 0.5f);
    EXPECT_EQ(bubble(0).f32(bubl::bubble::position), 10.0f * r1);
    EXPECT_NEAR(bubble(0).f32(bubl::bubble::position + 4), -0.8f * offset, 1e-6f);
    // The side vector is (0, -0.8, 0.6), but its third part is not applied, so the bubble stays at
    // the segment's height of 5.
    EXPECT_EQ(bubble(0).f32(bubl::bubble::position + 8), 5.0f) << "no offset in the third axis";
    // A draw from 0 to 1 gives a life from 0.5 to 2.5. The scale below runs over the emitter's
    // range, 1 + r4 x (3 - 1).
    EXPECT_EQ(bubble(0).f32(bubl::bubble::lifetime), r3 * 2.0f + 0.5f);
    EXPECT_EQ(bubble(0).f32(bubl::bubble::full_scale), 1.0f + r4 * 2.0f);
    // The wait is a random part of the interval of 4, counted from the clock at emission, so the
    // next bubble comes at most 4 later.
    EXPECT_EQ(em.f32(bubl::emitter::next_time), 1.0f + 4.0f * r5);
    EXPECT_EQ(object_models_[bubble(0).u32(bubl::bubble::object)], bubl::growing_model);
    const auto set = calls(four_cc("DOBJ"), dobj_slot::set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].word(1), 4u);
    EXPECT_EQ(set[0].word(2), bubl::module.address_of(bubl::bubl_setColour_offset));
    // The bubble's own record is registered as the callback's argument, which is how the callback
    // finds the colour. The next test calls it by hand with the same address.
    EXPECT_EQ(set[0].word(3), bubble(0).address());
    EXPECT_EQ(set[0].word(4), 0u);
}

TEST_F(Bubbles, ABubbleGrowsThenFadesOnItsLateModelAndEnds) {
    const uint32_t e = emitters({{0, 0, 0, 0, 0, 0}});
    call_slot(bubl_, bubl::slot::create, {1, e, 1});
    update_at(1.0f);
    const kit::GuestRecord b = bubble(0);
    ASSERT_EQ(b.u32(bubl::bubble::live), 1u);
    // A fixed life of 2 from clock 1, full scale 3.
    b.set_f32(bubl::bubble::lifetime, 2.0f);
    b.set_f32(bubl::bubble::full_scale, 3.0f);
    // The emitter is put off to clock 1000. Otherwise its next wait, at most 4, could end during
    // the steps and reuse the pool's single bubble once it is free.
    ram.write_u32(e + bubl::emitter::next_time, bits(1000.0f));
    const uint32_t object = b.u32(bubl::bubble::object);
    struct Step {
        float clock, scale, alpha;
        uint32_t model;
    };
    // The late share is 0.625: past it the alpha is (1 - f) x 2.5.
    const Step steps[] = {{1.5f, 0.75f, 1.0f, 13}, {2.25f, 1.875f, 1.0f, 13}, {2.5f, 2.25f, 0.625f, 14},
                          {3.0f, 3.0f, 0.0f, 14}};
    // With f = (clock - 1) / 2 the steps are f = 0.25, 0.625, 0.75 and 1, and the scale is 3 x f.
    // At exactly 0.625 the early model still shows at full alpha; at 0.75 the late one has (1 -
    // 0.75) x 2.5 = 0.625. Just past 0.625 the formula gives about 0.94, so the alpha drops a
    // little at the change of model.
    for (const Step& s : steps) {
        update_at(s.clock);
        // The matrix is copied after the update and read anew for each step. Elements 0 and 10 are
        // the first and third of the diagonal, so the scale is the same on both axes.
        const std::array<float, 16> m = parts_[{object, 0}];
        EXPECT_NEAR(m[0], s.scale, 1e-5f) << s.clock;
        EXPECT_NEAR(m[10], s.scale, 1e-5f) << s.clock;
        EXPECT_NEAR(b.f32(bubl::bubble::alpha), s.alpha, 1e-5f) << s.clock;
        EXPECT_EQ(object_models_[object], s.model) << s.clock;
    }
    caller().word(b.address()).call(bubl::module.address_of(bubl::bubl_setColour_offset));
    const auto colours = calls(four_cc("GMGR"), game::engine::graphics_manager::slot::set_prim_fill_color_f);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].f12, 0.25f);
    EXPECT_EQ(colours[0].f14, 0.5f);
    EXPECT_EQ(colours[0].single_word(2), 0.75f);
    // At clock 3.0, f was exactly 1 and the bubble was still live with alpha 0. It ends once f is
    // past 1, and its object is hidden by clearing the shown flag.
    update_at(3.01f);
    EXPECT_EQ(b.u32(bubl::bubble::live), 0u);
    const auto cleared = calls(four_cc("DOBJ"), dobj_slot::clear_flags);
    EXPECT_EQ(cleared.back().word(1), bubl::shown_flag);
}

TEST_F(Bubbles, APoolThatCannotBeMadeLeavesNothingToStep) {
    const uint32_t e = emitters({{0, 0, 0, 1, 0, 0}});
    // The count travels as an unsigned word, 0xFFFFFFFC, and has to be judged as a signed number;
    // read as unsigned it would ask for an enormous pool.
    call_slot(bubl_, bubl::slot::create, {1, e, static_cast<uint32_t>(-4)});
    const kit::GuestRecord s = bubl::module.cells(rdram());
    EXPECT_EQ(s.s32(bubl::state::bubble_count), 0) << "a negative count";
    EXPECT_EQ(s.s32(bubl::state::emitter_count), 0);
    // A create that works comes between the two failures, so the zeros checked after the full heap
    // were written by the failing call and are not left over from the first.
    call_slot(bubl_, bubl::slot::create, {1, e, 2});
    ASSERT_EQ(s.s32(bubl::state::bubble_count), 2);
    exhaust_heap();
    call_slot(bubl_, bubl::slot::create, {1, e, 2});
    EXPECT_EQ(s.s32(bubl::state::bubble_count), 0) << "a full heap";
    EXPECT_EQ(s.s32(bubl::state::emitter_count), 0);
    EXPECT_EQ(s.u32(bubl::state::pool), 0u);
    // The update must accept a state with zero counts and a null pool. The log was not cleared, so
    // the check covers the creates as well as this step.
    update_at(5.0f);
    EXPECT_TRUE(calls(four_cc("DOBJ"), dobj_slot::set_model).empty());
}

} // namespace
} // namespace bubbles_test
} // namespace engine_test
