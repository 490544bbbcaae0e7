// The commands that move slices of the effect's circular delay line between RAM and
// the microcode's DMEM, the low-pass step over a DMEM buffer, and the chorus
// modulation oscillator.
#include "game/main_segment/audio_library/audio_commands.h"
#include "game/main_segment/audio_library/audio_effects.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "qev/translated_function.h"

namespace delay_line_cpp {
namespace {

using game::audio_library::physical_address;
using game::kit::GuestRecord;
namespace fx_record = game::audio_library::fx_record;
namespace delay_record = game::audio_library::delay_record;
namespace low_pass_record = game::audio_library::low_pass_record;

/// Where a transfer of `count` samples at `position` falls in the line: the caller may
/// hand in a position up to one line in front of it or behind its end, and a span that
/// runs past the end continues at the line's base.
struct LineSpan {
    uint32_t position;
    uint32_t base;
    bool wraps;
    uint32_t before; // bytes up to the end of the line
    uint32_t after;  // bytes continuing at the base
};

LineSpan place_span(uint8_t* rdram, uint32_t fx, uint32_t position, int32_t count) {
    const GuestRecord effect(rdram, fx);
    const uint32_t base = effect.u32(fx_record::base);
    const uint32_t line_bytes = 2u * static_cast<uint32_t>(effect.s32(fx_record::length));
    const uint32_t end = base + line_bytes;
    if (position < base) {
        position += line_bytes;
    } else if (position >= end) {
        // MENDED: a tap set ahead of the write position (a negative delay) lay past the
        // end and gave the first part of the span a negative byte count, which the
        // microcode took for a 64 KB transfer over its own DMEM: the frame's audio was lost.
        position -= line_bytes;
    }
    const uint32_t past = position + 2u * static_cast<uint32_t>(count);
    if (past > end) {
        return {position, base, true, end - position, past - end};
    }
    return {position, base, false, 0, 0};
}

} // namespace

// _saveBuffer(fx, position, buff, count, cmd): DMEM output buff to the line.
TRELIC_FUNC void _saveBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using namespace game::audio_library;
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t fx = args.word(0);
    const uint32_t buff = args.word(2);
    const int32_t count = args.signed_word(3);
    uint32_t cmd = args.word(4);
    const uint32_t count_bytes = 2u * static_cast<uint32_t>(count);

    const LineSpan span = place_span(rdram, fx, args.word(1), count);
    if (!span.wraps) {
        cmd = write_setbuff(rdram, cmd, 0, 0, buff, count_bytes);
        cmd = write_savebuff(rdram, cmd, physical_address(rdram, ctx, span.position));
    } else {
        cmd = write_setbuff(rdram, cmd, 0, 0, buff, span.before);
        cmd = write_savebuff(rdram, cmd, physical_address(rdram, ctx, span.position));
        cmd = write_setbuff(rdram, cmd, 0, 0, buff + span.before, span.after & 0xFFFEu);
        cmd = write_savebuff(rdram, cmd, physical_address(rdram, ctx, span.base));
        // The commands that follow expect the whole span's count again.
        cmd = write_setbuff(rdram, cmd, 0, 0, 0, count_bytes);
    }
    game::kit::return_unsigned(ctx, cmd);
}

// _loadBuffer(fx, position, buff, count, cmd): the line into DMEM input buff.
TRELIC_FUNC void _loadBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using namespace game::audio_library;
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t fx = args.word(0);
    const uint32_t buff = args.word(2);
    const int32_t count = args.signed_word(3);
    uint32_t cmd = args.word(4);
    const uint32_t count_bytes = 2u * static_cast<uint32_t>(count);

    const LineSpan span = place_span(rdram, fx, args.word(1), count);
    if (!span.wraps) {
        cmd = write_setbuff(rdram, cmd, 0, buff, 0, count_bytes & 0xFFFEu);
        cmd = write_loadbuff(rdram, cmd, physical_address(rdram, ctx, span.position));
    } else {
        cmd = write_setbuff(rdram, cmd, 0, buff, 0, span.before & 0xFFFEu);
        cmd = write_loadbuff(rdram, cmd, physical_address(rdram, ctx, span.position));
        cmd = write_setbuff(rdram, cmd, 0, buff + span.before, 0, span.after);
        cmd = write_loadbuff(rdram, cmd, physical_address(rdram, ctx, span.base));
    }
    cmd = write_setbuff(rdram, cmd, 0, 0, 0, count_bytes);
    game::kit::return_unsigned(ctx, cmd);
}

// _filterBuffer(lp, buff, count, cmd): the one-pole low-pass in place over buff.
TRELIC_FUNC void _filterBuffer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    using namespace game::audio_library;
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord lp(rdram, args.word(0));
    const uint32_t buff = args.word(1);
    const uint32_t count_bytes = 2u * args.word(2);
    uint32_t cmd = args.word(3);

    cmd = write_setbuff(rdram, cmd, 0, buff, buff, count_bytes);
    cmd = write_loadadpcm(rdram, cmd, low_pass_record::coefficient_count * 2,
                          physical_address(rdram, ctx, lp.field_address(low_pass_record::fccoef)));
    cmd = write_polef(rdram, cmd, static_cast<uint32_t>(lp.s32(low_pass_record::first)), lp.u16(low_pass_record::fgain),
                      physical_address(rdram, ctx, lp.u32(low_pass_record::fstate)));
    lp.set_s32(low_pass_record::first, 0);
    game::kit::return_unsigned(ctx, cmd);
}

// _doModFunc(delay, count): a triangle wave from a sawtooth over -2..2, scaled by rsgain.
TRELIC_FUNC void _doModFunc(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord delay(rdram, args.word(0));
    const float count = static_cast<float>(args.signed_word(1));

    float phase = delay.f32(delay_record::rsval) + delay.f32(delay_record::rsinc) * count;
    delay.set_f32(delay_record::rsval, phase);
    if (static_cast<double>(phase) > 2.0) {
        phase = static_cast<float>(static_cast<double>(phase) - 4.0);
        delay.set_f32(delay_record::rsval, phase);
    }
    float value = phase < 0.0f ? -phase : phase;
    value = static_cast<float>(static_cast<double>(value) - 1.0);
    game::kit::return_single(ctx, delay.f32(delay_record::rsgain) * value);
}

} // namespace delay_line_cpp
