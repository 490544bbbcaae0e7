// The call shapes of the utility module's exports against the cross compiler: code
// compiled by mips-linux-gnu-gcc -mabi=32 and run under qemu-mips shows where a caller
// puts each argument (tests/fixtures/mips/utility_call_shapes.c): floats leading in f12
// and f14 and then as bit patterns in words, a vector passed by value in a0-a2, an
// integer among floats, 16-bit values sign-extended. The kit's calls put them there too,
// and each routine of that shape, entered with the registers and stack words exactly as
// gcc's caller left them, answers and writes as it does to the kit's call.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "module_toolchain.h"
#include "trelic/function_lookup.h"
#include "utility_world.h"

namespace front_end_test {
namespace utility_call_shapes_test {
namespace {

// The values of utility_call_shapes.c.
constexpr uint32_t P1 = 0x807F8000u;
// P2 lies 0x100 bytes above P1, while the memory tests fill and read back 0x200 bytes from each,
// so the two ranges share the words from P2 to P1 + 0x1FF.
constexpr uint32_t P2 = 0x807F8100u;
// The eight values are distinct, non-zero and exact in binary, so a bit pattern found in a
// register or stack word tells which argument it is.
constexpr float values[8] = {0.25f, 0.5f, 2.0f, 1.5f, 0.125f, 2.25f, 1.75f, 0.375f};

// The kind picks the kit call used to place an argument, not the type of its value: a float inside
// a by-value vector is a word, since it travels in a0-a2 and not in f12.
enum class Kind { word, single };
struct Argument {
    Kind kind;
    uint32_t bits;
};
Argument w(uint32_t value) {
    return {Kind::word, value};
}
// Takes an index into values, so k must stay within 0 to 7.
Argument s(int k) {
    return {Kind::single, bits(values[k])};
}

// The name is the key into the compiled program's output, so it has to match the name printed
// there; an unknown one makes at() throw.
struct Shape {
    const char* name;
    std::vector<Argument> arguments;
    std::vector<uint32_t> slots; // the routines of this shape
};

std::vector<Argument> floats_then(int count, std::initializer_list<Argument> rest) {
    std::vector<Argument> arguments;
    for (int k = 0; k < count; ++k) {
        arguments.push_back(s(k));
    }
    arguments.insert(arguments.end(), rest);
    return arguments;
}

// The order and kind of each shape's arguments decide where they land, so an entry has to agree
// with its caller in utility_call_shapes.c.
const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {
        {"float", {s(0)}, {misc_slot::atan, misc_slot::exp_negative, misc_slot::acos}},
        {"4_floats", floats_then(4, {}), {misc_slot::approach_limited}},
        {"3_floats_3_pointers",
         floats_then(3, {w(P1), w(P1 + 4), w(P1 + 8)}),
         {misc_slot::hsv_to_rgb, misc_slot::cartesian_to_spherical, misc_slot::spherical_to_cartesian}},
        // The vector by value: its floats as words.
        {"vector_3_pointers",
         {w(bits(values[0])), w(bits(values[1])), w(bits(values[2])), w(P1), w(P1 + 4), w(P1 + 8)},
         {misc_slot::vector_to_spherical}},
        {"8_floats_2_pointers", floats_then(8, {w(P1), w(P2)}), {misc_slot::segments_intersect}},
        {"5_floats_int_3_pointers",
         floats_then(5, {w(static_cast<uint32_t>(-3)), w(P1), w(P1 + 4), w(P1 + 8)}),
         {misc_slot::point_to_segment}},
        {"7_floats_pointer", floats_then(7, {w(P1)}), {misc_slot::segment_in_circle}},
        {"6_floats_pointer", floats_then(6, {w(P1)}), {misc_slot::matrix_from_position_euler_axes}},
        {"pointer_6_floats",
         {w(P1), s(0), s(1), s(2), s(3), s(4), s(5)},
         {misc_slot::matrix_from_position_euler}},
        {"3_floats_pointer", floats_then(3, {w(P1)}), {misc_slot::euler_to_quat, misc_slot::spherical_to_vector}},
        {"pointer_3_floats",
         {w(P1), s(0), s(1), s(2)},
         {misc_slot::matrix_from_euler, misc_slot::matrix_from_euler_fast}},
        {"2_pointers_4_floats", {w(P1), w(P2), s(0), s(1), s(2), s(3)}, {misc_slot::quat_rate}},
        {"3_pointers_float", {w(P1), w(P1 + 64), w(P2), s(5)}, {misc_slot::blend_matrices}},
        {"int_3_floats_2_pointers", {w(9), s(0), s(1), s(2), w(P1), w(P1 + 4)}, {misc_slot::ground_height_range}},
        // Shorts are sign-extended into their words.
        {"pointer_int_6_shorts",
         {w(P1), w(0x3C), w(0xFFFFFFFFu), w(1), w(6), w(2), w(8), w(4)},
         {misc_slot::draw_nibble_line}},
    };
    return all;
}

/// a0-a3, f12-f15 and sixteen words from sp + 16, as gcc's callers placed them.
std::map<std::string, std::vector<uint32_t>> oracle() {
    // Static, so the cross compile and the emulated run happen once for the process though both
    // tests ask for the result; only the parsing is repeated.
    static const std::string output =
        module_test::MipsToolchain().run_program({"utility_call_shapes.c", "engine_call_probe.S"});
    std::map<std::string, std::vector<uint32_t>> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, word;
        // The first word of a line is read and dropped, the second is the shape's name, and what
        // follows is hexadecimal in the dump's order.
        words >> kind >> name;
        while (words >> word) {
            lines[name].push_back(static_cast<uint32_t>(std::stoul(word, nullptr, 16)));
        }
    }
    return lines;
}
// Eight register words, then sixteen stack words: argument word n, for n from 4, is at index n +
// 4.
constexpr size_t dump_words = 24;

// Global because the probe has the fixed signature of a guest function and can't return its dump;
// each probe call replaces the contents.
std::vector<uint32_t> probe_dump;

TRELIC_FUNC void kit_utility_call_probe(uint8_t* rdram, trelic_context* ctx) {
    // The same order as the compiled probe's lines, or the index by index comparison would mean
    // nothing: a0-a3, then f12 to f15 as the low and high halves of f12 and f14.
    probe_dump = {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6),
                  static_cast<uint32_t>(ctx->r7), ctx->f12.u32l, ctx->f12.u32h, ctx->f14.u32l, ctx->f14.u32h};
    for (uint32_t k = 0; k < 16; ++k) {
        // The first 16 bytes at sp are the home area o32 reserves for a0-a3, so stack arguments
        // begin at sp + 16.
        probe_dump.push_back(trelic::mem_wu(rdram, ctx->r29 + 16 + 4 * k));
    }
}

