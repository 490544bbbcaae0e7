// The trigger module's animated objects on the engine world: creation fills the record
// and poses the object hidden at time 0 (a sound placed and silent), refuses a negative
// model or animation and a full display-object table; the race-distance threshold is
// hundredths truncated before the sign test; trig_set reads its variable list command by
// command, doubles at their 8-aligned words, and stops at command 0 or one above 7.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/joint_animation.h"
#include "triggers_world.h"

namespace engine_test {
namespace triggers_objects_test {
namespace {

namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// Tests here work on guest memory and on the log of spied calls. A test makes an object with
// create, changes it through set or a routine of the module, then reads the record back field by
// field and looks up which engine calls went out. Where creation's own calls would spoil a count,
// the log is cleared between the two steps.
class TriggerObjects : public TriggerWorld {
protected:
    /// trig_set with its variable list laid out as a variadic call's.
    void set(uint32_t obj, std::initializer_list<uint32_t> words, std::vector<std::pair<size_t, double>> doubles = {}) {
        // The object goes in as word 0, so the first word of the list is word 1 of the call. What
        // follows is raw: nothing here adds the closing 0, so each caller writes it.
        trelic_context ctx = test::make_context();
        game::kit::GuestCall call(rdram(), &ctx, game::kit::GuestCall::Prototype::variadic);
        call.word(obj);
        size_t n = 0;
        for (const uint32_t w : words) {
            // The first number of a pair is an index into words, not a position in the call: the
            // double goes in just before that word, and n does not count it. With {1, 0.625} the
            // value lands between the first and second list words. An index at or past the end of
            // words would be dropped silently.
            for (const auto& [at, value] : doubles) {
                if (at == n) {
                    call.double_precision(value);
                }
            }
            call.word(w);
            ++n;
        }
        call.call_export(table_, trig::slot::set);
    }
};

// Two objects are made so that the list order shows and so that the calls made for an object with
// a sound can be told from those made without one.
TEST_F(TriggerObjects, CreationFillsTheRecordAndPosesTheObjectHiddenAtTimeZero) {
    EXPECT_EQ(cell(trig::state::trigger_objects), 0u) << "the entry clears the image's list heads";
    EXPECT_EQ(cell(trig::state::timed_objects), 0u);
    const uint32_t sound = alloc(8);
    const uint32_t m = placement(12.5f, -7.25f, 3.0f);
    const uint32_t first = create(178, 4, m, 0.3f, 1, 0x80123450u, sound);
    ASSERT_NE(first, 0u);
    const uint32_t second = create(17, 2, placement(0, 0, 0), 1.0f, 7, 0);
    EXPECT_EQ(cell(trig::state::trigger_objects), second) << "newest first";
    EXPECT_EQ(word(second + trig_fields::next), first);

    // 40 is the display object handle the first object gets in this world; the pose check below
    // and the other tests look for the same number.
    EXPECT_EQ(word(first + trig_fields::object), 40u);
    EXPECT_EQ(word(first + trig_fields::anim_id), 4u);
    EXPECT_EQ(word(first + trig_fields::sound), sound);
    EXPECT_EQ(floats_at(first + trig_fields::unused, 3), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(floats_at(first + trig_fields::position, 3), (std::vector<float>{12.5f, -7.25f, 3.0f}));
    // State -1 is a waiting object, which moves to 1 when its trigger fires. The loop limit of -1
    // means no limit.
    EXPECT_EQ(s16(first + trig_fields::state), -1);
    EXPECT_EQ(ram.read_u8(first + trig_fields::play_mode), 0);
    EXPECT_EQ(s16(first + trig_fields::loop_limit), -1);
    EXPECT_EQ(s16(first + trig_fields::direction), 1);
    EXPECT_FLOAT_EQ(float_at(first + trig_fields::speed), 0.3f);
    EXPECT_EQ(ram.read_u8(first + trig_fields::trigger_mode), 1);
    EXPECT_EQ(word(first + trig_fields::trigger_param), 0x80123450u) << "mode 1 keeps the circle's address";
    EXPECT_EQ(static_cast<int32_t>(word(first + trig_fields::effect)), -1);
    // The two arrays mark an empty slot differently, 0 for a body and -1 for its part, so clearing
    // the whole record to one value would not do.
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(word(first + trig_fields::bodies + 4 * i), 0u);
        EXPECT_EQ(static_cast<int32_t>(word(first + trig_fields::body_parts + 4 * i)), -1);
    }
    EXPECT_EQ(word(second + trig_fields::sound), 0u);

    const auto models = calls_to(dobj_tag, dobj_slot::set_model);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].registers()[1], 178u);
    const auto placed = calls_to(dobj_tag, dobj_slot::set_joint_matrix);
    EXPECT_EQ(placed[0].word(2), m);
    // Hiding means clearing the shown flag, one call for each object; command 4 of trig_set later
    // adds the same flag back.
    const auto hidden = calls_to(dobj_tag, dobj_slot::clear_flags);
    ASSERT_EQ(hidden.size(), 2u);
    EXPECT_EQ(hidden[0].word(1), trig::display_flag_shown);
    const auto posed = calls_to(janm_tag, janm_slot::play);
    ASSERT_EQ(posed.size(), 2u);
    EXPECT_EQ(posed[0].word(0), 40u);
    EXPECT_EQ(posed[0].word(1), 4u);
    EXPECT_EQ(posed[0].single_word(2), 0.0f);
    const auto placed_sound = calls_to(sndm_tag, sndm_slot::set_handle_matrix);
    ASSERT_EQ(placed_sound.size(), 1u) << "only the object with a sound";
    EXPECT_EQ(placed_sound[0].word(1), m);
    const auto silent = calls_to(sndm_tag, sndm_slot::set_handle_volume);
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].single_word(1), 0.0f);
}

