#pragma once
// The engine's ten open-file slots over chunk files, its scalar and cursor reads of
// RAM or ROM addresses, and the guest entry of the LZ decoder. Guest routines of
// the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzReadScalar(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzCursorRead(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileOpen(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileClose(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileGetLocation(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileGetSize(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileGetFormType(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileNextChunk(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileFindChunk(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileRewind(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzFileReadChunk(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void qzLzDecode(uint8_t* rdram, trelic_context* ctx);

namespace game::main_segment {

// Guest addresses of the routines above.
constexpr uint32_t qzReadScalar_address = 0x80002890u;
constexpr uint32_t qzCursorRead_address = 0x80001DDCu;
constexpr uint32_t qzFileOpen_address = 0x800023E0u;
constexpr uint32_t qzFileClose_address = 0x80002484u;
constexpr uint32_t qzFileGetLocation_address = 0x800024A8u;
constexpr uint32_t qzFileGetSize_address = 0x800024BCu;
constexpr uint32_t qzFileGetFormType_address = 0x800024D0u;
constexpr uint32_t qzFileNextChunk_address = 0x800024E4u;
constexpr uint32_t qzFileFindChunk_address = 0x800025C8u;
constexpr uint32_t qzFileRewind_address = 0x80002694u;
constexpr uint32_t qzFileReadChunk_address = 0x80001CF4u;
constexpr uint32_t qzLzDecode_address = 0x80005590u;

namespace file_slot {
constexpr uint32_t table = 0x8002D9C0u;
constexpr uint32_t count = 10;
constexpr uint32_t record_size = 16;
constexpr uint32_t location = 0;   // ROM offset of the file; 0 = free
constexpr uint32_t form_type = 4;
constexpr uint32_t length = 8;     // FORM size + 8
constexpr uint32_t cursor = 12;    // offset of the next chunk header
} // namespace file_slot

/// Flags of qzFileReadChunk: unpack a 'GZIP' chunk (what callers pass by default),
/// or keep it packed.
constexpr uint32_t read_chunk_unpacked = 1;
constexpr uint32_t read_chunk_keep_packed = 2;

/// True for addresses in RAM (negative as signed 32-bit); others are ROM offsets.
inline bool is_ram_address(uint32_t address) {
    return static_cast<int32_t>(address) < 0;
}

/// `count` bytes from a RAM or ROM address to RAM: RAM byte by byte, ROM through qzMemCopy.
void copy_to_ram(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source, uint32_t count);

/// The zero-extended big-endian value of `size` (1, 2, 4 or 8) bytes at a RAM or ROM
/// address; 0 for any other size.
uint64_t read_scalar(uint8_t* rdram, trelic_context* ctx, uint32_t address, uint32_t size);

/// The file slot routines and reads with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& file_slot_functions();

} // namespace game::main_segment
