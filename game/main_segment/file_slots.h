#pragma once
// The engine's ten open-file slots over chunk files, its scalar and cursor reads of
// RAM or ROM addresses, and the guest entry of the LZ decoder. Guest routines of
// the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void qzReadScalar(uint8_t* rdram, trelic_context* ctx);       // 0x80002890
TRELIC_FUNC void qzCursorRead(uint8_t* rdram, trelic_context* ctx);       // 0x80001DDC
TRELIC_FUNC void qzFileOpen(uint8_t* rdram, trelic_context* ctx);         // 0x800023E0
TRELIC_FUNC void qzFileClose(uint8_t* rdram, trelic_context* ctx);        // 0x80002484
TRELIC_FUNC void qzFileGetLocation(uint8_t* rdram, trelic_context* ctx);  // 0x800024A8
TRELIC_FUNC void qzFileGetSize(uint8_t* rdram, trelic_context* ctx);      // 0x800024BC
TRELIC_FUNC void qzFileGetFormType(uint8_t* rdram, trelic_context* ctx);  // 0x800024D0
TRELIC_FUNC void qzFileNextChunk(uint8_t* rdram, trelic_context* ctx);    // 0x800024E4
TRELIC_FUNC void qzFileFindChunk(uint8_t* rdram, trelic_context* ctx);    // 0x800025C8
TRELIC_FUNC void qzFileRewind(uint8_t* rdram, trelic_context* ctx);       // 0x80002694
TRELIC_FUNC void qzFileReadChunk(uint8_t* rdram, trelic_context* ctx);    // 0x80001CF4
TRELIC_FUNC void qzLzDecode(uint8_t* rdram, trelic_context* ctx);         // 0x80005590

namespace game::main_segment {

namespace file_slot {
constexpr uint32_t table = 0x8002D9C0u;
constexpr uint32_t count = 10;
constexpr uint32_t record_size = 16;
constexpr uint32_t location = 0;   // ROM offset of the file; 0 = free
constexpr uint32_t form_type = 4;
constexpr uint32_t length = 8;     // FORM size + 8
constexpr uint32_t cursor = 12;    // offset of the next chunk header
} // namespace file_slot

/// Guest address of the main segment's memory copy, the ROM reader behind every read here.
constexpr uint32_t qzMemCopy_address = 0x800026B0u;

/// Flag of qzFileReadChunk: keep a 'GZIP' chunk packed.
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
