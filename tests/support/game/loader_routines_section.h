#pragma once
// The main segment as the asset and module worlds place it: the heap, copy, file
// slot, asset directory and module routines at their guest addresses, the port's
// ROM word read, and a chosen function at the relocation step's address.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "qev/hooks/pi_word_read.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/engine_heap.h"
#include "game/main_segment/file_slots.h"
#include "game/main_segment/memory_copy.h"
#include "game/main_segment/module_directory.h"
#include "game/sections/main_segment_functions.h"
#include "trelic/overlays.h"

namespace test {

constexpr uint32_t main_segment_rom = game::sections::main_segment_rom;
constexpr uint32_t main_segment_link = game::sections::main_segment_address;
constexpr uint32_t main_segment_size = game::sections::main_segment_rom_end - game::sections::main_segment_rom;

/// The section's functions in offset order.
inline std::vector<trelic::overlays::SectionFunction> loader_section_functions(trelic_func_t* relocation_step) {
    namespace ms = game::main_segment;
    std::vector<trelic::overlays::SectionFunction> placed;
    const auto add = [&placed](game::kit::RoutineTable functions) {
        for (const game::kit::Routine& f : functions) {
            placed.push_back({f.function, f.position - main_segment_link, 4});
        }
    };
    add(ms::engine_heap_functions());
    add(ms::file_slot_functions());
    add(ms::memory_copy_functions());
    add(ms::asset_directory_functions());
    add(ms::module_directory_functions());
    // The chosen step stands where the game's own relocation routine does.
    std::erase_if(placed, [](const trelic::overlays::SectionFunction& f) {
        return f.offset == ms::qzDoModuleRelocs_address - main_segment_link;
    });
    const game::kit::Routine replacements[] = {{ms::rom_word_read_address, qev::pi_read_io},
                                               {ms::qzDoModuleRelocs_address, relocation_step}};
    add(replacements);
    std::sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
    return placed;
}

} // namespace test
