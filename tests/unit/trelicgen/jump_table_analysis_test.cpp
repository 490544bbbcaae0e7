// Jump-table analysis on small functions laid out in a code image: the shapes the pass
// follows, the ones it drops, the sizing of tables against each other, the function's end and
// the image's end, position-independent tables through the GOT, and the stack-offset failures.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "trelicgen/jump_table_analysis.h"

namespace jump_table_analysis_test {
namespace {

using TrelicGen::JumpTable;

// Register numbers of the MIPS o32 convention. The sp and gp numbers matter to the results: stack
// slots are followed through sp, and GOT loads go through gp.
constexpr std::uint32_t zero = 0, a0 = 4, t0 = 8, t1 = 9, t2 = 10, t3 = 11, gp = 28, sp = 29, ra = 31;

// The immediate is not masked, so it must fit in 16 bits; a larger value would run into the rt
// field.
constexpr std::uint32_t lui(std::uint32_t rt, std::uint32_t imm) {
    return (0x0FU << 26) | (rt << 16) | imm;
}
// The mask keeps a negative immediate out of the register fields: -8 becomes 0xFFF8.
constexpr std::uint32_t addiu(std::uint32_t rt, std::uint32_t rs, std::int32_t imm) {
    return (0x09U << 26) | (rs << 21) | (rt << 16) | (static_cast<std::uint32_t>(imm) & 0xFFFFU);
}
constexpr std::uint32_t addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return (rs << 21) | (rt << 16) | (rd << 11) | 0x21U;
}
// Parameters follow assembly order, so lw(t2, 0x300, t0) reads as lw t2, 0x300(t0).
constexpr std::uint32_t lw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return (0x23U << 26) | (base << 21) | (rt << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFU);
}
constexpr std::uint32_t sw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return (0x2BU << 26) | (base << 21) | (rt << 16) | (static_cast<std::uint32_t>(offset) & 0xFFFFU);
}
constexpr std::uint32_t sll(std::uint32_t rd, std::uint32_t rt, std::uint32_t sa) {
    return (rt << 16) | (rd << 11) | (sa << 6);
}
constexpr std::uint32_t jr(std::uint32_t rs) {
    return (rs << 21) | 0x08U;
}
// Only bits 2 to 27 of the target are encoded; the upper four come from the address of the delay
// slot. jal(0x80000000) therefore has a zero target field.
constexpr std::uint32_t jal(std::uint32_t target) {
    return (0x03U << 26) | ((target >> 2) & 0x03FFFFFFU);
}
// The zero word is also what pads short functions to their full length.
constexpr std::uint32_t nop = 0;

// The function lives at 0x80000100 (image offset 0x100) in section 1, which is linked at
// 0x80000000 from image offset 0; the image is 0x400 bytes.
constexpr std::uint32_t section_ram = 0x80000000;
constexpr std::uint32_t function_vram = 0x80000100;
// Must stay equal to function_vram less section_ram, as the section starts at image offset 0.
constexpr std::uint32_t function_rom = 0x100;
constexpr std::size_t image_size = 0x400;
constexpr std::size_t function_words = 16;
// The first address past the function, 0x80000140. A table word with this value is no longer a
// target inside it.
constexpr std::uint32_t function_end = function_vram + function_words * 4;
// Lies at image offset 0x300, well clear of the code, which ends at 0x140.
constexpr std::uint32_t table_vram = 0x80000300;

// The two streams are kept apart because the failures use different ones: sizing and GOT errors
// are expected on stdout, stack-offset errors on stderr.
struct Outcome {
    bool ok = false;
    std::vector<JumpTable> tables;
    std::string out;
    std::string err;
};

// Describes one test image as an aggregate, so a case can be written as a braced list of code,
// data and GOT address. Nothing is built until analyze() runs.
struct Image {
    std::vector<std::uint32_t> code;
    std::map<std::uint32_t, std::uint32_t> data; // image offset -> big-endian word
    // Address of section 1's GOT; empty means that the section has none.
    std::optional<std::uint32_t> got;

