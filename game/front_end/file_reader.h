#pragma once
// The file module ('filr'): files stored as cartridge assets, read by name. It is not
// translated yet: this header holds only the export slots its callers use.
#include <cstdint>

#include "game/kit/guest_module.h"

namespace game::front_end::file_reader {

#define FILE_READER_SLOTS(slot)                                    \
    slot(read, 2)  /* (handle, buffer, count) */                   \
    slot(open, 3)  /* (name, flags, mode) -> handle >= 0, or -1 */ \
    slot(close, 4) /* (handle) */
KIT_UNTRANSLATED_MODULE_SLOTS(FILE_READER_SLOTS)

} // namespace game::front_end::file_reader
