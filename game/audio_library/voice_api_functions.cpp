#include "audio_library/voice_api.h"

namespace game::audio_library {

const std::vector<kit::GuestFunction>& voice_api_functions() {
    static const std::vector<kit::GuestFunction> functions = {
        {alSynRemovePlayer_address, alSynRemovePlayer},
        {alSynAddPlayer_address, alSynAddPlayer},
        {alSynStopVoice_address, alSynStopVoice},
        {alSynFreeVoice_address, alSynFreeVoice},
        {alSynSetVol_address, alSynSetVol},
        {alSynSetPitch_address, alSynSetPitch},
        {alSynAllocVoice_address, alSynAllocVoice},
        {alSynStartVoiceParams_address, alSynStartVoiceParams},
        {alSynSetPan_address, alSynSetPan},
        {alSynSetFXMix_address, alSynSetFXMix},
        {alSynStartVoice_address, alSynStartVoice},
        {alSynSetPriority_address, alSynSetPriority},
    };
    return functions;
}

} // namespace game::audio_library