    // Lays code and data out in a new context, decodes the function and runs the pass over it with
    // both output streams captured. The image itself is unchanged, so the outcome depends only on
    // its three fields.
    Outcome analyze() const {
        TrelicGen::Context context;
        // Two sections are needed for index 1 to exist; index 0 keeps its defaults.
        context.sections.resize(2);
        context.sections[1].ram_addr = section_ram;
        context.sections[1].got_ram_addr = got;
        // Words not set by a case stay zero. Zero is not an address in the function, so such a
        // word also ends a table.
        context.code_bytes.assign(image_size, 0);
        // Stores the most significant byte first, as the target does: the shifts run 24, 16, 8, 0.
        // There is no bounds check, so an offset may be 0x3FC at most.
        const auto put = [&](std::uint32_t offset, std::uint32_t word) {
            for (int i = 0; i < 4; ++i) {
                context.code_bytes[offset + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
            }
        };
        std::vector<std::uint32_t> words = code;
        // Fixes the function at 16 words whatever the case supplies, which keeps function_end
        // valid. Code longer than that would be cut off.
        words.resize(function_words, nop);
        TrelicGen::Function function;
        function.vram = function_vram;
        function.rom = function_rom;
        function.section_index = 1;
        std::vector<TrelicGen::Decoder::Instruction> instructions;
        for (std::size_t i = 0; i < words.size(); ++i) {
            put(function_rom + static_cast<std::uint32_t>(i) * 4, words[i]);
            // Held as stored: byte-reversed on this little-endian host.
            function.words.push_back(__builtin_bswap32(words[i]));
            // The decoder takes the word in its numeric form, unlike function.words, together with
            // the address it runs at.
            instructions.push_back(
                TrelicGen::Decoder::decode(words[i], function_vram + static_cast<std::uint32_t>(i) * 4));
        }
        // Data goes in after the code, so a data offset within the function would replace its
        // bytes in the image but not the decoded instructions.
        for (const auto& [offset, word] : data) {
            put(offset, word);
        }
        Outcome outcome;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        outcome.ok = TrelicGen::analyze_function(context, function, instructions, outcome.tables);
        outcome.out = testing::internal::GetCapturedStdout();
        outcome.err = testing::internal::GetCapturedStderr();
        return outcome;
    }
};

// Three valid targets, then a word outside the function.
const std::map<std::uint32_t, std::uint32_t> three_entries = {
    {0x300, 0x80000118}, {0x304, 0x8000011C}, {0x308, 0x80000120}, {0x30C, 0}};
// What three_entries must give: the zero at 0x30C ends the table after its third word.
const std::vector<std::uint32_t> three_targets = {0x80000118, 0x8000011C, 0x80000120};

// Each shape reaches the same table at 0x80000300 by a different route, so the expectations differ
// only in the instruction positions.
TEST(JumpTableAnalysis, RecognisedShapesGiveTheirTable) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> code;
        // Positions in the code list, turned into addresses by four bytes each: lw_index 3 is
        // 0x8000010C. They name the instruction that loads the entry and the one that adds the
        // index, not the reload from the stack or the addu with r0 that merely pass the entry on.
        std::uint32_t lw_index, addu_index, jr_index;
    } shapes[] = {
        {"lui, addu, lw with the low half",
         {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x300, t0), jr(t2), nop},
         3,
         2,
         4},
        {"lui, addiu, addu, lw 0",
         {lui(t0, 0x8000), addiu(t0, t0, 0x300), sll(t1, a0, 2), addu(t0, t1, t0), lw(t2, 0, t0), jr(t2), nop},
         4,
         3,
         5},
        {"entry kept in a stack slot",
         {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x300, t0), sw(t2, 16, sp), lw(t3, 16, sp), jr(t3),
          nop},
         3,
         2,
         6},
        {"a call between does not reset, addu with r0 passes the entry on",
         {lui(t0, 0x8000), jal(0x80000000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x300, t0), addu(t3, t2, zero),
          jr(t3), nop},
         4,
         3,
         6},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Outcome outcome = Image{shape.code, three_entries, std::nullopt}.analyze();
        // Fatal, because tables[0] is read below; a failure here also skips the remaining shapes.
        ASSERT_TRUE(outcome.ok) << outcome.out << outcome.err;
        ASSERT_EQ(outcome.tables.size(), 1U);
        const JumpTable& table = outcome.tables[0];
        // The address is the upper half from lui plus the low half from either addiu or lw:
        // 0x80000000 + 0x300.
        EXPECT_EQ(table.vram, table_vram);
        // The index register is found on either side of the addu; the second shape has it as the
        // first operand.
        EXPECT_EQ(table.addend_reg, t1);
        EXPECT_EQ(table.rom, 0x300U);
        EXPECT_EQ(table.lw_vram, function_vram + shape.lw_index * 4);
        EXPECT_EQ(table.addu_vram, function_vram + shape.addu_index * 4);
        EXPECT_EQ(table.jr_vram, function_vram + shape.jr_index * 4);
        EXPECT_EQ(table.section_index, 1U);
        EXPECT_FALSE(table.got_offset.has_value());
        EXPECT_EQ(table.entries, three_targets);
    }
}

