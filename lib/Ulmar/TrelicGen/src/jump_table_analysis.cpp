#include "trelicgen/jump_table_analysis.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace TrelicGen {

namespace {

using Id = Decoder::InstructionId;

constexpr std::uint32_t reg_zero = 0;
constexpr std::uint32_t reg_gp = 28;
constexpr std::uint32_t reg_sp = 29;
constexpr std::uint32_t reg_ra = 31;

// rd, or a reset trace, from a move-like instruction whose other operand is r0.
void copy_through_zero(std::array<RegisterTrace, 32>& traces, std::uint32_t rd, std::uint32_t rs, std::uint32_t rt) {
    if (rs == reg_zero) {
        traces[rd] = traces[rt];
    } else if (rt == reg_zero) {
        traces[rd] = traces[rs];
    } else {
        traces[rd].reset();
    }
}

// A stack-relative access: its slot index, or nothing after printing why the offset is refused.
std::optional<std::size_t> stack_slot_index(const Decoder::Instruction& instruction, const char* unaligned_message,
                                            const char* negative_message) {
    const std::int32_t offset = instruction.signed_immediate();
    if (offset % 4 != 0) {
        std::fprintf(stderr, unaligned_message, offset);
        return std::nullopt;
    }
    if (offset < 0) {
        std::fprintf(stderr, negative_message, offset);
        return std::nullopt;
    }
    return static_cast<std::size_t>(offset) / 4;
}

RegisterTrace& stack_slot(std::vector<RegisterTrace>& stack_slots, std::size_t index) {
    if (index >= stack_slots.size()) {
        stack_slots.resize(index + 1);
    }
    return stack_slots[index];
}

void trace_addu(const Decoder::Instruction& instruction, std::array<RegisterTrace, 32>& traces) {
    const std::uint32_t rs = instruction.rs();
    const std::uint32_t rt = instruction.rt();
    const std::uint32_t rd = instruction.rd();
    const RegisterTrace s = traces[rs];
    const RegisterTrace t = traces[rt];
    const auto take_with_addend = [&](bool from_s) {
        traces[rd] = from_s ? s : t;
        traces[rd].addu_vram = instruction.vram;
        traces[rd].addend_reg = static_cast<std::uint8_t>(from_s ? rt : rs);
        traces[rd].has_addend = true;
    };
    if (s.has_got_offset != t.has_got_offset) {
        take_with_addend(s.has_got_offset);
    } else if ((rs == reg_gp || rt == reg_gp) && s.has_loaded_got_entry != t.has_loaded_got_entry) {
        traces[rd] = s.has_loaded_got_entry ? s : t;
    } else if (s.has_lui != t.has_lui) {
        take_with_addend(s.has_lui);
    } else {
        copy_through_zero(traces, rd, rs, rt);
    }
}

void trace_lw(const Decoder::Instruction& instruction, std::array<RegisterTrace, 32>& traces, bool has_got) {
    const std::uint32_t base_reg = instruction.rs();
    const RegisterTrace base = traces[base_reg];
    RegisterTrace& out = traces[instruction.rt()];
    if (base.has_lui && base.has_addend) {
        std::uint32_t address = 0;
        if (instruction.immediate() == 0) {
            address = base.lui_value + base.addiu_value;
        } else if (base.has_addiu) {
            // An offset on top of an addiu is a shape the pass does not follow.
            out.reset();
            return;
        } else {
            address = base.lui_value + static_cast<std::uint32_t>(instruction.signed_immediate());
        }
        out.reset();
        out.loaded_lw_vram = instruction.vram;
        out.loaded_addu_vram = base.addu_vram;
        out.loaded_address = address;
        out.loaded_addend_reg = base.addend_reg;
        out.has_loaded_address = true;
    } else if (base.has_got_offset && base.has_addend) {
        out.reset();
        out.got_offset = base.got_offset;
        out.loaded_lw_vram = instruction.vram;
        out.loaded_addu_vram = base.addu_vram;
        out.loaded_address = instruction.immediate();
        out.loaded_addend_reg = base.addend_reg;
        out.has_loaded_got_entry = true;
    } else if (base_reg == reg_gp && has_got) {
        out.reset();
        out.got_offset = instruction.immediate();
        out.has_got_offset = true;
    } else {
        out.reset();
    }
}

// The big-endian word at an offset of the code image, or nothing when it does not lie wholly
// inside the image.
std::optional<std::uint32_t> read_image_word(const std::vector<std::uint8_t>& image, std::uint64_t offset) {
    if (offset > image.size() || image.size() - offset < 4) {
        return std::nullopt;
    }
    const auto at = static_cast<std::size_t>(offset);
    return (static_cast<std::uint32_t>(image[at]) << 24) | (static_cast<std::uint32_t>(image[at + 1]) << 16) |
           (static_cast<std::uint32_t>(image[at + 2]) << 8) | static_cast<std::uint32_t>(image[at + 3]);
}

} // namespace

