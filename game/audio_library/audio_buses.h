#pragma once
// The two mix buses: the auxiliary bus pulls every voice's envelope mixer (their dry
// signal lands in the main buffers, their wet signal in the aux buffers); the main bus
// pulls the effect, or the aux bus when there is none. Record offsets: `bus` in
// filter_chain.h. Guest routines of the main segment.
#include <cstdint>
#include <vector>

#include "kit/module_exports.h"
#include "trelic/abi.h"

TRELIC_FUNC void alMainBusNew(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alAuxBusNew(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alMainBusParam(uint8_t* rdram, trelic_context* ctx);
TRELIC_FUNC void alAuxBusPull(uint8_t* rdram, trelic_context* ctx);

namespace game::audio_library {

constexpr uint32_t alMainBusNew_address = 0x800100A4u;
constexpr uint32_t alAuxBusNew_address = 0x800100F8u;
constexpr uint32_t alMainBusParam_address = 0x800108A0u;
constexpr uint32_t alAuxBusPull_address = 0x800124D0u;

/// The bus routines with their guest addresses, for the main segment's function table.
const std::vector<kit::GuestFunction>& audio_buses_functions();

} // namespace game::audio_library
