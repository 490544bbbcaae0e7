// The utility module from the synthetic image: its export table at two load addresses,
// its state put back by a reload, and its small services: the wait on timer 0, the
// fatal stop, the flag compare, the colour conversion against a double-precision
// reference, the texture transform words, the file reader handed out and taken back,
// and the random generator with the image's odd divisor.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "child_process.h"
#include "game/front_end/file_reader.h"
#include "game/kit/module_exports.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/clock.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_services_test {
namespace {

namespace ms = game::main_segment;
using Floats = std::vector<float>;

class UtilityModule : public UtilityWorld {};

TEST_F(UtilityModule, EveryExportStandsAtItsRoutine) {
    ASSERT_EQ(misc_slot::count, 73u);
    for (uint32_t slot = 0; slot < misc_slot::count; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + misc::exports[slot]);
    }
    // The game's own offsets of a few, as its callers and patches know them.
    const std::pair<uint32_t, uint32_t> known[] = {
        {misc_slot::approach_by_rate, 0x400u}, {misc_slot::atan2, 0x16CCu},         {misc_slot::random, 0x41B4u},
        {misc_slot::draw_profile_line, 0x3650u}, {misc_slot::add_value_item, 0x38D8u},
        {misc_slot::add_choice_item, 0x3A5Cu}, {misc_slot::add_button_item, 0x3BECu}};
    for (const auto& [slot, offset] : known) {
        EXPECT_EQ(ram.read_u32(block_ + 4 * slot), image() + offset) << slot;
    }
    // It acquires nobody, and its shutdown gives nothing back.
    const size_t calls = spy_calls().size();
    release(misc::module.tag());
    EXPECT_EQ(spy_calls().size(), calls);
}

TEST_F(UtilityModule, AReloadAtAnotherAddressStartsFromTheImagesStateAgain) {
    const uint32_t first_block = block_;
    ASSERT_EQ(ram.read_u32(image() + misc_state::random_state), 0x2468ACE1u);
    const float first_draw = misc_call(misc_slot::random).f0;
    const uint32_t q = vec({1.0f, 0.0f, 0.0f, 0.0f});
    const uint32_t m = alloc(64);
    misc_call(misc_slot::quat_to_matrix, {q, m});
    EXPECT_EQ(ram.read_u32(image() + misc_state::frame_matrix_built), 1u);
    EXPECT_NE(ram.read_u32(image() + misc_state::random_state), 0x2468ACE1u);

    release(misc::module.tag());
    // The freed block taken by something else: the module loads elsewhere.
    const uint32_t spacer = alloc(misc::state::bss_end + 4 * misc_slot::count);
    ASSERT_NE(spacer, 0u);
    load();
    EXPECT_NE(block_, first_block);
    EXPECT_EQ(ram.read_u32(image() + misc_state::random_state), 0x2468ACE1u);
    EXPECT_EQ(ram.read_u32(image() + misc_state::frame_matrix_built), 0u);
    EXPECT_EQ(misc_call(misc_slot::random).f0, first_draw);
    // Its routines stand where the module stands now.
    EXPECT_EQ(ram.read_u32(block_ + 4 * misc_slot::random), image() + misc::misc_random_offset);
    call(qzMemFree, {spacer});
}

/// The seed whose next state is `state` (the multiplier is odd, so it has an inverse).
uint32_t seed_before(uint32_t state) {
    uint32_t inverse = 1103515245u;
    for (int k = 0; k < 5; ++k) {
        inverse *= 2u - 1103515245u * inverse;
    }
    return (state - 12345u) * inverse;
}

