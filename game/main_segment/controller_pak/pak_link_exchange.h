#pragma once
// The steps every link routine is made of: the port's SI transfer in one direction,
// the blocking wait for the SI event, the (empty) SI access lock, and byte access to
// the PIF images in guest RAM.
#include <cstdint>

#include "game/kit/guest_memory.h"
#include "trelic/abi.h"

namespace game::controller_pak {

inline constexpr uint32_t SI_WRITE = 1; // send the image to the PIF
inline constexpr uint32_t SI_READ = 0;  // run the image and fetch the answers into it

/// The port's SI transfer of the 64-byte image at `image`.
void si_transfer(uint8_t* rdram, trelic_context* ctx, uint32_t direction, uint32_t image);
/// Blocks until the SI event arrives on `queue`.
void si_wait(uint8_t* rdram, trelic_context* ctx, uint32_t queue);
void si_lock(uint8_t* rdram, trelic_context* ctx);
void si_unlock(uint8_t* rdram, trelic_context* ctx);

/// Channels a PIF image has room for: one skip byte per earlier channel.
inline constexpr uint32_t max_channels = 4;
inline bool channel_in_range(int32_t channel) {
    return channel >= 0 && static_cast<uint32_t>(channel) < max_channels;
}

// The PIF images are bytes at any offset: the main segment's byte access.
using kit::fill_guest_bytes;
using kit::guest_put_u8;
using kit::guest_u8;

/// The data CRC of 32 guest bytes, computed by the guest routine.
uint8_t data_crc(uint8_t* rdram, trelic_context* ctx, uint32_t data);
/// Guest bytes copied with the C library's bcopy.
void guest_bcopy(uint8_t* rdram, trelic_context* ctx, uint32_t source, uint32_t destination, uint32_t count);

} // namespace game::controller_pak
