#pragma once
// Where the game's loader has put each of its modules, so that a call into a module
// routine this build has not translated can be reported by module and routine
// instead of by address alone.
#include <cstdint>
#include <string>

namespace qev {

/// Records that the module with this name tag now sits at `address` with `code_bytes`
/// of code (a module loaded again elsewhere moves).
void note_loaded_module(uint32_t tag, uint32_t address, uint32_t code_bytes);

/// Forgets every module (a new game start).
void forget_loaded_modules();

/// For an address inside a loaded module's code, the line saying which module and
/// routine are missing and that the game stops there; empty for any other address.
std::string describe_missing_routine(uint32_t address);

} // namespace qev
