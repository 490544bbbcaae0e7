/*
 * Starts the library once: the first call records the state address in the global word and passes
 * it, with the second argument, to the synthesizer's constructor.
 */
#include "game/main_segment/audio_library/audio_globals.h"
#include "game/main_segment/audio_library/synthesizer.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"


namespace audio_globals_cpp {

using namespace game::audio_library;

TRELIC_FUNC void alInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    uint32_t& globals = game::kit::guest_word(rdram, alGlobals);
    // Only the first call builds the synthesizer; later ones leave it running.
    if (globals != 0) {
        return;
    }
    const uint32_t state = args.word(0);
    // Set before the constructor runs, so guest code reached from it already finds the state.
    globals = state;
    game::kit::GuestCall(rdram, ctx).word(state).word(args.word(1)).call(alSynNew_address);
}

} // namespace audio_globals_cpp