// A jump that cannot be followed is not an error: the function still succeeds, only without a
// table. The data holds three valid entries throughout, so the code shape alone causes the drop.
// In the first case 0x100 and 0x200 even add up to the table's address.
TEST(JumpTableAnalysis, DroppedShapesGiveNoTable) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> code;
    } shapes[] = {
        {"addiu twice",
         {lui(t0, 0x8000), addiu(t0, t0, 0x100), addiu(t0, t0, 0x200), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0, t0),
          jr(t2), nop}},
        {"lw with an offset after addiu",
         {lui(t0, 0x8000), addiu(t0, t0, 0x300), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 4, t0), jr(t2), nop}},
        {"no index added", {lui(t0, 0x8000), lw(t2, 0x300, t0), jr(t2), nop}},
        {"entry overwritten",
         {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x300, t0), sll(t2, t2, 0), jr(t2), nop}},
        {"jr ra", {lui(ra, 0x8000), sll(t1, a0, 2), addu(ra, ra, t1), lw(ra, 0x300, ra), jr(ra), nop}},
        {"GOT load without a GOT",
         {lw(t0, 8, gp), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x40, t0), addu(t2, t2, gp), jr(t2), nop}},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const Outcome outcome = Image{shape.code, three_entries, std::nullopt}.analyze();
        EXPECT_TRUE(outcome.ok) << outcome.out << outcome.err;
        EXPECT_TRUE(outcome.tables.empty());
    }
}

// Builds the plainest recognised dispatch, six words with the jr at word 4. The low half is
// sign-extended by lw, so it has to stay below 0x8000 for the table to lie above 0x80000000.
std::vector<std::uint32_t> dispatch(std::int32_t low, std::uint32_t entry_reg = t2) {
    return {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(entry_reg, low, t0), jr(entry_reg), nop};
}

TEST(JumpTableAnalysis, TablesEndAtTheNextTableTheFunctionsEndAndTheImagesEnd) {
    // Two dispatches: the first table stops where the second starts although its words go on.
    std::vector<std::uint32_t> code = dispatch(0x308);
    // The second dispatch starts at word 6, which puts its jr at word 10, 40 bytes into the
    // function.
    for (const std::uint32_t word : dispatch(0x300, t3)) {
        code.push_back(word);
    }
    const Outcome two = Image{code, three_entries, std::nullopt}.analyze();
    ASSERT_TRUE(two.ok) << two.out;
    ASSERT_EQ(two.tables.size(), 2U);
    EXPECT_EQ(two.tables[0].vram, table_vram); // sorted by address
    EXPECT_EQ(two.tables[0].jr_vram, function_vram + 40);
    // Offsets 0x300 and 0x304 belong to the lower table; 0x308 already starts the other one.
    EXPECT_EQ(two.tables[0].entries, (std::vector<std::uint32_t>{0x80000118, 0x8000011C}));
    EXPECT_EQ(two.tables[1].entries, (std::vector<std::uint32_t>{0x80000120}));

    // An entry at the function's end is outside it; the last word inside is kept.
    const Outcome end =
        Image{dispatch(0x300), {{0x300, function_end - 4}, {0x304, function_end}, {0x308, 0x80000118}}, std::nullopt}
            .analyze();
    ASSERT_TRUE(end.ok);
    // The word at 0x308 is a valid target again but is left out: the table stops at the first word
    // outside the function and does not resume.
    EXPECT_EQ(end.tables[0].entries, (std::vector<std::uint32_t>{function_end - 4}));

    // A table whose last word is the image's last: nothing past the image is read.
    const Outcome image_end = Image{dispatch(0x3FC), {{0x3FC, 0x80000118}}, std::nullopt}.analyze();
    ASSERT_TRUE(image_end.ok);
    // The word at 0x3FC fills the bytes up to 0x400 exactly, so it still counts and the scan ends
    // there.
    EXPECT_EQ(image_end.tables[0].entries, (std::vector<std::uint32_t>{0x80000118}));
}

// Once a dispatch has been recognised, a table with no entries is an error for the whole function,
// unlike a shape that was dropped.
TEST(JumpTableAnalysis, TablesWithoutEntriesFailTheFunction) {
    const struct {
        const char* name;
        std::vector<std::uint32_t> code;
        std::map<std::uint32_t, std::uint32_t> data;
        // The table and jump the message must name. With two jumps through one table, the second
        // table starts where the first does, leaving the first no room, so the jr at word 4 is
        // reported. The straddling table needs bytes up to 0x402 of a 0x400 byte image.
        std::uint32_t vram, jr_vram;
    } cases[] = {
        {"two jr through one table",
         {lui(t0, 0x8000), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x300, t0), jr(t2), nop, lw(t3, 0x300, t0), jr(t3),
          nop},
         three_entries,
         table_vram,
         function_vram + 16},
        {"first word outside the function",
         dispatch(0x300),
         {{0x300, function_vram - 4}},
         table_vram,
         function_vram + 16},
        {"table past the image's end", dispatch(0x400), {}, 0x80000400, function_vram + 16},
        {"table straddling the image's end", dispatch(0x3FE), {}, 0x800003FE, function_vram + 16},
        {"table below the image's start",
         {lui(t0, 0x7FFF), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x0, t0), jr(t2), nop},
         {},
         0x7FFF0000,
         function_vram + 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = Image{c.code, c.data, std::nullopt}.analyze();
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.tables.empty());
        char expected[128];
        std::snprintf(expected, sizeof(expected),
                      "Failed to determine size of jump table at 0x%08X for instruction at 0x%08X\n", c.vram,
                      c.jr_vram);
        // Compares all of stdout, so exactly one failure may be reported, even where two jumps
        // share the table.
        EXPECT_EQ(outcome.out, expected);
    }
}

