// Translation speed of the mod code translator over a synthetic mod of 5,000 functions (ALU,
// loads and stores, floating point, multiply, short branches and calls between the functions):
// the translation core alone (a generator that renders nothing) and the core with the C text
// back end, each against decoding every word of the mod once. Counters give functions and
// instructions per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "trelicgen/c_generator.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/translate.h"

namespace trelicgen_translation_bench {
namespace {

// Generates MIPS machine code for a made-up mod once, then times passes over it. SyntheticMod lays
// out the functions, encodes their words and fills a Context with code bytes, functions and one
// section; synthetic_mod hands that object, read-only, to the three benchmarks, so they measure
// identical input. One benchmark decodes the words, one translates into NullGenerator, which only
// counts calls, and one translates to text. After its timed loop each calls set_rates, which turns
// whole passes over the mod into rates.
constexpr std::size_t function_count = 5000;
constexpr std::uint32_t section_ram = 0x80000000;

// Packs op, rs, rt and a 16-bit immediate. The mask keeps a negative immediate out of the upper
// fields: -32 becomes 0xFFE0, so addiu sp, sp, -32 is 0x27BDFFE0. The register numbers are not
// masked and must stay below 32.
std::uint32_t i_type(std::uint32_t op, std::uint32_t rs, std::uint32_t rt, std::int32_t imm) {
    return (op << 26) | (rs << 21) | (rt << 16) | (static_cast<std::uint32_t>(imm) & 0xFFFFU);
}
// Packs a register-form instruction, whose top six bits are zero. Registers and sa must fit five
// bits and function six, since nothing is masked; addu of registers 2 and 3 into 4 gives
// 0x00432021.
std::uint32_t r_type(std::uint32_t rs, std::uint32_t rt, std::uint32_t rd, std::uint32_t sa, std::uint32_t function) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | function;
}

// Holds the translator's input and the number of words in it. Every word counts towards
// instructions, including the zero words in delay slots and the entry and exit sequences.
struct SyntheticMod {
    TrelicGen::Context context;
    std::size_t instructions = 0;

