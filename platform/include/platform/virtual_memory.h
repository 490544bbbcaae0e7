#pragma once
// Address-space reservation for the emulated RAM and for patching code.
#include <cstddef>
#include <cstdint>

namespace platform {

enum class Protection { none, read, read_write, read_execute, read_write_execute };

/// Size of one page of the host's virtual memory.
size_t page_size();

/// Reserves `bytes` of address space with no access and no backing commitment.
/// Returns null on failure.
uint8_t* reserve_address_space(size_t bytes);

/// Changes the protection of [address, address + bytes); both must be page aligned.
bool set_protection(void* address, size_t bytes, Protection protection);

/// The protection of the page holding `address`; false when no mapping holds it.
bool query_protection(const void* address, Protection& out);

/// Makes code written to [address, address + bytes) the code that runs there.
bool flush_instruction_cache(void* address, size_t bytes);

/// Releases a reservation made by reserve_address_space.
bool release_address_space(void* address, size_t bytes);

} // namespace platform
