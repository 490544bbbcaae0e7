// The trigger module's timed objects on the engine world: each switches once, on the
// first update whose time is strictly past its own, by its mode (freed, shown or moved;
// another mode never); the record keeps copies of both placements.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/engine/math/float_matrices.h"
#include "triggers_world.h"

namespace engine_test {
namespace triggers_timed_test {
namespace {

namespace dobj_slot = game::engine::display_objects::slot;
namespace timed = game::tracks::triggers::timed_object;

// The fixture calls the timed-object exports directly through the module's table. The float time
// goes through the call builder's single(), so it travels as a float argument and not as a
// converted integer.
class TimedObjects : public TriggerWorld {
protected:
    void SetUp() override {
        TriggerWorld::SetUp();
        // This spy really moves the 16 floats, destination first and source second. A spy that
        // only logged would leave the record's matrices unfilled, and the check on the copied
        // placement would fail.
        spy_behaviours()[{four_cc("FMTX"), game::engine::float_matrices::slot::copy}] = [](uint8_t* rdram,
                                                                                        trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t k = 0; k < 64; k += 4) {
                game::kit::guest_word(rdram, args.word(0) + k) = game::kit::guest_word(rdram, args.word(1) + k);
            }
        };
    }
    // Returns the address of the new record, or 0 when the module made none.
    uint32_t create_timed(uint32_t a, uint32_t b, float time, int32_t model, int32_t mode) {
        return caller()
            .word(a)
            .word(b)
            .single(time)
            .word(static_cast<uint32_t>(model))
            .word(static_cast<uint32_t>(mode))
            .call_export(table_, trig::slot::create_timed_object)
            .v0;
    }
    // Only the log is cleared, not the records, so the calls seen afterwards come from this update
    // while older records still take part in it.
    void update_at(float now) {
        spy_calls().clear();
        caller().single(now).call_export(table_, trig::slot::update_timed_objects);
    }
};

TEST_F(TimedObjects, TheSwitchWaitsUntilTheTimeIsStrictlyPastAndHappensOnce) {
    const uint32_t a = placement(1, 2, 3);
    const uint32_t b = placement(7, 8, 9);
    const uint32_t record = create_timed(a, b, 4.5f, 33, 2);
    ASSERT_NE(record, 0u);
    put_floats(a + 0x30, {0, 0, 0});
    put_floats(b + 0x30, {0, 0, 0}); // the caller's matrices may be temporaries
    // The source matrices were zeroed just above, so reading 7, 8, 9 here shows that the record
    // holds its own copy and not a pointer to the caller's matrix.
    EXPECT_EQ(floats_at(record + timed::matrix_b + 0x30, 3), (std::vector<float>{7, 8, 9}));
    struct Step {
        float now;
        bool switches;
    };
    // The record's time is 4.5. The update at exactly 4.5 must do nothing, which fixes the
    // comparison as strict; 5.0 switches, and 6.0 shows that a switched record is passed over.
    for (const Step& s : {Step{4.0f, false}, Step{4.5f, false}, Step{5.0f, true}, Step{6.0f, false}}) {
        SCOPED_TRACE(s.now);
        update_at(s.now);
        const auto moved = calls_to(dobj_tag, dobj_slot::set_joint_matrix);
        ASSERT_EQ(moved.size(), s.switches ? 1u : 0u);
        if (s.switches) {
            // Joint 0 of object 40 is given the address of the second matrix inside the record
            // itself, so the record has to stay in place after the switch. The last register is
            // compared with itself and so left open.
            EXPECT_EQ(moved[0].registers(), (std::array<uint32_t, 4>{40, 0, record + timed::matrix_b, moved[0].word(3)}));
        }
    }
    EXPECT_EQ(word(record + timed::state), 1u);
}

// Mode 5 stands for the modes with no behaviour: no flag call at creation, no call at the switch,
// and a state that stays 0. It comes last in the table because its record keeps waiting.
TEST_F(TimedObjects, EachModeStartsAndSwitchesItsOwnWay) {
    struct Case {
        int32_t mode;
        uint32_t created_slot; // the flag call at creation, or 0
        uint32_t switch_slot;  // the call at the switch, or 0
    };
    const Case cases[] = {{0, dobj_slot::add_flags, dobj_slot::free},
                          {1, dobj_slot::clear_flags, dobj_slot::add_flags},
                          {2, dobj_slot::add_flags, dobj_slot::set_joint_matrix},
                          {5, 0, 0}};
    // Each record's time is 1.0 later than the one before, and its update runs 0.5 after it: 1.5,
    // 2.5, 3.5, 4.5. Every update therefore passes the time of the newest record, and the older
    // ones have had their turn.
    float when = 1.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        spy_calls().clear();
        const uint32_t record = create_timed(placement(0, 0, 0), placement(0, 0, 0), when, 12, c.mode);
        const uint32_t object = word(record + timed::object);
        std::vector<uint32_t> flag_slots;
        // Creation also makes other display-object calls, such as the allocation, so the flag
        // calls are picked out before they are compared.
        for (const SpyCall& call : calls_to(dobj_tag)) {
            if (call.slot == dobj_slot::add_flags || call.slot == dobj_slot::clear_flags) {
                flag_slots.push_back(call.slot);
                EXPECT_EQ(call.word(1), trig::display_flags_timed);
            }
        }
        EXPECT_EQ(flag_slots, c.created_slot == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.created_slot});
        update_at(when + 0.5f);
        const auto calls = calls_to(dobj_tag);
        if (c.switch_slot == 0) {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(word(record + timed::state), 0u) << "it stays waiting";
        } else {
            ASSERT_EQ(calls.size(), 1u) << "the older records switched already";
            EXPECT_EQ(calls[0].slot, c.switch_slot);
            EXPECT_EQ(calls[0].word(0), object);
            EXPECT_EQ(word(record + timed::state), 1u);
        }
        when += 1.0f;
    }
}

TEST_F(TimedObjects, ANegativeModelOrNoFreeObjectMakesNone) {
    EXPECT_EQ(create_timed(placement(0, 0, 0), placement(0, 0, 0), 1.0f, -1, 0), 0u);
    // The model is checked before an object is allocated, so a refused creation leaves no display
    // object behind that would need freeing.
    EXPECT_TRUE(calls_to(dobj_tag, dobj_slot::alloc).empty());
    // With the count at 0 the allocation spy answers no_display_object. Creation then returns 0,
    // and the module's cell for timed objects stays 0, so no half-built record is left for later
    // updates to find.
    free_objects_ = 0;
    EXPECT_EQ(create_timed(placement(0, 0, 0), placement(0, 0, 0), 1.0f, 3, 0), 0u);
    EXPECT_EQ(cell(trig::state::timed_objects), 0u);
}

} // namespace
} // namespace triggers_timed_test
} // namespace engine_test
