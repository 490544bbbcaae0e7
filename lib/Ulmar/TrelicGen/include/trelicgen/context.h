#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// The translator's in-memory description of one body of MIPS code: its sections, functions and
// relocations, and the code's links to dependencies and to the base program.
namespace TrelicGen {

inline constexpr std::uint16_t section_index_event = 0xFFFC;
inline constexpr std::uint16_t section_index_import = 0xFFFD;
inline constexpr std::uint16_t section_index_absolute = 0xFFFE;
inline constexpr std::uint16_t section_index_none = 0xFFFF;

struct Reloc {
    std::uint32_t address = 0;
    std::uint32_t target_section_offset = 0;
    // Index into import_symbols or event_symbols for the import and event pseudo-sections.
    std::uint32_t symbol_index = 0;
    std::uint16_t target_section = 0;
    // ELF MIPS relocation type: 2 R_MIPS_32, 4 R_MIPS_26, 5 R_MIPS_HI16, 6 R_MIPS_LO16.
    std::uint8_t type = 0;
    // The target lies outside the code's own sections.
    bool reference_symbol = false;
};

struct Section {
    std::uint32_t rom_addr = 0;
    std::uint32_t ram_addr = 0;
    std::uint32_t size = 0;
    std::uint32_t bss_size = 0;
    std::vector<Reloc> relocs;
    std::string name;
    std::uint16_t bss_section_index = section_index_none;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
    // Address of the global offset table of position-independent code; symbol files never
    // carry one.
    std::optional<std::uint32_t> got_ram_addr;
};

struct Function {
    std::uint32_t vram = 0;
    std::uint32_t rom = 0;
    // As stored in the code image, four bytes at a time in host order: a big-endian MIPS word
    // is held byte-reversed on a little-endian host.
    std::vector<std::uint32_t> words;
    std::string name;
    std::uint16_t section_index = 0;
    bool empty_body = false;
    // Text the C back end inserts before an instruction, by instruction index (-1: before the
    // first).
    std::map<std::int32_t, std::string> inserted_text;
};

// A section of the base program; symbol files name it by its ROM address.
struct ReferenceSection {
    std::uint32_t rom_addr = 0;
    // Kept for the program's own section tables; the translator reads neither.
    std::uint32_t ram_addr = 0;
    std::uint32_t size = 0;
    bool relocatable = false;
};

struct ReferenceSymbol {
    std::string name;
    std::uint16_t section_index = 0;
    std::uint32_t section_offset = 0;
    bool is_function = false;
};

struct SymbolReference {
    std::uint16_t section_index = 0;
    std::size_t symbol_index = 0;
};

struct ImportSymbol {
    ReferenceSymbol base;
    std::size_t dependency_index = 0;
};

struct DependencyEvent {
    std::size_t dependency_index = 0;
    std::string event_name;
};

struct Callback {
    std::size_t function_index = 0;
    std::size_t dependency_event_index = 0;
};

struct FunctionReplacement {
    std::uint32_t func_index = 0;
    std::uint32_t section_rom = 0;
    std::uint32_t function_vram = 0;
    std::uint32_t flags = 0;
};

struct FunctionHook {
    std::uint32_t func_index = 0;
    std::uint32_t section_rom = 0;
    std::uint32_t function_vram = 0;
    std::uint32_t flags = 0;
};

struct Context {
    std::vector<ReferenceSection> reference_sections;
    std::vector<ReferenceSymbol> reference_symbols;
    std::unordered_map<std::string, SymbolReference> reference_symbols_by_name;
    bool reference_sections_always_relocatable = false;
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<std::vector<std::size_t>> section_functions;
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> functions_at_address;
    std::unordered_map<std::uint16_t, std::uint16_t> section_redirects;
    std::vector<std::uint8_t> code_bytes;
    bool accept_call_addends = true;
    bool lookup_every_call = false;
    std::vector<std::string> dependencies;
    std::unordered_map<std::string, std::size_t> dependencies_by_name;
    std::vector<ImportSymbol> import_symbols;
    std::vector<DependencyEvent> dependency_events;
    std::vector<std::unordered_map<std::string, std::size_t>> dependency_events_by_name;
    std::vector<std::unordered_map<std::string, std::size_t>> dependency_imports_by_name;
    std::vector<FunctionReplacement> replacements;
    std::vector<std::size_t> exports;
    std::vector<Callback> callbacks;
    std::vector<ReferenceSymbol> event_symbols;
    std::vector<FunctionHook> hooks;
    bool trace_output = false;

    Context() = default;
    Context(Context&&) = default;
    Context& operator=(Context&&) = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // False, changing nothing, when the id is already present.
    bool add_dependency(const std::string& id);
    void add_import_symbol(const std::string& name, std::size_t dependency_index);
    // False when the dependency does not exist; an event the dependency already has keeps its
    // index.
    bool add_dependency_event(const std::string& name, std::size_t dependency_index, std::size_t& index);
    bool add_callback(std::size_t dependency_event_index, std::size_t function_index);
    void add_event_symbol(const std::string& name);
};

} // namespace TrelicGen
