// What the per-frame draw adds over most pages: the decorative frame around the screen with
// the two title sprites, the two track pictures of the track and set-up pages, and on the car
// selection the stat panels with the chosen car's three ratings for each player still
// choosing. None of it changes the module's state.
#include <algorithm>
#include <array>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_screen_frame_cpp {

using namespace game::front_end::selection;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace font_slot = game::engine::font::slot;

constexpr uint32_t picture_set_bits = 0x800000;
constexpr uint32_t picture_clear_bits = 0x1E600000;
/// The edges repeat their textures, so wrapping is not cleared for them.
constexpr uint32_t edge_clear_bits = 0x1EE00000;
constexpr uint32_t sprite_clear_bits = 0xBE7C0000;

constexpr uint32_t corner_texture = 30;
constexpr uint32_t side_texture = 33;
constexpr uint32_t long_edge_texture = 34;

struct Rect {
    int32_t x0, x1, y0, y1;
    float s0, s1, t0, t1;
};
constexpr std::array<Rect, 4> corners{{
    {0, 56, 188, 240, 0.0f, 1.0f, 0.0f, 1.0f},
    {264, 320, 188, 240, 1.0f, 0.0f, 0.0f, 1.0f},
    {0, 56, 0, 52, 0.0f, 1.0f, 1.0f, 0.0f},
    {264, 320, 0, 52, 1.0f, 0.0f, 1.0f, 0.0f},
}};
constexpr std::array<Rect, 2> sides{{
    {0, 42, 52, 188, 0.0f, 1.0f, 0.0f, 2.0f},
    {278, 319, 52, 188, 1.0f, 0.0f, 0.0f, 2.0f},
}};
constexpr std::array<Rect, 2> long_edges{{
    {56, 264, 202, 240, 0.0f, 13.0f, 0.0f, 1.0f},
    {56, 264, 0, 37, 0.0f, 13.0f, 0.0f, 1.0f},
}};

/// The panel picture by text variant, where the panel stands and its font.
constexpr std::array<uint32_t, text_variants> panel_textures{1452, 1449, 1448};
constexpr int32_t panel_x = 170;
constexpr int32_t panel_x_other_variants = 148;
constexpr int32_t single_panel_y = 45;
constexpr std::array<int32_t, 2> panel_y{164, 45};
constexpr uint32_t panel_font = 1;
constexpr uint32_t car_stat_count = 3;
constexpr uint32_t car_stat_record_bytes = 4 * car_stat_count;
constexpr int32_t car_stat_maximum = 100;

void stat_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}

void draw_rect(uint8_t* rdram, trelic_context* ctx, const Rect& r) {
    game::kit::GuestCall rect(rdram, ctx);
    rect.signed_word(r.x0).signed_word(r.x1).signed_word(r.y0).signed_word(r.y1);
    rect.single(r.s0).single(r.s1).single(r.t0).single(r.t1);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}

/// A sprite's index from an s16 cell, as the console's halfword load widens it.
uint32_t sprite_of(uint8_t* rdram, uint32_t cell) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(cell)));
}

TRELIC_FUNC void slct_drawScreenFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {picture_clear_bits});
    stat_call(rdram, ctx, stat_slot::set_texture_index, {corner_texture});
    for (const Rect& corner : corners) {
        draw_rect(rdram, ctx, corner);
    }
    stat_call(rdram, ctx, stat_slot::clear_flags, {edge_clear_bits});
    stat_call(rdram, ctx, stat_slot::set_texture_index, {side_texture});
    for (const Rect& side : sides) {
        draw_rect(rdram, ctx, side);
    }
    stat_call(rdram, ctx, stat_slot::set_texture_index, {long_edge_texture});
    for (const Rect& edge : long_edges) {
        draw_rect(rdram, ctx, edge);
    }
    stat_call(rdram, ctx, stat_slot::pop);

    const game::kit::GuestRecord s = module.cells(rdram);
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {picture_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {s.u32(state::title_sprites)});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {s.u32(state::title_sprites + 4)});
    stat_call(rdram, ctx, stat_slot::pop);
}

