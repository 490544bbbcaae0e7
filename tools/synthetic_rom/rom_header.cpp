/*
 * Fills in the cartridge header at fixed offsets, numbers in big-endian order. The image must
 * already hold at least 64 bytes.
 */
#include "synthetic_rom/rom_header.h"

#include <algorithm>

#include "synthetic_rom/big_endian.h"

namespace synthetic_rom::header {

void write_rom_header(std::span<uint8_t> image) {
    // Cleared first, so that header bytes without a store below are 0 whatever the image held
    // before.
    std::fill(image.begin(), image.begin() + 0x40, uint8_t{0});
    store_be32(image, 0x00, pi_settings);
    store_be32(image, 0x04, clock_rate);
    store_be32(image, 0x08, boot_address);
    store_be32(image, 0x0C, release);
    std::copy(internal_name.begin(), internal_name.end(), image.begin() + name_offset);
    image[0x3B] = media_format;
    image[0x3C] = static_cast<uint8_t>(cartridge_id[0]);
    image[0x3D] = static_cast<uint8_t>(cartridge_id[1]);
    image[0x3E] = region;
}

} // namespace synthetic_rom::header
