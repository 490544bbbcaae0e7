#pragma once
// Every host function that stands at a guest address of the resident main
// segment: the translated routines and the runtime's replacements of the console
// library. The program's binding places the port's replacements over them.
#include <cstdint>
#include <vector>

#include "game/kit/routine_table.h"
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/boot.h"

namespace game::sections {

/// The boot stub's section (the entry the runtime calls, its one routine) and the
/// resident main segment, which begins with qzMain; the asset directory file follows it in ROM.
constexpr uint32_t boot_stub_rom = 0x1000u;
constexpr uint32_t boot_stub_address = main_segment::qzEntryPoint_address;
constexpr uint32_t main_segment_rom = 0x1050u;
constexpr uint32_t main_segment_address = main_segment::qzMain_address;
constexpr uint32_t main_segment_rom_end = main_segment::asset_directory_rom;

/// A host function at a guest address, and whether it replaces MIPS code (no guest size).
struct PlacedFunction {
    uint32_t address;
    trelic_func_t* function;
    bool replacement;
};

/// Every main-segment function in ascending address order; one function per address
/// (a duplicate ends the process with a message, as it is a build fault).
const std::vector<PlacedFunction>& main_segment_functions();

} // namespace game::sections
