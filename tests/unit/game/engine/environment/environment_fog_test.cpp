// The depth-fog table's values for the starts and strengths that show its ramp, its
// far entries and its empty-ramp divisor from the module's data; and the overlay's
// commands, decoded field by field from their F3DEX2 words, with its strips of three
// rows from the bottom of the frame up.
#include <gtest/gtest.h>

#include <sstream>

#include "module_toolchain.h"
#include "environment_world.h"
#include "game/kit/guest_record.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace environment_fog_test {
namespace {

using game::kit::GuestRecord;

/// A command of the overlay as its fields read, from its two words alone.
std::string decode(uint32_t w0, uint32_t w1) {
    // The tests compare this text instead of raw words, so a mismatch names the field that
    // differs. The stream keeps its number base, so a case that prints hex must do so last or
    // switch back to decimal.
    std::ostringstream out;
    // Takes the given number of bits starting at shift. The mask is built by shifting 1u, so bits
    // must stay below 32.
    const auto field = [](uint32_t word, int shift, int bits) { return (word >> shift) & ((1u << bits) - 1u); };
    // The command holds the length less one in its low byte and 32 - shift - length in the next.
    // For 0xE3001001 the length is 1 + 1 = 2 and the shift is 32 - 16 - 2 = 14, so a second word
    // of 0xC000 reads as value 3.
    const auto othermode = [&](const char* half) {
        const uint32_t len = field(w0, 0, 8) + 1;
        const uint32_t shift = 32 - field(w0, 8, 8) - len;
        out << half << " shift " << shift << " len " << len << " value 0x" << std::hex << (w1 >> shift);
    };
    // The top byte of the first word is the command's number; what the remaining bits mean depends
    // on it.
    switch (w0 >> 24) {
    case 0xD7:
        out << "TEXTURE " << (field(w0, 1, 7) != 0 ? "on" : "off") << " tile " << field(w0, 8, 3) << " level "
            << field(w0, 11, 3) << std::hex << " s 0x" << (w1 >> 16) << " t 0x" << (w1 & 0xFFFF);
        break;
    case 0xE3: othermode("OTHERMODE_H"); break;
    case 0xE2: othermode("OTHERMODE_L"); break;
    case 0xF2:
        // Coordinates count quarters of a texel, so a field of 1276 reads as 319. The first word
        // holds the upper left corner and the second the lower right.
        out << "TILESIZE tile " << field(w1, 24, 3) << " (" << field(w0, 12, 12) / 4.0 << ", " << field(w0, 0, 12) / 4.0
            << ") to (" << field(w1, 12, 12) / 4.0 << ", " << field(w1, 0, 12) / 4.0 << ")";
        break;
    case 0xF5:
        // Only the texture memory address is printed in hex; the switch back to decimal keeps the
        // fields after it readable.
        out << "TILE " << field(w1, 24, 3) << " format " << field(w0, 21, 3) << " size " << field(w0, 19, 2) << " line "
            << field(w0, 9, 9) << " tmem 0x" << std::hex << field(w0, 0, 9) << std::dec << " palette "
            << field(w1, 20, 4) << " t cm " << field(w1, 18, 2) << " mask " << field(w1, 14, 4) << " shift "
            << field(w1, 10, 4) << " s cm " << field(w1, 8, 2) << " mask " << field(w1, 4, 4) << " shift "
            << field(w1, 0, 4);
        break;
    case 0xFD:
        // The width is stored less one, as are the entry and texel counts of the two load commands
        // below.
        out << "IMAGE format " << field(w0, 21, 3) << " size " << field(w0, 19, 2) << " width " << field(w0, 0, 12) + 1
            << " at 0x" << std::hex << w1;
        break;
    case 0xF0: out << "LOADTLUT tile " << field(w1, 24, 3) << " entries " << field(w1, 14, 10) + 1; break;
    case 0xF3:
        out << "LOADBLOCK tile " << field(w1, 24, 3) << " texels " << field(w1, 12, 12) + 1 << " dxt "
            << field(w1, 0, 12);
        break;
    case 0xE4:
        // The corners are the other way round from TILESIZE: the lower right one is in the first
        // word and the upper left one in the second.
        out << "TEXRECT tile " << field(w1, 24, 3) << " (" << field(w1, 12, 12) / 4.0 << ", " << field(w1, 0, 12) / 4.0
            << ") to (" << field(w0, 12, 12) / 4.0 << ", " << field(w0, 0, 12) / 4.0 << ")";
        break;
    case 0xE1: out << "RDPHALF_1 s " << (w1 >> 16) << " t " << (w1 & 0xFFFF); break;
    // The steps have ten fraction bits, so 1024 reads as 1. They are taken as unsigned, so a
    // negative step would show as a large positive one.
    case 0xF1: out << "RDPHALF_2 dsdx " << (w1 >> 16) / 1024.0 << " dtdy " << (w1 & 0xFFFF) / 1024.0; break;
    case 0xF8: out << "FOGCOLOR 0x" << std::hex << w1; break;
    case 0xFC: out << "COMBINE 0x" << std::hex << (w0 & 0xFFFFFF) << " 0x" << w1; break;
    case 0xE6: out << "LOADSYNC"; break;
    case 0xE7: out << "PIPESYNC"; break;
    case 0xE8: out << "TILESYNC"; break;
    // An unlisted command keeps its raw words in the text, so it still takes its place in the
    // sequence and shows up in a mismatch.
    default: out << "? 0x" << std::hex << w0 << " 0x" << w1;
    }
    return out.str();
}

// The table builder is called through its export slot with hand-made records, the overlay at its
// offset in the image with environments set on channels.
class EnvironmentFog : public EnvironmentWorld {
protected:
    void SetUp() override {
        EnvironmentWorld::SetUp();
        block = acquire(env::module.tag());
        image = image_of(env::module.tag(), block);
    }