TEST(JumpTableAnalysis, PositionIndependentTablesGoThroughTheGot) {
    // GOT at 0x80000380 (image 0x380); its entry at offset 8 holds the table's section offset
    // less the lw's offset; the table's words are targets less the GOT address.
    constexpr std::uint32_t got = 0x80000380;
    // The first addu adds the index and the second adds gp to the loaded entry. The entry is
    // relative to the GOT, so the jump needs that second addition.
    const std::vector<std::uint32_t> code = {
        lw(t0, 8, gp), sll(t1, a0, 2), addu(t0, t0, t1), lw(t2, 0x40, t0), addu(t2, t2, gp), jr(t2), nop};
    // The GOT entry at 0x380 + 8 holds 0x2C0; with the 0x40 of the lw this gives section offset
    // 0x300. The zero at 0x30C becomes the GOT address itself once that is added, which lies
    // outside the function and ends the table.
    std::map<std::uint32_t, std::uint32_t> data = {{0x388, 0x2C0}, {0x30C, 0}};
    for (std::size_t i = 0; i < three_targets.size(); ++i) {
        // The difference wraps in 32 bits, since the targets lie below the GOT: 0x80000118 less
        // 0x80000380 is 0xFFFFFD98, and adding the GOT address wraps it back.
        data[0x300 + static_cast<std::uint32_t>(i) * 4] = three_targets[i] - got;
    }
    const Outcome outcome = Image{code, data, got}.analyze();
    ASSERT_TRUE(outcome.ok) << outcome.out << outcome.err;
    ASSERT_EQ(outcome.tables.size(), 1U);
    const JumpTable& table = outcome.tables[0];
    EXPECT_EQ(table.vram, table_vram);
    EXPECT_EQ(table.got_offset, std::optional<std::uint32_t>(8));
    EXPECT_EQ(table.addend_reg, t1);
    EXPECT_EQ(table.lw_vram, function_vram + 12);
    // Refers to the addition of the index at word 2, not to the later one of gp.
    EXPECT_EQ(table.addu_vram, function_vram + 8);
    EXPECT_EQ(table.jr_vram, function_vram + 20);
    EXPECT_EQ(table.rom, 0x300U);
    EXPECT_EQ(table.entries, three_targets);

    // A GOT entry beyond the image is not read: the function fails.
    std::vector<std::uint32_t> far = code;
    // Offset 0x100 from the GOT at 0x380 is image offset 0x480, past the end at 0x400.
    far[0] = lw(t0, 0x100, gp);
    const Outcome beyond = Image{far, data, got}.analyze();
    EXPECT_FALSE(beyond.ok);
    EXPECT_TRUE(beyond.tables.empty());
    EXPECT_NE(beyond.out.find("outside the code image"), std::string::npos) << beyond.out;
}

// Covers the checks on sp-relative loads and stores, which fail the function even though it
// contains no jump table.
TEST(JumpTableAnalysis, UnalignedOrNegativeStackOffsetsFail) {
    const struct {
        std::uint32_t word;
        // Alignment is tested before the sign: -2 breaks both rules and is reported as misaligned,
        // while -4 and -8 are reported as negative.
        const char* message;
    } cases[] = {
        {lw(t0, 6, sp), "Invalid alignment on offset for lw from stack: 6\n"},
        {lw(t0, -8, sp), "Negative offset for lw from stack: -8\n"},
        {sw(t0, -2, sp), "Invalid alignment on offset for sw to stack: -2\n"},
        {sw(t0, -4, sp), "Negative offset for sw to stack: -4\n"},
    };
    for (const auto& c : cases) {
        const Outcome outcome = Image{{c.word, jr(ra), nop}, {}, std::nullopt}.analyze();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.err, c.message);
    }
    // Stores through other bases change nothing and are not checked.
    EXPECT_TRUE((Image{{sw(t0, -2, t1), jr(ra), nop}, {}, std::nullopt}.analyze().ok));
}

} // namespace
} // namespace jump_table_analysis_test
