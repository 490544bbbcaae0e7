#include "audio_library/voice_api.h"