bool trace_instruction(const Decoder::Instruction& instruction, std::vector<JumpTable>& jump_tables,
                       std::array<RegisterTrace, 32>& register_traces, std::vector<RegisterTrace>& stack_slots,
                       bool has_got) {
    auto& traces = register_traces;
    const std::uint32_t rs = instruction.rs();
    const std::uint32_t rt = instruction.rt();
    switch (instruction.id) {
    case Id::Lui:
        traces[rt].reset();
        traces[rt].lui_value = static_cast<std::uint32_t>(instruction.immediate()) << 16;
        traces[rt].has_lui = true;
        return true;
    case Id::Addiu: {
        const RegisterTrace source = traces[rs];
        traces[rt] = source;
        if (source.has_addiu) {
            traces[rt].reset();
        } else {
            traces[rt].addiu_value = static_cast<std::uint32_t>(instruction.signed_immediate());
            traces[rt].has_addiu = true;
        }
        return true;
    }
    case Id::Addu: trace_addu(instruction, traces); return true;
    case Id::Or:
    case Id::Daddu: copy_through_zero(traces, instruction.rd(), rs, rt); return true;
    case Id::Lw:
        if (rs == reg_sp) {
            const auto slot = stack_slot_index(instruction, "Invalid alignment on offset for lw from stack: %d\n",
                                               "Negative offset for lw from stack: %d\n");
            if (!slot) {
                return false;
            }
            traces[rt] = stack_slot(stack_slots, *slot);
        } else {
            trace_lw(instruction, traces, has_got);
        }
        return true;
    case Id::Sw:
        if (rs == reg_sp) {
            const auto slot = stack_slot_index(instruction, "Invalid alignment on offset for sw to stack: %d\n",
                                               "Negative offset for sw to stack: %d\n");
            if (!slot) {
                return false;
            }
            stack_slot(stack_slots, *slot) = traces[rt];
        }
        return true;
    case Id::Jr: {
        if (rs == reg_ra) {
            return true;
        }
        const RegisterTrace& target = traces[rs];
        if (target.has_loaded_address || target.has_loaded_got_entry) {
            JumpTable table;
            table.vram = target.loaded_address;
            table.addend_reg = target.loaded_addend_reg;
            table.lw_vram = target.loaded_lw_vram;
            table.addu_vram = target.loaded_addu_vram;
            table.jr_vram = instruction.vram;
            if (!target.has_loaded_address) {
                table.got_offset = target.got_offset;
            }
            jump_tables.push_back(std::move(table));
        }
        return true;
    }
    default:
        if (instruction.writes_rd()) {
            traces[instruction.rd()].reset();
        }
        if (instruction.writes_rt()) {
            traces[rt].reset();
        }
        return true;
    }
}

bool analyze_function(const Context& context, const Function& function,
                      std::span<const Decoder::Instruction> instructions, std::vector<JumpTable>& jump_tables) {
    const Section* section =
        function.section_index < context.sections.size() ? &context.sections[function.section_index] : nullptr;
    const bool has_got = section != nullptr && section->got_ram_addr.has_value();

    std::array<RegisterTrace, 32> register_traces{};
    std::vector<RegisterTrace> stack_slots;
    std::vector<JumpTable> tables;
    for (const Decoder::Instruction& instruction : instructions) {
        if (!trace_instruction(instruction, tables, register_traces, stack_slots, has_got)) {
            return false;
        }
    }

    // Image offsets are computed in 64 bits so that an address below the function gives an
    // offset beyond any image instead of wrapping into it.
    const auto image_offset = [&](std::uint32_t address) -> std::uint64_t {
        const std::int64_t offset = static_cast<std::int64_t>(function.rom) + static_cast<std::int64_t>(address) -
                                    static_cast<std::int64_t>(function.vram);
        return offset < 0 ? UINT64_MAX : static_cast<std::uint64_t>(offset);
    };

    if (has_got) {
        for (JumpTable& table : tables) {
            if (!table.got_offset) {
                continue;
            }
            const std::uint32_t entry_address = *section->got_ram_addr + *table.got_offset;
            const auto entry = read_image_word(context.code_bytes, image_offset(entry_address));
            if (!entry) {
                std::printf("GOT entry at 0x%08X for jump table of instruction at 0x%08X lies outside the code image\n",
                            entry_address, table.jr_vram);
                return false;
            }
            table.vram += *entry + section->ram_addr;
        }
    }

    std::stable_sort(tables.begin(), tables.end(),
                     [](const JumpTable& a, const JumpTable& b) { return a.vram < b.vram; });

    const std::uint64_t function_start = function.vram;
    const std::uint64_t function_end = function_start + static_cast<std::uint64_t>(function.words.size()) * 4;
    for (std::size_t i = 0; i < tables.size(); ++i) {
        JumpTable& table = tables[i];
        const std::uint64_t end = i + 1 < tables.size() ? tables[i + 1].vram : 0xFFFFFFFFULL;
        table.rom = function.rom + (table.vram - function.vram);
        table.section_index = function.section_index;
        const bool add_got = has_got && table.got_offset.has_value();
        for (std::uint64_t address = table.vram; address < end; address += 4) {
            // The table also ends where the code image does: nothing past it is read.
            auto value = read_image_word(context.code_bytes, image_offset(static_cast<std::uint32_t>(address)));
            if (!value) {
                break;
            }
            if (add_got) {
                *value += *section->got_ram_addr;
            }
            if (*value < function_start || *value >= function_end) {
                break;
            }
            table.entries.push_back(*value);
        }
        if (table.entries.empty()) {
            std::printf("Failed to determine size of jump table at 0x%08X for instruction at 0x%08X\n", table.vram,
                        table.jr_vram);
            return false;
        }
    }

    for (JumpTable& table : tables) {
        jump_tables.push_back(std::move(table));
    }
    return true;
}

} // namespace TrelicGen
