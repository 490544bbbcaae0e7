// The splash page: a full-screen picture with a blinking prompt in the upper right corner and,
// drawn over it by the module's frame, a label, a vertical strip and a small animated icon.
// Each text variant has its own picture and label (they carry words), so the enter and leave
// handlers take and give back the set of the variant current when they run. The prompt and
// the icon keep their clocks in the module's data, so they run on across visits.
#include <array>

#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/font.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace selection_splash_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace stat_slot = game::engine::render_state::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace font_slot = game::engine::font::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace menu_slot = game::front_end::menu::slot;

// The page's cells: the picture's sprite, the prompt's blink clock, the icon's frame and clock,
// the icon's six textures and the prompt's text by variant.
constexpr uint32_t icon_textures = 0x20038;  // 6 x s32 texture ids, one per icon frame
constexpr uint32_t prompt_texts = 0x203BC;   // 3 x u32 by text variant
constexpr uint32_t prompt_clock = 0x21B2C;   // f32 seconds: shown above 0, hidden down to -0.25
constexpr uint32_t icon_frame = 0x21B30;     // s32 0..5
constexpr uint32_t icon_clock = 0x21B34;     // f32 seconds to the next icon frame
constexpr uint32_t return_page = state::page_20104;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t picture_type = kit::four_cc("QZBT");

/// A text variant's images and where its label and icon stand.
struct VariantImages {
    uint32_t label;
    uint32_t strip;
    uint32_t picture;
    int32_t label_width, label_height, label_x;
    int32_t icon_x, icon_y;
};
// The game keeps these in its code, one case per text variant.
constexpr std::array<VariantImages, text_variants> variant_images{{
    {9, 8, 26, 89, 11, 134, 159, 140},
    {1446, 8, 82, 73, 10, 146, 255, 156},
    {1445, 1444, 81, 105, 11, 139, 249, 143},
}};

const VariantImages* images_of(int32_t variant) {
    if (variant < 0 || variant >= static_cast<int32_t>(text_variants)) {
        return nullptr;
    }
    return &variant_images[static_cast<uint32_t>(variant)];
}
int32_t text_variant(uint8_t* rdram) {
    return kit::guest_s32(rdram, globals::text_variant);
}

// The splash sounds the sound manager keeps from playing while the page is up.
constexpr uint32_t quiet_sounds[] = {12, 219};

// The picture is centred on the screen.
constexpr int32_t centre_x = 160;
constexpr int32_t centre_y = 120;
constexpr uint32_t sprite_enabled = 1;

constexpr uint32_t picture_set_bits = 0x04800000;
constexpr uint32_t picture_clear_bits = 0x00600000;
constexpr uint32_t overlay_set_bits = 0x00800000;
constexpr uint32_t overlay_clear_bits = 0x1E600000;

// The prompt blinks a quarter of a second on, a quarter off, at any frame rate.
constexpr float blink_half = 0.25f;
constexpr uint32_t prompt_font = 1;
constexpr int32_t prompt_right = 270;
constexpr int32_t prompt_y = 23;
constexpr uint32_t prompt_red = 251, prompt_green = 204, prompt_blue = 30, prompt_alpha = 255;
constexpr uint32_t text_enabled = 1;

// The overlay: the label's row, the strip at the left edge, the icon's frames and size.
constexpr int32_t label_top = 202;
constexpr int32_t strip_left = 34, strip_right = 42, strip_top = 71, strip_bottom = 170;
constexpr int32_t icon_size = 15;
constexpr int32_t icon_frames = 6;
constexpr float icon_frame_seconds = 0.5f;

void stat_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::render_state, slot, words);
}
void draw_texture(uint8_t* rdram, trelic_context* ctx, uint32_t texture, int32_t left, int32_t right, int32_t top,
                  int32_t bottom) {
    stat_call(rdram, ctx, stat_slot::set_texture_index, {texture});
    kit::GuestCall rect(rdram, ctx);
    rect.signed_word(left).signed_word(right).signed_word(top).signed_word(bottom);
    rect.single(0.0f).single(1.0f).single(0.0f).single(1.0f);
    slot_call(rect, rdram, slot_words::render_state, stat_slot::draw_rect);
}
void set_sprite(uint8_t* rdram, trelic_context* ctx, int32_t sprite, std::initializer_list<uint32_t> pairs) {
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.signed_word(sprite);
    for (const uint32_t word : pairs) {
        call.word(word);
    }
    slot_call(call, rdram, slot_words::sprites, sprt_slot::set);
}
int32_t page_sprite(uint8_t* rdram) {
    return module.cells(rdram).s16(state::page_sprite);
}
uint32_t sprite_word(int32_t sprite) {
    return static_cast<uint32_t>(sprite);
}
float frame_seconds(uint8_t* rdram) {
    return kit::guest_f32(rdram, globals::frame_time);
}

