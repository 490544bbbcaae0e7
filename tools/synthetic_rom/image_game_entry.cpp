/*
 * Hash and size come from the bytes passed in, while name and boot address are header constants,
 * so the image's own header is not parsed.
 */
#include "synthetic_rom/image_game_entry.h"

#include <string>

#include "game/main_segment/boot.h"
#include "synthetic_rom/rom_header.h"
#include "synthetic_rom/synthetic_image.h"
#include "trelic/abi.h"

namespace synthetic_rom {

trelic::GameEntry image_game_entry(std::span<const uint8_t> image) {
    trelic::GameEntry game;
    game.rom_hash = image_hash(image);
    game.rom_size = image.size();
    game.internal_name = std::string(header::internal_name);
    // MIPS keeps 32-bit addresses sign-extended in 64-bit registers.
    game.entrypoint_address = trelic::sign_extend_word(header::boot_address);
    game.entrypoint = qzEntryPoint;
    return game;
}

} // namespace synthetic_rom
