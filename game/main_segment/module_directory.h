#pragma once
// The module directory and loader: relocatable code modules stored as 'QZMO'
// assets, found by their 4CC name tag, loaded into one heap block on first
// acquire and relocated there. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "main_segment/chunk_file.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzModuleDirInit(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleFindId(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleGet(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleAcquire(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleAcquireById(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleLoad(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleRelease(uint8_t* rdram, trelic_context* ctx);
// The program places the port's module hook at this one's address (the hook runs this
// routine afterwards), so the loader calls the relocation step through qzDoModuleRelocs_address.
TRELIC_FUNC void qzDoModuleRelocs(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzModuleFindByAddress(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzModuleDirInit_address = 0x80003310u;
constexpr uint32_t qzModuleFindId_address = 0x80003494u;
constexpr uint32_t qzModuleGet_address = 0x800034E0u;
constexpr uint32_t qzModuleAcquire_address = 0x80003520u;
constexpr uint32_t qzModuleAcquireById_address = 0x8000355Cu;
constexpr uint32_t qzModuleLoad_address = 0x80003584u;
constexpr uint32_t qzModuleRelease_address = 0x80003760u;
constexpr uint32_t qzDoModuleRelocs_address = 0x80003790u;
constexpr uint32_t qzModuleFindByAddress_address = 0x80003A14u;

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

/// The module routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& module_directory_functions();

} // namespace game::main_segment
