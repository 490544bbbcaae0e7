#include "qev/hooks/viewport.h"

#include <algorithm>

#include "qev/hooks/game_routines.h"

namespace qev {

namespace {

// Viewport record layout (big-endian halfwords).
constexpr int32_t working_left = 0x00;
constexpr int32_t working_right = 0x02;
constexpr int32_t working_top = 0x04;
constexpr int32_t working_bottom = 0x06;
constexpr int32_t stored_left = 0x08;
constexpr int32_t stored_right = 0x0A;
constexpr int32_t stored_top = 0x0C;
constexpr int32_t stored_bottom = 0x0E;
constexpr int32_t viewport_scale = 0x10;     // x, y, then the word at +0x14
constexpr int32_t viewport_translate = 0x18; // x, y, then the word at +0x1C

// The console viewport's depth halves: 0x01FF and 0, written as one word.
constexpr uint32_t depth_word = 0x01FF0000u;

// The standard mode's overscan-safe rectangle, which the port shows full screen.
constexpr int32_t standard_width = 320;
constexpr int32_t standard_height = 240;
constexpr int32_t safe_left = 22;
constexpr int32_t safe_right = 297;
constexpr int32_t safe_top = 16;
constexpr int32_t safe_bottom = 223;

/// The callee-saved registers (s0-s7, gp, sp, s8) and ra, kept across the calls
/// into the game so that the caller finds them as it left them.
struct SavedRegisters {
    gpr s[8];
    gpr gp, sp, fp, ra;

    explicit SavedRegisters(const trelic_context& ctx)
        : s{ctx.r16, ctx.r17, ctx.r18, ctx.r19, ctx.r20, ctx.r21, ctx.r22, ctx.r23},
          gp(ctx.r28), sp(ctx.r29), fp(ctx.r30), ra(ctx.r31) {}

    void restore(trelic_context& ctx) const {
        ctx.r16 = s[0]; ctx.r17 = s[1]; ctx.r18 = s[2]; ctx.r19 = s[3];
        ctx.r20 = s[4]; ctx.r21 = s[5]; ctx.r22 = s[6]; ctx.r23 = s[7];
        ctx.r28 = gp; ctx.r29 = sp; ctx.r30 = fp; ctx.r31 = ra;
    }
};

int32_t call_for_halfword(GameRoutine routine, uint8_t* rdram, trelic_context* ctx) {
    run_game_routine(routine, rdram, ctx);
    return static_cast<uint16_t>(ctx->r2);
}

/// Clamps one stored halfword, writing it back only when it changes. `high` is
/// the value compared with the limit (the right and bottom edges compare their
/// low 15 bits).
template <typename HighView>
void clamp_stored(uint8_t* rdram, gpr record, int32_t offset, int32_t limit, HighView high) {
    int16_t& cell = MEM_H(offset, record);
    if (cell < 0) {
        cell = 0;
    } else if (high(cell) > limit) {
        cell = static_cast<int16_t>(limit);
    }
}

} // namespace

// The game's routine ran without a pre-emption point; so does its stand-in.
TRELIC_FUNC void viewport_setup_patch(uint8_t* rdram, trelic_context* ctx) {
    const gpr record = ctx->r4;
    int32_t left = S32(ctx->r5);
    int32_t right = S32(ctx->r6);
    int32_t top = S32(ctx->r7);
    int32_t bottom = MEM_W(0x10, ctx->r29);

    const SavedRegisters saved(*ctx);
    const int32_t width = call_for_halfword(GameRoutine::screen_width, rdram, ctx);
    const int32_t height = call_for_halfword(GameRoutine::screen_height, rdram, ctx);

    if (width == standard_width && height == standard_height) {
        left = left == safe_left ? 0 : left;
        right = right == safe_right ? standard_width : right;
        top = top == safe_top ? 0 : top;
        bottom = bottom == safe_bottom ? standard_height : bottom;
    }

    MEM_H(stored_left, record) = static_cast<int16_t>(left);
    MEM_H(stored_right, record) = static_cast<int16_t>(right);
    MEM_H(stored_top, record) = static_cast<int16_t>(top);
    MEM_H(stored_bottom, record) = static_cast<int16_t>(bottom);

    const auto whole = [](int16_t value) { return static_cast<int32_t>(value); };
    const auto low_15_bits = [](int16_t value) { return static_cast<int32_t>(value & 0x7FFF); };
    clamp_stored(rdram, record, stored_left, width, whole);
    clamp_stored(rdram, record, stored_right, width, low_15_bits);
    clamp_stored(rdram, record, stored_bottom, height, low_15_bits);
    clamp_stored(rdram, record, stored_top, height, whole);

    // The rectangle the game draws in: inclusive edges inside the screen.
    const int32_t work_top = std::max(top, 0);
    const int32_t work_bottom = bottom >= height ? height - 1 : bottom;
    const int32_t work_left = std::max(left, 0);
    const int32_t work_right = right >= width ? width - 1 : right;
    MEM_H(working_left, record) = static_cast<int16_t>(work_left);
    MEM_H(working_right, record) = static_cast<int16_t>(work_right);
    MEM_H(working_top, record) = static_cast<int16_t>(work_top);
    MEM_H(working_bottom, record) = static_cast<int16_t>(work_bottom);

    // The console viewport in its fixed-point units (scale x2, translation x4);
    // the halvings are the console's unsigned shifts.
    const uint32_t span_x = static_cast<uint32_t>(work_right - work_left);
    const uint32_t span_y = static_cast<uint32_t>(work_bottom - work_top);
    MEM_H(viewport_scale + 0, record) = static_cast<int16_t>(span_x * 2);
    MEM_H(viewport_scale + 2, record) = static_cast<int16_t>(span_y * 2);
    MEM_WU(viewport_scale + 4, record) = depth_word;
    MEM_H(viewport_translate + 0, record) = static_cast<int16_t>((static_cast<uint32_t>(work_left) + (span_x >> 1)) * 4);
    MEM_H(viewport_translate + 2, record) =
        static_cast<int16_t>((static_cast<uint32_t>(height) - (span_y >> 1) - static_cast<uint32_t>(work_top)) * 4);
    MEM_WU(viewport_translate + 4, record) = depth_word;

    saved.restore(*ctx);
}

} // namespace qev