TEST_F(UtilityModule, RandomNumbersFollowTheSharedStateAndTheImagesDivisor) {
    const float divisor = data_float(misc_state::random_divisor);
    ASSERT_EQ(divisor, 32767.0f);
    // From the image's start state, unseeded.
    const uint32_t first = 0x2468ACE1u * 1103515245u + 12345u;
    EXPECT_EQ(misc_call(misc_slot::random).f0, static_cast<float>((first >> 16) & 0x7FFFu) / divisor);
    EXPECT_EQ(ram.read_u32(image() + misc_state::random_state), first);
    struct Case {
        uint32_t seed;
        uint32_t state;
        uint32_t raw;
    };
    const Case cases[] = {{0, 12345u, 0}, {1, 1103527590u, 16838}, {seed_before(0x7FFF0000u), 0x7FFF0000u, 0x7FFF},
                          {seed_before(0xFFFF1234u), 0xFFFF1234u, 0x7FFF}, {seed_before(0x80000000u), 0x80000000u, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        misc_call(misc_slot::seed_random, {c.seed});
        EXPECT_EQ(ram.read_u32(image() + misc_state::random_state), c.seed);
        const float value = misc_call(misc_slot::random).f0;
        EXPECT_EQ(ram.read_u32(image() + misc_state::random_state), c.state);
        EXPECT_EQ(value, static_cast<float>(c.raw) / divisor);
    }
    // The odd divisor lets the top raw value through as 1.0.
    misc_call(misc_slot::seed_random, {seed_before(0x7FFF0000u)});
    EXPECT_EQ(misc_call(misc_slot::random).f0, 1.0f);
}

TEST_F(UtilityModule, FlagCompareOrdersTheWordsWithTheBitsFirst) {
    struct Case {
        uint32_t a, b, mask;
        int32_t order;
    };
    const Case cases[] = {{4, 0, 4, -1}, {0, 4, 4, 1}, {4, 4, 4, 0}, {0, 0, 4, 0}, {0xFF, 0x0F, 0xF0, -1},
                          {3, 0x40000000u, 0x40000000u, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<int32_t>(misc_call(misc_slot::compare_flag, {c.a, c.b, c.mask}).v0), c.order)
            << c.a << " " << c.b << " " << c.mask;
    }
}

/// Hue, saturation and value to red, green and blue in double precision.
std::array<double, 3> hsv_reference(double h, double s, double v) {
    const double h6 = (h < 0.0 ? h + 1.0 : h) == 1.0 ? 0.0 : (h < 0.0 ? h + 1.0 : h) * 6.0;
    const int i = static_cast<int>(h6);
    const double f = h6 - i;
    const double p = (1 - s) * v, q = (1 - f * s) * v, t = (1 - (1 - f) * s) * v;
    switch (i) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

TEST_F(UtilityModule, ColourFromHueSaturationAndValue) {
    const uint32_t rgb = alloc(12);
    const auto convert = [&](float h, float s, float v) {
        put_floats(rgb, {-7.0f, -7.0f, -7.0f});
        game::kit::GuestCall call = caller();
        misc_call(call.single(h).single(s).single(v).word(rgb).word(rgb + 4).word(rgb + 8), misc_slot::hsv_to_rgb);
        return floats_at(rgb, 3);
    };
    // The image's grey threshold decides: at or below it every component is the value.
    const float grey = data_float(misc_state::grey_saturation);
    ASSERT_EQ(grey, 0.0078125f);
    EXPECT_EQ(convert(0.3f, grey, 0.6f), (Floats{0.6f, 0.6f, 0.6f}));
    EXPECT_NE(convert(0.3f, 0.009f, 0.6f), (Floats{0.6f, 0.6f, 0.6f}));
    EXPECT_EQ(convert(0.5f, 1.0f, 1.0f), (Floats{0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(convert(1.0f, 0.8f, 0.9f), convert(0.0f, 0.8f, 0.9f));
    EXPECT_EQ(convert(-0.25f, 0.8f, 0.9f), convert(0.75f, 0.8f, 0.9f));
    // Outside -1..1 nothing is written.
    EXPECT_EQ(convert(1.5f, 0.8f, 0.9f), (Floats{-7.0f, -7.0f, -7.0f}));
    EXPECT_EQ(convert(-1.25f, 0.8f, 0.9f), (Floats{-7.0f, -7.0f, -7.0f}));
    // Every sector against the reference.
    for (const float h : {0.05f, 0.2f, 0.4f, 0.55f, 0.7f, 0.9f, -0.6f}) {
        const Floats got = convert(h, 0.65f, 0.8f);
        const auto want = hsv_reference(h, 0.65f, 0.8f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)], 1.0e-6) << h << " " << k;
        }
    }
}

// ---- Texture transforms -------------------------------------------------------------

constexpr uint32_t loaded_texture = 1078;
uint32_t& texture_data() {
    static uint32_t data = 0;
    return data;
}

/// qzAssetGet with one texture loaded.
void asset_get(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    const bool found = args.word(0) == misc::texture_asset_type && args.word(1) == loaded_texture;
    game::kit::return_unsigned(ctx, found ? texture_data() : 0);
}

class TextureOffsets : public UtilityWorld {
protected:
    TextureOffsets() { main_segment_stand_ins_ = {{ms::qzAssetGet_address, asset_get, true}}; }
};

TEST_F(TextureOffsets, TheCodesCharactersPickTheRecordAndTheWord) {
    texture_data() = alloc(16);
    const uint32_t first = alloc(28);
    const uint32_t second = alloc(28);
    ram.write_u32(texture_data() + 4, first);
    ram.write_u32(texture_data() + 8, second);
    const uint32_t code = alloc(4);
    struct Case {
        char c0, c1;
        uint32_t record, offset;
    };
    const Case cases[] = {{'u', '1', first, 8}, {'v', '2', second, 12}, {'u', '2', second, 8},
                          {'v', '1', first, 12}, {'x', '9', second, 12}, {'U', '1', first, 12}};
    uint32_t value = 0x41000000u;
    for (const Case& c : cases) {
        SCOPED_TRACE((std::string{c.c0, c.c1}));
        for (uint32_t k = 0; k < 7; ++k) {
            ram.write_u32(first + 4 * k, 0);
            ram.write_u32(second + 4 * k, 0);
        }
        ram.write_u8(code, static_cast<uint8_t>(c.c0));
        ram.write_u8(code + 1, static_cast<uint8_t>(c.c1));
        misc_call(misc_slot::set_texture_offset, {loaded_texture, code, ++value});
        for (const uint32_t record : {first, second}) {
            for (uint32_t k = 0; k < 7; ++k) {
                EXPECT_EQ(ram.read_u32(record + 4 * k), record == c.record && 4 * k == c.offset ? value : 0u);
            }
        }
    }
    // A texture not loaded, and a missing record: nothing is written.
    ram.write_u8(code, 'u');
    ram.write_u8(code + 1, '1');
    misc_call(misc_slot::set_texture_offset, {loaded_texture + 1, code, 0x12345678u});
    ram.write_u32(texture_data() + 4, 0);
    misc_call(misc_slot::set_texture_offset, {loaded_texture, code, 0x12345678u});
    for (const uint32_t record : {first, second}) {
        for (uint32_t k = 0; k < 7; ++k) {
            EXPECT_NE(ram.read_u32(record + 4 * k), 0x12345678u);
        }
    }
}

// ---- Waiting on timer 0 -------------------------------------------------------------

struct TimerZero {
    double now = 0.0;
    double step = 0.0;
    std::vector<int32_t> ids;
};
TimerZero& timer_zero() {
    static TimerZero timer;
    return timer;
}

void timer_elapsed(uint8_t* rdram, trelic_context* ctx) {
    timer_zero().ids.push_back(game::kit::Arguments(rdram, ctx).signed_word(0));
    const double now = timer_zero().now;
    timer_zero().now += timer_zero().step;
    game::kit::return_double(ctx, now);
}

class Waiting : public UtilityWorld {
protected:
    Waiting() { main_segment_stand_ins_ = {{ms::qzTimerElapsed_address, timer_elapsed, true}}; }
    void wait(float seconds) {
        game::kit::GuestCall call = caller();
        misc_call(call.single(seconds), misc_slot::wait_seconds);
    }
};

TEST_F(Waiting, ItQueriesTimerZeroUntilTheTimeHasPassed) {
    timer_zero() = {10.0, 0.25, {}};
    wait(0.0f);
    EXPECT_EQ(timer_zero().ids, (std::vector<int32_t>{0, 0})) << "one further query";
    // From 10.5: the target 11.25 is reached by the query that reads 11.25.
    timer_zero().ids.clear();
    wait(0.75f);
    EXPECT_EQ(timer_zero().ids.size(), 4u);
    EXPECT_EQ(timer_zero().now, 11.5);
    // A tenth of a second in single precision is a little more than 0.1 in double.
    timer_zero() = {0.0, 0.1f, {}};
    wait(0.3f);
    EXPECT_EQ(timer_zero().ids.size(), 5u);
}

TEST_F(UtilityModule, TheFatalStopEndsTheProgram) {
    const test::ChildResult result = test::run_in_child([&] { misc_call(misc_slot::halt_fatal); });
    EXPECT_TRUE(test::exited_with(result, 1, "misc_haltFatal"));
}

// ---- The file reader --------------------------------------------------------------------

class FileReader : public UtilityWorld {
protected:
    FileReader() : UtilityWorld({four_cc("filr")}) {}
};

TEST_F(FileReader, HandedOutAndTakenBackThroughTheEngine) {
    const uint32_t table = misc_call(misc_slot::acquire_file_reader).v0;
    ASSERT_NE(table, 0u);
    EXPECT_EQ(table, get(four_cc("filr")));
    EXPECT_EQ(misc_call(misc_slot::acquire_file_reader).v0, table);
    misc_call(misc_slot::release_file_reader);
    EXPECT_EQ(get(four_cc("filr")), table) << "still held once";
    EXPECT_TRUE(calls_to(four_cc("filr"), 0).empty());
    misc_call(misc_slot::release_file_reader);
    EXPECT_EQ(calls_to(four_cc("filr"), 0).size(), 1u) << "its shutdown ran";
    EXPECT_EQ(get(four_cc("filr")), 0u);
}

TEST_F(UtilityModule, TheFileReaderHandedOutIsTheImagesModule) {
    const uint32_t table = misc_call(misc_slot::acquire_file_reader).v0;
    ASSERT_NE(table, 0u);
    EXPECT_EQ(ram.read_u32(table + 4 * game::front_end::file_reader::slot::open),
              image_of(four_cc("filr"), table) + game::front_end::file_reader::filr_open_offset);
    misc_call(misc_slot::release_file_reader);
    EXPECT_EQ(get(four_cc("filr")), 0u);
}

} // namespace
} // namespace utility_services_test
} // namespace front_end_test
