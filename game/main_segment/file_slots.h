#pragma once
// The engine's ten open-file slots over chunk files, its scalar and cursor reads of
// RAM or ROM addresses, and the guest entry of the LZ decoder. Guest routines of
// the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The file slot routines and reads at their guest addresses, for the main segment's function table.
#define FILE_SLOT_ROUTINES(routine)         \
    routine(qzFileReadChunk, 0x80001CF4u)   \
    routine(qzCursorRead, 0x80001DDCu)      \
    routine(qzFileOpen, 0x800023E0u)        \
    routine(qzFileClose, 0x80002484u)       \
    routine(qzFileGetLocation, 0x800024A8u) \
    routine(qzFileGetSize, 0x800024BCu)     \
    routine(qzFileGetFormType, 0x800024D0u) \
    routine(qzFileNextChunk, 0x800024E4u)   \
    routine(qzFileFindChunk, 0x800025C8u)   \
    routine(qzFileRewind, 0x80002694u)      \
    routine(qzReadScalar, 0x80002890u)      \
    routine(qzLzDecode, 0x80005590u)
KIT_DECLARE_ROUTINES(FILE_SLOT_ROUTINES)

namespace game::main_segment {

KIT_FIXED_ROUTINES(file_slot_functions, FILE_SLOT_ROUTINES)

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

} // namespace game::main_segment