    /// A record for the table builder with one model of the given flags.
    uint32_t record_with_model_flags(uint8_t flags) {
        // Only the list address, the count and the entry's flags byte are written. The model id is
        // not, so these records serve the table builder and are not for drawing.
        const uint32_t record = alloc(env_record::bytes);
        const uint32_t models = alloc(4);
        ram.write_u8(models + 2, flags);
        ram.write_u32(record + env_record::models, models);
        ram.write_u8(record + env_record::model_count, 1);
        return record;
    }

    std::vector<uint16_t> build(float start, float strength, uint8_t flags) {
        // 512 bytes hold 256 entries of two bytes each.
        const uint32_t table = alloc(512);
        caller()
            .single(start)
            .single(strength)
            .word(table)
            .word(record_with_model_flags(flags))
            .call_export(block, env::slot::build_fog_table);
        // Copied out of RAM, so the result of one build stays as it was when a test builds
        // another.
        std::vector<uint16_t> entries;
        for (uint32_t i = 0; i < 256; ++i) {
            entries.push_back(ram.read_u16(table + 2 * i));
        }
        return entries;
    }

    std::vector<std::string> overlay(uint32_t channel) {
        // Cleared first, so the text returned covers this one call. The channel's environment and
        // the screen size must be set before it.
        clear_commands();
        caller().word(channel).call(image + env::qzEnvDrawFogOverlay_offset);
        std::vector<std::string> decoded;
        for (const auto& [w0, w1] : commands()) {
            decoded.push_back(decode(w0, w1));
        }
        return decoded;
    }

