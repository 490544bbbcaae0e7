#pragma once
// The two mix buses: the auxiliary bus pulls every voice's envelope mixer (their dry
// signal lands in the main buffers, their wet signal in the aux buffers); the main bus
// pulls the effect, or the aux bus when there is none. Record offsets: `bus` in
// filter_chain.h. Guest routines of the main segment.
#include <cstdint>

#include "game/kit/routine_table.h"
#include "trelic/abi.h"

// The bus routines at their guest addresses, for the main segment's function table.
#define AUDIO_BUSES_ROUTINES(routine)    \
    routine(alMainBusNew, 0x800100A4u)   \
    routine(alAuxBusNew, 0x800100F8u)    \
    routine(alMainBusParam, 0x800108A0u) \
    routine(alAuxBusPull, 0x800124D0u)
KIT_DECLARE_ROUTINES(AUDIO_BUSES_ROUTINES)

namespace game::audio_library {

KIT_FIXED_ROUTINES(audio_buses_functions, AUDIO_BUSES_ROUTINES)

} // namespace game::audio_library
