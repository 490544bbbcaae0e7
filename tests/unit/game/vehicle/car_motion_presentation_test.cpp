// The hand-over of the car's motion state to its car object, the car module standing in as a
// spy in the cell the motion step keeps it in: the keyed setter's tag list, word for word as
// the cross compiler's own o32 caller lays it out under qemu-mips (each double at the next
// even word), the two wheel spins written into the object, then its look update.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "car_motion_world.h"
#include "game/car/car.h"
#include "module_toolchain.h"

namespace car_motion_presentation_test {
namespace {

using namespace vehicle_test;
namespace cara_slot = game::car::car::slot;
namespace car_object = game::car::car::car_record;

constexpr uint32_t list_words = 31;
// The markers of tests/fixtures/mips/presentation_push_tags.c.
constexpr uint32_t object_marker = 0x80CB0000u;
constexpr uint32_t transform_marker = 0x80CB1000u;
constexpr uint32_t velocity_marker = 0x80CB2000u;
constexpr uint32_t accel_marker = 0x80CB3000u;
// The words before the second to fifth doubles, which the list skips.
constexpr uint32_t skipped_words[] = {13, 17, 21, 27};

std::array<uint32_t, list_words>& handed() {
    static std::array<uint32_t, list_words> words{};
    return words;
}

class PresentationPush : public CarMotionWorld {
protected:
    void SetUp() override {
        CarMotionWorld::SetUp();
        r_ = create_car(new_owner());
        object_ = car_object_;
        spy_behaviours()[{cara_tag, cara_slot::set}] = [](uint8_t* rdram, trelic_context* ctx) {
            const game::kit::Arguments args(rdram, ctx);
            for (uint32_t i = 0; i < list_words; ++i) {
                handed()[i] = args.word(static_cast<int>(i));
            }
        };
        ram.write_u16(r_ + car::body_contact_count, 3);
        ram.write_u16(r_ + car::state, 2);
        put_floats(r_ + car::heading, {1.25f, -0.375f, 0.0625f});
        put_floats(r_ + car::steer_angle, {-12.5f});
        put_floats(r_ + car::steer_input, {0.3f});
        put_floats(r_ + car::signed_speed, {17.5f, -2.25f});
        spy_calls().clear();
    }
    void push() { routine(motn::motn_pushPresentationState_offset, {r_}); }

    uint32_t r_ = 0, object_ = 0;
};

TEST_F(PresentationPush, TheTagListIsLaidOutAsTheCompilersVariadicCallerLaysItOut) {
    const std::string output = module_test::MipsToolchain().run_program({"presentation_push_tags.c"});
    std::vector<uint32_t> expected = module_test::probe_layout(output, "presentation_push");
    ASSERT_EQ(expected.size(), list_words);
    const std::map<uint32_t, uint32_t> ours = {{object_marker, object_},
                                               {transform_marker, r_ + car::transform},
                                               {velocity_marker, r_ + car::body_velocity},
                                               {accel_marker, r_ + car::linear_accel}};
    for (uint32_t& word : expected) {
        const auto found = ours.find(word);
        if (found != ours.end()) {
            word = found->second;
        }
    }
    push();
    for (uint32_t k = 0; k < list_words; ++k) {
        if (std::find(std::begin(skipped_words), std::end(skipped_words), k) != std::end(skipped_words)) {
            continue;
        }
        EXPECT_EQ(handed()[k], expected[k]) << "word " << k;
    }
    EXPECT_EQ(handed()[1], 25u) << "the contact count leads";
    EXPECT_EQ(handed()[30], 0u) << "and a 0 tag ends the list";
}

TEST_F(PresentationPush, TheSpinsGoIntoTheObjectBeforeItsLookIsUpdated) {
    ram.write_u8(object_ + car_object::direct_spin, 0);
    push();
    ASSERT_EQ(spy_calls().size(), 2u);
    EXPECT_EQ(spy_calls()[0].slot, cara_slot::set);
    EXPECT_EQ(spy_calls()[0].word(0), object_);
    EXPECT_EQ(spy_calls()[1].slot, cara_slot::apply_look);
    EXPECT_EQ(spy_calls()[1].registers()[0], object_);
    EXPECT_EQ(ram.read_u8(object_ + car_object::direct_spin), 1);
    EXPECT_EQ(float_at(object_ + car_object::direct_spin_front), 17.5f);
    EXPECT_EQ(float_at(object_ + car_object::direct_spin_rear), -2.25f);
    // A negative contact count goes as a signed word.
    ram.write_u16(r_ + car::body_contact_count, 0xFFFF);
    push();
    EXPECT_EQ(handed()[2], 0xFFFFFFFFu);
}

} // namespace
} // namespace car_motion_presentation_test
