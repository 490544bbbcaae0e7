#pragma once
// MIPS words for the translator's tests, and a context holding functions made of them: the
// image keeps the words big-endian as a mod's code image does, and each function's words are
// copied from it as the symbol-file reader copies them.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "trelicgen/context.h"

namespace trelicgen_test {

namespace reg {
constexpr std::uint32_t zero = 0, at = 1, v0 = 2, v1 = 3, a0 = 4, a1 = 5, a2 = 6, a3 = 7, t0 = 8, t1 = 9, t2 = 10,
                        t3 = 11, s0 = 16, gp = 28, sp = 29, ra = 31;
}

constexpr std::uint32_t i_type(std::uint32_t op, std::uint32_t rs, std::uint32_t rt, std::int32_t imm) {
    return (op << 26) | (rs << 21) | (rt << 16) | (static_cast<std::uint32_t>(imm) & 0xFFFFU);
}
constexpr std::uint32_t r_type(std::uint32_t rs, std::uint32_t rt, std::uint32_t rd, std::uint32_t sa,
                               std::uint32_t function) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | function;
}
constexpr std::uint32_t nop = 0;
constexpr std::uint32_t addiu(std::uint32_t rt, std::uint32_t rs, std::int32_t imm) {
    return i_type(0x09, rs, rt, imm);
}
constexpr std::uint32_t addu(std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    return r_type(rs, rt, rd, 0, 0x21);
}
constexpr std::uint32_t lui(std::uint32_t rt, std::uint32_t imm) {
    return i_type(0x0F, 0, rt, static_cast<std::int32_t>(imm));
}
constexpr std::uint32_t lw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return i_type(0x23, base, rt, offset);
}
constexpr std::uint32_t sw(std::uint32_t rt, std::int32_t offset, std::uint32_t base) {
    return i_type(0x2B, base, rt, offset);
}
constexpr std::uint32_t sll(std::uint32_t rd, std::uint32_t rt, std::uint32_t sa) {
    return r_type(0, rt, rd, sa, 0);
}
constexpr std::uint32_t jr(std::uint32_t rs) {
    return r_type(rs, 0, 0, 0, 0x08);
}
constexpr std::uint32_t jalr(std::uint32_t rd, std::uint32_t rs) {
    return r_type(rs, 0, rd, 0, 0x09);
}
constexpr std::uint32_t j(std::uint32_t target) {
    return (0x02U << 26) | ((target >> 2) & 0x03FFFFFFU);
}
constexpr std::uint32_t jal(std::uint32_t target) {
    return (0x03U << 26) | ((target >> 2) & 0x03FFFFFFU);
}
// Branches take the offset in instructions from the delay slot.
constexpr std::uint32_t beq(std::uint32_t rs, std::uint32_t rt, std::int32_t offset) {
    return i_type(0x04, rs, rt, offset);
}
constexpr std::uint32_t bne(std::uint32_t rs, std::uint32_t rt, std::int32_t offset) {
    return i_type(0x05, rs, rt, offset);
}
constexpr std::uint32_t beql(std::uint32_t rs, std::uint32_t rt, std::int32_t offset) {
    return i_type(0x14, rs, rt, offset);
}
constexpr std::uint32_t bgezal(std::uint32_t rs, std::int32_t offset) {
    return i_type(0x01, rs, 0x11, offset);
}
constexpr std::uint32_t mfc0(std::uint32_t rt, std::uint32_t rd) {
    return (0x10U << 26) | (rt << 16) | (rd << 11);
}
constexpr std::uint32_t cfc1(std::uint32_t rt, std::uint32_t fs) {
    return (0x11U << 26) | (2U << 21) | (rt << 16) | (fs << 11);
}
constexpr std::uint32_t syscall_word = 0x0000000C;

// The image offset of a section is its address minus 0x80000000.
struct ContextBuilder {
    TrelicGen::Context context;

    TrelicGen::Section& add_section(std::uint32_t ram, std::uint32_t size, bool relocatable = true) {
        TrelicGen::Section section;
        section.ram_addr = ram;
        section.rom_addr = ram - 0x80000000U;
        section.size = size;
        section.relocatable = relocatable;
        section.name = "mod_section_" + std::to_string(context.sections.size());
        context.sections.push_back(section);
        context.section_functions.emplace_back();
        if (context.code_bytes.size() < section.rom_addr + size) {
            context.code_bytes.resize(section.rom_addr + size);
        }
        return context.sections.back();
    }

    void put_word(std::uint32_t address, std::uint32_t word) {
        const std::uint32_t offset = address - 0x80000000U;
        if (context.code_bytes.size() < offset + 4) {
            context.code_bytes.resize(offset + 4);
        }
        for (int i = 0; i < 4; ++i) {
            context.code_bytes[offset + i] = static_cast<std::uint8_t>(word >> (24 - 8 * i));
        }
    }

    std::size_t add_function(const std::string& name, std::uint16_t section, std::uint32_t vram,
                             const std::vector<std::uint32_t>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            put_word(vram + static_cast<std::uint32_t>(i) * 4, words[i]);
        }
        TrelicGen::Function function;
        function.vram = vram;
        function.rom = vram - 0x80000000U;
        function.name = name;
        function.section_index = section;
        function.words.resize(words.size());
        if (!words.empty()) {
            std::memcpy(function.words.data(), context.code_bytes.data() + function.rom, 4 * words.size());
        }
        const std::size_t index = context.functions.size();
        context.functions.push_back(std::move(function));
        context.functions_at_address[vram].push_back(index);
        if (section < context.section_functions.size()) {
            context.section_functions[section].push_back(index);
        }
        return index;
    }
};

} // namespace trelicgen_test
