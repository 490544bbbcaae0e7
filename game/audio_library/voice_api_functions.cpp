#include "audio_library/voice_api.h"

namespace game::audio_library {

const std::vector<kit::GuestFunction>& voice_api_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {0x80012670u, alSynRemovePlayer},
        {0x80014390u, alSynAddPlayer},
        {0x800143E0u, alSynStopVoice},
        {0x80014460u, alSynFreeVoice},
        {0x80014510u, alSynSetVol},
        {0x800145B0u, alSynSetPitch},
        {0x80014728u, alSynAllocVoice},
        {0x800148C0u, alSynStartVoiceParams},
        {0x800149B0u, alSynSetPan},
        {0x80014A40u, alSynSetFXMix},
        {0x80014AF0u, alSynStartVoice},
        {0x80018980u, alSynSetPriority},
    };
    return functions;
}

} // namespace game::audio_library
