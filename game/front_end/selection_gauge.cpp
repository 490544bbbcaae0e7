// The ratio gauge: a frame picture at its own size and, inside it, the fill picture cut to
// value / maximum of its width. The caller has 2D texture drawing set up; both pictures'
// sizes are asked for at every call, since the page's texture set decides them.
#include "game/engine/render_core/render_state.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace selection_gauge_cpp {

using namespace game::front_end::selection;
namespace stat_slot = game::engine::render_state::slot;

constexpr uint32_t frame_texture = 17;
constexpr uint32_t fill_texture = 18;
/// The fill starts this many rows further in y than the frame.
constexpr uint32_t fill_row_offset = 2;

/// Selects `texture` and asks for its size.
TextureSize select_texture(uint8_t* rdram, trelic_context* ctx, uint32_t texture) {
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {texture});
    return texture_size(rdram, ctx, texture);
}

/// Corners in words as the console adds them (wrapping), texture ranges as floats.
void draw_rect(uint8_t* rdram, trelic_context* ctx, uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1, float s1) {
    game::kit::GuestCall rect(rdram, ctx);
    rect.word(x0).word(x1).word(y0).word(y1).single(0.0f).single(s1).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}

// (value, maximum, x of the left edge, y of the frame's first row).
TRELIC_FUNC void slct_drawGauge(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t value = args.signed_word(0);
    const int32_t maximum = args.signed_word(1);
    const uint32_t x = args.word(2);
    const uint32_t y = args.word(3);

    const TextureSize frame = select_texture(rdram, ctx, frame_texture);
    draw_rect(rdram, ctx, x, x + frame.width - 1, y, y + frame.height - 1, 1.0f);

    const TextureSize fill = select_texture(rdram, ctx, fill_texture);
    // QUIRK: the callers pass 8 or 100; a maximum of 0 divides to an infinity or NaN as on the
    // console, and the width truncates to the FPU's invalid result.
    const float ratio = static_cast<float>(value) / static_cast<float>(maximum);
    const float width = static_cast<float>(static_cast<int32_t>(fill.width));
    const auto shown = static_cast<uint32_t>(trelic::truncate_to_word(width * ratio));
    draw_rect(rdram, ctx, x, x + shown - 1, y + fill_row_offset, y + fill.height + fill_row_offset - 1, ratio);
}

static_assert(stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23 &&
              game::engine::texture_binding::slot::get_info == 7);

} // namespace selection_gauge_cpp
