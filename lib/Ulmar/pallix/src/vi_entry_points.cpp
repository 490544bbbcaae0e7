// Entry points of the console library's video-interface routines.
#include "pallix/entry_arguments.h"
#include "pallix/libultra_entry_points.h"
#include "pallix/vi.h"

namespace {

// The console passes these flags as a u8.
bool low_byte_set(uint32_t value) {
    // Bits above the low byte are ignored: 0x101 counts as set, 0x100 as clear.
    return (value & 0xFFu) != 0;
}

} // namespace

TRELIC_FUNC void osViSetEvent_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::set_vi_event(rdram, pallix::entry::word(rdram, ctx, 0), pallix::entry::word(rdram, ctx, 1),
                         pallix::entry::signed_word(rdram, ctx, 2));
}

// Passes on a guest address; vi_set_mode needs rdram to turn it into a host pointer to the mode
// record.
TRELIC_FUNC void osViSetMode_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::vi_set_mode(rdram, pallix::entry::word(rdram, ctx, 0));
}

TRELIC_FUNC void osViSetSpecialFeatures_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::vi_set_special_features(pallix::entry::word(rdram, ctx, 0));
}

TRELIC_FUNC void osViBlack_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::vi_black(low_byte_set(pallix::entry::word(rdram, ctx, 0)));
}

TRELIC_FUNC void osViRepeatLine_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::vi_repeat_line(low_byte_set(pallix::entry::word(rdram, ctx, 0)));
}

// The address is only recorded as pending, so osViGetCurrentFramebuffer may still return the old
// one until a later tick.
TRELIC_FUNC void osViSwapBuffer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::vi_swap_buffer(rdram, pallix::entry::word(rdram, ctx, 0));
}

// The cast makes an address with the top bit set, such as 0x80200000, a negative number for
// return_signed, because MIPS keeps 32-bit values sign-extended in 64-bit registers.
TRELIC_FUNC void osViGetCurrentFramebuffer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, static_cast<int32_t>(pallix::get_current_framebuffer()));
}

TRELIC_FUNC void osViGetNextFramebuffer_trelic(uint8_t* rdram, trelic_context* ctx) {
    pallix::entry::return_signed(ctx, static_cast<int32_t>(pallix::get_next_framebuffer()));
}
