#include "trelic/game_registry.h"

namespace trelic {

namespace {
// Filled at game start before the game boots; DMA reads it only afterwards, so it needs no lock.
std::vector<uint8_t> rom_image;
} // namespace

void set_rom_contents(std::vector<uint8_t>&& rom) {
    rom_image = std::move(rom);
}

std::span<const uint8_t> get_rom() {
    return rom_image;
}

bool is_rom_loaded() {
    return !rom_image.empty();
}

} // namespace trelic
