// The environment sound module's start and stop: the entry only registers the export table;
// the unload and the per-player attach do nothing (sounds still playing are left to the sound
// manager).
#include "game/car/environment_sound.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::car::environment_sound {

const kit::GuestModule module(kit::four_cc("esnd"), routines(), code_bytes, exports);

} // namespace game::car::environment_sound

namespace environment_sound_module_cpp {

using namespace game::car::environment_sound;
namespace kit = game::kit;

TRELIC_FUNC void esnd_entry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void esnd_unload(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

TRELIC_FUNC void esnd_idle(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace environment_sound_module_cpp
