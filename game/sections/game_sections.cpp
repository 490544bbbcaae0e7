/*
 * Builds the code sections from lists of host functions. The constructor merges the replacements
 * into the sorted main-segment list, splits that list into boot stub and main segment, makes one
 * function list per module, and last fills the sections with raw pointers into these lists. A list
 * must therefore be complete before a section takes its data(), and must not grow afterwards.
 * sections() and overlays() hand out views of the finished tables.
 */
#include "game/sections/game_sections.h"

#include <algorithm>

#include "qev/module_tags.h"
#include "game/sections/main_segment_functions.h"

namespace game::sections {

namespace {

using trelic::overlays::CodeSection;
using trelic::overlays::SectionFunction;

// A translated routine's guest size is not recorded with it; the distance to the
// next known routine bounds it. Replacements have none.
uint32_t guest_size(const std::vector<PlacedFunction>& placed, size_t index, uint32_t section_end) {
    if (placed[index].replacement) {
        return 0;
    }
    // The list must be sorted by address, and the routine must lie before section_end, as the
    // subtraction is unsigned. A replacement bounds its predecessor like any other entry: routines
    // at offsets 0x100 and 0x140 give the first a size of 0x40, whichever kind the second is.
    const uint32_t next = index + 1 < placed.size() ? placed[index + 1].address : section_end;
    return (next < section_end ? next : section_end) - placed[index].address;
}

// A module's routines in offset order, each sized up to the next one; replacements
// take the place of a routine at their offset (or stand where the module has none)
// and have no guest size.
std::vector<SectionFunction> module_section_functions(const kit::GuestModule& module,
                                                      std::span<const ModulePlacedFunction> replacements) {
    struct Placed {
        uint32_t offset;
        trelic_func_t* function;
        bool replacement;
    };
    std::vector<Placed> placed;
    for (const kit::Routine& routine : module.routines()) {
        placed.push_back({routine.position, routine.function, false});
    }
    // Later replacements win: a second one for the same offset finds the first already in the list
    // and overwrites it, so replacements never add a duplicate offset.
    for (const ModulePlacedFunction& replacement : replacements) {
        if (replacement.module_tag != module.tag()) {
            continue;
        }
        // A linear search, because the list is not sorted until all replacements are in.
        const auto at = std::find_if(placed.begin(), placed.end(),
                                     [&](const Placed& p) { return p.offset == replacement.offset; });
        if (at != placed.end()) {
            *at = {replacement.offset, replacement.function, true};
        } else {
            placed.push_back({replacement.offset, replacement.function, true});
        }
    }
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.offset < b.offset; });
    std::vector<SectionFunction> functions;
    for (size_t i = 0; i < placed.size(); ++i) {
        const uint32_t next = i + 1 < placed.size() ? placed[i + 1].offset : module.code_bytes();
        // The comparison keeps the unsigned difference from wrapping when a routine starts at or
        // past code_bytes. With the 'SORT' offsets, qzSortInit gets 0x140 - 0x000 = 0x140 and the
        // last routine, at 0x700, gets 0xBE0 - 0x700 = 0x4E0. Replacing the routine at 0x360 gives
        // that entry size 0 but leaves its neighbours' sizes as they were.
        const uint32_t size = !placed[i].replacement && next > placed[i].offset ? next - placed[i].offset : 0;
        functions.push_back({placed[i].function, placed[i].offset, size});
    }
    return functions;
}

std::vector<PlacedFunction> with_replacements(std::span<const PlacedFunction> replacements) {
    // Works on a copy, since the list behind main_segment_functions() is shared by all its
    // callers.
    std::vector<PlacedFunction> placed = main_segment_functions();
    for (const PlacedFunction& replacement : replacements) {
        const auto at = std::lower_bound(placed.begin(), placed.end(), replacement.address,
                                         [](const PlacedFunction& f, uint32_t address) { return f.address < address; });
        if (at != placed.end() && at->address == replacement.address) {
            *at = replacement;
        } else {
            // Inserting at the lower bound keeps the list sorted, which the next search and
            // guest_size both rely on.
            placed.insert(at, replacement);
        }
    }
    return placed;
}

} // namespace

GameSections::GameSections(std::span<const kit::GuestModule* const> modules,
                           std::span<const PlacedFunction> replacements,
                           std::span<const ModulePlacedFunction> module_replacements)
    : placed_(with_replacements(replacements)) {
    // The segment's length in ROM also gives its length in memory.
    const uint32_t main_end = main_segment_address + (main_segment_rom_end - main_segment_rom);
    for (size_t i = 0; i < placed_.size(); ++i) {
        const bool in_boot_stub = placed_[i].address < main_segment_address;
        const uint32_t section_start = in_boot_stub ? boot_stub_address : main_segment_address;
        const uint32_t section_end = in_boot_stub ? main_segment_address : main_end;
        std::vector<SectionFunction>& target = in_boot_stub ? boot_functions_ : main_functions_;
        // Sections hold offsets, not addresses: a routine at main_segment_address itself is stored
        // with offset 0.
        target.push_back({placed_[i].function, placed_[i].address - section_start, guest_size(placed_, i, section_end)});
    }

    sections_.reserve(qev::module_count + 2);
    // The loop above has finished both function lists, so their data() pointers stay valid from
    // here on. The boot stub's size is 0x1050 - 0x1000 = 0x50 bytes.
    sections_.push_back({boot_stub_rom, boot_stub_address, main_segment_rom - boot_stub_rom, boot_functions_.data(),
                         boot_functions_.size(), nullptr, 0, 0});
    sections_.push_back({main_segment_rom, main_segment_address, main_segment_rom_end - main_segment_rom,
                         main_functions_.data(), main_functions_.size(), nullptr, 0, 1});
    positions_.resize(qev::module_count);
    // Sized once for all ids, so that a module without code still has an empty list. The id of
    // each given module serves as an index here and must be below qev::module_count.
    module_functions_.resize(qev::module_count);
    for (const kit::GuestModule* code : modules) {
        module_functions_[code->overlay_id()] = module_section_functions(*code, module_replacements);
    }
    for (uint32_t id = 0; id < qev::module_count; ++id) {
        // Starts as an empty section at address 0 with a ROM offset of its own, such as 0x10000030
        // for id 3. It stays that way unless a given module has this id.
        CodeSection module{module_section_rom(id), 0, 0, nullptr, 0, nullptr, 0, qev::module_section_index(id)};
        for (const kit::GuestModule* code : modules) {
            if (code->overlay_id() == id) {
                module.functions = module_functions_[id].data();
                module.function_count = module_functions_[id].size();
                module.size = code->code_bytes();
            }
        }
        // Two sections come before the modules, so id 0 is recorded as position 2, id 1 as
        // position 3, and so on.
        positions_[id] = static_cast<uint32_t>(sections_.size());
        sections_.push_back(module);
    }
}

trelic::overlays::CodeSectionTable GameSections::sections() {
    return {sections_.data(), sections_.size(), sections_.size()};
}

// Indexed by overlay id, with an entry for modules without code too, so an id can be looked up
// without a search.
trelic::overlays::OverlayIdTable GameSections::overlays() const {
    return {positions_.data(), positions_.size()};
}

} // namespace game::sections
