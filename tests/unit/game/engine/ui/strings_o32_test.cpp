// STRG's formatted print against the cross compiler's own variadic callers run under
// qemu-mips: the argument words gcc's o32 caller lays out (doubles at the next 8-byte-
// aligned word, in a2:a3 or on the stack, the word before them left over) go into the
// registers and stack of a call of the print slot, whose text must come out as the
// format rules give it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "module_toolchain.h"
#include "strings_world.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace strings_o32_test {
namespace {

// The markers of tests/fixtures/mips/printf_calls.c.
constexpr uint32_t buffer_marker = 0x80DE5700u;
constexpr uint32_t format_marker = 0x80DE5800u;
constexpr uint32_t text_marker = 0x80DE5900u;
constexpr size_t dump_words = 18; // a0-a3, then sp + 16 to sp + 68

std::vector<uint32_t> oracle(const std::string& name) {
    static const std::string output = module_test::MipsToolchain().run_program({"printf_calls.c", "o32_wide_probe.S"});
    return module_test::probe_layout(output, name);
}

class PrintFromCompiledCallers : public StringsWorld {
protected:
    /// Calls the print slot with the registers and stack words where gcc's caller put
    /// them, the markers replaced by our buffer, format and text; gives the buffer's text.
    std::string print_as_laid_out(const std::vector<uint32_t>& placement, const std::string& format) {
        EXPECT_EQ(placement.size(), dump_words);
        const uint32_t buffer = alloc(96);
        ram.fill(buffer, 96, 0xEE);
        const std::map<uint32_t, uint32_t> ours = {
            {buffer_marker, buffer}, {format_marker, text(format)}, {text_marker, text("abc")}};
        std::vector<uint32_t> words = placement;
        for (uint32_t& w : words) {
            const auto found = ours.find(w);
            if (found != ours.end()) {
                w = found->second;
            }
        }
        // A caller's frame below the world's stack top, its outgoing area at sp + 16.
        const uint32_t sp = test::default_stack_top - 0x400;
        trelic_context ctx = test::make_context(sp);
        ctx.r4 = trelic::sign_extend_word(words[0]);
        ctx.r5 = trelic::sign_extend_word(words[1]);
        ctx.r6 = trelic::sign_extend_word(words[2]);
        ctx.r7 = trelic::sign_extend_word(words[3]);
        for (uint32_t k = 4; k < words.size(); ++k) {
            ram.write_u32(sp + 16 + 4 * (k - 4), words[k]);
        }
        LOOKUP_FUNC(game::kit::export_slot(rdram(), block_, strg::slot::print))(rdram(), &ctx);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r29), sp) << "the stack pointer comes back";
        return ram.read_string(buffer);
    }
};

TEST_F(PrintFromCompiledCallers, WordsAndDoublesAreReadWhereTheCompilersCallerPutThem) {
    struct Case {
        const char* layout;
        const char* format;
        const char* printed;
    };
    const Case cases[] = {
        {"double", "%f", "3.14"},                            // a2:a3
        {"word_double", "[%d] %f", "[-42] 2.99"},            // a2, then sp + 16 (a3 left over)
        {"two_words_double", "%x %d %5f", "7 -8 123.45"},    // a2, a3, then sp + 16
        {"double_word_double", "%f|%x|%f", "-0.50|ff|1.23"}, // a2:a3, sp + 16, then sp + 24
        {"mixed", "%d%d%d %.2f %c %f %s %-11d.", "123 0.05 Z -2.50 abc 2147483647 ."},
        {"eight_doubles", "%f %f %f %f %f %f %f %f", "0.50 1.25 -2.75 10.12 99.98 -0.00 7.00 1234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(print_as_laid_out(oracle(c.layout), c.format), c.printed);
    }
}

} // namespace
} // namespace strings_o32_test
} // namespace engine_test
