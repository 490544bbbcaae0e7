#pragma once
// The game's code sections: where each one sits in emulated RAM, which host
// function stands at each guest address, and the registries through which mods
// find the base game's code (ROM map, patch sections, manual patch symbols,
// named exports and named events).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "trelic/abi.h"

namespace trelic::overlays {

/// An export for mods that also receives the index of the calling mod.
using trelic_func_with_mod_t = void(uint8_t* rdram, trelic_context* ctx, size_t mod_index);

struct SectionFunction {
    trelic_func_t* host_function;
    uint32_t offset;     // from the start of the section
    uint32_t guest_size; // bytes of MIPS code it was translated from; 0 for a host replacement
};

struct SectionReloc {
    uint32_t offset;        // of the relocated instruction within the section
    uint32_t target_offset; // of the referenced place within its section
    uint16_t target_section;
    uint32_t kind;          // MIPS relocation type: 4 R_MIPS_26, 5 R_MIPS_HI16, 6 R_MIPS_LO16
};

struct CodeSection {
    uint32_t rom_offset;
    uint32_t link_address; // the address it was linked for, and where it sits until loaded elsewhere
    uint32_t size;
    const SectionFunction* functions;
    size_t function_count;
    const SectionReloc* relocations;
    size_t relocation_count;
    size_t address_index; // its entry in section_addresses
};

struct CodeSectionTable {
    CodeSection* sections; // sorted in place by init_overlays
    size_t section_count;
    size_t address_count;  // section indices, code or not
};

struct OverlayIdTable {
    const uint32_t* positions; // overlay id -> position in the section table
    size_t count;
};

struct ManualPatchSymbol {
    uint32_t address;
    trelic_func_t* function; // null ends the list
};

struct BaseExportAddress {
    const char* name; // null ends the list
    uint32_t address;
};

/// Where a patch section holds a given host function.
struct PatchFunctionPosition {
    uint16_t section;
    size_t function_index;
};

using RomSectionMap = std::unordered_map<uint32_t, uint16_t>;
using HostFunctionMap = std::unordered_map<trelic_func_t*, PatchFunctionPosition>;

/// Stores both tables; the arrays stay owned by the caller.
void register_overlays(const CodeSectionTable& sections, const OverlayIdTable& overlays);

/// Copies the data bytes and keeps the (caller-owned) section array.
void register_patches(const uint8_t* data, size_t length, const CodeSection* sections, size_t section_count);
/// Entries up to the one with a null function; a repeated address ends the process.
void register_manual_patch_symbols(const ManualPatchSymbol* symbols);

/// The first registration of a name is kept.
void register_base_export(const std::string& name, trelic_func_t* function);
void register_base_export_with_mod(const std::string& name, trelic_func_with_mod_t* function);
/// Registers each name under the patch function at its address; names whose
/// address holds no patch function are skipped.
void register_base_exports(const BaseExportAddress* exports);
/// Each new name takes the next event index; a repeated name keeps its first one.
void register_base_events(const char* const* names);

/// Resets the function map and section addresses for a game start.
void init_overlays();
/// Places every section lying wholly inside [rom, rom + length) at ram + its distance from rom.
void load_overlays(uint32_t rom, uint32_t ram, uint32_t length);
/// Removes every loaded section inside [ram, ram + length); a section that
/// straddles an end of the range ends the process.
void unload_overlays(uint32_t ram, uint32_t length);
/// Places one module section at `ram`, first removing it from wherever it is
/// loaded; an id that names no section ends the process.
void load_overlay_by_id(uint32_t id, uint32_t ram);
/// Removes one module section; entries that something else has replaced since stay.
/// A module that is not loaded, or an unknown id, changes nothing.
void unload_overlay_by_id(uint32_t id);
/// Registers or replaces the function at `address` (mod code); null removes it.
void add_loaded_function(uint32_t address, trelic_func_t* function);

/// The section's link address; 0xFFFFFFFF past the end of the table.
uint32_t get_section_ram_address(uint16_t position);
std::span<const SectionReloc> get_section_relocs(uint16_t position);
bool get_func_entry_by_section_offset(uint16_t position, uint32_t offset, SectionFunction& out);
/// Position 0xFFFE with a full address in 0x8F000000-0x8FFFFFFF looks among the manual patch symbols.
trelic_func_t* get_function_by_section_offset(uint16_t position, uint32_t offset);
trelic_func_t* get_function_by_rom_section(uint32_t rom, uint32_t address);
const RomSectionMap& get_rom_section_map();
/// Base functions that also appear in a patch section, with where they appear there.
HostFunctionMap make_host_function_map();

uint32_t get_patch_section_ram_address(uint16_t position);
uint32_t get_patch_section_rom(uint16_t position);
const SectionFunction* get_patch_function(uint16_t position, size_t function_index);
bool get_patch_func_entry_by_offset(uint16_t position, uint32_t offset, SectionFunction& out);
std::span<const SectionReloc> get_patch_section_relocs(uint16_t position);
std::span<const uint8_t> get_patch_data();
/// The ROM address of each patch section -> its position.
const RomSectionMap& get_patch_function_map();

trelic_func_t* get_base_export(const std::string& name);
trelic_func_with_mod_t* get_base_export_with_mod(const std::string& name);
/// -1 when the name is not registered.
int32_t get_base_event_index(const std::string& name);
size_t num_base_events();

} // namespace trelic::overlays