    SyntheticMod() {
        // The fixed seed repeats the same engine output in each run. The distributions' algorithms
        // belong to the standard library, so the generated mod is comparable between builds that
        // use the same one.
        std::mt19937 random(0x7E1C);
        std::uniform_int_distribution<int> length(12, 60);
        std::uniform_int_distribution<int> kind(0, 11);
        // Registers 2 to 15 leave out zero, sp (29) and ra (31), so the random instructions never
        // overwrite the stack pointer or the return address.
        std::uniform_int_distribution<std::uint32_t> reg(2, 15);
        std::uniform_int_distribution<std::uint32_t> fpr(0, 7);
        std::uniform_int_distribution<std::int32_t> offset(0, 63);
        std::vector<std::vector<std::uint32_t>> bodies(function_count);
        std::vector<std::uint32_t> addresses(function_count);
        std::uint32_t address = section_ram;
        // Addresses are fixed in a pass of their own because a jal may name a function that comes
        // later, and its address has to be known when the call is encoded.
        for (std::size_t f = 0; f < function_count; ++f) {
            addresses[f] = address;
            address += 4 * static_cast<std::uint32_t>(length(random) + 7);
        }
        for (std::size_t f = 0; f < function_count; ++f) {
            std::vector<std::uint32_t>& words = bodies[f];
            // Recovers the slot size from neighbouring addresses, with the end address standing in
            // after the last function. For a drawn length of 12 the slot is 19 words, or 76 bytes,
            // and count is 76 / 4 - 5 = 14: the loop below fills up to 16 words and the three
            // closing words make 19.
            const int count =
                static_cast<int>((f + 1 < function_count ? addresses[f + 1] : address) - addresses[f]) / 4 - 5;
            words.push_back(i_type(0x09, 29, 29, -32)); // addiu sp, sp, -32
            words.push_back(i_type(0x2B, 29, 31, 20));  // sw ra, 20(sp)
            // The size is tested only between cases, and a case adds one to three words, so the
            // body can end one or two words past the target. Multi-word sequences are never cut in
            // the middle.
            while (static_cast<int>(words.size()) < count + 2) {
                const std::uint32_t a = reg(random);
                const std::uint32_t b = reg(random);
                const std::uint32_t c = reg(random);
                switch (kind(random)) {
                case 0:
                    words.push_back(r_type(a, b, c, 0, 0x21)); // addu
                    break;
                case 1:
                    words.push_back(r_type(0, b, c, 3, 0x02)); // srl
                    break;
                case 2:
                    // The offset is 0, 4, 8 or 12, so these loads and the stores below stay inside
                    // the 32-byte frame and clear of the return address saved at 20(sp).
                    words.push_back(i_type(0x23, 29, c, 4 * (offset(random) % 4))); // lw
                    break;
                case 3:
                    words.push_back(i_type(0x2B, 29, c, 4 * (offset(random) % 4))); // sw
                    break;
                case 4:
                    words.push_back(i_type(0x0F, 0, c, offset(random))); // lui
                    break;
                case 5:
                    words.push_back(r_type(a, b, c, 0, 0x2A)); // slt
                    break;
                case 6:
                    // mult leaves its product in the HI and LO registers, so mflo follows to bring
                    // the low half into a general register.
                    words.push_back(r_type(a, b, 0, 0, 0x18)); // mult
                    words.push_back(r_type(0, 0, c, 0, 0x12)); // mflo
                    break;
                case 7:
                    // beq a, b over one instruction, with its delay slot.
                    words.push_back(i_type(0x04, a, b, 2));
                    // The zero word is a nop in the delay slot. The branch distance counts from
                    // this slot: a beq at word n with distance 2 goes to n + 3, past the addiu at
                    // n + 2. The closing sequence follows the body, so the target is always a word
                    // of the same function.
                    words.push_back(0);
                    words.push_back(i_type(0x09, c, c, 1));
                    break;
                case 8: {
                    const std::size_t callee = random() % function_count;
                    // jal holds a word index of 26 bits and takes the top four address bits from
                    // the program counter. A callee at 0x80000100 gives the field 0x40 and the
                    // word 0x0C000040. The whole mod is under 2 MB, so every callee lies in the
                    // caller's 256 MB region.
                    words.push_back((0x03U << 26) | ((addresses[callee] >> 2) & 0x03FFFFFFU)); // jal
                    words.push_back(0);
                    break;
                }
                case 9:
                    // Doubling the draw picks even floating-point registers, 0 to 14.
                    words.push_back((0x31U << 26) | (29U << 21) | (2 * fpr(random) << 16) | 8); // lwc1
                    break;
                case 10:
                    words.push_back((0x11U << 26) | (0x10U << 21) | (2 * fpr(random) << 16) | (2 * fpr(random) << 11) |
                                    (2 * fpr(random) << 6)); // add.s
                    break;
                default:
                    words.push_back(i_type(0x0D, a, c, offset(random))); // ori
                    break;
                }
            }
            words.push_back(i_type(0x23, 29, 31, 20));  // lw ra, 20(sp)
            words.push_back(r_type(31, 0, 0, 0, 0x08)); // jr ra
            // Sits in the delay slot of jr, so the frame is released before control reaches the
            // caller. The load of ra has to come before jr, which reads it.
            words.push_back(i_type(0x09, 29, 29, 32));  // addiu sp, sp, 32
        }

        TrelicGen::Section section;
        section.ram_addr = section_ram;
        section.relocatable = true;
        // The 16 spare words leave room for a last body that ends a word or two past its slot.
        // They stay zero where nothing is written.
        context.code_bytes.resize(address - section_ram + 4 * 16);
        for (std::size_t f = 0; f < function_count; ++f) {
            TrelicGen::Function function;
            function.vram = addresses[f];
            // rom is the offset from the section's start and also the index into code_bytes, so
            // both views of a function are found from one address.
            function.rom = addresses[f] - section_ram;
            function.name = "func_" + std::to_string(f);
            function.section_index = 0;
            for (std::size_t i = 0; i < bodies[f].size(); ++i) {
                for (int byte = 0; byte < 4; ++byte) {
                    // Stores the most significant byte first, whatever the host's order:
                    // 0x27BDFFE0 becomes the bytes 27 BD FF E0.
                    context.code_bytes[function.rom + 4 * i + byte] =
                        static_cast<std::uint8_t>(bodies[f][i] >> (24 - 8 * byte));
                }
            }
            function.words.resize(bodies[f].size());
            // Copies the bytes unswapped, so words keeps the big-endian layout; on a little-endian
            // host the word above reads as 0xE0FFBD27. The copy must follow the byte loop, which
            // fills its source.
            std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 4 * bodies[f].size());
            instructions += bodies[f].size();
            // The size before the push is the index this function is about to get, so this line
            // must stay ahead of the push_back, which also moves the function away.
            context.functions_at_address[function.vram].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        section.size = static_cast<std::uint32_t>(context.code_bytes.size());
        context.sections.push_back(section);
    }
};

const SyntheticMod& synthetic_mod() {
    // Built on the first call and kept for later ones. The benchmarks call this ahead of their
    // timed loops, so generating the mod is not measured.
    static const SyntheticMod mod;
    return mod;
}

// Renders nothing: what remains is the translation core.
class NullGenerator final : public TrelicGen::Generator {
public:
    void write_binary_op(const TrelicGen::BinaryOp&, const TrelicGen::InstructionFields&) override { ++operations; }
    void write_unary_op(const TrelicGen::UnaryOp&, const TrelicGen::InstructionFields&) override { ++operations; }
    void write_store_op(const TrelicGen::StoreOp&, const TrelicGen::InstructionFields&) override { ++operations; }
    void begin_function(const std::string&, std::size_t) override {}
    void end_function() override {}
    void call_by_lookup(std::uint32_t) override { ++operations; }
    void call_by_register(std::uint32_t) override { ++operations; }
    void call_reference_symbol(const TrelicGen::Context&, std::uint16_t, std::size_t, std::uint32_t) override {
        ++operations;
    }
    void call_function(const TrelicGen::Context&, std::size_t) override { ++operations; }
    void call_named_function(const std::string&) override { ++operations; }
    void write_goto(const std::string&) override { ++operations; }
    void write_label(const std::string&) override { ++operations; }
    void declare_jump_table_addend(const TrelicGen::JumpTable&, std::uint32_t) override { ++operations; }
    void open_branch(const TrelicGen::BranchOp&, const TrelicGen::InstructionFields&) override { ++operations; }
    // Closing calls and single switch cases are not counted, so operations is a tally of selected
    // generator calls, not of instructions.
    void close_branch() override {}
    void open_switch(const TrelicGen::Context&, const TrelicGen::JumpTable&, std::uint32_t) override { ++operations; }
    void write_switch_case(std::uint32_t, const std::string&) override {}
    void write_switch_error(std::uint32_t, std::uint32_t) override {}
    void close_switch() override {}
    void write_return(const TrelicGen::Context&, std::size_t) override { ++operations; }
    void write_fr_check(std::uint32_t) override {}
    void write_nan_check(std::uint32_t, bool) override {}
    void read_cop0_status(std::uint32_t) override { ++operations; }
    void write_cop0_status(std::uint32_t) override { ++operations; }
    void read_fpu_control(std::uint32_t) override { ++operations; }
    void write_fpu_control(std::uint32_t) override { ++operations; }
    void write_mul_div(TrelicGen::Decoder::InstructionId, std::uint32_t, std::uint32_t) override { ++operations; }
    void write_syscall(std::uint32_t) override { ++operations; }
    void write_break(std::uint32_t) override { ++operations; }
    void write_pause_self() override { ++operations; }
    void write_trigger_event(std::uint32_t) override { ++operations; }
    void write_comment(const std::string&) override {}

