#pragma once
// The link layer of the game's Controller Pak and Rumble Pak code: PIF command
// blocks for one controller channel built in guest RAM, handed to the port's SI
// transfer and decoded after the SI event. Reads and writes of one 32-byte pak
// block with address and data CRCs, the status queries, bank selection and the
// Rumble Pak motor. Guest routines of the main segment at fixed addresses.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

// a0 = block address; v0 = its 5-bit address CRC.
TRELIC_FUNC void __osContAddressCrc(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osContAddressCrc_address = 0x80014BB0u;
// a0 = address of 32 bytes; v0 = their 8-bit data CRC.
TRELIC_FUNC void __osContDataCrc(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osContDataCrc_address = 0x80014C80u;
// a0 = OSPfs, a1 = bank; v0 = the bank-select write's result.
TRELIC_FUNC void __osPfsSelectBank(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsSelectBank_address = 0x80014D20u;
// a0 = queue, a1 = channel, a2 = block address, a3 = 32-byte buffer.
TRELIC_FUNC void __osContRamRead(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osContRamRead_address = 0x80014DA0u;
// a0 = queue, a1 = channel, a2 = block address, a3 = 32-byte buffer, stack word 5 = force.
TRELIC_FUNC void __osContRamWrite(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osContRamWrite_address = 0x80015B20u;
// a0 = queue, a1 = channel; v0 = 0, 1, 2 or 4.
TRELIC_FUNC void __osPfsGetStatus(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsGetStatus_address = 0x80015D40u;
// a0 = channel; builds the one-channel status request in the pak PIF image.
TRELIC_FUNC void __osPfsRequestOneChannel(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsRequestOneChannel_address = 0x80015E0Cu;
// a0 = channel, a1 = OSContStatus; decodes the channel's status answer.
TRELIC_FUNC void __osPfsGetOneChannelData(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsGetOneChannelData_address = 0x80015ECCu;
// a0 = OSPfs of a set-up Rumble Pak, a1 = on flag; v0 = 0, 4, 5 or the channel error bits.
TRELIC_FUNC void __osMotorAccess(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osMotorAccess_address = 0x8000E820u;
// a0 = channel, a1 = 64-byte image; builds the motor write block for the channel.
TRELIC_FUNC void __osMakeMotorData(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osMakeMotorData_address = 0x8000E988u;
// a0 = queue, a1 = OSPfs, a2 = channel; v0 = 0 for a Rumble Pak, 11 for another pak.
TRELIC_FUNC void osMotorInit(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osMotorInit_address = 0x8000EA94u;
// a0 = queue, a1 = address of the pattern byte (bit c: a pak on channel c); v0 = 0.
TRELIC_FUNC void osPfsIsPlug(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t osPfsIsPlug_address = 0x80018990u;
// a0 = command; builds the all-channel request in the pak PIF image.
TRELIC_FUNC void __osPfsRequestData(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsRequestData_address = 0x80018B30u;
// a0 = address of the pattern byte, a1 = OSContStatus array; decodes the all-channel answer.
TRELIC_FUNC void __osPfsGetInitData(uint8_t* rdram, trelic_context* ctx);
inline constexpr uint32_t __osPfsGetInitData_address = 0x80018C00u;
// Builds the controller read request at link_globals::read_request. Nothing in the
// game calls it and no guest address of it is known, so it stands in no function table.
TRELIC_FUNC void osContBuildReadRequest(uint8_t* rdram, trelic_context* ctx);

namespace game::controller_pak {

/// The link layer's routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& pak_link_functions();

} // namespace game::controller_pak
