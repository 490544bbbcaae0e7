// The intro page's pictures: each frame places the current step's pictures on their sprites
// and draws the sprites of a two-entry list (its start values are the image's). The last step
// blinks the "press" prompt, right-aligned, half a second on and half off, keeps the menu
// sounds quiet, and for the two translated text variants lays the variant's caption texture
// over the picture.
#include <array>

#include "game/engine/render_core/render_state.h"
#include "game/engine/ui/font.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/selection_calls.h"
#include "qev/translated_function.h"

namespace selection_intro_drawing_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace stat_slot = game::engine::render_state::slot;
namespace font_slot = game::engine::font::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr uint16_t last_step = 5;
constexpr int32_t screen_centre_x = 160;
constexpr int32_t end_of_list = -1;
constexpr uint32_t list_bits_set = 0x4800000;
constexpr uint32_t list_bits_cleared = 0x600000;
constexpr uint32_t caption_bits_cleared = 0x1EE00000;
/// The caption textures of text variants 1 and 2 (the enter handler holds them).
constexpr uint32_t variant_captions[text_variants] = {0, 1461, 1460};
/// The picture on top in step 1, by text variant.
constexpr int32_t step1_top_sprite[text_variants] = {3, 5, 4};
// The prompt: blink half period, place and colour.
constexpr float blink_half = 0.5f;
constexpr int32_t prompt_right = 270;
constexpr int32_t prompt_y = 23;
constexpr uint32_t prompt_font = 1;
constexpr uint32_t prompt_colour[] = {251, 204, 30, 255};
constexpr uint32_t styled = 1;
constexpr uint32_t sounds_and_cue0 = 3;

uint32_t sprite_of(uint8_t* rdram, int32_t k) {
    return static_cast<uint32_t>(static_cast<int32_t>(module.cells(rdram).s16(state::intro_sprites + 2 * static_cast<uint32_t>(k))));
}

/// Sprite k shows picture k, at (x, y), enabled.
void place(uint8_t* rdram, trelic_context* ctx, int32_t k, int32_t x, int32_t y) {
    const auto picture = static_cast<int32_t>(module.cells(rdram).s16(state::intro_images + 2 * static_cast<uint32_t>(k)));
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set,
              {sprite_of(rdram, k), sprt_key::bitmap, static_cast<uint32_t>(picture), sprt_key::position,
               static_cast<uint32_t>(x), static_cast<uint32_t>(y), sprt_key::enabled, 1, sprt_key::end});
}

/// Sprite k centred across the screen at `y`; the half width rounds toward zero.
// QUIRK: the width is asked before the picture is set, so on a step's first frame its new
// pictures are centred on the width of the sprite's earlier picture (0 at first); the
// fade-in covers that frame.
void place_centred(uint8_t* rdram, trelic_context* ctx, int32_t k, int32_t y) {
    const auto width =
        static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {sprite_of(rdram, k)}).v0);
    place(rdram, ctx, k, screen_centre_x - width / 2, y);
}

void draw_prompt(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    float t = s.f32(state::intro_blink_timer) - kit::guest_f32(rdram, globals::frame_time);
    if (t < -blink_half) {
        t = blink_half;
    }
    s.set_f32(state::intro_blink_timer, t);
    if (!(t > 0.0f)) {
        return;
    }
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const uint32_t prompt = s.u32(state::splash_prompt_texts + 4 * variant);
    slot_call(rdram, ctx, slot_words::font, font_slot::set, {prompt_font});
    const auto width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width, {prompt}).v0);
    menu_call(rdram, ctx, menu_slot::draw_text,
              {static_cast<uint32_t>(prompt_right - width), static_cast<uint32_t>(prompt_y), prompt_font,
               prompt_colour[0], prompt_colour[1], prompt_colour[2], prompt_colour[3], prompt, styled});
}

void draw_variant_caption(uint8_t* rdram, trelic_context* ctx, uint32_t variant) {
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {caption_bits_cleared});
    // Another variant leaves whatever texture is current, as the game's switch has no case for it.
    if (variant < text_variants) {
        slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_texture_index, {variant_captions[variant]});
    }
    kit::GuestCall rect(rdram, ctx);
    rect.signed_word(167).signed_word(278).signed_word(207).signed_word(217);
    rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);
}

TRELIC_FUNC void slct_drawIntroSequence(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    std::array<int32_t, 2> list = {s.s32(state::intro_draw_list), s.s32(state::intro_draw_list + 4)};
    // QUIRK: the step is compared unsigned, so any value past the last (negative ones too)
    // draws as the last step; only the last step itself shows the variant's caption.
    const uint16_t step = s.u16(state::intro_step);
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    switch (step) {
    case 0:
        place_centred(rdram, ctx, 0, 100);
        place_centred(rdram, ctx, 1, 50);
        list = {0, 1};
        break;
    case 1: {
        // Another text variant has no top picture of its own: it takes variant 0's.
        const int32_t top = step1_top_sprite[variant < text_variants ? variant : 0];
        place_centred(rdram, ctx, top, 0);
        const auto below = static_cast<int32_t>(
            slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {sprite_of(rdram, top)}).v0);
        place_centred(rdram, ctx, 2, below);
        list = {2, top};
        break;
    }
    case 2:
        place(rdram, ctx, 6, 17, 135);
        place(rdram, ctx, 7, 100, 50);
        list = {6, 7};
        break;
    case 3:
    case 4:
        break;
    default:
        place(rdram, ctx, 9, 0, 0);
        draw_prompt(rdram, ctx);
        module.call(rdram, ctx, slct_flagSoundsAndCue0_offset, {sounds_and_cue0});
        list[0] = 9;
        break;
    }

    slot_call(rdram, ctx, slot_words::render_state, stat_slot::push);
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::set_flags, {list_bits_set});
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::clear_flags, {list_bits_cleared});
    for (const int32_t k : list) {
        if (k == end_of_list) {
            break;
        }
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite_of(rdram, k)});
    }
    slot_call(rdram, ctx, slot_words::render_state, stat_slot::pop);

    if (step == last_step && variant != 0) {
        draw_variant_caption(rdram, ctx, variant);
    }
}

static_assert(sprt_slot::draw_one == 4 && sprt_slot::get_width == 5 && sprt_slot::get_height == 6 &&
              sprt_slot::set == 7);
static_assert(sprt_key::end == 0 && sprt_key::position == 2 && sprt_key::enabled == 3 && sprt_key::bitmap == 9);
static_assert(stat_slot::set_flags == 3 && stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5 &&
              stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::draw_rect == 23);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6);
static_assert(menu_slot::draw_text == 16);

} // namespace selection_intro_drawing_cpp