    // Passed to DoNotOptimize after each pass, which gives the counting an observable result.
    std::size_t operations = 0;
};

void set_rates(benchmark::State& state, const SyntheticMod& mod) {
    // Each iteration covers the whole mod, and kIsRate divides the total by the measured time: 10
    // iterations in 2 seconds give 50,000 / 2 = 25,000 functions per second. iterations() has its
    // full count only once the loop has ended.
    state.counters["functions/s"] =
        benchmark::Counter(static_cast<double>(function_count * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(mod.instructions * state.iterations()), benchmark::Counter::kIsRate);
}

// Reads a stored word by its bytes in memory, which undoes the layout kept in Function::words on
// hosts of either byte order.
std::uint32_t big_endian_word(std::uint32_t stored) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &stored, 4);
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | bytes[3];
}

void BM_DecodeOnly(benchmark::State& state) {
    const SyntheticMod& mod = synthetic_mod();
    for (auto _ : state) {
        std::uint32_t ids = 0;
        for (const TrelicGen::Function& function : mod.context.functions) {
            for (std::size_t i = 0; i < function.words.size(); ++i) {
                const auto instruction = TrelicGen::Decoder::decode(big_endian_word(function.words[i]),
                                                                    function.vram + static_cast<std::uint32_t>(i) * 4);
                // Summing the ids makes each decode contribute to a value that is kept; unsigned
                // wrap-around does no harm, as the sum itself is not used.
                ids += static_cast<std::uint32_t>(instruction.id);
            }
        }
        benchmark::DoNotOptimize(ids);
    }
    set_rates(state, mod);
}
BENCHMARK(BM_DecodeOnly)->Name("trelicgen_translation:baseline")->Unit(benchmark::kMillisecond);

void BM_TranslateCore(benchmark::State& state) {
    const SyntheticMod& mod = synthetic_mod();
    // One inner list, as the mod has one section.
    std::vector<std::vector<std::uint32_t>> static_functions(1);
    for (auto _ : state) {
        NullGenerator generator;
        std::ostringstream discarded;
        for (std::size_t f = 0; f < function_count; ++f) {
            // A failure ends the benchmark with an error, so no rate is reported for a partly
            // translated mod.
            if (!TrelicGen::translate_function(generator, mod.context, f, discarded, static_functions, true)) {
                state.SkipWithError("a function failed to translate");
                return;
            }
            // Empties the stream after each function, so text written to it cannot pile up over
            // the mod.
            discarded.str("");
        }
        benchmark::DoNotOptimize(generator.operations);
    }
    set_rates(state, mod);
}
BENCHMARK(BM_TranslateCore)->Name("trelicgen_translation:core")->Unit(benchmark::kMillisecond);

void BM_TranslateToC(benchmark::State& state) {
    const SyntheticMod& mod = synthetic_mod();
    std::vector<std::vector<std::uint32_t>> static_functions(1);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream text;
        for (std::size_t f = 0; f < function_count; ++f) {
            if (!TrelicGen::translate_function(mod.context, f, text, static_functions, false)) {
                state.SkipWithError("a function failed to translate");
                return;
            }
        }
        // The text of all functions gathers in one stream. str() runs inside the timed iteration,
        // so building the string is part of the result.
        bytes = text.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    set_rates(state, mod);
    // A plain value, not a rate: the text size of the last pass alone.
    state.counters["text bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TranslateToC)->Name("trelicgen_translation:c_text")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace trelicgen_translation_bench
