#pragma once
// The game's module name tags in overlay-id order: a module's tag (four characters,
// first one in the most significant byte) gives the id under which its translated
// code is registered, and the id gives its code section.
#include <cstdint>
#include <optional>
#include <span>

namespace qev {

/// Number of game modules (overlay ids 0 to 132).
constexpr uint32_t module_count = 133;

/// Sections 0 and 1 are the boot stub and the resident main segment; the modules follow.
constexpr uint32_t module_section_index(uint32_t module_id) {
    return module_id + 2;
}

/// A tag from its four characters, as the game stores it ("aimd" -> 0x61696D64).
constexpr uint32_t make_module_tag(const char (&name)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}

/// Every module's tag; the index is the module's overlay id.
std::span<const uint32_t, module_count> module_tags();

/// The overlay id of the module with this tag (case-sensitive); none for an unknown tag.
std::optional<uint32_t> find_module_id(uint32_t tag);

} // namespace qev
