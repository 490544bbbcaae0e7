#pragma once
// STRG, the engine's string library: zero-terminated byte strings in guest RAM are
// searched, measured, compared and copied, and a small formatter of percent
// directives prints decimal, hexadecimal and binary integers, floats with two
// fraction digits, strings and characters into a caller's buffer. It keeps no state
// and acquires no module; the game module puts its export table in the main data's
// module slots, and the font, debug and GUI modules acquire it by tag.
#include <cstdint>

#include "game/kit/guest_module.h"
#include "game/kit/routine_table.h"

// The module's routines at the game's offsets in its image, each with the game's name of it.
#define STRING_ROUTINES(routine)                                 \
    routine(qzStrEntry, 0x000u)        /* func_STRG_00400000 */  \
    routine(qzStrShutdown, 0x06Cu)     /* func_STRG_0040006C */  \
    routine(qzStrChr, 0x074u)          /* func_STRG_00400074 */  \
    routine(qzStrLen, 0x0C4u)          /* func_STRG_004000C4 */  \
    routine(qzStrCompare, 0x0FCu)      /* func_STRG_004000FC */  \
    routine(qzStrFormatInt, 0x298u)    /* func_STRG_00400298 */  \
    routine(qzStrFormatFloat, 0x5D4u)  /* func_STRG_004005D4 */  \
    routine(qzStrHexDigit, 0x804u)     /* func_STRG_00400804 */  \
    routine(qzStrDigitValue, 0x84Cu)   /* func_STRG_0040084C */  \
    routine(qzStrPrintf, 0x87Cu)       /* func_STRG_0040087C */  \
    routine(qzStrParseDecimal, 0xC80u) /* func_STRG_00400C80 */  \
    routine(qzStrCopy, 0xD08u)         /* func_STRG_00400D08 */
KIT_DECLARE_ROUTINES(STRING_ROUTINES)

namespace game::engine::strings {

KIT_MODULE_ROUTINES(routines, STRING_ROUTINES)
/// The code ends with the copy routine; the module has no data.
constexpr uint32_t code_bytes = 0xD40;

extern const kit::GuestModule module;

/// Export slots: each slot's name and what it holds, in slot order.
#define STRING_EXPORTS(slot)        \
    slot(shutdown, qzStrShutdown)   \
    slot(find_char, qzStrChr)       \
    slot(length, qzStrLen)          \
    slot(compare, qzStrCompare)     \
    slot(print, qzStrPrintf)        \
    slot(copy, qzStrCopy)
KIT_MODULE_EXPORTS(STRING_EXPORTS)

} // namespace game::engine::strings
