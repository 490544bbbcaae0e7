#pragma once
// The module directory and loader: relocatable code modules stored as 'QZMO'
// assets, found by their 4CC name tag, loaded into one heap block on first
// acquire and relocated there. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "guest_map/main_segment/routines.h"
#include "game/kit/module_exports.h"
#include "game/kit/routine_table.h"
#include "game/main_segment/chunk_file.h"
#include "trelic/abi.h"

// The module routines at their guest addresses, for the main segment's function table.
// qzDoModuleRelocs's address is in the guest map: the program places the port's
// module hook there (the hook runs this routine afterwards), so the loader calls the
// relocation step through qzDoModuleRelocs_address.
#define MODULE_DIRECTORY_MAPPED_ROUTINES(routine) routine(qzDoModuleRelocs)
#define MODULE_DIRECTORY_ROUTINES(routine)      \
    routine(qzModuleDirInit, 0x80003310u)       \
    routine(qzModuleFindId, 0x80003494u)        \
    routine(qzModuleGet, 0x800034E0u)           \
    routine(qzModuleAcquire, 0x80003520u)       \
    routine(qzModuleAcquireById, 0x8000355Cu)   \
    routine(qzModuleLoad, 0x80003584u)          \
    routine(qzModuleRelease, 0x80003760u)       \
    routine(qzModuleFindByAddress, 0x80003A14u)
KIT_DECLARE_MAPPED_ROUTINES(MODULE_DIRECTORY_MAPPED_ROUTINES)
KIT_DECLARE_ROUTINES(MODULE_DIRECTORY_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES_WITH_MAPPED(module_directory_functions, MODULE_DIRECTORY_ROUTINES, MODULE_DIRECTORY_MAPPED_ROUTINES)

namespace module_globals {
constexpr uint32_t count = 0x8002DA78u;        // s16: number of module ids = qzAssetCount('QZMO')
constexpr uint32_t name_tags = 0x8002DA70u;    // address of one u32 name tag per id, 0 where the id has no file
constexpr uint32_t export_sizes = 0x8002DA74u; // address of one u32 exportSize per id
} // namespace module_globals

/// The chunks of a module file: its header, its image and its relocation records.
namespace module_file {
constexpr uint32_t header_chunk_tag = four_cc("COMM");
constexpr uint32_t code_chunk_tag = four_cc("CODE");
constexpr uint32_t relocation_chunk_tag = four_cc("RELA");
} // namespace module_file

/// QzModuleHeader: the 'COMM' chunk as the loader keeps it.
namespace module_header {
constexpr uint32_t bytes = 36;
constexpr uint32_t export_size = 0;
constexpr uint32_t entry_offset = 4;
constexpr uint32_t section_sizes = 8; // three u32, code first
constexpr uint32_t bss_size = 20;
constexpr uint32_t reloc_count = 24;  // s32
constexpr uint32_t name_tag = 28;
constexpr uint32_t relocs = 32;       // address of the relocation records in RAM
} // namespace module_header

} // namespace game::main_segment
