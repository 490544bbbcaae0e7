// The effect's construction from its parameter table, its attachment to the buses,
// its parameter handlers and the low-pass set-up, with unusual game data in RAM.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "game/main_segment/audio_library/audio_buses.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/filter_chain.h"
#include "game/main_segment/audio_library/synthesizer.h"
#include "emulated_ram.h"
#include "game/kit/guest_arguments.h"
#include "registered_functions.h"

namespace audio_effects_test {
namespace {

namespace al = game::audio_library;

constexpr uint32_t heap_address = 0x80280000u;
constexpr uint32_t heap_start = 0x80290000u;
constexpr uint32_t config = 0x80270000u;
constexpr uint32_t fx = 0x80260020u;

// The allocator is called like a guest function and has no fixture to reach, so its log and its
// next free address live at namespace scope. SetUp must reset both, or one test's allocations
// would show up in the next.
std::vector<std::pair<int32_t, int32_t>> allocations;
uint32_t heap_next = heap_start;

// A bump allocator at alHeapDBAlloc's address that logs (count, size).
TRELIC_FUNC void logging_heap_alloc(uint8_t* rdram, trelic_context* ctx) {
    const game::kit::Arguments args(rdram, ctx);
    EXPECT_EQ(args.word(2), heap_address);
    allocations.emplace_back(args.signed_word(3), args.signed_word(4));
    const uint32_t block = heap_next;
    // Blocks are rounded up to 16 bytes, so later addresses can be worked out by hand: 52 bytes
    // take up 0x40.
    heap_next += (static_cast<uint32_t>(args.signed_word(3) * args.signed_word(4)) + 15u) & ~15u;
    game::kit::return_unsigned(ctx, block);
}

class AudioEffect : public ::testing::Test {
protected:
    void SetUp() override {
        allocations.clear();
        heap_next = heap_start;
        registered_.add(al::alHeapDBAlloc_address, logging_heap_alloc);
    }

