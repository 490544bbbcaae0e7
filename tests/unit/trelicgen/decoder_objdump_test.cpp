// The decoder against GNU objdump for the VR4300 (binutils-mips-linux-gnu): a corpus of words
// that walks every primary opcode, every SPECIAL and REGIMM function, every coprocessor
// sub-opcode and every floating-point function of each format, each with several fillings of
// the remaining fields, plus random words. Every word must get objdump's mnemonic and operands,
// and a word objdump does not know must be Invalid (and the other way round).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "missing_tool.h"
#include "trelicgen/decoder/decoder.h"

namespace decoder_objdump_test {
namespace {

using TrelicGen::Decoder::InstructionId;

constexpr std::uint32_t base_vram = 0x80000400;

std::vector<std::uint32_t> corpus() {
    std::mt19937 random(0x4300);
    std::vector<std::uint32_t> words;
    // Fields that valid encodings of one class or another leave zero: each variant clears
    // some of them so that the valid forms of every class are reached.
    constexpr std::array<std::uint32_t, 10> cleared = {0U,
                                                       31U << 6,
                                                       (31U << 11) | (31U << 6),
                                                       (31U << 16) | (31U << 11) | (31U << 6),
                                                       0x7FFU,
                                                       31U << 16,
                                                       31U << 21,
                                                       0x03FFFFC0U,
                                                       0x01FFFFC0U,
                                                       (31U << 21) | (31U << 6)};
    const auto add_class = [&](std::uint32_t fixed, std::uint32_t fixed_mask) {
        for (const std::uint32_t zero : cleared) {
            for (int repeat = 0; repeat < 2; ++repeat) {
                words.push_back(fixed | (static_cast<std::uint32_t>(random()) & ~fixed_mask & ~zero));
            }
        }
    };
    for (std::uint32_t op = 0; op < 64; ++op) {
        add_class(op << 26, 0xFC000000U);
    }
    for (std::uint32_t function = 0; function < 64; ++function) {
        add_class(function, 0xFC00003FU);
    }
    for (std::uint32_t rt = 0; rt < 32; ++rt) {
        add_class((1U << 26) | (rt << 16), 0xFC1F0000U);
    }
    for (std::uint32_t cop = 0; cop < 3; ++cop) {
        for (std::uint32_t rs = 0; rs < 32; ++rs) {
            add_class(((0x10U + cop) << 26) | (rs << 21), 0xFFE00000U);
        }
        for (std::uint32_t rt = 0; rt < 32; ++rt) {
            add_class(((0x10U + cop) << 26) | (8U << 21) | (rt << 16), 0xFFFF0000U);
        }
    }
    for (std::uint32_t function = 0; function < 64; ++function) {
        add_class(0x42000000U | function, 0xFE00003FU);
        for (const std::uint32_t fmt : {0x10U, 0x11U, 0x14U, 0x15U}) {
            add_class(0x44000000U | (fmt << 21) | function, 0xFFE0003FU);
        }
    }
    // The pseudo-instruction borders: nop, b, negu and the forms that stay base instructions.
    for (const std::uint32_t word :
         {0x00000000U, 0x00000040U, 0x10000004U, 0x10800004U, 0x14a00003U, 0x00041023U, 0x00a41023U, 0x00a01025U,
          0x00801027U, 0x04110005U, 0x2402ffffU, 0x34020010U, 0x00400009U, 0x0040f809U, 0x03e00008U}) {
        words.push_back(word);
    }
    for (int i = 0; i < 3000; ++i) {
        words.push_back(static_cast<std::uint32_t>(random()));
    }
    return words;
}

struct ObjdumpLine {
    std::string text;
    bool unknown = false;
};

// objdump's line for each word: mnemonic, a tab and the operands. Words it cannot decode it
// writes as ".word" or as a raw coprocessor operation ("c1 0x...").
std::vector<ObjdumpLine> objdump(const std::filesystem::path& file, bool aliases) {
    std::vector<std::string> argv = {"mips-linux-gnu-objdump", "-D", "-b", "binary", "-m", "mips:4300", "-EB", "-z",
                                     "--adjust-vma=0x80000400"};
    if (!aliases) {
        argv.emplace_back("-M");
        argv.emplace_back("no-aliases");
    }
    argv.push_back(file.string());
    const test::ChildResult result = test::run_command(argv);
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
    std::vector<ObjdumpLine> lines;
    std::istringstream out(result.out);
    std::string line;
    while (std::getline(out, line)) {
        // "    80000400:\t0000004f \t.word\t0x4f"
        const auto colon = line.find(":\t");
        if (colon == std::string::npos || line.find_first_not_of(' ') != line.find_first_of("0123456789abcdef")) {
            continue;
        }
        const auto word_end = line.find('\t', colon + 2);
        if (word_end == std::string::npos) {
            continue;
        }
        ObjdumpLine parsed;
        parsed.text = line.substr(word_end + 1);
        const auto tab = parsed.text.find('\t');
        const std::string mnemonic = parsed.text.substr(0, tab);
        const std::string operands = tab == std::string::npos ? std::string() : parsed.text.substr(tab + 1);
        // jalx and wait are in objdump's table for this processor but not in the VR4300's
        // instruction set.
        parsed.unknown = mnemonic == ".word" || mnemonic == "c0" || mnemonic == "c1" || mnemonic == "c2" ||
                         mnemonic == "c3" || mnemonic == "jalx" || mnemonic == "wait";
        // Aliases that objdump keeps even without aliases, back to their base instructions.
        const auto comma = operands.find(',');
        if (mnemonic == "dli") {
            parsed.text = "ori\t" + operands.substr(0, comma) + ",zero" + operands.substr(comma);
        } else if (mnemonic == "neg" || mnemonic == "dneg" || mnemonic == "dnegu") {
            const std::string base = mnemonic == "neg" ? "sub" : mnemonic == "dneg" ? "dsub" : "dsubu";
            parsed.text = base + "\t" + operands.substr(0, comma) + ",zero" + operands.substr(comma);
        }
        lines.push_back(parsed);
    }
    return lines;
}

TEST(DecoderObjdump, EveryWordOfTheCorpusGetsObjdumpsMnemonicAndOperands) {
    if (!test::run_command({"mips-linux-gnu-objdump", "--version"}).exited_with(0)) {
        SKIP_OR_FAIL_WITHOUT("mips-linux-gnu-objdump is missing (Debian: binutils-mips-linux-gnu)");
    }
    const std::vector<std::uint32_t> words = corpus();
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("trelicgen_decoder_corpus_" + std::to_string(::getpid()) + ".bin");
    {
        std::ofstream stream(file, std::ios::binary);
        for (const std::uint32_t word : words) {
            const char bytes[4] = {static_cast<char>(word >> 24), static_cast<char>(word >> 16),
                                   static_cast<char>(word >> 8), static_cast<char>(word)};
            stream.write(bytes, 4);
        }
    }
    const std::vector<ObjdumpLine> plain = objdump(file, false);
    const std::vector<ObjdumpLine> with_aliases = objdump(file, true);
    std::filesystem::remove(file);
    ASSERT_EQ(plain.size(), words.size());
    ASSERT_EQ(with_aliases.size(), words.size());

    std::set<InstructionId> seen;
    int mismatches = 0;
    for (std::size_t i = 0; i < words.size() && mismatches < 40; ++i) {
        const auto instruction = TrelicGen::Decoder::decode(words[i], base_vram + static_cast<std::uint32_t>(i) * 4);
        seen.insert(instruction.id);
        // The decoder's pseudo forms are objdump's alias forms; everything else is compared
        // with objdump's base forms.
        const bool pseudo = instruction.id == InstructionId::Nop || instruction.id == InstructionId::B;
        const ObjdumpLine& expected = pseudo ? with_aliases[i] : plain[i];
        const bool same = expected.unknown ? !instruction.valid()
                                           : TrelicGen::Decoder::instruction_text(instruction) == expected.text;
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << std::hex << "word 0x" << words[i] << ": decoder \""
                          << TrelicGen::Decoder::instruction_text(instruction) << "\", objdump \"" << expected.text
                          << "\"";
        }
    }
    // The corpus reaches every identifier.
    for (std::uint32_t id = 0; id < TrelicGen::Decoder::instruction_id_count; ++id) {
        EXPECT_TRUE(seen.contains(static_cast<InstructionId>(id)))
            << TrelicGen::Decoder::instruction_name(static_cast<InstructionId>(id)) << " never decoded";
    }
}

} // namespace
} // namespace decoder_objdump_test
