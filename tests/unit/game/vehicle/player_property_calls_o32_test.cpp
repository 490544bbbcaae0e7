// The follow-up's keyed call of the car object against the cross compiler's own variadic
// caller run under qemu-mips: the words gcc's o32 caller lays out for the same keys and
// values (each double at the next 8-byte-aligned word, in a2:a3 and on the stack, the
// word before the second left over) are the words the car module's slot receives.
#include <gtest/gtest.h>

#include <map>

#include "module_toolchain.h"
#include "player_world.h"

namespace vehicle_test {
namespace player_property_calls_o32_test {
namespace {

// The markers of tests/fixtures/mips/player_property_calls.c.
constexpr uint32_t car_object_marker = 0x80CA0000u;
constexpr uint32_t velocity_marker = 0x80CA1000u;
constexpr uint32_t angular_marker = 0x80CA2000u;
constexpr uint32_t world_marker = 0x80CA3000u;

class PlayerPropertyCalls : public PlayerWorld {};

TEST_F(PlayerPropertyCalls, TheFollowUpPlacesSpeedAndClearanceWhereTheCompilersCallerDoes) {
    const std::string output =
        module_test::MipsToolchain().run_program({"player_property_calls.c", "o32_wide_probe.S"});
    std::vector<uint32_t> expected = module_test::probe_layout(output, "follow_up");
    const std::map<uint32_t, uint32_t> ours = {{car_object_marker, car_object_},
                                               {velocity_marker, car_ + motion::body_velocity},
                                               {angular_marker, car_ + motion::angular_velocity},
                                               {world_marker, car_ + motion::world_velocity}};
    for (uint32_t& word : expected) {
        const auto found = ours.find(word);
        if (found != ours.end()) {
            word = found->second;
        }
    }

    load();
    const uint32_t record = create(0);
    ram.write_u32(plyr_globals::dynamics_world, 0xD0D0);
    body_velocity_ = {3.0f, 4.0f, 12.0f}; // speed 13
    ground_height_ = 9.0f;
    put_floats(car_ + motion::position, {0.0f, 0.0f, 10.5f});
    put_floats(params_ + 0x10, {0.75f}); // clearance 1.5 - 0.75 + 0.0625
    spy_calls().clear();
    plyr_call(plyr::slot::update_after_motion, {record});

    const SpyCall call = calls_to(four_cc("cara"), plyr::cara_slot::set).at(0);
    ASSERT_EQ(expected.size(), 18u);
    // Up to the closing key 0; the probe's later words are the caller's own.
    for (size_t k = 0; k < 15; ++k) {
        if (k == 11) {
            continue; // the word the second double skips: whatever the caller's area held
        }
        EXPECT_EQ(call.word(k), expected[k]) << "word " << k;
    }
}

} // namespace
} // namespace player_property_calls_o32_test
} // namespace vehicle_test