// The allocation count tells the refusals apart. A negative model or animation is turned down
// before a display object is asked for, so there are 0 calls. With the table full, one request is
// made and fails, and the model must not be set after it.
TEST_F(TriggerObjects, ANegativeModelOrAnimationOrAFullObjectTableMakesNothing) {
    struct Case {
        int32_t model, anim;
        int free_objects;
        size_t allocations;
    };
    for (const Case& c : {Case{-1, 3, 5, 0}, Case{3, -1, 5, 0}, Case{3, 3, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.anim << " " << c.free_objects);
        spy_calls().clear();
        free_objects_ = c.free_objects;
        EXPECT_EQ(create(c.model, c.anim, placement(0, 0, 0), 1.0f, 1, 0), 0u);
        EXPECT_EQ(calls_to(dobj_tag, dobj_slot::alloc).size(), c.allocations);
        EXPECT_EQ(calls_to(dobj_tag, dobj_slot::set_model).size(), 0u);
        // A refused object must not be linked either: the list head stays 0 because no earlier
        // case made one.
        EXPECT_EQ(cell(trig::state::trigger_objects), 0u);
    }
}

// Worked through: 2.567 gives 256.7 and is cut to 256; -1.0 gives -100, which is negative and is
// stored as -1; -0.004 gives -0.4, which is cut to 0 before the sign is looked at and so stays a
// valid threshold of 0.
TEST_F(TriggerObjects, ARaceDistanceThresholdIsHundredthsTruncatedBeforeTheSignTest) {
    struct Case {
        float value;
        int32_t threshold;
    };
    for (const Case& c : {Case{2.567f, 256}, Case{-1.0f, -1}, Case{-0.004f, 0}, Case{0.0f, 0}}) {
        SCOPED_TRACE(c.value);
        // In mode 0 the parameter is the address of a float that is read during creation, whereas
        // mode 1 stores the address itself.
        const uint32_t v = alloc(4);
        ram.write_u32(v, bits(c.value));
        const uint32_t obj = create(1, 1, placement(0, 0, 0), 1.0f, 0, v);
        EXPECT_EQ(static_cast<int32_t>(word(obj + trig_fields::trigger_param)), c.threshold);
    }
}

TEST_F(TriggerObjects, TheCommandListSetsFieldsInOrderAndStopsAtZeroOrAnUnknownCommand) {
    // The first list reads as command 5 with 9, command 6 with 10, command 1 with play mode 2 and
    // its limit 33, then the closing 0.
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 1.0f, 3, 0);
    set(obj, {5, 9, 6, 10, 1, 2, 33, 0});
    EXPECT_EQ(ram.read_u8(obj + trig_fields::release_when_done), 9);
    EXPECT_EQ(ram.read_u8(obj + trig_fields::rearm), 10);
    EXPECT_EQ(ram.read_u8(obj + trig_fields::play_mode), 2);
    EXPECT_EQ(s16(obj + trig_fields::loop_limit), 33);
    EXPECT_EQ(s16(obj + trig_fields::loop_count), 0);

    // A count other than 0 is planted so that a reset by the next list would show. In that list
    // mode 3 takes no limit; were one read, 5 would become the limit and 6 the next command.
    ram.write_u16(obj + trig_fields::loop_count, 5);
    set(obj, {1, 3, 5, 6, 0});
    EXPECT_EQ(ram.read_u8(obj + trig_fields::play_mode), 3);
    EXPECT_EQ(s16(obj + trig_fields::loop_limit), 33) << "mode 3 reads no second word";
    EXPECT_EQ(ram.read_u8(obj + trig_fields::release_when_done), 6) << "so 5 is the next command";
    EXPECT_EQ(s16(obj + trig_fields::loop_count), 5);

    // Commands 2 and 4 each get 0 here, and 8 is not a command, so the 5 and 77 behind it must
    // stay unread. The cleared log lets the checks below demand that no call at all was made.
    spy_calls().clear();
    set(obj, {2, 0, 4, 0, 8, 5, 77, 0});
    EXPECT_EQ(ram.read_u8(obj + trig_fields::bake_pose), 0);
    EXPECT_TRUE(calls_to(janm_tag).empty()) << "nothing is posed";
    EXPECT_TRUE(calls_to(dobj_tag).empty()) << "command 4 with 0 changes no flag";
    EXPECT_EQ(ram.read_u8(obj + trig_fields::release_when_done), 6) << "command 8 ended the list";

    // The doubles of commands 3 and 7 sit at 8-aligned words: after the command word at
    // word 1 comes a padding word; after 7's effect word at word 4 comes none.
    set(obj, {3, 7, 12, 0}, {{1, 0.625}, {3, 0.3}});
    // 0.625 is the same number as a double and as a float, so it can be compared exactly; 0.3 is
    // rounded when narrowed and gets the tolerant comparison.
    EXPECT_EQ(float_at(obj + trig_fields::time), 0.625f);
    EXPECT_EQ(word(obj + trig_fields::effect), 12u);
    EXPECT_FLOAT_EQ(float_at(obj + trig_fields::effect_time), 0.3f);
}

