#pragma once
// A small section table in the shape of the game's: boot stub and main segment
// at the game's own ROM and RAM addresses, a section straddling the end of the
// boot copy, and two relocatable modules. Each host function leaves its own
// marker in v0, so a test can tell which function a lookup found.
#include <array>
#include <cstdint>

#include "trelic/function_lookup.h"
#include "trelic/overlays.h"

namespace overlays_test {

using trelic::overlays::CodeSection;
using trelic::overlays::SectionFunction;
using trelic::overlays::SectionReloc;

template <uint32_t Marker>
void marked(uint8_t*, trelic_context* ctx) {
    ctx->r2 = Marker;
}

/// Marker of the function that get_function finds at `address` (ends the process when none).
inline uint32_t marker_at(uint32_t address) {
    trelic_context ctx{};
    get_function(static_cast<int32_t>(address))(nullptr, &ctx);
    return static_cast<uint32_t>(ctx.r2);
}

inline constexpr uint32_t boot_entry = 0xB0070000;
inline constexpr uint32_t main_first = 0x3A110000, main_shared = 0x3A110040, main_last = 0x3A11FFC0;
inline constexpr uint32_t straddler_entry = 0x57BADD1E;
inline constexpr uint32_t module_a_first = 0xA0000000, module_a_second = 0xA0000040;
inline constexpr uint32_t module_b_first = 0xB0000000, module_b_second = 0xB0000020;
inline constexpr uint32_t mod_replacement = 0x30D00001;

inline constexpr SectionFunction boot_functions[] = {{marked<boot_entry>, 0x0, 0x50}};
inline constexpr SectionFunction main_functions[] = {
    {marked<main_first>, 0x0, 0x40}, {marked<main_shared>, 0x40, 0x80}, {marked<main_last>, 0x1FFC0, 0x40}};
inline constexpr SectionFunction straddler_functions[] = {{marked<straddler_entry>, 0x0, 0x200}};
inline constexpr SectionFunction module_a_functions[] = {
    {marked<module_a_first>, 0x0, 0x40}, {marked<module_a_second>, 0x40, 0xC0}};
inline constexpr SectionFunction module_b_functions[] = {
    {marked<module_b_first>, 0x0, 0x20}, {marked<module_b_second>, 0x20, 0x60}};
inline constexpr SectionReloc module_a_relocs[] = {{0x8, 0x40, 10, 5}, {0xC, 0x40, 10, 6}};

// Positions in the ROM-sorted table.
inline constexpr uint16_t boot_position = 0, main_position = 1, straddler_position = 2;
inline constexpr uint16_t module_a_position = 3, module_b_position = 4;
// Overlay id n names position n + 2, as in the game.
inline constexpr uint32_t straddler_id = 0, module_a_id = 1, module_b_id = 2;
inline constexpr size_t module_a_index = 10, module_b_index = 11, straddler_index = 7;

inline constexpr uint32_t module_a_link = 0x80600000, module_a_size = 0x100;
inline constexpr uint32_t module_b_link = 0x80700000, module_b_size = 0x80;

inline std::array<CodeSection, 5> make_sections() {
    return {{
        {0x1000, 0x80000400, 0x50, boot_functions, 1, nullptr, 0, 0},
        {0x1050, 0x80000450, 0x20000, main_functions, 3, nullptr, 0, 1},
        {0x100F00, 0x80500000, 0x200, straddler_functions, 1, nullptr, 0, straddler_index},
        {0x200000, module_a_link, module_a_size, module_a_functions, 2, module_a_relocs, 2, module_a_index},
        {0x210000, module_b_link, module_b_size, module_b_functions, 2, nullptr, 0, module_b_index},
    }};
}

inline constexpr uint32_t overlay_positions[] = {2, 3, 4};

/// Registers a fresh copy of the table (the runtime sorts the caller's array) and
/// starts a game's worth of section state without any patch set.
class SectionTable {
public:
    SectionTable() : sections_(make_sections()) {}
    // The registry keeps the caller's array: an empty table goes in before this one goes,
    // so that nothing later in the process reads the freed array.
    ~SectionTable() {
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({nullptr, 0, 0}, {nullptr, 0});
        trelic::overlays::init_overlays();
    }
    SectionTable(const SectionTable&) = delete;
    SectionTable& operator=(const SectionTable&) = delete;

    void register_and_init() {
        trelic::overlays::register_patches(nullptr, 0, nullptr, 0);
        trelic::overlays::register_overlays({sections_.data(), sections_.size(), 16}, {overlay_positions, 3});
        trelic::overlays::init_overlays();
    }

    std::array<CodeSection, 5>& sections() { return sections_; }

private:
    std::array<CodeSection, 5> sections_;
};

} // namespace overlays_test
