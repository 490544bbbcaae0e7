// The level stub's per-frame update: a level with nothing to update.
#include "game/race/level_stub.h"
#include "qev/translated_function.h"

namespace level_stub_update_cpp {

TRELIC_FUNC void lev1_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace level_stub_update_cpp
