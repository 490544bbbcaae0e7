// The registries of replacement code that mods can link against: the patch
// sections with their data bytes, and the manual patch symbols.
#include <unordered_map>
#include <vector>

#include "pallix/errors.h"
#include "platform/log.h"
#include "section_internals.h"
#include "trelic/overlays.h"

namespace trelic::overlays {

namespace {

// Registration fills three stores: a copy of the patch data, a pointer to the caller's section
// array with a ROM map over it, and a table of manual symbols by address. The queries by position
// answer with null, false, an empty span or 0xFFFFFFFF when the position is past the count. The
// overlay code reads the patch sections and symbols through the detail functions, so patches have
// to be registered before init_overlays for their functions to be mapped.
std::vector<uint8_t> patch_data;
const CodeSection* patch_sections = nullptr;
size_t patch_section_count = 0;
RomSectionMap patch_rom_section_map;
std::unordered_map<uint32_t, trelic_func_t*> manual_patch_symbols;

const CodeSection* patch_section_at(uint16_t position) {
    return position < patch_section_count ? &patch_sections[position] : nullptr;
}

} // namespace

namespace detail {

std::span<const CodeSection> registered_patch_sections() {
    if (patch_sections == nullptr) {
        return {};
    }
    return {patch_sections, patch_section_count};
}

trelic_func_t* find_manual_patch_symbol(uint32_t address) {
    const auto found = manual_patch_symbols.find(address);
    return found != manual_patch_symbols.end() ? found->second : nullptr;
}

} // namespace detail

// The data bytes are copied but the section array is not, so the caller must keep it alive. A
// second call replaces the patches of the first.
void register_patches(const uint8_t* data, size_t length, const CodeSection* sections, size_t section_count) {
    patch_data.assign(data, data + length);
    patch_sections = sections;
    // A null array forces the count to 0, so patch_section_at never indexes it.
    patch_section_count = sections != nullptr ? section_count : 0;
    patch_rom_section_map.clear();
    for (size_t i = 0; i < patch_section_count; ++i) {
        // The first of several sections with one ROM offset keeps its entry.
        patch_rom_section_map.try_emplace(sections[i].rom_offset, static_cast<uint16_t>(i));
    }
}

// The list ends at the first entry with a null function. Addresses must be unique over all calls,
// since the table is not cleared in between.
void register_manual_patch_symbols(const ManualPatchSymbol* symbols) {
    for (const ManualPatchSymbol* symbol = symbols; symbol->function != nullptr; ++symbol) {
        if (!manual_patch_symbols.try_emplace(symbol->address, symbol->function).second) {
            platform::log_line(platform::LogChannel::runtime_stdout, "Duplicate manual patch symbol address: %08X",
                               symbol->address);
            pallix::show_error("Duplicate manual patch symbol address (syms.ld)!");
            pallix::fatal_exit(__FILE__, __LINE__, "trelic::overlays::register_manual_patch_symbols", 1);
        }
    }
}

uint32_t get_patch_section_ram_address(uint16_t position) {
    const CodeSection* section = patch_section_at(position);
    return section != nullptr ? section->link_address : 0xFFFFFFFFu;
}

uint32_t get_patch_section_rom(uint16_t position) {
    const CodeSection* section = patch_section_at(position);
    return section != nullptr ? section->rom_offset : 0xFFFFFFFFu;
}

// function_index uses the same numbering as the positions made by make_host_function_map. The
// pointer leads into the registered array, not to a copy.
const SectionFunction* get_patch_function(uint16_t position, size_t function_index) {
    const CodeSection* section = patch_section_at(position);
    if (section == nullptr || function_index >= section->function_count) {
        return nullptr;
    }
    return &section->functions[function_index];
}

bool get_patch_func_entry_by_offset(uint16_t position, uint32_t offset, SectionFunction& out) {
    const CodeSection* section = patch_section_at(position);
    const SectionFunction* function = section != nullptr ? detail::function_at_offset(*section, offset) : nullptr;
    if (function == nullptr) {
        return false;
    }
    out = *function;
    return true;
}

std::span<const SectionReloc> get_patch_section_relocs(uint16_t position) {
    const CodeSection* section = patch_section_at(position);
    if (section == nullptr || section->relocations == nullptr) {
        return {};
    }
    return {section->relocations, section->relocation_count};
}

// A view into the stored copy, which the next register_patches call may invalidate.
std::span<const uint8_t> get_patch_data() {
    return patch_data;
}

const RomSectionMap& get_patch_function_map() {
    return patch_rom_section_map;
}

} // namespace trelic::overlays
