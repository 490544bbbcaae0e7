#pragma once
// STRG, the engine's string utilities. It is not translated in this tree yet: this
// header holds only the export slots the font module calls, so that the numbers have
// their owner's home already.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::engine::strings {

/// Export slots the font module calls; the others are not known here yet.
#define STRINGS_SLOTS(slot)                                                              \
    slot(find_char, 1) /* (text, byte) -> address of the first equal byte, 0 when none */ \
    slot(length, 2)    /* (text) -> bytes before the terminator */
KIT_UNTRANSLATED_MODULE_SLOTS(STRINGS_SLOTS)

} // namespace game::engine::strings
