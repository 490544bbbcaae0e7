// cara_set and the lamp and brake bytes: the attribute lists as gcc's o32 caller lays them
// out (the MIPS oracle), decoded into the record's fields; the list's ends; tag 1's end of
// the running effects on a change only; tag 7's shadow; tag 15's matrix.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "car_world.h"
#include "module_toolchain.h"

namespace car_test {
namespace car_attributes_test {
namespace {

// Stand for the car and its pointer block in the oracle's dump. They name no memory of the test
// world, so set_as_compiled swaps them for real allocations before the call.
constexpr uint32_t oracle_car = 0x807F0000u;
constexpr uint32_t oracle_pointers = 0x807F0100u;
// Shape of one dump of 24 words: 0 to 3 are the argument registers, 8 to 23 the stack words. Words
// 4 to 7 are not passed on.
constexpr size_t register_words = 4, first_stack_word = 8, stack_words = 16;

// Runs the MIPS program once, since its output is static, but parses it afresh on each call. A
// line is a kind, which is dropped, then the list's name, then hexadecimal words.
std::map<std::string, std::vector<uint32_t>> oracle() {
    static const std::string output =
        module_test::MipsToolchain().run_program({"car_attribute_lists.c", "engine_call_probe.S"});
    std::map<std::string, std::vector<uint32_t>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, word;
        words >> kind >> name;
        while (words >> word) {
            // Lines that share a name append to one vector, so a list may be spread over several
            // lines. The total must still come to the 24 words that set_as_compiled demands.
            lines[name].push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return lines;
}

// Fixture with one car and a block of eight 16-byte places for the pointer tags to aim at. Lists
// applied within a test build on one another, because they all write to the same car.
class CarAttributes : public CarWorld {
protected:
    void SetUp() override {
        CarWorld::SetUp();
        car_ = create_car();
        pointers_ = alloc(16 * 8);
    }
    /// Calls cara_set with the words gcc placed, the oracle's addresses moved to the test's.
    void set_as_compiled(const std::vector<uint32_t>& dump) {
        // A failed ASSERT leaves only this helper. The calling test goes on and compares the
        // fields as the previous list left them.
        ASSERT_EQ(dump.size(), 24u);
        kit::GuestCall call = caller();
        for (size_t k = 0; k < register_words + stack_words; ++k) {
            // Joins registers and stack into one run of twenty words: k = 3 reads dump[3], k = 4
            // jumps to dump[8], and k = 19 reads dump[23].
            uint32_t w = k < register_words ? dump[k] : dump[first_stack_word + k - register_words];
            if (w == oracle_car) {
                w = car_;
            } else if (w >= oracle_pointers && w < oracle_pointers + 16 * 8) {
                // Keeps the offset within the block: 0x807F0140 becomes pointers_ + 0x40, the
                // fifth place.
                w = pointers_ + (w - oracle_pointers);
            }
            call.word(w);
        }
        call.call_export(module_, cara::slot::set);
    }
    float f(uint32_t offset) { return std::bit_cast<float>(ram.read_u32(car_ + offset)); }

    uint32_t car_ = 0;
    uint32_t pointers_ = 0;
};

// The order of the lists matters, as one car takes them all: wanted_type must read 5 after the
// first list and still 5 after the second, and only the last list brings it to 6.
TEST_F(CarAttributes, EveryTagOfTheListsGccLaysOutLandsInItsField) {
    const auto lists = oracle();
    set_as_compiled(lists.at("type"));
    EXPECT_EQ(car(car_).s32(field::wanted_type), 5);
    set_as_compiled(lists.at("ended_by_40"));
    EXPECT_EQ(car(car_).s32(field::wanted_type), 5);
    EXPECT_EQ(ram.read_u8(car_ + field::effects_on), 0);
    set_as_compiled(lists.at("aligned_double"));
    // The expected floats here are exact binary fractions, so narrowing the caller's doubles loses
    // nothing and plain equality holds.
    EXPECT_EQ(f(field::speed), 2.5f);
    set_as_compiled(lists.at("double_after_pair"));
    EXPECT_EQ(car(car_).s32(field::wanted_colour), 3);
    EXPECT_EQ(f(field::speed), 7.25f);
    set_as_compiled(lists.at("doubles_on_stack"));
    EXPECT_EQ(f(field::steer), -0.5f);
    EXPECT_EQ(f(field::float_3d0), 1.5f);
    EXPECT_EQ(f(field::float_3d0 + 4), 2.25f);
    EXPECT_EQ(f(field::float_3d0 + 8), 3.75f);
    EXPECT_EQ(f(field::float_3ec), 4.5f);
    set_as_compiled(lists.at("late_double"));
    EXPECT_EQ(f(field::float_3f8), 5.5f);
    set_as_compiled(lists.at("integers"));
    EXPECT_EQ(ram.read_u16(car_ + field::state), 2);
    // Read back as an unsigned halfword, where -1 shows as 0xFFFF.
    EXPECT_EQ(ram.read_u16(car_ + field::half_3f4), 0xFFFF);
    EXPECT_EQ(car(car_).s32(field::shown), 0);
    EXPECT_EQ(car(car_).s32(field::shown_in_own_view), 0);
    EXPECT_EQ(ram.read_u8(car_ + field::byte_23e), 9);
    EXPECT_EQ(ram.read_u8(car_ + field::byte_242), 4);
    EXPECT_EQ(car(car_).s32(field::wanted_colour), 3);
    for (uint32_t k = 0; k < 4; ++k) {
        // Row k holds 1 + k, 2 + k, 3 + k, so no two rows are equal and a vector copied from the
        // wrong pointer shows up: row 2 must arrive as 3, 4, 5.
        put_floats(pointers_ + 16 * k, {1.0f + k, 2.0f + k, 3.0f + k});
    }
    set_as_compiled(lists.at("pointers"));
    EXPECT_EQ(floats_at(car_ + field::local_accel, 3), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(floats_at(car_ + field::local_velocity, 3), (std::vector<float>{2, 3, 4}));
    EXPECT_EQ(floats_at(car_ + field::vector_3c4, 3), (std::vector<float>{3, 4, 5}));
    EXPECT_EQ(floats_at(car_ + field::world_velocity, 3), (std::vector<float>{4, 5, 6}));
    // From here the field keeps the address itself, not what lies there: places 4, 5 and 6 of the
    // block, at 64, 80 and 96 bytes, are never filled by the test.
    EXPECT_EQ(ram.read_u32(car_ + field::wheel_set), pointers_ + 64);
    EXPECT_EQ(ram.read_u32(car_ + field::word_3a4), pointers_ + 80);
    EXPECT_EQ(ram.read_u32(car_ + field::wheel_values), pointers_ + 96);
    set_as_compiled(lists.at("tag_in_low_half")); // tag 9 in the low half, then -1 ends
    EXPECT_EQ(car(car_).s32(field::wanted_type), 6);
}

TEST_F(CarAttributes, ANullCarIsLeftAloneAndTheLampAndBrakeTakeTheirLowBytes) {
    set(0, {9, 5, 0});
    // Both words are non-zero, yet the results differ: 0x101 has the low byte 1 and 0x200 the low
    // byte 0. Testing the whole word would switch the brake on.
    slot(cara::slot::set_lights, {car_, 0x101});
    slot(cara::slot::set_brake, {car_, 0x200});
    EXPECT_EQ(ram.read_u8(car_ + field::lights_on), 1);
    EXPECT_EQ(ram.read_u8(car_ + field::brake_on), 0);
}

TEST_F(CarAttributes, ChangingTheEffectsFlagEndsEveryRunningTrailAndParticleButSettingItAgainFreesNothing) {
    // Gives the wheels different loads. Skid trails run on wheels 0, 2 and 3, a spray trail on
    // wheel 2 and a surface effect on wheel 3. An empty trail is 0, but an empty surface effect is
    // 0xFFFFFFFF.
    for (uint32_t w = 0; w < 4; ++w) {
        ram.write_u32(car_ + field::skid_trail + 4 * w, w == 1 ? 0 : 0x700 + w);
        ram.write_u32(car_ + field::spray_trail + 4 * w, w == 2 ? 0x800 : 0);
        ram.write_u32(car_ + field::surface_effect + 4 * w, w == 3 ? 33 : 0xFFFFFFFFu);
    }
    set(car_, {1, 0, 0});
    // The flag was 0 already, so writing 0 is no change and the planted trails must survive it.
    EXPECT_TRUE(calls(four_cc("skid"), cara::skid_slot::end).empty());
    set(car_, {1, 1, 0});
    const auto skid_ends = calls(four_cc("skid"), cara::skid_slot::end);
    // Wheel 1 holds 0 and is passed over. The others end in wheel order, which makes the third
    // call wheel 3's 0x703.
    ASSERT_EQ(skid_ends.size(), 3u);
    EXPECT_EQ(skid_ends[2].word(0), 0x703u);
    const auto spray_ends = calls(four_cc("spry"), cara::spry_slot::end);
    ASSERT_EQ(spray_ends.size(), 1u);
    EXPECT_EQ((std::array{spray_ends[0].word(0), spray_ends[0].word(1)}), (std::array{0x800u, 1u}));
    ASSERT_EQ(calls(four_cc("UPFX"), cara::upfx_slot::fade_out).size(), 1u);
    for (uint32_t w = 0; w < 4; ++w) {
        // Each ended effect goes back to its own empty value; otherwise the next change of the
        // flag would end the same handle twice.
        EXPECT_EQ(ram.read_u32(car_ + field::skid_trail + 4 * w), 0u);
        EXPECT_EQ(ram.read_u32(car_ + field::surface_effect + 4 * w), 0xFFFFFFFFu);
    }
    set(car_, {1, 0, 0}); // back off: nothing left to end
    // The log is not cleared in between, so a total still at 3 means that this change added no
    // call.
    EXPECT_EQ(calls(four_cc("skid"), cara::skid_slot::end).size(), 3u);
}

TEST_F(CarAttributes, TheShadowIsMadeOnceAndKeptWhenTheFlagGoesOffAndTheGlowRestartsOnANonZeroValue) {
    // The answer must be non-zero, for the field to show that a shadow exists when tag 7 comes
    // round again in the same list.
    spy_behaviours()[{four_cc("shad"), cara::shad_slot::create}] = [](uint8_t*, trelic_context* ctx) {
        kit::return_unsigned(ctx, 0x4242);
    };
    set(car_, {7, 1, 7, 0, 7, 1, 10, 5, 0});
    EXPECT_EQ(calls(four_cc("shad"), cara::shad_slot::create).size(), 1u);
    EXPECT_EQ(ram.read_u32(car_ + field::shadow), 0x4242u);
    EXPECT_EQ(f(field::glow_time), 0.0f);
    set(car_, {10, 0, 3, 1, 0});
    EXPECT_EQ(f(field::glow_time), 3.0f);
    // Planted after the list above has turned the pose on, so that any rewrite by the repeated tag
    // 3 would be seen.
    ram.write_u32(car_ + field::pose_word, 0x77);
    set(car_, {3, 1, 0}); // the pose on already: the word stays
    EXPECT_EQ(ram.read_u32(car_ + field::pose_word), 0x77u);
}

TEST_F(CarAttributes, TheMatrixGoesToTheCarAndItsBodyMovedByTheChassisOffsetOnlyWhileTheGlobalAsksIt) {
    const uint32_t m = alloc(64);
    put_floats(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1});
    const uint32_t chassis = alloc(0x710);
    const uint32_t geometry = alloc(0xE0);
    // The offset is reached through two records: the word at 0x708 of the chassis points to the
    // geometry, whose three floats at 0xD4 are the offset (1, 2, 3).
    ram.write_u32(chassis + 0x708, geometry);
    put_floats(geometry + 0xD4, {1, 2, 3});
    set(car_, {13, chassis, 15, m, 0});
    // Byte 48 starts row 3, the translation. The chassis is given but the global is still off, so
    // the position arrives unchanged.
    EXPECT_EQ(floats_at(car_ + field::world_matrix + 48, 3), (std::vector<float>{10, 20, 30}));
    ram.write_u32(game::main_segment::game_globals::record + cara::globals_field::car_matrix_offset_on, 1);
    set(car_, {15, m, 0});
    // x along row 0 (0, 1, 0), y along row 1 (-1, 0, 0), z along row 2.
    EXPECT_EQ(floats_at(car_ + field::world_matrix + 48, 3), (std::vector<float>{8, 21, 33}));
    // Element 12 is the x of the translation, so the part has received the moved matrix, not the
    // one passed in.
    EXPECT_EQ((parts_[{90u, 0u}][12]), 8.0f);
}

} // namespace
} // namespace car_attributes_test
} // namespace car_test
