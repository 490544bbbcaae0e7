// smak's start and stop: the entry registers the exports and sizes the pool by the
// number of players; shutdown has nothing to give back.
#include "game/effects/knockable_objects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace game::effects::knockable_objects {

const kit::GuestModule module(tag, routines(), code_bytes, exports);

} // namespace game::effects::knockable_objects

namespace knockable_objects_module_cpp {

using namespace game::effects::knockable_objects;
namespace kit = game::kit;

TRELIC_FUNC void smak_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    int32_t count = 2 * kit::guest_s32(rdram, players);
    if (count < 8) {
        count = 8;
    }
    // MENDED: more than four players would have sized the pool past its eight records,
    // over the count and beyond the module; the pool holds at most eight.
    if (count > static_cast<int32_t>(state::pool_room)) {
        count = static_cast<int32_t>(state::pool_room);
    }
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::record_count, count);
    // The rest of each record stays as the zero-initialised data holds it.
    for (int32_t i = 0; i < count; ++i) {
        s.set_u8(state::pool + static_cast<uint32_t>(i) * object::bytes + object::active, 0);
    }
}

TRELIC_FUNC void smak_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    static_cast<void>(rdram);
}

} // namespace knockable_objects_module_cpp
