// A page drawn over full-screen picture 99 through the shared page background sprite: the
// enter handler holds the picture and makes a sprite for it, centred, with the menu cursor on
// the first item; the leave handler gives both back and stops the module's emitter voice.
#include "game/engine/textures/sprites.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_backdrop_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace sprt_slot = game::engine::sprites::slot;

constexpr uint32_t backdrop_bitmap = 99;
constexpr uint32_t entered_sound = 171; // flagged so that it does not play
constexpr int32_t backdrop_banner = 12;

TRELIC_FUNC void slct_enterBackdropPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, entered_sound);
    s.set_u16(state::clear_mode, 0);
    set_current_item(rdram, page_entry(rdram, current_page(rdram)), 0);
    s.set_s32(state::banner_index, backdrop_banner);
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, backdrop_bitmap);
    // A new sprite every time: the word's old value is not looked at.
    s.set_u16(state::page_sprite,
              static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    const uint32_t sprite = picture::sprite_handle(rdram);
    picture::show_bitmap(rdram, ctx, sprite, backdrop_bitmap);
    picture::centre_sprite(rdram, ctx, sprite);
}

TRELIC_FUNC void slct_leaveBackdropPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_release(rdram, ctx, picture::bitmap_type, backdrop_bitmap);
    // QUIRK: the word keeps the freed sprite's index, so a page that makes its sprite only
    // while the word is -1 takes this freed one as its own.
    slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {picture::sprite_handle(rdram)});
    module.call(rdram, ctx, slct_stopEmitter_offset);
}

static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2);

} // namespace selection_backdrop_page_cpp
