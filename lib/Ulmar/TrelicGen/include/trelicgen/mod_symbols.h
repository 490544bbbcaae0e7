#pragma once

#include "trelicgen/context.h"

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

// The symbol file of a code mod ("mod_syms.bin", magic "TRLCSYMS", version 1): the sections of
// its code image, their functions and relocations, and the mod's links to its dependencies and
// to the base game. All numbers are 32-bit little-endian.
namespace TrelicGen {

enum class SymbolFileResult : std::uint8_t {
    Ok = 0,
    NotSymbolFile = 1,
    UnknownVersion = 2,
    Corrupt = 3,
    FunctionOutsideImage = 4,
};

// Fills context from the file, copying every function's words from the code image. The
// previous contents of context are discarded; on any result but Ok it is left empty.
// base_sections maps the ROM address of each base-game section to its section index.
SymbolFileResult parse_mod_symbols(std::span<const std::uint8_t> symbol_file, std::span<const std::uint8_t> code_image,
                                   const std::unordered_map<std::uint32_t, std::uint16_t>& base_sections,
                                   Context& context);

// The tables after magic and version. False on the first fault, whose message (if it has one)
// is printed to standard output. Functions get zeroed words, except those that reach past the
// code image, which get none (parse_mod_symbols refuses them).
bool read_symbol_tables(std::span<const std::uint8_t> symbol_file, std::span<const std::uint8_t> code_image,
                        const std::unordered_map<std::uint32_t, std::uint16_t>& base_sections, Context& context);

// A version 1 file describing context; empty (with the message printed) when the context
// cannot be written.
std::vector<std::uint8_t> write_mod_symbols(const Context& context);

bool is_symbol_file(std::span<const std::uint8_t> data);

} // namespace TrelicGen