    // Writes a parameter table as consecutive 32-bit words; negative values keep their two's
    // complement bits.
    void write_table(uint32_t at, const std::vector<int32_t>& words) {
        for (size_t i = 0; i < words.size(); ++i) {
            ram.write_u32(at + 4 * static_cast<uint32_t>(i), static_cast<uint32_t>(words[i]));
        }
    }
    // Constructs the effect at the fixed address. The output rate of 22050 is what the expected
    // chorus rate is divided by.
    void build(uint8_t type) {
        test::RecordWriter(ram, config).u8(al::synth_config::fx_type, type).u32(al::synth_config::output_rate, 22050);
        test::call(ram.rdram(), alFxNew, {fx, config, heap_address});
    }
    test::EmulatedRam ram;
    test::RegisteredFunctions registered_;
};

// The table begins with the section count and the line length in samples. Eight words per section
// follow: input, output, feedback, feed-forward, gain, chorus rate, chorus depth and low-pass
// cut-off. A zero rate means no resampler and a zero cut-off means no low-pass, yet a section
// still takes up all eight words.
TEST_F(AudioEffect, BuildsSectionsResamplersAndLowPassesFromTheDefaultTable) {
    constexpr double depth_scale = 7.25; // deliberately not the console's value
    ram.write_f64(al::effect_data::construction_depth_scale, depth_scale);
    // Two sections: one with modulation and a low-pass, one with neither (its depth word 999 is skipped).
    write_table(al::effect_data::table_default,
                {2, 600, 40, 360, -0x1000, 0x2000, 0x0F00, 3000, 50, 0x4000, 8, 16, 0x11, 0x22, 0x33, 0, 999, 0});
    // Fills the heap with a non-zero pattern, so that each zero checked below must have been
    // written by the constructor.
    ram.fill(heap_start, 0x2000, 0xEE);
    build(9);

    EXPECT_EQ(ram.read_u32(fx + al::filter::handler), al::alFxPull_address);
    EXPECT_EQ(ram.read_u32(fx + al::filter::set_param), al::alFxParam_address);
    EXPECT_EQ(ram.read_u32(fx + al::filter::type), 5u);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::paramHdl), al::alFxParamHdl_address);
    EXPECT_EQ(ram.read_u8(fx + al::fx_record::section_count), 2);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::length), 600u);

    // In order: two 40-byte section records, 600 two-byte samples, then a resampler with its
    // 32-byte state and a low-pass with its 8-byte state. The second section adds nothing.
    EXPECT_EQ(allocations, (std::vector<std::pair<int32_t, int32_t>>{{2, 40}, {600, 2}, {1, 52}, {1, 32}, {1, 48}, {1, 8}}));
    const uint32_t delays = ram.read_u32(fx + al::fx_record::delay);
    const uint32_t line = ram.read_u32(fx + al::fx_record::base);
    EXPECT_EQ(ram.read_u32(fx + al::fx_record::input), line);
    EXPECT_EQ(ram.read_bytes(line, 1200), std::vector<uint8_t>(1200, 0));
    EXPECT_EQ(ram.read_u8(line + 1200), 0xEE) << "cleared past the line";

    EXPECT_EQ(ram.read_u32(delays + al::delay_record::input), 40u);
    EXPECT_EQ(ram.read_u32(delays + al::delay_record::output), 360u);
    // -0x1000 is stored as its low 16 bits, 0xF000.
    EXPECT_EQ(ram.read_u16(delays + al::delay_record::fbcoef), 0xF000u);
    EXPECT_EQ(ram.read_u16(delays + al::delay_record::ffcoef), 0x2000u);
    EXPECT_EQ(ram.read_u16(delays + al::delay_record::gain), 0x0F00u);
    // Rate words are divided by 1000: 3000 becomes 3.0, and 3.0 x 2 / 22050 is about 0.000272 of
    // phase per sample.
    EXPECT_FLOAT_EQ(ram.read_f32(delays + al::delay_record::rsinc),
                    static_cast<float>(static_cast<double>(3000.0f / 1000.0f) * 2.0 / 22050.0));
    // 320 is the distance between the taps, 360 - 40, so the depth scales with the section's span.
    EXPECT_FLOAT_EQ(ram.read_f32(delays + al::delay_record::rsgain), static_cast<float>(50.0 / depth_scale * 320.0));
    // A phase of 1.0 folds to |1| - 1 = 0, so modulation starts from no pitch change.
    EXPECT_EQ(ram.read_f32(delays + al::delay_record::rsval), 1.0f);
    EXPECT_EQ(ram.read_u32(delays + al::delay_record::rsdelta), 0u);
    const uint32_t resampler = ram.read_u32(delays + al::delay_record::rs);
    // The state comes right after the records (0x50), the line (0x4B0) and the resampler itself
    // (52 bytes rounded to 0x40).
    EXPECT_EQ(ram.read_u32(resampler + 0x14), heap_start + 0x50 + 0x4B0 + 0x40);
    EXPECT_EQ(ram.read_f32(resampler + 0x20), 0.0f);
    EXPECT_EQ(ram.read_u32(resampler + 0x24), 1u);
    const uint32_t lp = ram.read_u32(delays + al::delay_record::lp);
    EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fc), 0x4000u);
    // The cut-off of 0x4000 is halved to 0x2000 and taken from 0x4000, so construction already ran
    // the coefficient set-up.
    EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fgain), 0x2000u);
    EXPECT_EQ(ram.read_u32(lp + al::low_pass_record::fstate), lp + 0x30);

    const uint32_t second = delays + 40;
    EXPECT_EQ(ram.read_u32(second + al::delay_record::input), 8u);
    EXPECT_EQ(ram.read_u32(second + al::delay_record::output), 16u);
    EXPECT_EQ(ram.read_u16(second + al::delay_record::fbcoef), 0x11u);
    EXPECT_EQ(ram.read_u16(second + al::delay_record::ffcoef), 0x22u);
    EXPECT_EQ(ram.read_u16(second + al::delay_record::gain), 0x33u);
    // Both pointers must be written as null, as the output read and the cut-off handler choose
    // their path by them.
    EXPECT_EQ(ram.read_u32(second + al::delay_record::rs), 0u);
    EXPECT_EQ(ram.read_u32(second + al::delay_record::lp), 0u);
}

// Types 1 to 5 have their own tables, 6 takes the address held in the config, and other values
// fall back to the default, including 0 and 255.
TEST_F(AudioEffect, EffectTypeSelectsItsTable) {
    const std::vector<std::pair<uint8_t, uint32_t>> cases = {
        {1, al::effect_data::table_type_1}, {2, al::effect_data::table_type_2}, {3, al::effect_data::table_type_3},
        {4, al::effect_data::table_type_4}, {5, al::effect_data::table_type_5}, {6, 0x80275000u},
        {0, al::effect_data::table_default}, {7, al::effect_data::table_default}, {255, al::effect_data::table_default}};
    ram.write_u32(config + al::synth_config::custom_fx, 0x80275000u);
    // Each table has no sections and uses the low 12 bits of its own address as the line length,
    // so the length shows which table was read. All are written before the first build. For the
    // custom table those bits are 0, which also builds a line of no samples.
    for (const auto& [type, table] : cases) {
        write_table(table, {0, static_cast<int32_t>(table & 0xFFF)});
    }
    for (const auto& [type, table] : cases) {
        SCOPED_TRACE(int(type));
        build(type);
        EXPECT_EQ(ram.read_u32(fx + al::fx_record::length), table & 0xFFF);
    }
}