    uint32_t block = 0;
    uint32_t image = 0;
};

// Entry i of the ramp is trunc((i - 248 x start) / (248 - 248 x start) x strength x 255), written
// to both bytes. Entries before the ramp are 0; those after 248 hold the full strength, or 0 when
// a model has the sky flag.
TEST_F(EnvironmentFog, TableRampsFromTheStartToIndex248AndTheFarEntriesFollowTheSky) {
    constexpr uint8_t sky = game::engine::environment_model_flag::sky;
    constexpr uint8_t others = 0x1D; // every flag but the sky
    struct Case {
        float start;
        float strength;
        uint8_t flags;
        std::vector<std::pair<uint32_t, uint16_t>> entries; // index, value
    };
    // With start 0 entry 124 is trunc(127.5) = 127, or 0x7F7F. With start 0.5 entry 125 is
    // trunc(255 / 124) = 2. With start 1 the ramp is empty, so 248 stays 0 and the step to full
    // strength comes at 249.
    const Case cases[] = {
        {0.0f, 1.0f, others, {{0, 0x0000}, {1, 0x0101}, {124, 0x7F7F}, {248, 0xFFFF}, {249, 0xFFFF}, {255, 0xFFFF}}},
        {0.0f, 1.0f, sky, {{124, 0x7F7F}, {248, 0xFFFF}, {249, 0x0000}, {255, 0x0000}}},
        {0.5f, 1.0f, others, {{0, 0}, {123, 0}, {124, 0}, {125, 0x0202}, {248, 0xFFFF}}},
        {1.0f, 1.0f, others, {{0, 0}, {247, 0}, {248, 0}, {249, 0xFFFF}, {255, 0xFFFF}}},
        {0.0f, 0.5f, others, {{124, 0x3F3F}, {248, 0x7F7F}, {249, 0x7F7F}, {255, 0x7F7F}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint16_t> table = build(c.start, c.strength, c.flags);
        for (const auto& [index, value] : c.entries) {
            EXPECT_EQ(table[index], value)
                << "start " << c.start << " strength " << c.strength << " flags " << int{c.flags} << " entry " << index;
        }
    }
}

// With start 1 the ramp begins and ends at index 248, so its length is 0 and the builder must take
// another divisor.
TEST_F(EnvironmentFog, AnEmptyRampDividesByTheModulesDivisor) {
    // A zero divisor turns the empty ramp's one entry into 0/0, which converts to the
    // full word; the image's divisor leaves it 0.
    EXPECT_EQ(build(1.0f, 1.0f, 0)[248], 0u);
    // The divisor is a cell inside the loaded image, so this write affects the next build. The
    // arguments stay the same, so any change in the result comes from the cell alone.
    GuestRecord(rdram(), image).set_f32(env::state::fog_ramp_divisor, 0.0f);
    EXPECT_EQ(build(1.0f, 1.0f, 0)[248], 0xFFFFu);
}

// Checks the whole command sequence in order: set-up, table load, blend state, three strips and
// the look-up table switched off again.
TEST_F(EnvironmentFog, OverlayLoadsTheTableAndDrawsTheDepthRowsInStripsOfThree) {
    const GuestRecord record(rdram(), acquire_environment(environment_id::backdrop));
    call_slot(block, env::slot::set_channel_env, {1, environment_id::backdrop});
    // Ten rows give three whole strips, at rows 7, 4 and 1. Row 0 is left over and gets no
    // rectangle.
    screen_height = 10;
    screen_width = 320;
    const uint32_t table = record.u32(env_record::fog_table);
    std::ostringstream table_image, rows[3];
    // The command takes a physical address, so the 0x80000000 base of the table's cached address
    // comes off. The depth buffer's address is used as it stands.
    table_image << "IMAGE format 0 size 2 width 1 at 0x" << std::hex << table - 0x80000000u;
    for (int k = 0; k < 3; ++k) {
        // A row is 320 depth values of two bytes, so 640 bytes, and each strip starts three rows
        // above the one before.
        rows[k] << "IMAGE format 2 size 2 width 1 at 0x" << std::hex << depth_buffer + (7 - 3 * k) * 640;
    }
    // A strip is 320 x 3 = 960 texels, or 1920 bytes. That fits below texture memory word 0x100
    // (byte 2048), where the table lies; a fourth row would run into it. One row is 80 eight-byte
    // words, so dxt is 2048 / 80 = 25.6, rounded up to 26.
    const auto strip = [&](int k, const char* rectangle) {
        return std::vector<std::string>{rows[k].str(), "LOADBLOCK tile 7 texels 960 dxt 26", rectangle,
                                        "RDPHALF_1 s 0 t 0", "RDPHALF_2 dsdx 1 dtdy 1"};
    };
    // These 21 commands come once, before any strip. Tile 7 is set twice: first at 0x100 to load
    // the table, then at 0 to load the depth rows. Tile 1, which the rectangles draw with, reads
    // from 0 with 80 words a line. Masks 9 and 2 span 512 by 4 texels, enough for 320 by 3.
    std::vector<std::string> expected = {
        "TEXTURE on tile 1 level 0 s 0xffff t 0xffff",
        "OTHERMODE_H shift 16 len 1 value 0x0", // level of detail: tile
        "OTHERMODE_H shift 12 len 2 value 0x0", // filter: point
        "OTHERMODE_H shift 17 len 2 value 0x0", // detail: clamp
        "OTHERMODE_H shift 19 len 1 value 0x0", // perspective correction off
        "TILESIZE tile 1 (0, 0) to (319, 2)",
        "TILE 1 format 3 size 2 line 80 tmem 0x0 palette 0 t cm 2 mask 2 shift 0 s cm 2 mask 9 shift 0",
        "OTHERMODE_H shift 20 len 2 value 0x1", // 2-cycle
        table_image.str(),
        "TILESYNC",
        "TILE 7 format 0 size 0 line 0 tmem 0x100 palette 0 t cm 0 mask 0 shift 0 s cm 0 mask 0 shift 0",
        "LOADSYNC",
        "LOADTLUT tile 7 entries 256",
        "PIPESYNC",
        "OTHERMODE_H shift 14 len 2 value 0x3", // look-up table: IA16
        "FOGCOLOR 0x9abcdeff",
        "OTHERMODE_L shift 3 len 29 value 0x7830869",
        "COMBINE 0xffffff 0xfffff238",
        "OTHERMODE_H shift 6 len 2 value 0x2", // colour dither: noise
        "OTHERMODE_H shift 4 len 2 value 0x2", // alpha dither: noise
        "TILE 7 format 2 size 2 line 0 tmem 0x0 palette 0 t cm 2 mask 2 shift 0 s cm 2 mask 9 shift 0",
    };
    for (const auto& s : strip(0, "TEXRECT tile 1 (0, 7) to (319, 10)"))
        expected.push_back(s);
    for (const auto& s : strip(1, "TEXRECT tile 1 (0, 4) to (319, 7)"))
        expected.push_back(s);
    for (const auto& s : strip(2, "TEXRECT tile 1 (0, 1) to (319, 4)"))
        expected.push_back(s);
    // Without this last command, later textured drawing would still go through the look-up table.
    expected.push_back("OTHERMODE_H shift 14 len 2 value 0x0"); // look-up table off
    EXPECT_EQ(overlay(1), expected);
    // The raw commands sit between STAT's preparation and its restoring.
    std::vector<uint32_t> stat_slots;
    // The calls are gathered slot by slot, so the joined list shows exactly one call of each.
    for (const SpyCall& c : calls_to(four_cc("STAT"), 27))
        stat_slots.push_back(c.slot);
    for (const SpyCall& c : calls_to(four_cc("STAT"), 22))
        stat_slots.push_back(c.slot);
    EXPECT_EQ(stat_slots, (std::vector<uint32_t>{27, 22}));
}

// Varies the frame's size, including sizes too low for a single strip, and checks the command
// count and the first strip.
TEST_F(EnvironmentFog, StripsCoverTheFrameFromTheBottomWhateverItsSize) {
    acquire_environment(environment_id::backdrop);
    call_slot(block, env::slot::set_channel_env, {0, environment_id::backdrop});
    struct Case {
        uint32_t height;
        uint32_t width;
        uint32_t strips;
        uint32_t first_row;
    };
    // The strip count is height / 3 rounded down and the first row is height - 3. A height of 240
    // gives 80 strips from row 237; heights of 2 and 0 give none.
    const Case cases[] = {{240, 320, 80, 237}, {10, 200, 3, 7}, {3, 320, 1, 0}, {2, 320, 0, 0}, {0, 320, 0, 0}};
    for (const Case& c : cases) {
        screen_height = c.height;
        screen_width = c.width;
        const std::vector<std::string> decoded = overlay(0);
        // 21 set-up commands, five a strip and one to close: 422 for 240 rows, and still 22 with
        // no strips. It must stop the test on failure, because the indexes below rely on this
        // layout.
        ASSERT_EQ(decoded.size(), 21u + 5u * c.strips + 1u) << c.height;
        // Without a strip, entry 21 is the closing command and entry 23 doesn't exist.
        if (c.strips > 0) {
            std::ostringstream first, rectangle;
            // The row address follows the frame's width: row 7 of a 200-wide frame lies 7 x 200 x
            // 2 = 2800 bytes in. The rectangle's right edge stays at 319 whatever the width.
            first << "IMAGE format 2 size 2 width 1 at 0x" << std::hex << depth_buffer + c.first_row * c.width * 2;
            EXPECT_EQ(decoded[21], first.str()) << c.height;
            rectangle << "TEXRECT tile 1 (0, " << c.first_row << ") to (319, " << c.first_row + 3 << ")";
            EXPECT_EQ(decoded[23], rectangle.str()) << c.height;
        }
    }
}

// Channel 0 has an environment without table fog, channel 1 has none, and channel 2 has table fog,
// so only channel 2 can show what the switch does.
TEST_F(EnvironmentFog, OverlayDrawsNothingWithoutTableFogOrWhenSwitchedOff) {
    acquire_environment(environment_id::plain); // render-state fog only
    acquire_environment(environment_id::backdrop);
    call_slot(block, env::slot::set_channel_env, {0, environment_id::plain});
    call_slot(block, env::slot::set_channel_env, {2, environment_id::backdrop});
    const GuestRecord cells(rdram(), image);
    for (const uint32_t channel : {0u, 1u}) {
        EXPECT_TRUE(overlay(channel).empty()) << channel;
        EXPECT_TRUE(calls_to(four_cc("STAT"), 27).empty()) << channel;
    }
    // Switched off through the address in slot 10.
    ram.write_u32(game::kit::export_slot(rdram(), block, env::slot::fog_overlay_off), 1);
    EXPECT_TRUE(overlay(2).empty());
    EXPECT_TRUE(calls_to(four_cc("STAT"), 27).empty());
    // Reading the cell at its place in the image shows that the exported address leads to the same
    // word the overlay checks.
    EXPECT_EQ(cells.s32(env::state::fog_overlay_off), 1);
    cells.set_s32(env::state::fog_overlay_off, 0);
    // Drawing again after the reset shows that the switch alone had kept channel 2 empty.
    EXPECT_FALSE(overlay(2).empty());
}

TEST_F(EnvironmentFog, TableBuilderReadsItsArgumentsWhereTheCompilersCallerPutsThem) {
    // a0-a3, f12-f15 and the stack words of a (float, float, pointer, pointer) call made
    // by code of mips-linux-gnu-gcc -mabi=32: start 0.5 and strength 0.75 (the oracle's values).
    const std::string output =
        module_test::MipsToolchain().run_program({"engine_call_shapes.c", "engine_call_probe.S"});
    // Each output line is a kind, a name and then hex words. Only the words on lines for this call
    // shape are kept, in the order printed.
    std::vector<uint32_t> placed;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, name, word;
        words >> kind >> name;
        if (name == "float_float_pointer_pointer") {
            while (words >> word) {
                placed.push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
            }
        }
    }
    // Four integer registers, four float registers and sixteen stack words. The test must stop
    // here on a different count, since the words are picked by index below.
    ASSERT_EQ(placed.size(), 24u);
    // The compiled call passes its own pointers, so these two addresses must equal the ones it
    // uses. The record starts 0x300 bytes on, clear of the 512-byte table, and is zeroed to list
    // no models.
    constexpr uint32_t table = 0x807F8000u;
    constexpr uint32_t record = 0x807F8300u; // behind the table
    ram.fill(record, env_record::bytes, 0);
    trelic_context compiled = test::make_context();
    // Registers are 64 bits wide and hold a 32-bit value sign-extended, so a pointer such as
    // 0x807F8000 gets all ones in its upper half.
    compiled.r4 = trelic::sign_extend_word(placed[0]);
    compiled.r5 = trelic::sign_extend_word(placed[1]);
    compiled.r6 = trelic::sign_extend_word(placed[2]);
    compiled.r7 = trelic::sign_extend_word(placed[3]);
    // Words 4 to 7 are f12 to f15. Under this calling convention the two leading floats travel in
    // f12 and f14, hence words 4 and 6.
    compiled.f12.u32l = placed[4];
    compiled.f14.u32l = placed[6];
    LOOKUP_FUNC(game::kit::export_slot(rdram(), block, env::slot::build_fog_table))(rdram(), &compiled);
    const std::vector<uint8_t> by_compiler = ram.read_bytes(table, 512);
    // Overwrites the first result, so the second call must write all 512 bytes itself to match.
    ram.fill(table, 512, 0xEE);
    caller().single(0.5f).single(0.75f).word(table).word(record).call_export(block, env::slot::build_fog_table);
    EXPECT_EQ(ram.read_bytes(table, 512), by_compiler);
    // Fixed values as well as the comparison, so two calls that were wrong in the same way would
    // still fail. With start 0.5 the ramp begins at 124, so entry 123 is 0.
    EXPECT_EQ(GuestRecord(rdram(), table).u16(2 * 123), 0u);
    EXPECT_EQ(GuestRecord(rdram(), table).u16(2 * 248), 0xBFBFu); // trunc(0.75 x 255) = 191
}

} // namespace
} // namespace environment_fog_test
} // namespace engine_test
