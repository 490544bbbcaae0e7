/*
 * Assembly text goes through the assembler and linker, and the linked ELF file is then read back
 * by hand into a `TrelicGen::Context`, from which the symbol file is written. The linker script
 * and the relocation pass share one address scheme: each import and event gets a made-up address
 * that encodes its index, so a linked instruction's bits are enough to tell what it refers to.
 * Order matters within the build: sections come first, then the functions inside them, then the
 * links that look functions up by name, and relocations last, since they need all the section and
 * symbol indices.
 */
#pragma once
// Test-only mod builder: MIPS assembly, assembled and linked by the cross toolchain with its
// relocations kept, turned into a mod's "mod_binary.bin" and "mod_syms.bin" (the latter
// through the translator's own writer). The mod's links are named beside the assembly:
// imported symbols and the dependency each comes from, its own events (a jal to an event's
// name triggers it), game functions it calls, exports, callbacks, replacements and hooks.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "trelicgen/context.h"
#include "trelicgen/mod_symbols.h"

namespace test {

struct ModSource {
    // The game function is identified by the ROM address of its section together with its own
    // address, and both go to the context as given. Only `function` is looked up, and an unknown
    // name throws.
    struct Link {
        std::string function; // a function of the mod
        uint32_t section_rom = 0;
        uint32_t function_vram = 0;
        uint32_t flags = 0; // replacement: bit 0 forces; hook: bit 0 at return
    };
    struct Callback {
        std::string function;
        std::string dependency;
        std::string event;
    };
    // `vram` must lie in the section that starts at `section_ram`, because relocations store the
    // difference. Entries with the same `section_rom` share one reference section, made from the
    // first of them, so they must agree on `section_ram`.
    struct GameFunction {
        std::string symbol;
        uint32_t section_rom = 0;
        uint32_t section_ram = 0;
        uint32_t vram = 0;
    };
    std::string assembly; // .text, and optionally .data and .bss; functions typed and sized
    std::vector<std::pair<std::string, std::string>> imports; // symbol, dependency ("*" or a mod id)
    std::vector<std::string> events;
    std::vector<GameFunction> game_functions;
    std::vector<std::string> exports;
    std::vector<Callback> callbacks;
    std::vector<Link> replacements;
    std::vector<Link> hooks;
};

// `binary` holds the section contents packed one after the other, and `syms` describes them by
// offsets into it, so the two only make sense as a pair.
struct BuiltMod {
    std::vector<uint8_t> binary;
    std::vector<uint8_t> syms;
};

namespace mod_builder_detail {

// Reads go through `at`, so a truncated or empty ELF file throws `std::out_of_range` instead of
// reading past the end.
inline uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return (uint32_t{b.at(at)} << 24) | (uint32_t{b.at(at + 1)} << 16) | (uint32_t{b.at(at + 2)} << 8) | b.at(at + 3);
}
inline uint16_t be16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>((b.at(at) << 8) | b.at(at + 1));
}

// Stops the build at the first failing tool. Without the throw, a file left in the folder by an
// earlier build could be read as this one's result.
inline void run(const std::vector<std::string>& argv) {
    const ChildResult result = run_command(argv);
    if (!result.failure.empty() || result.exit_code != 0) {
        throw std::runtime_error(argv[0] + " failed: " + result.describe());
    }
}

// The fields of a section header that the builder reads. `link` leads from the symbol table to its
// string table, and `info` from a relocation table to the section it applies to.
struct ElfSection {
    std::string name;
    uint32_t type, addr, offset, size, link, info;
};

} // namespace mod_builder_detail

