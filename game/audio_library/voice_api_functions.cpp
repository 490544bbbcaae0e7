#include "game/audio_library/voice_api.h"

