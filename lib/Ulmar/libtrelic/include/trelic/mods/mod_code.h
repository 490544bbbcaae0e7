#pragma once
// How mod code meets the game's host code: the form in which functions pass between the
// loader and its tables, the keys of hook slots, and the entry jumps that redirect a game
// function built with the program to code made while mods load.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>

#include "trelic/abi.h"

namespace trelic::mods {

/// A translated function as the loader, the code handles and the callback tables pass it.
using FunctionRef = std::variant<trelic_func_t*>;

/// A hooked place: one game function, at its entry or at its return.
struct HookDefinition {
    uint32_t section_rom = 0;
    uint32_t function_vram = 0;
    bool at_return = false;

    bool operator==(const HookDefinition&) const = default;
};

struct HookDefinitionHash {
    size_t operator()(const HookDefinition& hook) const {
        return static_cast<size_t>((uint64_t{hook.section_rom} << 32) | hook.function_vram |
                                   static_cast<uint64_t>(hook.at_return));
    }
};

/// Bytes an entry jump may cover at the start of a host function (the jump itself is 12).
inline constexpr size_t entry_patch_bytes = 16;
/// mov rax, imm64; jmp rax.
inline constexpr size_t entry_jump_bytes = 12;

/// A game function a mod replaced: what stood at its start, and who replaced it.
struct PatchedBaseFunction {
    std::array<uint8_t, entry_patch_bytes> original_bytes{};
    std::string mod_id;
};

/// Makes the 16 bytes at `function` readable, writable and executable; the previous
/// protection of the pages they lie on, for restore_entry_protection. Throws
/// std::runtime_error when the protection cannot be changed.
uint64_t make_entry_writable(const void* function);
/// Puts the pages back to `previous` and makes the new bytes visible to instruction fetch.
void restore_entry_protection(const void* function, uint64_t previous);
/// Writes the 12-byte jump to `target` over the start of `function`; bytes 12 to 15 stay.
/// A valueless target throws std::bad_variant_access before anything is written.
void write_entry_jump(trelic_func_t* function, const FunctionRef& target);
/// Copies the saved 16 bytes back to the start of `function`.
void restore_entry_bytes(trelic_func_t* function, const std::array<uint8_t, entry_patch_bytes>& saved);
/// The 16 bytes at the start of `function`.
std::array<uint8_t, entry_patch_bytes> read_entry_bytes(const trelic_func_t* function);

} // namespace trelic::mods
