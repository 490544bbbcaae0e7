#pragma once
// Pieces of the section registries that the section loader and the patch
// registry share inside this library.
#include <cstdint>
#include <span>

#include "trelic/overlays.h"

namespace trelic::overlays::detail {

/// The function of `section` that starts exactly at `offset`, or null. Linear:
/// only the mod runtime searches this way, at load time.
inline const SectionFunction* function_at_offset(const CodeSection& section, uint32_t offset) {
    if (offset >= section.size) {
        return nullptr;
    }
    for (size_t i = 0; i < section.function_count; ++i) {
        if (section.functions[i].offset == offset) {
            return &section.functions[i];
        }
    }
    return nullptr;
}

std::span<const CodeSection> registered_patch_sections();

/// The manual patch symbol at `address`, or null.
trelic_func_t* find_manual_patch_symbol(uint32_t address);

} // namespace trelic::overlays::detail
