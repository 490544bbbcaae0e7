// Small questions about the callers' data: a list's first normal item, and whether every
// one of a run of per-player flag bytes is set (or clear).
#include "game/front_end/menu_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace menu_flags_cpp {

using namespace game::front_end::menu;
namespace kit = game::kit;

/// 1 when each of the first n bytes is non-zero (`want_set`) or zero; n below 1 gives 1.
uint32_t all_bytes(uint8_t* rdram, uint32_t bytes, int16_t n, bool want_set) {
    for (int32_t i = 0; i < n; ++i) {
        if ((kit::guest_u8(rdram, bytes + static_cast<uint32_t>(i)) != 0) != want_set) {
            return 0;
        }
    }
    return 1;
}

TRELIC_FUNC void menu_findFirstNormalItem(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord l(rdram, kit::Arguments(rdram, ctx).word(0));
    const int32_t count = l.s16(list::count);
    const uint32_t items = l.u32(list::items);
    for (int32_t i = 0; i < count; ++i) {
        if (kit::guest_s16(rdram, items + item::bytes * static_cast<uint32_t>(i) + item::kind) == kind::normal) {
            kit::return_signed(ctx, i);
            return;
        }
    }
    kit::return_signed(ctx, -1);
}

TRELIC_FUNC void menu_allBytesSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::return_unsigned(ctx, all_bytes(rdram, args.word(0), static_cast<int16_t>(args.word(1)), true));
}

TRELIC_FUNC void menu_allBytesClear(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::return_unsigned(ctx, all_bytes(rdram, args.word(0), static_cast<int16_t>(args.word(1)), false));
}

} // namespace menu_flags_cpp