TEST_F(AudioEffect, AllocFxBuildsInsideTheAuxBusAndWiresBothBuses) {
    constexpr uint32_t synth = 0x80250000u;
    constexpr uint32_t aux = 0x80260000u;
    constexpr uint32_t main_bus = 0x80261000u;
    constexpr uint32_t main_sources = 0x80261100u;
    test::RecordWriter(ram, synth).u32(al::synth::aux_bus, aux).u32(al::synth::main_bus, main_bus);
    // Gives the main bus room for two sources, so that the effect can be added as its first input.
    test::RecordWriter(ram, main_bus).u32(al::bus::sources, main_sources).u32(al::bus::max_sources, 2);
    write_table(al::effect_data::table_type_2, {0, 16});
    test::RecordWriter(ram, config).u8(al::synth_config::fx_type, 2);

    const uint32_t result = test::v0(test::call(ram.rdram(), alSynAllocFX, {synth, 0, config, heap_address}));
    // The effect is built inside the aux bus record, 0x20 bytes in. It pulls from that bus and
    // becomes a source of the main bus, which puts it between the two.
    EXPECT_EQ(result, aux + 0x20);
    EXPECT_EQ(ram.read_u32(result + al::filter::source), aux);
    EXPECT_EQ(ram.read_u32(result + al::fx_record::length), 16u);
    EXPECT_EQ(ram.read_u32(main_bus + al::bus::source_count), 1u);
    EXPECT_EQ(ram.read_u32(main_sources), result);
}

// Writes the section records directly instead of running the constructor, so each test decides
// which pointers and taps exist.
class AudioEffectParameters : public ::testing::Test {
protected:
    static constexpr uint32_t delays = 0x80262000u;
    static constexpr uint32_t value = 0x80263000u;
    static constexpr uint32_t lp = 0x80264000u;
    void SetUp() override {
        test::RecordWriter(ram, fx).u32(al::fx_record::delay, delays).u8(al::fx_record::section_count, 2);
    }
    // The handler takes the address of the value, not the value itself, so the word goes into RAM
    // first.
    uint32_t set(int32_t id, int32_t v) {
        ram.write_u32(value, static_cast<uint32_t>(v));
        return test::v0(test::call(ram.rdram(), alFxParamHdl, {fx, static_cast<uint32_t>(id), value}));
    }
    test::EmulatedRam ram;
};

// An id maps to section (id - 2) / 8 and field (id - 2) % 8, in the order of the table's words. Id
// 10 gives section 1, field 0, and id 6 gives section 0, field 4.
TEST_F(AudioEffectParameters, IdsSelectSectionAndFieldInGroupsOfEight) {
    EXPECT_EQ(set(10, 0x1234), 0u);
    // Tap positions are rounded down to multiples of 8 samples: 0x1234 becomes 0x1230, and 0x123F
    // becomes 0x1238.
    EXPECT_EQ(ram.read_u32(delays + 40 + al::delay_record::input), 0x1230u);
    set(3, 0x123F);
    EXPECT_EQ(ram.read_u32(delays + al::delay_record::output), 0x1238u);
    set(12, 0x18001);
    // Coefficients keep only their low 16 bits, so 0x18001 is stored as 0x8001 without clamping.
    EXPECT_EQ(ram.read_u16(delays + 40 + al::delay_record::fbcoef), 0x8001u);
    set(13, -2);
    EXPECT_EQ(ram.read_u16(delays + 40 + al::delay_record::ffcoef), 0xFFFEu);
    set(6, 0x7123);
    EXPECT_EQ(ram.read_u16(delays + al::delay_record::gain), 0x7123u);
}

TEST_F(AudioEffectParameters, ChorusRateAndDepthUseTheSynthRateAndTheGameScale) {
    constexpr uint32_t synth = 0x80250000u;
    // Here the rate comes from the synthesizer that alGlobals points to, whereas construction
    // takes it from the config. The depth scale is a separate constant in game data too, so the
    // two paths need their own set-up.
    ram.write_u32(al::alGlobals, synth);
    ram.write_u32(synth + al::synth::output_rate, 32000);
    ram.write_f64(al::effect_data::parameter_depth_scale, 3.0); // unusual on purpose
    test::RecordWriter(ram, delays + 40).u32(al::delay_record::input, 100).u32(al::delay_record::output, 40);

    set(15, 2500); // section 1, rate
    EXPECT_FLOAT_EQ(ram.read_f32(delays + 40 + al::delay_record::rsinc),
                    static_cast<float>(2.0 * static_cast<double>(2500.0f / 1000.0f) / 32000.0));
    set(16, 6); // section 1, depth; the tap difference is taken unsigned
    EXPECT_FLOAT_EQ(ram.read_f32(delays + 40 + al::delay_record::rsgain),
                    static_cast<float>(6.0 / 3.0 * 4294967236.0));
    test::RecordWriter(ram, delays).u32(al::delay_record::input, 10).u32(al::delay_record::output, 70);
    set(0, 9); // ids 0 and 1 fall on section 0's depth and cut-off
    EXPECT_FLOAT_EQ(ram.read_f32(delays + al::delay_record::rsgain), static_cast<float>(9.0 / 3.0 * 60.0));
}