TRELIC_FUNC void slct_drawTrackPictures(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t first = state::record_sprites;
    const uint32_t second = state::record_sprites + 2;
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set,
              {sprite_of(rdram, second), sprt_key::enabled, 1, sprt_key::transparent, 1, sprt_key::cut_out, 0,
               sprt_key::end});
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {sprite_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite_of(rdram, second)});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite_of(rdram, first)});
    stat_call(rdram, ctx, stat_slot::pop);
}

/// The car stat record of a player's car choice (1-based) in the table that ends where the
/// handler table starts.
uint32_t car_stats_of(uint8_t* rdram, uint32_t player) {
    const int32_t choice = game::kit::guest_s16(rdram, globals::player_entries + player * globals::player_entry_bytes +
                                                           globals::car_choice);
    constexpr int32_t cars = static_cast<int32_t>((state::page_handlers - state::car_stats) / car_stat_record_bytes);
    // MENDED: the choice indexed the table unchecked; one outside 1..cars read the handler
    // table after it or the data before it as ratings. It takes the nearest record.
    const int32_t record = std::clamp(choice - 1, 0, cars - 1);
    return state::car_stats + static_cast<uint32_t>(record) * car_stat_record_bytes;
}

void draw_panel(uint8_t* rdram, trelic_context* ctx, uint32_t player, uint32_t x, uint32_t y, uint32_t texture) {
    stat_call(rdram, ctx, stat_slot::set_texture_index, {texture});
    const TextureSize size = texture_size(rdram, ctx, texture);
    game::kit::GuestCall white(rdram, ctx);
    white.single(1.0f).single(1.0f).single(1.0f).single(1.0f);
    slot_call(white, rdram, slot_words::graphics_manager, gmgr_slot::set_prim_fill_color_f);
    game::kit::GuestCall rect(rdram, ctx);
    rect.word(x).word(x + size.width - 1).word(y).word(y + size.height - 1);
    rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
    const uint32_t stats = car_stats_of(rdram, player);
    const game::kit::GuestRecord s = module.cells(rdram);
    for (uint32_t k = 0; k < car_stat_count; ++k) {
        module.call(rdram, ctx, slct_drawGauge_offset,
                    {s.u32(stats + 4 * k), static_cast<uint32_t>(car_stat_maximum), x + size.width + 4,
                     y + size.height - 10 - 11 * k});
    }
}

TRELIC_FUNC void slct_drawCarStatPanels(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t variant = game::kit::guest_word(rdram, globals::text_variant);
    const int32_t players = game::kit::guest_s32(rdram, globals::players);
    const int32_t x = variant == 1 || variant == 2 ? panel_x_other_variants : panel_x;
    // A variant outside 0..2, which no text choice sets, takes the first variant's picture as it takes its x.
    const uint32_t texture = panel_textures[variant < text_variants ? variant : 0];

    slot_call(rdram, ctx, slot_words::font, font_slot::set, {panel_font});
    slot_call(rdram, ctx, slot_words::font, font_slot::set_colour, {255, 255, 255, 255});
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {sprite_clear_bits});
    {
        game::kit::GuestStackFrame frame(ctx, 64);
        const uint32_t view = frame.reserve(64);
        slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {view});
        slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::set_view, {view});
    }
    // MENDED: panel places exist for two players only; with three or four the game drew the
    // others at a y read from past its two-entry table. Only players 0 and 1 get a panel.
    const int32_t panels = std::min(players, static_cast<int32_t>(panel_y.size()));
    const game::kit::GuestRecord s = module.cells(rdram);
    for (int32_t i = 0; i < panels; ++i) {
        const auto player = static_cast<uint32_t>(i);
        if (players > 1 && s.u8(state::player_confirmed + player) != 0) {
            continue;
        }
        const int32_t y = players == 1 ? single_panel_y : panel_y[player];
        draw_panel(rdram, ctx, player, static_cast<uint32_t>(x), static_cast<uint32_t>(y), texture);
    }
    stat_call(rdram, ctx, stat_slot::pop);
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23);
static_assert(sprt_slot::draw_one == 4 && sprt_slot::set == 7);
static_assert(gmgr_slot::set_prim_fill_color_f == 15 && fmtx_slot::identity == 7 && fmtx_slot::set_view == 31);
static_assert(font_slot::set == 1 && font_slot::set_colour == 3);
static_assert(sprt_key::enabled == 3 && sprt_key::transparent == 11 && sprt_key::cut_out == 12);

} // namespace selection_screen_frame_cpp
