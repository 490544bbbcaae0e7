// The game's sprintf against the host's snprintf over a table of conversions,
// flags, widths, precisions and qualifiers; then the places where the game's
// engine deliberately behaves otherwise, its tables in emulated RAM, %n, and an
// output routine that fails.
#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cstdio>
#include <string>

#include "formatted_output_fixture.h"
#include "game/main_segment/formatted_output_field.h"

namespace formatted_output_test {
namespace {

using printf_test::PrintfWorld;
using printf_test::VarArgs;
namespace ms = game::main_segment;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
// Formats with the host's snprintf, so each argument must already have the host type its
// conversion expects. The text comes back through a C string, so it would end early at a zero
// byte.
template <typename... Args>
std::string host_format(const char* format, Args... args) {
    // A result longer than 511 characters would be cut here without a sign, so keep widths and
    // precisions in the host tables below that.
    char text[512];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}
#pragma GCC diagnostic pop

// One row for both sides: args holds the values as the guest receives them, expected the text.
// Where expected comes from host_format, the values are written twice and must be changed
// together.
struct Case {
    std::string format;
    VarArgs args;
    std::string expected;
};

TEST_F(PrintfWorld, IntegerConversionsMatchTheHostPrintf) {
    // The host calls use %d and %u for the game's %ld and %lu, because a long may be 64 bits wide
    // on the host. Negative values for * have their own rows: width -4 means left-justify in 4,
    // giving "[1   ]", and precision -1 counts as none given, so 0 still prints as "0". Under h
    // only the low 16 bits count: 65535 prints as -1 with %hd, and 0x12345 as 9029 with %hu.
    const Case cases[] = {
        {"%5d|%-5d|%05d", VarArgs().word(42).word(42).word(42), host_format("%5d|%-5d|%05d", 42, 42, 42)},
        {"%d %i %d", VarArgs().word(0).word(123456).word(static_cast<uint32_t>(INT_MIN)),
         host_format("%d %i %d", 0, 123456, INT_MIN)},
        {"%+d % d %+d % d", VarArgs().word(0).word(7).word(static_cast<uint32_t>(-3)).word(static_cast<uint32_t>(-3)),
         host_format("%+d % d %+d % d", 0, 7, -3, -3)},
        {"%.3d|%.0d|%8.4d|%-8.4d|", VarArgs().word(7).word(0).word(static_cast<uint32_t>(-12)).word(12),
         host_format("%.3d|%.0d|%8.4d|%-8.4d|", 7, 0, -12, 12)},
        {"%u %u", VarArgs().word(4000000000u).word(0), host_format("%u %u", 4000000000u, 0u)},
        {"%x %X %#x %#X %o %#o", VarArgs().word(255).word(255).word(255).word(0xBEEF).word(8).word(8),
         host_format("%x %X %#x %#X %o %#o", 255, 255, 255, 0xBEEF, 8, 8)},
        {"%x|%08x|%-8x|%#010x", VarArgs().word(0xFFFFFFFFu).word(0xAB).word(0xAB).word(0xAB),
         host_format("%x|%08x|%-8x|%#010x", 0xFFFFFFFFu, 0xAB, 0xAB, 0xAB)},
        {"%hd %hu %hx", VarArgs().word(65535).word(0x12345).word(0xFFFF1234u),
         host_format("%hd %hu %hx", 65535, 0x12345, 0xFFFF1234u)},
        {"%ld %lu", VarArgs().word(static_cast<uint32_t>(-5)).word(17), host_format("%d %u", -5, 17u)},
        {"%lld %llx %llu", VarArgs().doubleword(static_cast<uint64_t>(-1234567890123LL)).doubleword(0x0123456789ABCDEFull)
                               .doubleword(18446744073709551615ull),
         host_format("%lld %llx %llu", -1234567890123LL, 0x0123456789ABCDEFull, 18446744073709551615ull)},
        {"%Ld", VarArgs().doubleword(static_cast<uint64_t>(LLONG_MIN)), host_format("%lld", LLONG_MIN)},
        {"[%*d] [%-*d] [%.*d]", VarArgs().word(6).word(31).word(6).word(31).word(4).word(31),
         host_format("[%*d] [%-*d] [%.*d]", 6, 31, 6, 31, 4, 31)},
        {"[%*d]", VarArgs().word(static_cast<uint32_t>(-4)).word(1), host_format("[%*d]", -4, 1)},
        {"[%.*d]", VarArgs().word(static_cast<uint32_t>(-1)).word(0), host_format("[%.*d]", -1, 0)},
        {"%d%%%c%c", VarArgs().word(50).word('A').word(0x142), host_format("%d%%%c%c", 50, 'A', 0x142)},
        {"[%3c] [%-3c]", VarArgs().word('z').word('z'), host_format("[%3c] [%-3c]", 'z', 'z')},
        {"%40d|%-40d|", VarArgs().word(9).word(9), host_format("%40d|%-40d|", 9, 9)},
        {"%070d", VarArgs().word(static_cast<uint32_t>(-9)), host_format("%070d", -9)},
    };
    for (const Case& c : cases) {
        const auto [text, count] = sprintf(c.format, c.args);
        EXPECT_EQ(text, c.expected) << c.format;
        // The returned count is checked apart from the text, since either can be wrong while the
        // other is right.
        EXPECT_EQ(count, static_cast<int32_t>(c.expected.size())) << c.format;
    }
}

TEST_F(PrintfWorld, StringConversionsMatchTheHostPrintf) {
    // A %s argument is a guest address, so the strings must be placed in emulated memory before
    // their addresses can go into a row.
    const uint32_t hello = guest_string(0, "hello");
    const uint32_t empty = guest_string(1, "");
    // Precision caps what is read from the string and width pads the outcome: %*.*s takes 7, then
    // 3, then the address, and gives four spaces and "hel". A precision beyond the length, as in
    // %.9s, prints just the string.
    const Case cases[] = {
        {"<%s>", VarArgs().word(hello), "<hello>"},
        {"<%.2s|%8s|%-8s|%.0s|%s>", VarArgs().word(hello).word(hello).word(hello).word(hello).word(empty),
         host_format("<%.2s|%8s|%-8s|%.0s|%s>", "hello", "hello", "hello", "hello", "")},
        {"<%.9s|%*.*s>", VarArgs().word(hello).word(7).word(3).word(hello),
         host_format("<%.9s|%*.*s>", "hello", 7, 3, "hello")},
        {"literal text only, 100%%", VarArgs(), "literal text only, 100%"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(print(c.format, c.args), c.expected) << c.format;
    }
}

TEST_F(PrintfWorld, DoubleConversionsMatchTheHostPrintf) {
    // Holds only the format and the value, because the same double goes to both sides and the loop
    // computes the expected text.
    struct DoubleCase {
        const char* format;
        double value;
    };
    // Includes values whose rounding carries into a new digit (99.999 at %.1f gives 100.0, 9.9999
    // at %.2e gives 1.00e+01) and both sides of the point where %g changes form (0.0001 stays
    // plain, 1e-5 becomes 1e-05). An exact tie such as 2.5 at %.0f must stay out, since the game
    // rounds it up and the host may round to even; 1.5 gives 2 by either rule.
    const DoubleCase cases[] = {
        {"%f", 1.5},          {"%f", -1.5},        {"%.0f", 1.5},       {"%#.0f", 2.0},       {"%.1f", 99.999},
        {"%f", 0.0},          {"%f", 123456.789},  {"%.3f", 0.0005},    {"%10.3f", 3.14159},  {"%-10.3f|", 3.14159},
        {"%08.2f", -1.5},     {"%+f", 2.25},       {"% f", 2.25},       {"%f", 1e-20},        {"%.10f", 1.0 / 3},
        {"%e", 12345.678},    {"%.0e", 1.5},       {"%.2e", 1e300},     {"%.2e", 9.9999},     {"%E", 0.000123},
        {"%.3e", 0.0},        {"%e", -2.5e-300},   {"%#.0e", 3.0},      {"%012.3e", 6.5},
        {"%g", 0.0001},       {"%g", 1e-5},        {"%g", 100000.0},    {"%g", 1234567.0},    {"%#g", 3.0},
        {"%g", 0.0},          {"%G", 1.5e-10},     {"%.3g", 3.14159},   {"%g", 123.456},      {"%.10g", 1.0 / 7},
        {"%f", 1e15},         {"%.0f", 0.6},       {"%.3f", 0.0004},    {"%e", 1.7976931348623157e308},
        {"%f", 2.2250738585072014e-308},
    };
    for (const DoubleCase& c : cases) {
        const std::string expected = host_format(c.format, c.value);
        const auto [text, count] = sprintf(c.format, VarArgs().real(c.value));
        EXPECT_EQ(text, expected) << c.format << " of " << c.value;
        EXPECT_EQ(count, static_cast<int32_t>(expected.size())) << c.format;
    }
}

// The output and format pointers take the first 8 bytes of the argument area. So 3 lies at offset
// 8, 0.25 at 16, 4 at 24 and -8.0 at 32, with 4 bytes of padding after each word. Reading a double
// straight after its word would garble it and every later argument.
TEST_F(PrintfWorld, DoublesAfterAWordTakeTheNextEightAlignedSlot) {
    // The word sits in a2; a3 is skipped; the double comes from the caller's stack.
    EXPECT_EQ(print("%d %f %d %e", VarArgs().word(3).real(0.25).word(4).real(-8.0)),
              host_format("%d %f %d %e", 3, 0.25, 4, -8.0));
}

// Where the engine is not the C library's printf.
TEST_F(PrintfWorld, TheEnginesOwnBehaviourWhereItDiffersFromC) {
    // The expected texts are written out by hand because the host would print something else. With
    // l, even an unsigned conversion sign-extends its 32-bit word, so 0xFFFFFFFF prints as sixteen
    // f digits. A width of 12345 is read as 1, 12, 123, 1234; by then it is past 999, so the 5 is
    // skipped and the field is 1234 wide. An unknown conversion letter prints itself, padded to
    // the width.
    const Case cases[] = {
        {"%.0f|%.0f|%.0e|%.2f", VarArgs().real(2.5).real(0.5).real(2.5).real(0.125), "3|1|3e+00|0.13"}, // a dropped 5 always rounds up
        {"%#x|%#o", VarArgs().word(0).word(0), "0x0|00"},                        // the prefix even for zero
        {"[%#.0x]", VarArgs().word(0), "[0x]"},
        {"%lx|%lo", VarArgs().word(0xFFFFFFFFu).word(0x80000000u), "ffffffffffffffff|1777777777760000000000"},
        {"%lu", VarArgs().word(static_cast<uint32_t>(-2)), "18446744073709551614"},
        {"%p", VarArgs().word(0x80001234u), "ffffffff80001234"},
        {"%p", VarArgs().word(0x00401000u), "401000"},
        {"[%12345d]", VarArgs().word(1), "[" + std::string(1233, ' ') + "1]"}, // digits past 999 are skipped
        {"[%.12345d]", VarArgs().word(1), "[" + std::string(1233, '0') + "1]"},
        {"%#g", VarArgs().real(1e-5), "1.e-05"}, // the exponent form trims to the digits it has
        {"%f|%e", VarArgs().real(-std::numeric_limits<double>::infinity()).real(std::numeric_limits<double>::quiet_NaN()),
         "-inf|nan"},
        {"%e|%f", VarArgs().real(4.9e-324).real(-2.2e-310), "0.000000e+00|-0.000000"}, // subnormals print as zero
        {"%q|%5y", VarArgs(), "q|    y"},
        {"%h%", VarArgs(), "%"},
    };
    for (const Case& c : cases) {
        const auto [text, count] = sprintf(c.format, c.args);
        EXPECT_EQ(text, c.expected) << c.format;
        EXPECT_EQ(count, static_cast<int32_t>(c.expected.size())) << c.format;
    }
}

TEST_F(PrintfWorld, AFormatEndingInsideAConversionEndsTheOutputThere) {
    // The formats break off after the percent sign, after flags and width, and after a qualifier.
    // The word passed along must never show in the text.
    for (const std::string format : {"ab%", "ab%-08", "ab%5.2l"}) {
        const auto [text, count] = sprintf(format, VarArgs().word(1));
        EXPECT_EQ(text, "ab") << format;
        EXPECT_EQ(count, 2) << format;
    }
}

TEST_F(PrintfWorld, PercentNStoresTheCountSoFarInTheQualifiersWidth) {
    const uint32_t cells = 0x80230000u;
    // The background pattern shows which bytes a store leaves alone, and makes a store that is too
    // narrow visible as well.
    ram.fill(cells, 32, 0xEE);
    // The cells are spaced so that each store is aligned to its own size, the 64-bit one at +16
    // included. The count grows by the literal text between the conversions: 3 after "abc", 5
    // after "de", 7 after "fg", 8 after "h".
    const auto [text, count] =
        sprintf("abc%nde%hnfg%lnh%lln!", VarArgs().word(cells).word(cells + 8).word(cells + 12).word(cells + 16));
    // %n itself prints nothing, so the text is just the nine literal characters.
    EXPECT_EQ(text, "abcdefgh!");
    EXPECT_EQ(count, 9);
    EXPECT_EQ(ram.read_u32(cells), 3u);
    EXPECT_EQ(ram.read_u16(cells + 8), 5u);
    EXPECT_EQ(ram.read_u16(cells + 10), 0xEEEEu); // only 16 bits under h
    EXPECT_EQ(ram.read_u32(cells + 12), 7u);
    // Reading all 64 bits proves that the upper half was written too; otherwise the 0xEE pattern
    // would remain in it.
    EXPECT_EQ(ram.read_u64(cells + 16), 8u);
}

// The engine's tables come with the game's data: odd values there show in the text.
TEST_F(PrintfWorld, FlagsQualifiersAndFillsComeFromTheGamesTables) {
    // A character's place in this list selects the 32-bit word of flag_bits that belongs to it:
    // '!' at place 0 uses +0 and '<' at place 2 uses +8. Changing one table without the other
    // changes what a flag means.
    ram.write_bytes(ms::print_tables::flag_characters, {'!', '+', '<', '#', '0', 0});
    ram.write_u32(ms::print_tables::flag_bits + 0, 0x04); // '!' now left-justifies
    ram.write_u32(ms::print_tables::flag_bits + 8, 0x01); // '<' now asks for a space sign
    // Both fill runs are 32 bytes long, so the 69 fill characters of %70d below need pieces of 32,
    // 32 and 5.
    ram.fill(ms::print_tables::spaces, 32, '_');
    ram.fill(ms::print_tables::zeros, 32, '^');
    // With 'w' in the list, %wd reads as a qualified d. Without it, w would count as an unknown
    // conversion and print itself, followed by a literal d.
    ram.write_bytes(ms::print_tables::qualifier_letters, {'h', 'l', 'w', 0});
    // The blank in "[ 5]" is the sign asked for by '<', not padding, so it stays a real space
    // while the padding shows as '_'. Zero padding and precision digits both come from the zeros
    // run, hence "^^^^42" and "^^7".
    EXPECT_EQ(print("[%!6d][%<d][%6d][%06d][%.3d][%wd]", VarArgs().word(42).word(5).word(42).word(42).word(7).word(9)),
              "[42____][ 5][____42][^^^^42][^^7][9]");
    // Fills longer than one run go out in pieces of the run.
    EXPECT_EQ(print("%70d", VarArgs().word(1)), std::string(69, '_') + "1");
}

TEST_F(PrintfWorld, DigitCharactersComeFromTheGamesTables) {
    // Decimal and octal digits are looked up in the lower-case table too: 1209 picks entries 1, 2,
    // 0 and 9, giving "RSQZ", and 9 is octal 11, giving "RR". Only %X uses the other table, where
    // 15 and 10 give "^!".
    ram.write_bytes(ms::digit_tables::lower_hex_digits, bytes("QRSTUVWXYZabcdef"));
    ram.write_bytes(ms::digit_tables::upper_hex_digits, bytes("0123456789!@#$%^"));
    EXPECT_EQ(print("%d %x %X %o", VarArgs().word(1209).word(0xFA).word(0xFA).word(9)), "RSQZ fa ^! RR");
}

// An output routine that takes three pieces and then fails.
int accepted_pieces = 0;
// Follows the contract of an output routine: r4 holds the current position, r5 the source text, r6
// its length, and r2 returns the position for the next piece, or zero for failure.
void failing_output(uint8_t* rdram, trelic_context* ctx) {
    const auto position = static_cast<uint32_t>(ctx->r4);
    const auto count = static_cast<uint32_t>(ctx->r6);
    // Tested before anything is copied, so the refused piece leaves no bytes behind.
    if (accepted_pieces == 3) {
        ctx->r2 = 0;
        return;
    }
    ++accepted_pieces;
    for (uint32_t i = 0; i < count; ++i) {
        trelic::mem_bu(rdram, position + i) =
            trelic::mem_bu(rdram, static_cast<uint32_t>(ctx->r5) + i);
    }
    // A 32-bit result has to be sign-extended in the 64-bit register, so 0x80000010 is returned as
    // 0xFFFFFFFF80000010.
    ctx->r2 = trelic::sign_extend_word(position + count);
}

class FailingOutput : public PrintfWorld {
protected:
    void SetUp() override {
        // The routine is chosen and the counter cleared before the base set-up runs. The counter
        // is a global and would otherwise carry over from an earlier run.
        test_routine_ = failing_output;
        accepted_pieces = 0;
        PrintfWorld::SetUp();
    }
};

TEST_F(FailingOutput, PrintfReturnsTheCountEmittedBeforeTheFailedPiece) {
    ram.write_string(printf_test::format_at, "ab%5dcd");
    // The guest's variable argument list is passed as an address; its first word is the value for
    // %5d.
    const uint32_t list = 0x80240000u;
    ram.write_u32(list, 42);
    // The dots make it visible where the output stops.
    ram.fill(printf_test::output, 16, '.');
    // Pieces: "ab", three spaces, "42", then "cd" fails.
    const trelic_context ctx = test::call(ram.rdram(), _Printf,
                                          {printf_test::test_routine_address, printf_test::output,
                                           printf_test::format_at, list});
    // The three accepted pieces add up to 2 + 3 + 2 = 7; the refused "cd" is not counted.
    EXPECT_EQ(test::v0(ctx), 7u);
    EXPECT_EQ(ram.read_bytes(printf_test::output, 8), bytes("ab   42."));
}

TEST_F(PrintfWorld, ProutSprintfAppendsAndReturnsTheNewPosition) {
    ram.write_string(printf_test::strings, "xyz");
    ram.fill(printf_test::output, 8, '.');
    // Starting one byte into the buffer leaves a dot on either side. The one after "xyz" also
    // shows that no terminating zero is written.
    const trelic_context ctx =
        test::call(ram.rdram(), proutSprintf, {printf_test::output + 1, printf_test::strings, 3});
    EXPECT_EQ(test::v0(ctx), printf_test::output + 4);
    EXPECT_EQ(ram.read_bytes(printf_test::output, 5), bytes(".xyz."));
}

TEST(FormattedOutputFunctions, EveryRoutineStandsAtItsGuestAddress) {
    // Kept in ascending address order to match the sorted list below. Since whole vectors are
    // compared, a missing, extra or doubled routine fails as well as a wrong address.
    const std::vector<std::pair<uint32_t, trelic_func_t*>> expected = {
        {0x8000FFD0u, proutSprintf}, {0x8000FFF4u, ms::c_library::sprintf}, {0x80016910u, _Putfld},
        {0x80016F80u, _Printf}};
    std::vector<std::pair<uint32_t, trelic_func_t*>> listed;
    for (const game::kit::RoutineTable table : {ms::formatted_output_functions(), ms::c_library::output_functions()}) {
        for (const auto& f : table) {
            listed.emplace_back(f.position, f.function);
        }
    }
    // The two tables are joined one after the other, so their entries need not be in address order
    // until sorted.
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    EXPECT_EQ(listed, expected);
}

} // namespace
} // namespace formatted_output_test
