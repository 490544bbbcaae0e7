// Code sections: the registered table, where each section currently sits, and
// the placement and removal of sections in the function map.
#include "trelic/overlays.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "platform/log.h"
#include "section_internals.h"
#include "trelic/function_lookup.h"
#include "trelic/function_map.h"

namespace trelic::overlays {

namespace {

// Registration stores the section tables, and init_overlays then resets the derived state and
// sorts the sections by ROM offset. Loading adds a section's host functions to the function map,
// records the placement in loaded_sections and writes its address to section_addresses; unloading
// undoes these three steps. A section is named by its position in the sorted table, and overlay
// ids and ROM offsets are translated to that position first. Patch sections are mapped at their
// link addresses and stay outside the list of loaded sections.
struct LoadedSection {
    uint32_t ram;
    uint16_t position;
};

// A shallow copy: the section array still belongs to the registrant, must outlive its use here,
// and is reordered in place by init_overlays.
CodeSectionTable section_table{};
OverlayIdTable overlay_table{};
RomSectionMap rom_section_map;
std::vector<LoadedSection> loaded_sections;
// MENDED: reassigned in place at each game start: translated and mod code keep its pointer across starts.
std::vector<uint32_t> section_address_storage;

std::span<CodeSection> code_sections() {
    if (section_table.sections == nullptr) {
        return {};
    }
    return {section_table.sections, section_table.section_count};
}

const CodeSection* section_at(uint16_t position) {
    return position < code_sections().size() ? &section_table.sections[position] : nullptr;
}

void map_section_functions(const CodeSection& section, uint32_t ram) {
    for (size_t i = 0; i < section.function_count; ++i) {
        // Overwrites whatever already stands at the address, so the section placed last wins.
        detail::function_map.insert_or_assign(ram + section.functions[i].offset, section.functions[i].host_function);
    }
}

// Does no bounds check; callers pass a position already checked against the table, and
// load_overlay_by_id first removes an earlier placement.
void place_section(uint16_t position, uint32_t ram) {
    const CodeSection& section = section_table.sections[position];
    map_section_functions(section, ram);
    loaded_sections.push_back({ram, position});
    section_addresses[section.address_index] = ram;
}

// Erases only the entries that still hold this section's functions: a later
// load or a mod may have put something else there since.
void remove_loaded_section(std::vector<LoadedSection>::iterator loaded) {
    const CodeSection& section = section_table.sections[loaded->position];
    for (size_t i = 0; i < section.function_count; ++i) {
        const uint32_t address = loaded->ram + section.functions[i].offset;
        if (detail::function_map.find(address) == section.functions[i].host_function) {
            detail::function_map.erase(address);
        }
    }
    section_addresses[section.address_index] = section.link_address;
    loaded_sections.erase(loaded);
}

std::vector<LoadedSection>::iterator find_loaded(uint16_t position) {
    return std::find_if(loaded_sections.begin(), loaded_sections.end(),
                        [position](const LoadedSection& loaded) { return loaded.position == position; });
}

/// Section position of an overlay id, or -1 when the id names no code section.
int32_t overlay_position(uint32_t id) {
    if (overlay_table.positions == nullptr || id >= overlay_table.count) {
        return -1;
    }
    const uint32_t position = overlay_table.positions[id];
    // Compared as 32 bits before any narrowing: with ten sections, a table value of 0x10002 fails
    // here instead of becoming position 2 in a caller's uint16_t cast.
    return position < code_sections().size() ? static_cast<int32_t>(position) : -1;
}

} // namespace

void register_overlays(const CodeSectionTable& sections, const OverlayIdTable& overlays) {
    section_table = sections;
    overlay_table = overlays;
}

void init_overlays() {
    detail::function_map.clear();
    // MENDED: the loaded list goes with the function map; a stale one made a restart die as a partial unload.
    loaded_sections.clear();

    section_address_storage.assign(section_table.address_count, 0);
    section_addresses = section_address_storage.data();

    // Stable, so that sections already in ROM order keep the positions the overlay table names.
    const std::span<CodeSection> sections = code_sections();
    std::stable_sort(sections.begin(), sections.end(),
                     [](const CodeSection& a, const CodeSection& b) { return a.rom_offset < b.rom_offset; });

    rom_section_map.clear();
    for (size_t i = 0; i < sections.size(); ++i) {
        section_addresses[sections[i].address_index] = sections[i].link_address;
        // Positions are final only after the sort, so the map is rebuilt here; for equal ROM
        // offsets the last section is kept.
        rom_section_map[sections[i].rom_offset] = static_cast<uint16_t>(i);
    }

    // Patches registered before this call are mapped at once, and since they never enter
    // loaded_sections, no unload walks over them.
    for (const CodeSection& patch : detail::registered_patch_sections()) {
        map_section_functions(patch, patch.link_address);
    }
}

// Places the sections that lie wholly inside the ROM range, keeping their spacing. With rom
// 0x1000, ram 0x80100000 and length 0x300, sections at 0x1000 (size 0x200) and 0x1200 (size 0x100)
// land at 0x80100000 and 0x80100200; with length 0x280 the second ends at 0x1300, past 0x1280, and
// is left out.
void load_overlays(uint32_t rom, uint32_t ram, uint32_t length) {
    const std::span<CodeSection> sections = code_sections();
    const uint64_t rom_end = uint64_t{rom} + length;
    // Both binary searches need the ascending order made by init_overlays; the second also needs
    // the section ends to ascend.
    const auto first = std::partition_point(sections.begin(), sections.end(),
                                            [rom](const CodeSection& s) { return s.rom_offset < rom; });
    const auto past_end = std::partition_point(sections.begin(), sections.end(), [rom_end](const CodeSection& s) {
        return uint64_t{s.rom_offset} + s.size <= rom_end;
    });
    // The test is < because past_end can come before first: for rom 0x1000 and length 0x100, a
    // lone section at 0x0E00 of size 0x400 gives first 1 and past_end 0.
    for (auto it = first; it < past_end; ++it) {
        place_section(static_cast<uint16_t>(it - sections.begin()), ram + (it->rom_offset - rom));
    }
}

// Removes the loaded sections inside the range and ends the game when one is only partly covered:
// unloading 0x100 bytes at 0x80100100 cuts through a section of size 0x200 at 0x80100000. Sections
// that merely touch the range stay, as both overlap tests are strict.
void unload_overlays(uint32_t ram, uint32_t length) {
    const uint64_t range_end = uint64_t{ram} + length;
    for (auto loaded = loaded_sections.begin(); loaded != loaded_sections.end();) {
        const CodeSection& section = section_table.sections[loaded->position];
        const uint64_t section_end = uint64_t{loaded->ram} + section.size;
        const bool overlaps = length != 0 && loaded->ram < range_end && section_end > ram;
        if (!overlaps) {
            ++loaded;
            continue;
        }
        if (loaded->ram < ram || section_end > range_end) {
            platform::fatal(1, platform::LogChannel::runtime,
                            "Cannot partially unload section\n  rom: 0x%08X size: 0x%08X loaded_addr: 0x%08X\n"
                            "  unloaded_ram: 0x%08X unloaded_size : 0x%08X",
                            section.rom_offset, section.size, loaded->ram, ram, length);
        }
        // The whole range goes, whatever now stands at these addresses.
        for (size_t i = 0; i < section.function_count; ++i) {
            detail::function_map.erase(loaded->ram + section.functions[i].offset);
        }
        section_addresses[section.address_index] = section.link_address;
        loaded = loaded_sections.erase(loaded);
    }
}

void unload_overlay_by_id(uint32_t id) {
    const int32_t position = overlay_position(id);
    // MENDED: an id past the overlay table unloads nothing; loading one ends the game with a message.
    if (position < 0) {
        return;
    }
    const auto loaded = find_loaded(static_cast<uint16_t>(position));
    if (loaded != loaded_sections.end()) {
        remove_loaded_section(loaded);
    }
}

void load_overlay_by_id(uint32_t id, uint32_t ram) {
    const int32_t position = overlay_position(id);
    if (position < 0) {
        platform::fatal(1, platform::LogChannel::runtime, "Cannot load unknown overlay id %u at 0x%08X", id, ram);
    }
    // MENDED: a section moves rather than leaving its old entries behind, also from its link address.
    const auto loaded = find_loaded(static_cast<uint16_t>(position));
    if (loaded != loaded_sections.end()) {
        remove_loaded_section(loaded);
    }
    place_section(static_cast<uint16_t>(position), ram);
}

// Gives the link address from the table, whatever section_addresses currently holds; 0xFFFFFFFF
// marks a position past the table.
uint32_t get_section_ram_address(uint16_t position) {
    const CodeSection* section = section_at(position);
    return section != nullptr ? section->link_address : 0xFFFFFFFFu;
}

std::span<const SectionReloc> get_section_relocs(uint16_t position) {
    const CodeSection* section = section_at(position);
    if (section == nullptr || section->relocations == nullptr) {
        return {};
    }
    return {section->relocations, section->relocation_count};
}

bool get_func_entry_by_section_offset(uint16_t position, uint32_t offset, SectionFunction& out) {
    const CodeSection* section = section_at(position);
    const SectionFunction* function = section != nullptr ? detail::function_at_offset(*section, offset) : nullptr;
    if (function == nullptr) {
        return false;
    }
    out = *function;
    return true;
}

// Position 0xFFFE with an offset from 0x8F000000 to 0x8FFFFFFF names a manual patch symbol, and
// the offset is then its full address; other pairs go through the section table. Null when nothing
// is found.
trelic_func_t* get_function_by_section_offset(uint16_t position, uint32_t offset) {
    constexpr uint16_t manual_patch_position = 0xFFFE;
    if (position == manual_patch_position && (offset & 0xFF000000u) == 0x8F000000u) {
        return detail::find_manual_patch_symbol(offset);
    }
    SectionFunction entry{};
    return get_func_entry_by_section_offset(position, offset, entry) ? entry.host_function : nullptr;
}

trelic_func_t* get_function_by_rom_section(uint32_t rom, uint32_t address) {
    const auto found = rom_section_map.find(rom);
    if (found == rom_section_map.end()) {
        return nullptr;
    }
    // The address is relative to where the section was linked, not where it is loaded: link
    // address 0x80100000 and address 0x80100040 give offset 0x40.
    return get_function_by_section_offset(found->second, address - section_table.sections[found->second].link_address);
}

const RomSectionMap& get_rom_section_map() {
    return rom_section_map;
}

// Maps each base host function that also appears in a patch section to its place there. The set of
// base functions is built first, so the patches need one pass; functions found only in patches are
// left out.
HostFunctionMap make_host_function_map() {
    std::unordered_set<trelic_func_t*> base_functions;
    for (const CodeSection& section : code_sections()) {
        for (size_t i = 0; i < section.function_count; ++i) {
            base_functions.insert(section.functions[i].host_function);
        }
    }
    HostFunctionMap map;
    const std::span<const CodeSection> patches = detail::registered_patch_sections();
    for (size_t position = 0; position < patches.size(); ++position) {
        for (size_t i = 0; i < patches[position].function_count; ++i) {
            trelic_func_t* function = patches[position].functions[i].host_function;
            if (base_functions.contains(function)) {
                // try_emplace keeps the first place when several patch entries share one host
                // function.
                map.try_emplace(function, PatchFunctionPosition{static_cast<uint16_t>(position), i});
            }
        }
    }
    return map;
}

} // namespace trelic::overlays