TEST_F(TriggerObjects, ShowingAndBakingActOnTheObjectAtOnce) {
    const uint32_t obj = create(1, 6, placement(0, 0, 0), 1.0f, 3, 0);
    // A time other than 0 shows that baking poses the object at the record's current time and not
    // at the start, where creation posed it.
    ram.write_u32(obj + trig_fields::time, bits(0.375f));
    // Creation itself poses the object and sets a joint matrix, so without this the counts below
    // would be too high.
    spy_calls().clear();
    set(obj, {4, 1, 2, 1, 0});
    const auto shown = calls_to(dobj_tag, dobj_slot::add_flags);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].word(1), trig::display_flag_shown);
    const auto posed = calls_to(janm_tag, janm_slot::play);
    ASSERT_EQ(posed.size(), 1u);
    EXPECT_EQ(posed[0].word(1), 6u);
    EXPECT_EQ(posed[0].single_word(2), 0.375f);
    // The fold: part 1's matrix becomes the root, part 1 the identity.
    const auto read = calls_to(dobj_tag, dobj_slot::get_joint_matrix);
    // Order matters in the fold: part 1 has to be read before it is overwritten. The matrix
    // address handed to the read is the one then written to the root, and part 1 gets the matrix
    // that the identity call filled.
    const auto written = calls_to(dobj_tag, dobj_slot::set_joint_matrix);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(read[0].word(1), 1u);
    EXPECT_EQ(written[0].word(1), 0u);
    EXPECT_EQ(written[0].word(2), read[0].word(2));
    EXPECT_EQ(written[1].word(1), 1u);
    const auto identity = calls_to(four_cc("FMTX"), game::engine::float_matrices::slot::identity);
    ASSERT_EQ(identity.size(), 1u);
    EXPECT_EQ(written[1].word(2), identity[0].word(0));
}

TEST_F(TriggerObjects, ReleasingFreesTheObjectAndStopsItsSound) {
    const uint32_t sound = alloc(8);
    const uint32_t obj = create(1, 1, placement(0, 0, 0), 1.0f, 3, 0, sound);
    spy_calls().clear();
    // The routine is called by its offset in the module, not through the export table as trig_set
    // is.
    routine(trig::trig_releaseObject_offset, obj);
    const auto freed = calls_to(dobj_tag, dobj_slot::free);
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].word(0), 40u);
    // The record outlives the release and is still read here: its object becomes -1 and its sound
    // 0, so neither field keeps a handle that has been given up.
    EXPECT_EQ(static_cast<int32_t>(word(obj + trig_fields::object)), -1);
    const auto stopped = calls_to(sndm_tag, sndm_slot::stop_handle);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].word(0), sound);
    EXPECT_EQ(word(obj + trig_fields::sound), 0u);
}

} // namespace
} // namespace triggers_objects_test
} // namespace engine_test