/// Builds the mod in `folder` (scratch files go there too). Throws on a tool failure or on
/// a relocation the builder cannot name.
inline BuiltMod build_mod(const ModSource& source, const std::filesystem::path& folder) {
    using namespace mod_builder_detail;
    std::filesystem::create_directories(folder);
    const std::filesystem::path asm_path = folder / "mod.s", object = folder / "mod.o", script = folder / "mod.ld",
                                linked = folder / "mod.elf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // assembler reads it. With `noreorder` the assembler leaves delay slots alone, so the mod's
    // source must fill its own.
    std::ofstream(asm_path) << ".set noreorder\n.set noat\n" << source.assembly << "\n";
    // Imports and events get absolute addresses of their own, far from code and game.
    std::ofstream ld(script);
    // Read-only data is folded into `.data`, and `.bss` follows it directly, so the mod has at
    // most two sections with contents: code, and data with its zeroed tail.
    ld << "SECTIONS {\n  .text 0x80000000 : { *(.text) }\n  .data ALIGN(16) : { *(.data) *(.rodata*) }\n"
       << "  .bss : { *(.bss) *(COMMON) }\n  /DISCARD/ : { *(.reginfo) *(.MIPS.*) *(.pdr) *(.gnu.attributes) }\n}\n";
    // Addresses are 16 apart so that the relocation pass can turn one back into an index: the
    // third import sits at 0x8E000020, and 0x20 / 16 = 2. They share their top four bits with
    // `.text`, as a `jal` can only reach targets in its own 256 MB region.
    for (size_t i = 0; i < source.imports.size(); ++i) {
        ld << source.imports[i].first << " = 0x" << std::hex << (0x8E000000u + 16 * i) << std::dec << ";\n";
    }
    for (size_t i = 0; i < source.events.size(); ++i) {
        ld << source.events[i] << " = 0x" << std::hex << (0x8F000000u + 16 * i) << std::dec << ";\n";
    }
    for (const auto& game : source.game_functions) {
        ld << game.symbol << " = 0x" << std::hex << game.vram << std::dec << ";\n";
    }
    // The linker is a separate process, so the script must be flushed and closed before it starts.
    ld.close();
    // `-G0` keeps small data from being addressed relative to the global pointer. The relocation
    // pass handles four relocation types only and throws on others.
    run({"/usr/bin/mips-linux-gnu-as", "-EB", "-mabi=32", "-march=vr4300", "-non_shared", "-G0", "-o", object.string(),
         asm_path.string()});
    // `-q` keeps the relocation tables in the linked file; without them the last pass would find
    // nothing to record.
    run({"/usr/bin/mips-linux-gnu-ld", "-m", "elf32btsmip", "-q", "-T", script.string(), "-e", "0", "-o",
         linked.string(), object.string()});

    std::ifstream in(linked, std::ios::binary);
    const std::vector<uint8_t> elf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // These are the ELF32 header's fixed offsets for the section header table: its place, entry
    // size, entry count and the index of the section holding the names.
    const uint32_t shoff = be32(elf, 0x20);
    const uint16_t shentsize = be16(elf, 0x2E), shnum = be16(elf, 0x30), shstrndx = be16(elf, 0x32);
    std::vector<ElfSection> sections(shnum);
    for (size_t i = 0; i < shnum; ++i) {
        const size_t at = shoff + i * shentsize;
        sections[i] = {"",
                       be32(elf, at + 4),
                       be32(elf, at + 12),
                       be32(elf, at + 16),
                       be32(elf, at + 20),
                       be32(elf, at + 24),
                       be32(elf, at + 28)};
        // Names need a second pass because their string section may come later in the table. Until
        // then the field carries the name's offset as decimal text.
        sections[i].name = std::to_string(be32(elf, at)); // resolved below
    }
    for (ElfSection& section : sections) {
        section.name = reinterpret_cast<const char*>(&elf[sections[shstrndx].offset + std::stoul(section.name)]);
    }
    const auto find = [&](const std::string& name) -> int {
        for (size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };

    BuiltMod built;
    TrelicGen::Context context;
    std::map<int, size_t> mod_section_of; // ELF section -> mod section
    const int text = find(".text"), data = find(".data"), bss = find(".bss");
    // `.text` is taken first and kept even when empty, while an empty `.data` is left out. `.bss`
    // is recorded only as the tail of a `.data` that has contents.
    for (const int elf_index : {text, data}) {
        if (elf_index < 0 || (sections[elf_index].size == 0 && elf_index != text)) {
            continue;
        }
        const ElfSection& from = sections[elf_index];
        TrelicGen::Section section;
        section.rom_addr = static_cast<uint32_t>(built.binary.size());
        section.ram_addr = from.addr;
        section.size = from.size;
        section.name = from.name;
        section.relocatable = true;
        if (elf_index == data && bss >= 0 && sections[bss].size != 0) {
            // For example, `.data` at 0x80000100 with 0x14 bytes and `.bss` at 0x80000120 give a
            // size of 0x20, and the resize below appends the 12 missing zero bytes.
            section.size = sections[bss].addr - from.addr; // padding before .bss is data
            section.bss_size = sections[bss].size;
        }
        built.binary.insert(built.binary.end(), elf.begin() + from.offset, elf.begin() + from.offset + from.size);
        built.binary.resize(section.rom_addr + section.size, 0);
        // Sections without an entry here, such as debug or symbol tables, have their symbols and
        // relocations skipped.
        mod_section_of[elf_index] = context.sections.size();
        context.sections.push_back(std::move(section));
        context.section_functions.emplace_back();
    }

    // Functions, by their typed and sized symbols.
    const int symtab = find(".symtab");
    const ElfSection& symbols = sections.at(symtab);
    const ElfSection& strings = sections.at(symbols.link);
    std::map<std::string, size_t> function_of;
    for (uint32_t at = symbols.offset; at + 16 <= symbols.offset + symbols.size; at += 16) {
        const std::string name = reinterpret_cast<const char*>(&elf[strings.offset + be32(elf, at)]);
        const uint32_t value = be32(elf, at + 4), size = be32(elf, at + 8);
        const uint8_t type = elf[at + 12] & 0xF;
        const uint16_t shndx = be16(elf, at + 14);
        if (type != 2 || !mod_section_of.contains(shndx)) { // STT_FUNC
            continue;
        }
        const size_t section_index = mod_section_of[shndx];
        const TrelicGen::Section& section = context.sections[section_index];
        TrelicGen::Function function;
        function.vram = value;
        // ROM offsets are packed while linked addresses are aligned, so the two differ by a
        // separate amount for each section and must be converted through it.
        function.rom = section.rom_addr + (value - section.ram_addr);
        function.name = name;
        function.section_index = static_cast<uint16_t>(section_index);
        function.words.resize(size / 4);
        // The words are copied as raw bytes and so stay big-endian in memory. A size that is not a
        // multiple of four is rounded down.
        std::memcpy(function.words.data(), &built.binary[function.rom], size / 4 * 4);
        function_of[name] = context.functions.size();
        context.section_functions[section_index].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
    }
    const auto function_index = [&](const std::string& name) -> uint32_t {
        const auto found = function_of.find(name);
        if (found == function_of.end()) {
            throw std::runtime_error("the mod has no function " + name);
        }
        return static_cast<uint32_t>(found->second);
    };

    // Links.
    std::map<std::string, size_t> dependency_of;
    const auto dependency = [&](const std::string& id) {
        context.add_dependency(id);
        return context.dependencies_by_name.at(id);
    };
    // Imports, and events below, must be added in the same order as the linker script numbered
    // them, since a relocation's symbol index is computed from the address alone.
    for (const auto& [symbol, from] : source.imports) {
        context.add_import_symbol(symbol, dependency(from));
    }
    for (const std::string& event : source.events) {
        context.add_event_symbol(event);
    }
    std::map<uint32_t, uint16_t> reference_of_rom;
    for (const auto& game : source.game_functions) {
        if (!reference_of_rom.contains(game.section_rom)) {
            reference_of_rom[game.section_rom] = static_cast<uint16_t>(context.reference_sections.size());
            context.reference_sections.push_back({game.section_rom, game.section_ram, 0, false});
        }
    }
    for (const std::string& name : source.exports) {
        context.exports.push_back(function_index(name));
    }
    for (const auto& callback : source.callbacks) {
        size_t event_index = 0;
        context.add_dependency_event(callback.event, dependency(callback.dependency), event_index);
        context.add_callback(event_index, function_index(callback.function));
    }
    for (const auto& link : source.replacements) {
        context.replacements.push_back(
            {function_index(link.function), link.section_rom, link.function_vram, link.flags});
    }
    for (const auto& link : source.hooks) {
        context.hooks.push_back({function_index(link.function), link.section_rom, link.function_vram, link.flags});
    }

    // Relocations: the linked bits say where each one points.
    for (const ElfSection& rel : sections) {
        if (rel.type != 9 || !mod_section_of.contains(static_cast<int>(rel.info))) { // SHT_REL
            continue;
        }
        const size_t section_index = mod_section_of[static_cast<int>(rel.info)];
        TrelicGen::Section& section = context.sections[section_index];
        uint32_t pending_hi = 0;
        for (uint32_t at = rel.offset; at + 8 <= rel.offset + rel.size; at += 8) {
            // In a linked file this is the full linked address, not an offset into the section,
            // hence the subtraction of `ram_addr` to find the word in the binary.
            const uint32_t address = be32(elf, at);
            const uint8_t type = static_cast<uint8_t>(be32(elf, at + 4) & 0xFF);
            const uint32_t word = be32(built.binary, section.rom_addr + (address - section.ram_addr));
            uint32_t target = 0;
            if (type == 2) {
                target = word;
            } else if (type == 4) {
                // A jump stores 26 bits of its target, and the top four come from the delay slot's
                // address. For 0x0FC00004 at 0x80000010, the field 0x03C00004 shifted left by two
                // is 0x0F000010, giving 0x8F000010, the second event.
                target = ((address + 4) & 0xF0000000u) | ((word & 0x03FFFFFFu) << 2);
            } else if (type == 5) {
                // The pair's low half is in the next LO16 relocation.
                for (uint32_t next = at + 8; next + 8 <= rel.offset + rel.size; next += 8) {
                    // The first LO16 later in the table is taken, without comparing symbols. If
                    // there is none, the target stays 0, which lies in no section of the mod.
                    if ((be32(elf, next + 4) & 0xFF) == 6) {
                        const uint32_t low =
                            be32(built.binary, section.rom_addr + (be32(elf, next) - section.ram_addr));
                        target = (word << 16) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low)));
                        break;
                    }
                }
                pending_hi = target & 0xFFFF0000u;
            } else if (type == 6) {
                target = pending_hi + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(word)));
            } else {
                throw std::runtime_error("relocation type " + std::to_string(type) + " is not built");
            }
            TrelicGen::Reloc reloc;
            reloc.address = address;
            reloc.type = type;
            if (target >= 0x8E000000u && target < 0x8E000000u + 16 * source.imports.size()) {
                reloc.target_section = TrelicGen::section_index_import;
                reloc.symbol_index = (target - 0x8E000000u) / 16;
                reloc.reference_symbol = true;
            } else if (target >= 0x8F000000u && target < 0x8F000000u + 16 * source.events.size()) {
                reloc.target_section = TrelicGen::section_index_event;
                reloc.symbol_index = (target - 0x8F000000u) / 16;
                reloc.reference_symbol = true;
            } else {
                bool found = false;
                for (const auto& game : source.game_functions) {
                    // Only a function's exact start address matches, so a reference into its
                    // middle is not recognised.
                    if (target == game.vram) {
                        reloc.target_section = reference_of_rom[game.section_rom];
                        reloc.target_section_offset = game.vram - game.section_ram;
                        // This tells an index into the reference sections from one into the mod's
                        // own, as both count from 0.
                        reloc.reference_symbol = true;
                        found = true;
                    }
                }
                for (size_t i = 0; !found && i < context.sections.size(); ++i) {
                    const TrelicGen::Section& to = context.sections[i];
                    // The range includes `.bss`: with data at 0x80000040, size 0x20 and 0x10 bytes
                    // of `.bss`, the target 0x80000064 becomes offset 0x24. The end itself is
                    // excluded.
                    if (target >= to.ram_addr && target < to.ram_addr + to.size + to.bss_size) {
                        reloc.target_section = static_cast<uint16_t>(i);
                        reloc.target_section_offset = target - to.ram_addr;
                        found = true;
                    }
                }
                if (!found) {
                    throw std::runtime_error("a relocation points nowhere the mod knows");
                }
            }
            section.relocs.push_back(reloc);
        }
    }
    built.syms = TrelicGen::write_mod_symbols(context);
    // An empty result is the writer's sign of failure, turned into an exception here so that no
    // test loads a mod without symbols.
    if (built.syms.empty()) {
        throw std::runtime_error("the translator's writer refused the mod");
    }
    return built;
}

} // namespace test
