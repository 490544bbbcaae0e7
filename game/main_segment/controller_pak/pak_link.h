#pragma once
// The link layer of the game's Controller Pak and Rumble Pak code: PIF command
// blocks for one controller channel built in guest RAM, handed to the port's SI
// transfer and decoded after the SI event. Reads and writes of one 32-byte pak
// block with address and data CRCs, the status queries, bank selection and the
// Rumble Pak motor. Guest routines of the main segment at fixed addresses.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The link layer's routines at their guest addresses, for the main segment's function table.
#define PAK_LINK_ROUTINES(routine)                                                        \
    /* a0 = OSPfs of a set-up Rumble Pak, a1 = on flag; v0 = 0, 4, 5 or the channel */    \
    /* error bits. */                                                                     \
    routine(__osMotorAccess, 0x8000E820u)                                                 \
    /* a0 = channel, a1 = 64-byte image; builds the motor write block for the channel. */ \
    routine(__osMakeMotorData, 0x8000E988u)                                               \
    /* a0 = queue, a1 = OSPfs, a2 = channel; v0 = 0 for a Rumble Pak, 11 for another */   \
    /* pak. */                                                                            \
    routine(osMotorInit, 0x8000EA94u)                                                     \
    /* a0 = block address; v0 = its 5-bit address CRC. */                                 \
    routine(__osContAddressCrc, 0x80014BB0u)                                              \
    /* a0 = address of 32 bytes; v0 = their 8-bit data CRC. */                            \
    routine(__osContDataCrc, 0x80014C80u)                                                 \
    /* a0 = OSPfs, a1 = bank; v0 = the bank-select write's result. */                     \
    routine(__osPfsSelectBank, 0x80014D20u)                                               \
    /* a0 = queue, a1 = channel, a2 = block address, a3 = 32-byte buffer. */              \
    routine(__osContRamRead, 0x80014DA0u)                                                 \
    /* a0 = queue, a1 = channel, a2 = block address, a3 = 32-byte buffer, stack word 5 */ \
    /* = force. */                                                                        \
    routine(__osContRamWrite, 0x80015B20u)                                                \
    /* a0 = queue, a1 = channel; v0 = 0, 1, 2 or 4. */                                    \
    routine(__osPfsGetStatus, 0x80015D40u)                                                \
    /* a0 = channel; builds the one-channel status request in the pak PIF image. */       \
    routine(__osPfsRequestOneChannel, 0x80015E0Cu)                                        \
    /* a0 = channel, a1 = OSContStatus; decodes the channel's status answer. */           \
    routine(__osPfsGetOneChannelData, 0x80015ECCu)                                        \
    /* a0 = queue, a1 = address of the pattern byte (bit c: a pak on channel c); v0 = */  \
    /* 0. */                                                                              \
    routine(osPfsIsPlug, 0x80018990u)                                                     \
    /* a0 = command; builds the all-channel request in the pak PIF image. */              \
    routine(__osPfsRequestData, 0x80018B30u)                                              \
    /* a0 = address of the pattern byte, a1 = OSContStatus array; decodes the all- */     \
    /* channel answer. */                                                                 \
    routine(__osPfsGetInitData, 0x80018C00u)
KIT_DECLARE_ROUTINES(PAK_LINK_ROUTINES)

// Builds the controller read request at link_globals::read_request. Nothing in the
// game calls it and no guest address of it is known, so it stands in no function table.
TRELIC_FUNC void osContBuildReadRequest(uint8_t* rdram, trelic_context* ctx);

namespace game::controller_pak {
KIT_FIXED_ROUTINES(pak_link_functions, PAK_LINK_ROUTINES)

} // namespace game::controller_pak
