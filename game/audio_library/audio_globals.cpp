/*
 * Builds the audio synthesizer on the first call and ignores later ones. The word at alGlobals is
 * both the pointer to the synthesizer's state and the mark that it exists; construction itself
 * goes to alSynNew through its guest address.
 */
#include "audio_library/audio_globals.h"
#include "audio_library/synthesizer.h"

#include "kit/guest_arguments.h"
#include "kit/guest_call.h"
#include "trelic/abi.h"
#include "qev/translated_function.h"

namespace game::audio_library {

const std::vector<kit::GuestFunction>& audio_globals_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {alInit_address, alInit},
    };
    return functions;
}

} // namespace game::audio_library

using namespace game::audio_library;

TRELIC_FUNC void alInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    uint32_t& globals = trelic::mem_wu(rdram, trelic::sign_extend_word(alGlobals));
    // Only the first call builds the synthesizer; later ones leave it running.
    if (globals != 0) {
        return;
    }
    const uint32_t state = args.word(0);
    // Stored before alSynNew runs, so whatever that call reaches already finds the new state in
    // alGlobals.
    globals = state;
    game::kit::GuestCall(rdram, ctx).word(state).word(args.word(1)).call(alSynNew_address);
}