TEST_F(AudioEffectParameters, CutoffRebuildsAnExistingLowPassOnly) {
    test::RecordWriter(ram, delays).u32(al::delay_record::lp, lp);
    set(9, 0x4000);
    EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fc), 0x4000u);
    EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fgain), 0x2000u);
    EXPECT_EQ(ram.read_u32(lp + al::low_pass_record::first), 1u);
    ram.write_u32(delays + 40 + al::delay_record::lp, 0);
    EXPECT_EQ(set(17, 0x1000), 0u); // section 1 has none: nothing to do
}

// Two records fill the first 80 bytes, and a different pattern behind them exposes a write into a
// third. Id 18 gives section 2 while only 0 and 1 exist; id -7 gives -9 / 8, which truncates to
// -1.
TEST_F(AudioEffectParameters, IdsNamingNoSectionChangeNothing) {
    ram.fill(delays, 80, 0xAB);
    ram.fill(delays + 80, 40, 0xCD);
    EXPECT_EQ(set(18, 0x5555), 0u); // section 2 of 2
    EXPECT_EQ(set(-7, 0x5555), 0u);
    EXPECT_EQ(ram.read_bytes(delays, 80), std::vector<uint8_t>(80, 0xAB));
    EXPECT_EQ(ram.read_bytes(delays + 80, 40), std::vector<uint8_t>(40, 0xCD));
}

TEST(AudioEffectFilterParam, OnlySetSourceChangesTheFilter) {
    test::EmulatedRam ram;
    ram.write_u32(fx, 0x11111111u);
    // Id 2 is accepted and returns 0, but leaves the record alone. Id 1 stores the third argument
    // itself as the source, unlike alFxParamHdl, which reads its value through a pointer.
    EXPECT_EQ(test::v0(test::call(ram.rdram(), alFxParam, {fx, 2, 0x80123450u})), 0u);
    EXPECT_EQ(ram.read_u32(fx), 0x11111111u);
    test::call(ram.rdram(), alFxParam, {fx, 1, 0x80123450u});
    EXPECT_EQ(ram.read_u32(fx), 0x80123450u);
}

TEST(AudioLowPassSetup, CoefficientsArePowersOfTheHalvedCutoff) {
    test::EmulatedRam ram;
    constexpr uint32_t lp = 0x80264000u;
    // The pattern makes sure that the eight leading zero coefficients are really written.
    ram.fill(lp, 48, 0xEE);
    // With 0x4000 as 1.0, the last eight entries are the first to eighth powers of the halved
    // cut-off. 0x2000 is 0.5, so each entry is half the one before. In the negative case the
    // running product keeps its fraction and only the stored value is truncated: the seventh power
    // is -17.1, stored as 0xFFEF (-17), while multiplying on from the stored 45 would give -16.
    const std::vector<std::pair<int16_t, std::vector<uint16_t>>> cases = {
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x4000, {0, 0, 0, 0, 0, 0, 0, 0, 0x2000, 0x1000, 0x800, 0x400, 0x200, 0x100, 0x80, 0x40}},
        {-0x3001, {0, 0, 0, 0, 0, 0, 0, 0, 0xE7FF, 0x0900, 0xFCA0, 0x0144, 0xFF87, 0x002D, 0xFFEF, 0x0006}},
    };
    for (const auto& [cutoff, coefficients] : cases) {
        SCOPED_TRACE(cutoff);
        ram.write_u16(lp + al::low_pass_record::fc, static_cast<uint16_t>(cutoff));
        test::call(ram.rdram(), _init_lpfilter, {lp});
        // The shift rounds down, so -0x3001 becomes -6145 (0xE7FF) and not -6144. The gain is then
        // 16384 + 6145 = 22529, above 0x4000 for a negative cut-off.
        const int32_t halved = cutoff >> 1;
        EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fgain), static_cast<uint16_t>(0x4000 - halved));
        EXPECT_EQ(ram.read_u32(lp + al::low_pass_record::first), 1u);
        for (uint32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(ram.read_u16(lp + al::low_pass_record::fccoef + 2 * i), coefficients[i]) << "coefficient " << i;
        }
    }
}

} // namespace
} // namespace audio_effects_test