TRELIC_FUNC void slct_drawSplashOverlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // However long the frame, the icon moves on by one frame.
    if (s.f32(icon_clock) < 0.0f) {
        s.set_f32(icon_clock, icon_frame_seconds);
        const int32_t next = s.s32(icon_frame) + 1;
        s.set_s32(icon_frame, next == icon_frames ? 0 : next);
    }
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {overlay_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {overlay_clear_bits});

    const int32_t variant = text_variant(rdram);
    const VariantImages* images = images_of(variant);
    if (images != nullptr) {
        draw_texture(rdram, ctx, images->label, images->label_x, images->label_x + images->label_width, label_top,
                     label_top + images->label_height);
    }
    // A variant no stepper gives (outside 0..2) has no label; its strip and icon are the first
    // variant's.
    const VariantImages& shown = images != nullptr ? *images : variant_images[0];
    draw_texture(rdram, ctx, shown.strip, strip_left, strip_right, strip_top, strip_bottom);
    const uint32_t icon = s.u32(icon_textures + 4 * s.u32(icon_frame));
    draw_texture(rdram, ctx, icon, shown.icon_x, shown.icon_x + icon_size, shown.icon_y,
                 shown.icon_y + icon_size);

    stat_call(rdram, ctx, stat_slot::pop);
    s.set_f32(icon_clock, s.f32(icon_clock) - frame_seconds(rdram));
}

TRELIC_FUNC void slct_openSplashPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, slct_playCue4_offset);
    leave_page(rdram, ctx);
    enter_page(rdram, ctx, state::splash_page);
}

TRELIC_FUNC void slct_enterSplashPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    for (const uint32_t sound : quiet_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
    const uint32_t page = current_page(rdram);
    kit::guest_word(rdram, page + page::parent) = image_page(return_page);
    set_current_item(rdram, page_entry(rdram, page), 0);

    s.set_u16(state::page_sprite, static_cast<uint16_t>(-1));
    s.set_u16(state::page_sprite, static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    const int32_t sprite = page_sprite(rdram);
    if (const VariantImages* images = images_of(text_variant(rdram))) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, images->label);
        kit::engine_asset_acquire(rdram, ctx, texture_type, images->strip);
        kit::engine_asset_acquire(rdram, ctx, picture_type, images->picture);
        set_sprite(rdram, ctx, sprite, {sprt_key::bitmap, images->picture, sprt_key::end});
    }
    const auto width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width,
                                                      {sprite_word(sprite)}).v0);
    const auto height = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_height,
                                                       {sprite_word(sprite)}).v0);
    set_sprite(rdram, ctx, sprite,
               {sprt_key::position, static_cast<uint32_t>(centre_x - width / 2),
                static_cast<uint32_t>(centre_y - height / 2), sprt_key::enabled, sprite_enabled, sprt_key::end});
}

TRELIC_FUNC void slct_drawSplashPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if (s.f32(prompt_clock) < -blink_half) {
        s.set_f32(prompt_clock, blink_half);
    }
    stat_call(rdram, ctx, stat_slot::push);
    stat_call(rdram, ctx, stat_slot::set_flags, {picture_set_bits});
    stat_call(rdram, ctx, stat_slot::clear_flags, {picture_clear_bits});
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::draw_one, {sprite_word(page_sprite(rdram))});
    stat_call(rdram, ctx, stat_slot::pop);

    if (s.f32(prompt_clock) > 0.0f) {
        // The prompt's text by variant, as every text table of the module is read: no stepper
        // gives a variant outside 0..2.
        const uint32_t text = s.u32(prompt_texts + 4 * static_cast<uint32_t>(text_variant(rdram)));
        slot_call(rdram, ctx, slot_words::font, font_slot::set, {prompt_font});
        const auto width = static_cast<int32_t>(slot_call(rdram, ctx, slot_words::font, font_slot::get_text_width,
                                                          {text}).v0);
        menu_call(rdram, ctx, menu_slot::draw_text,
                  {static_cast<uint32_t>(prompt_right - width), static_cast<uint32_t>(prompt_y), prompt_font,
                   prompt_red, prompt_green, prompt_blue, prompt_alpha, text, text_enabled});
    }
    s.set_f32(prompt_clock, s.f32(prompt_clock) - frame_seconds(rdram));
}

TRELIC_FUNC void slct_leaveSplashPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (const VariantImages* images = images_of(text_variant(rdram))) {
        slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
        kit::engine_asset_release(rdram, ctx, texture_type, images->label);
        kit::engine_asset_release(rdram, ctx, texture_type, images->strip);
        kit::engine_asset_release(rdram, ctx, picture_type, images->picture);
    }
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {sprite_word(page_sprite(rdram))});
    module.cells(rdram).set_u16(state::page_sprite, static_cast<uint16_t>(-1));
}

static_assert(stat_slot::push == 20 && stat_slot::pop == 21 && stat_slot::set_flags == 3 &&
              stat_slot::clear_flags == 4 && stat_slot::set_texture_index == 5 && stat_slot::draw_rect == 23);
static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2 && sprt_slot::draw_one == 4 &&
              sprt_slot::get_width == 5 && sprt_slot::get_height == 6 && sprt_slot::set == 7);
static_assert(sprt_key::position == 2 && sprt_key::enabled == 3 && sprt_key::bitmap == 9);
static_assert(font_slot::set == 1 && font_slot::get_text_width == 6);
static_assert(gmgr_slot::sync == 29);
static_assert(menu_slot::draw_text == 16);

} // namespace selection_splash_page_cpp