// Adds the arguments in declaration order and hands the call back for chaining, so the probe and
// the real routines get the same placement.
game::kit::GuestCall& place(game::kit::GuestCall& call, const Shape& shape) {
    for (const Argument& argument : shape.arguments) {
        if (argument.kind == Kind::word) {
            call.word(argument.bits);
        } else {
            call.single(std::bit_cast<float>(argument.bits));
        }
    }
    return call;
}

TEST(UtilityCallShapes, TheKitPlacesEveryArgumentWhereTheCompilersCallerDoes) {
    const auto expected_dumps = oracle();
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.name);
        test::EmulatedRam ram;
        const std::vector<uint32_t>& expected = expected_dumps.at(shape.name);
        ASSERT_EQ(expected.size(), dump_words);
        trelic_context ctx = test::make_context();
        game::kit::GuestCall call(ram.rdram(), &ctx);
        place(call, shape).call(kit_utility_call_probe);
        ASSERT_EQ(probe_dump.size(), dump_words);
        for (const Argument& argument : shape.arguments) {
            size_t places = 0;
            for (size_t i = 0; i < dump_words; ++i) {
                // Only places where the compiler's dump holds the argument are compared, as the
                // other registers and stack words may hold leftovers. With eight floats and two
                // pointers, 0.25 is at index 4 (f12), 2.0 at index 2 (a2), 0.125 at index 8 (sp +
                // 16) and P1 at index 12.
                if (expected[i] == argument.bits) {
                    ++places;
                    EXPECT_EQ(probe_dump[i], argument.bits) << "place " << i;
                }
            }
            // Without this an argument missing from the compiler's dump would pass with nothing
            // compared.
            EXPECT_GT(places, 0u) << std::hex << argument.bits;
        }
    }
}

