// What the texture module and the game ask of a playback slot: the current frame's
// texture, a frame's texture counted from the current one, the frame count, whether
// it plays, and how much of the current frame is left.
#include "game/engine/textures/texture_sequences_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace texture_sequences_queries_cpp {

using namespace game::engine::texture_sequences;
namespace kit = game::kit;

namespace {

std::optional<kit::GuestRecord> slot_argument(uint8_t* rdram, trelic_context* ctx) {
    return slot_record(rdram, kit::Arguments(rdram, ctx).word(0) & 0xFFu);
}

/// A slot with a sequence's frames: one taken but not started has none.
bool has_frames(const std::optional<kit::GuestRecord>& slot) {
    return slot && slot->u8(playback::frame_count) != 0;
}

/// What a slot without frames shows.
constexpr uint16_t no_texture = 0xFFF;

} // namespace

TRELIC_FUNC void qzTexSeqGetTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto slot = slot_argument(rdram, ctx);
    kit::return_unsigned(
        ctx, has_frames(slot) ? frame_record(rdram, *slot, slot->u8(playback::frame)).u16(frame_texture) : no_texture);
}

TRELIC_FUNC void qzTexSeqGetFrameCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto slot = slot_argument(rdram, ctx);
    kit::return_unsigned(ctx, slot ? slot->u8(playback::frame_count) : uint8_t{0});
}

TRELIC_FUNC void qzTexSeqGetTextureAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto slot = slot_record(rdram, args.word(0) & 0xFFu);
    const int32_t k = args.signed_word(1);
    if (!has_frames(slot)) {
        kit::return_unsigned(ctx, no_texture);
        return;
    }
    // Counted modulo the frame count both ways: a negative k counts back from the current frame.
    const int32_t n = slot->u8(playback::frame_count);
    const int32_t at = ((static_cast<int32_t>(slot->u8(playback::frame)) + k % n) % n + n) % n;
    kit::return_unsigned(ctx, frame_record(rdram, *slot, static_cast<uint32_t>(at)).u16(frame_texture));
}

TRELIC_FUNC void qzTexSeqIsPlaying(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto slot = slot_argument(rdram, ctx);
    kit::return_unsigned(ctx, slot ? slot->u8(playback::playing) : uint8_t{0});
}

TRELIC_FUNC void qzTexSeqGetFrameFraction(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto slot = slot_argument(rdram, ctx);
    if (!has_frames(slot)) {
        kit::return_single(ctx, 0.0f);
        return;
    }
    const float duration = frame_record(rdram, *slot, slot->u8(playback::frame)).f32(frame_duration);
    kit::return_single(ctx, slot->f32(playback::time_left) / duration);
}

} // namespace texture_sequences_queries_cpp
