// Mod code of any contents: every word decodes to an identifier with a consistent
// description and text, and the jump-table analysis of the words as one function, with the
// input as its code image, reads nothing outside the image and returns only tables whose
// entries lie in the function, in address order.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "trelicgen/decoder/decoder.h"
#include "trelicgen/jump_table_analysis.h"

namespace {

std::uint32_t big_endian(const std::uint8_t* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
           (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace dec = TrelicGen::Decoder;
    if (size < 8) {
        return 0;
    }
    // The first word places the function, the second gives it a GOT or not; the rest is code.
    const std::uint32_t vram = big_endian(data) & ~3U;
    const bool with_got = (data[4] & 1U) != 0;

    TrelicGen::Context context;
    context.sections.resize(1);
    context.sections[0].ram_addr = vram;
    if (with_got) {
        context.sections[0].got_ram_addr = vram + (big_endian(data + 4) & 0xFFFCU);
    }
    context.code_bytes.assign(data, data + size);
    TrelicGen::Function function;
    function.vram = vram;
    function.rom = 8;
    std::vector<dec::Instruction> instructions;
    for (std::size_t offset = 8; offset + 4 <= size; offset += 4) {
        const std::uint32_t word = big_endian(data + offset);
        const std::uint32_t address = vram + static_cast<std::uint32_t>(offset - 8);
        const dec::Instruction instruction = dec::decode(word, address);
        FUZZ_CHECK(static_cast<std::uint32_t>(instruction.id) < dec::instruction_id_count);
        FUZZ_CHECK(dec::decode(word, address).id == instruction.id);
        const dec::InstructionInfo& info = instruction.info();
        FUZZ_CHECK(info.operand_count <= 3);
        const std::string text = dec::instruction_text(instruction);
        if (instruction.valid()) {
            FUZZ_CHECK(text.rfind(info.name, 0) == 0);
        } else {
            FUZZ_CHECK(text.rfind(".word\t0x", 0) == 0);
        }
        if (instruction.is_branch()) {
            FUZZ_CHECK(instruction.branch_target() ==
                       address + 4 + (static_cast<std::uint32_t>(instruction.signed_immediate()) << 2));
        }
        function.words.push_back(__builtin_bswap32(word));
        instructions.push_back(instruction);
    }

    std::vector<TrelicGen::JumpTable> tables;
    if (TrelicGen::analyze_function(context, function, instructions, tables)) {
        const std::uint64_t end = static_cast<std::uint64_t>(vram) + function.words.size() * 4;
        for (std::size_t i = 0; i < tables.size(); ++i) {
            FUZZ_CHECK(!tables[i].entries.empty());
            FUZZ_CHECK(i == 0 || tables[i - 1].vram <= tables[i].vram);
            for (const std::uint32_t entry : tables[i].entries) {
                FUZZ_CHECK(entry >= vram && entry < end);
            }
        }
    }
    return 0;
}