class UtilityCallShapeRoutines : public UtilityWorld {
protected:
    UtilityCallShapeRoutines() : UtilityWorld({four_cc("TERR")}) {}

    // Writes the same pattern each time, so two runs start from equal memory. Read as floats, the
    // words are finite and positive, from 0.25 to just under 2. Where the ranges overlap the later
    // write through P1 stands.
    void prepare_memory() {
        for (uint32_t k = 0; k < 0x80; ++k) {
            ram.write_u32(P1 + 4 * k, 0x3F000000u + 0x00010203u * k);
            ram.write_u32(P2 + 4 * k, 0x3E800000u + 0x00030201u * k);
        }
    }
    std::vector<uint32_t> memory() {
        std::vector<uint32_t> words;
        for (uint32_t k = 0; k < 0x80; ++k) {
            words.push_back(ram.read_u32(P1 + 4 * k));
            words.push_back(ram.read_u32(P2 + 4 * k));
        }
        return words;
    }
};

TEST_F(UtilityCallShapeRoutines, EachRoutineReadsItsArgumentsWhereTheCompilersCallerPutThem) {
    // The approach routines scale their step by the frame time, so it has to be set and non-zero
    // for them to move.
    set_frame_time(0.125f);
    const auto expected_dumps = oracle();
    for (const Shape& shape : shapes()) {
        const std::vector<uint32_t>& placed = expected_dumps.at(shape.name);
        for (const uint32_t slot : shape.slots) {
            SCOPED_TRACE(testing::Message() << shape.name << " slot " << slot);
            prepare_memory();
            trelic_context ctx = test::make_context();
            game::kit::GuestCall kit_call(rdram(), &ctx);
            const game::kit::CallResult by_kit = place(kit_call, shape).call_export(block_, slot);
            const std::vector<uint32_t> memory_by_kit = memory();
            // Refilling serves twice: it gives the untouched contents for the check below, and it
            // resets the memory for the second run.
            prepare_memory();
            // Guards against an empty comparison: the kit's run must have changed memory or
            // returned something non-zero.
            EXPECT_TRUE(memory_by_kit != memory() || by_kit.v0 != 0 || by_kit.f0 != 0.0f)
                << "the routine answered nothing to compare";

            // A fresh context, so nothing carries over from the kit's call. The stack pointer sits
            // 0x200 below the top, which leaves room above it for the sixteen argument words.
            trelic_context compiled = test::make_context(test::default_stack_top - 0x200);
            // A 32-bit value sits sign-extended in a 64-bit register: P1 becomes
            // 0xFFFFFFFF807F8000.
            compiled.r4 = trelic::sign_extend_word(placed[0]);
            compiled.r5 = trelic::sign_extend_word(placed[1]);
            compiled.r6 = trelic::sign_extend_word(placed[2]);
            compiled.r7 = trelic::sign_extend_word(placed[3]);
            compiled.f12.u32l = placed[4];
            compiled.f12.u32h = placed[5];
            compiled.f14.u32l = placed[6];
            compiled.f14.u32h = placed[7];
            for (uint32_t k = 0; k < 16; ++k) {
                ram.write_u32(test::default_stack_top - 0x200 + 16 + 4 * k, placed[8 + k]);
            }
            // Enters the routine directly through its export slot, so the kit's argument placement
            // plays no part in this run.
            LOOKUP_FUNC(game::kit::export_slot(rdram(), block_, slot))(rdram(), &compiled);
            EXPECT_EQ(static_cast<uint32_t>(compiled.r2), by_kit.v0);
            // Compared as bits, so that 0 and -0 differ and identical NaNs match.
            EXPECT_EQ(compiled.f0.u32l, std::bit_cast<uint32_t>(by_kit.f0));
            EXPECT_EQ(memory(), memory_by_kit);
        }
    }
}

} // namespace
} // namespace utility_call_shapes_test
} // namespace front_end_test
