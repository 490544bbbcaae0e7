#pragma once
// The emulated RAM's address space: 4 GiB reserved with no access (plus one guard
// page), of which the first 512 MiB are opened. Every sign-extended 32-bit guest
// address lands inside the reservation, so a stray access faults instead of
// touching other host memory.
#include <cstdint>

namespace trelic {

constexpr uint64_t rdram_reserved_size = 0x100000000ull;
constexpr uint64_t rdram_open_size = 0x20000000ull;
constexpr uint32_t console_memory_size = 0x00800000u;

/// Reserves the address space and opens the first 512 MiB; null on failure (nothing left reserved).
uint8_t* allocate_rdram();

/// Releases what allocate_rdram reserved.
bool free_rdram(uint8_t* rdram);

} // namespace trelic
