// The page-title banner in the lower left corner: one picture per banner index (chosen by the
// page's enter handler) and text variant, since the banners carry words. The layout page's
// banner (13) also shows which player's layout it edits.
#include <array>

#include "game/engine/render_core/render_state.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_banner_cpp {

using namespace game::front_end::selection;
namespace stat_slot = game::engine::render_state::slot;

struct Banner {
    uint32_t texture;
    int32_t height;
    int32_t width;
};
constexpr uint32_t banner_count = 16;

// The game keeps this table in its code, as one switch per text variant.
constexpr std::array<std::array<Banner, text_variants>, banner_count> banners{{
    {{{49, 18, 75}, {1404, 18, 75}, {1403, 18, 88}}},
    {{{74, 19, 80}, {1441, 15, 113}, {1440, 15, 51}}},
    {{{6, 18, 84}, {1421, 18, 101}, {1420, 18, 58}}},
    {{{60, 18, 76}, {1433, 18, 52}, {1432, 18, 76}}},
    {{{20, 17, 67}, {1423, 14, 101}, {1422, 17, 67}}},
    {{{20, 17, 67}, {1423, 14, 101}, {1422, 17, 67}}},
    {{{75, 17, 89}, {1443, 17, 54}, {1442, 17, 43}}},
    {{{21, 18, 86}, {1425, 18, 88}, {1424, 18, 76}}},
    {{{28, 12, 119}, {1429, 13, 118}, {1428, 13, 58}}},
    {{{65, 16, 57}, {1439, 16, 57}, {1438, 16, 57}}},
    {{{63, 15, 62}, {1437, 15, 62}, {1436, 15, 62}}},
    {{{60, 18, 76}, {1433, 18, 52}, {1432, 18, 76}}},
    {{{61, 17, 57}, {1435, 17, 57}, {1434, 17, 57}}},
    {{{24, 17, 76}, {1427, 17, 76}, {1426, 17, 76}}},
    {{{68, 16, 75}, {68, 16, 75}, {68, 16, 75}}},
    {{{1391, 18, 84}, {1431, 18, 99}, {1430, 18, 99}}},
}};

constexpr uint32_t banner_set_bits = 0x800000;
constexpr uint32_t banner_clear_bits = 0x1E600000;
constexpr int32_t banner_x = 43;
constexpr int32_t banner_y = 206;
/// The layout page's banner, with its marker: player 1's and the other players' picture.
constexpr int32_t layout_banner = 13;
constexpr uint32_t first_player_marker = 1462;
constexpr uint32_t other_player_marker = 1463;
/// The third text variant's layout banner leaves room its marker moves into.
constexpr uint32_t tight_variant = 2;
constexpr int32_t tight_marker_shift = -15;

void draw_picture(uint8_t* rdram, trelic_context* ctx, uint32_t texture, int32_t x0, int32_t x1, int32_t y0,
                  int32_t y1) {
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {texture});
    game::kit::GuestCall rect(rdram, ctx);
    rect.signed_word(x0).signed_word(x1).signed_word(y0).signed_word(y1);
    rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}

void draw_banner(uint8_t* rdram, trelic_context* ctx, uint32_t index, uint32_t variant) {
    const Banner& banner = banners[index][variant];
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {banner_set_bits});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {banner_clear_bits});
    const int32_t right = banner_x + banner.width;
    draw_picture(rdram, ctx, banner.texture, banner_x, right, banner_y, banner_y + banner.height);
    if (index != layout_banner) {
        return;
    }
    const int32_t shift = variant == tight_variant ? tight_marker_shift : 0;
    const int32_t x0 = right + shift + 2;
    const int32_t x1 = right + shift + 12;
    if (module.cells(rdram).s16(state::current_player) != 0) {
        draw_picture(rdram, ctx, other_player_marker, x0, x1, 208, 222);
    } else {
        draw_picture(rdram, ctx, first_player_marker, x0, x1, 209, 221);
    }
}

TRELIC_FUNC void slct_drawPageBanner(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto index = static_cast<uint32_t>(module.cells(rdram).s32(state::banner_index));
    const uint32_t variant = game::kit::guest_word(rdram, globals::text_variant);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    // The game's switches have no case for other indices or variants: nothing is drawn.
    if (index < banner_count && variant < text_variants) {
        draw_banner(rdram, ctx, index, variant);
    }
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23);

} // namespace selection_banner_cpp
