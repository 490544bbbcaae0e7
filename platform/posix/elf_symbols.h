#pragma once
// Function names straight from an ELF file's symbol table. dladdr only sees the
// exported symbols, and a program's own functions are rarely exported.
#include <cstddef>
#include <cstdint>

namespace platform::posix_detail {

/// Finds the function symbol containing `address` (in the file's own address
/// space, i.e. minus the load bias) in the ELF file at `path`: its full symbol
/// table when present, else its dynamic one. Copies the (mangled) name into `name`
/// and the function's start into `start`. Uses only open, fstat, mmap, munmap and
/// close, so a signal handler may call it.
bool find_function_symbol(const char* path, uint64_t address, char* name, size_t name_size, uint64_t& start);

} // namespace platform::posix_detail
