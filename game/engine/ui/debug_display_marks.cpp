// The frame marks and their report: eighteen callbacks that note the marks' timer, put
// on a channel's callback list at order keys between the other modules' drawing so that
// consecutive marks bracket each phase; the flag words and the callback that clears
// them; and the profile page, which prints the phases' milliseconds.
#include <bit>

#include "game/engine/ui/debug_display.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/formatted_output.h"
#include "qev/translated_function.h"

namespace debug_display_marks_cpp {

using namespace game::engine::debug_display;
using game::kit::GuestCall;

namespace {

/// A mark's work: the timer's seconds, as the single the mark keeps.
void take_mark(uint8_t* rdram, trelic_context* ctx, uint32_t mark) {
    const double seconds =
        GuestCall(rdram, ctx).signed_word(mark_timer).call(game::main_segment::qzTimerElapsed_address).f0_double;
    module.cells(rdram).set_f32(state::marks + 4 * mark, static_cast<float>(seconds));
}

/// The marks' image offsets, in mark order.
constexpr std::array<uint32_t, mark_count> mark_offsets = {
    qzDebugMark0_offset,  qzDebugMark1_offset,  qzDebugMark2_offset,  qzDebugMark3_offset,  qzDebugMark4_offset,
    qzDebugMark5_offset,  qzDebugMark6_offset,  qzDebugMark7_offset,  qzDebugMark8_offset,  qzDebugMark9_offset,
    qzDebugMark10_offset, qzDebugMark11_offset, qzDebugMark12_offset, qzDebugMark13_offset, qzDebugMark14_offset,
    qzDebugMark15_offset, qzDebugMark16_offset, qzDebugMark17_offset};

/// The label and the format's buffer of a report line.
constexpr uint32_t line_bytes = 128;

} // namespace

// Each mark ignores the channel number the list passes.
#define DEBUG_DISPLAY_MARK(k)                                           \
    TRELIC_FUNC void qzDebugMark##k(uint8_t* rdram, trelic_context* ctx) { \
        TRANSLATED_FUNCTION_PROLOGUE                                    \
        take_mark(rdram, ctx, k);                                       \
    }
DEBUG_DISPLAY_MARK(0)
DEBUG_DISPLAY_MARK(1)
DEBUG_DISPLAY_MARK(2)
DEBUG_DISPLAY_MARK(3)
DEBUG_DISPLAY_MARK(4)
DEBUG_DISPLAY_MARK(5)
DEBUG_DISPLAY_MARK(6)
DEBUG_DISPLAY_MARK(7)
DEBUG_DISPLAY_MARK(8)
DEBUG_DISPLAY_MARK(9)
DEBUG_DISPLAY_MARK(10)
DEBUG_DISPLAY_MARK(11)
DEBUG_DISPLAY_MARK(12)
DEBUG_DISPLAY_MARK(13)
DEBUG_DISPLAY_MARK(14)
DEBUG_DISPLAY_MARK(15)
DEBUG_DISPLAY_MARK(16)
DEBUG_DISPLAY_MARK(17)
#undef DEBUG_DISPLAY_MARK

TRELIC_FUNC void qzDebugInstallMarkers(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::GuestStackFrame frame(ctx, 16);
    const uint32_t words = frame.reserve(12);
    // MENDED: the three words were left as the stack had them, and a channel CHAN does not
    // have (it answers nothing then) gave the callback adds a stray list to write into;
    // cleared, such a channel gives no list, which CBCK refuses.
    for (uint32_t k = 0; k < 3; ++k) {
        game::kit::guest_word(rdram, words + 4 * k) = 0;
    }
    GuestCall get(rdram, ctx, GuestCall::Prototype::variadic);
    get.word(channel).word(game::engine::view_channels::key::callbacks).word(words).word(0);
    neighbours.call(get, state::channel_module, chan_slot::get);
    const uint32_t list = game::kit::guest_word(rdram, words);
    for (uint32_t k = 0; k < mark_count; ++k) {
        neighbours.call(rdram, ctx, state::callbacks_module, cbck_slot::add,
                        {list, module.address_of(mark_offsets[k]), 0, static_cast<uint32_t>(mark_order_keys[k])});
    }
    neighbours.call(rdram, ctx, state::callbacks_module, cbck_slot::add,
                    {list, module.address_of(qzDebugClearFlag_offset), 0,
                     static_cast<uint32_t>(clear_flag_order_key)});
}

TRELIC_FUNC void qzDebugClearFlag(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    // MENDED: the list passes its channel number, and a channel from 8 on cleared the word
    // that many places on, the acquired modules' export tables among them; only the eight
    // flags are cleared now.
    if (index >= flag_count) {
        return;
    }
    const game::kit::GuestRecord s = module.cells(rdram);
    if (s.s32(state::flags + 4 * index) != 0) {
        s.set_s32(state::flags + 4 * index, 0);
    }
}

TRELIC_FUNC void qzDebugSetFlags(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < flag_count; ++k) {
        s.set_s32(state::flags + 4 * k, 1);
    }
}

TRELIC_FUNC void qzDebugSetFont(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_s32(state::font_id, game::kit::Arguments(rdram, ctx).signed_word(0));
}

TRELIC_FUNC void qzDebugDrawProfile(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, qzDebugMarksReport_offset);
}

TRELIC_FUNC void qzDebugMarksReport(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    neighbours.call(rdram, ctx, state::font_module, font_slot::set, {s.u32(state::font_id)});
    neighbours.call(rdram, ctx, state::font_module, font_slot::set_colour, {255, 255, 0, 255});
    game::kit::GuestStackFrame frame(ctx, 16);
    const uint32_t y = frame.reserve(4);
    game::kit::guest_word(rdram, y) = 200;
    for (uint32_t k = 1; k < mark_count; ++k) {
        const float milliseconds = (s.f32(state::marks + 4 * k) - s.f32(state::marks + 4 * (k - 1))) * 1000.0f;
        module.call(GuestCall(rdram, ctx).word(module.address_of(phase_names[k - 1])).single(milliseconds).word(y),
                    qzDebugPrintLine_offset);
    }
}

TRELIC_FUNC void qzDebugPrintLine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t label = args.word(0);
    const float value = std::bit_cast<float>(args.word(1));
    const uint32_t y = args.word(2);
    game::kit::GuestStackFrame frame(ctx, line_bytes + 32);
    const uint32_t buffer = frame.reserve(line_bytes);
    GuestCall(rdram, ctx, GuestCall::Prototype::variadic)
        .word(buffer)
        .word(module.address_of(state::profile_format))
        .word(label)
        .double_precision(static_cast<double>(value))
        .call(game::main_segment::c_library::sprintf_address);
    const int32_t line_y = game::kit::guest_s32(rdram, y);
    neighbours.call(rdram, ctx, state::font_module, font_slot::print, {30, static_cast<uint32_t>(line_y), buffer});
    game::kit::guest_word(rdram, y) = static_cast<uint32_t>(line_y - 10);
}

} // namespace debug_display_marks_cpp
