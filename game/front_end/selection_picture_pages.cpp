// Enter and leave handlers that put pictures on a page: the one-picture page (its centred
// picture, the options' working copies and the revealed cheats' item), the records page's
// three pictures of track 0, and the layout choice page's background, listener and text of
// the player's choice; two empty handlers beside them.
#include "game/engine/audio/sound_manager.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_page_picture.h"
#include "game/front_end/selection_record_pictures.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_picture_pages_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace picture = game::front_end::selection::page_picture;
namespace records = game::front_end::selection::record_pictures;
namespace sprt_slot = game::engine::sprites::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace menu_slot = game::front_end::menu::slot;

constexpr int32_t picture_page_banner = 12;
constexpr int32_t records_banner = 9;
constexpr int32_t layout_choice_banner = 13;
constexpr uint32_t records_flagged_sounds[] = {12, 171};
constexpr uint32_t layout_choice_flagged_sound = 12;
/// The revealed cheats' item of the one-picture page's first menu.
constexpr int32_t cheat_item = 9;
constexpr uint32_t layout_choice_bitmap = 29;
constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t layout_choice_textures[] = {1462, 1463};
constexpr uint32_t layout_choice_listeners = 2;
constexpr int32_t arrows_shown = -1;

/// Every menu entry of the current page gets its first selectable item as its cursor.
void first_items(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t page = current_page(rdram);
    const int32_t count = page_s16(rdram, page, page::entry_count);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t entry = page_entry(rdram, page, static_cast<uint32_t>(i));
        set_current_item(rdram, entry,
                         static_cast<int32_t>(menu_call(rdram, ctx, menu_slot::first_normal_item, {entry}).v0));
    }
}

/// The centred page sprite, made only while its word reads -1.
void make_page_sprite_once(uint8_t* rdram, trelic_context* ctx) {
    if (module.cells(rdram).s16(state::page_sprite) == picture::no_sprite) {
        records::create(rdram, ctx, state::page_sprite);
    }
}

TRELIC_FUNC void slct_enterPicturePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    s.set_u16(state::select_action, 0);
    s.set_s32(state::banner_index, picture_page_banner);
    // The options page works on copies of four option bytes, in this order.
    const uint32_t options[] = {globals::option_178, globals::option_17c, globals::option_17b, globals::option_179};
    for (uint32_t k = 0; k < 4; ++k) {
        s.set_u8(state::option_work_bytes + k, kit::guest_u8(rdram, options[k]));
    }
    first_items(rdram, ctx);
    for (uint32_t k = 0; k < game::main_segment::progress::cheat_count; ++k) {
        if (kit::guest_u8(rdram, globals::cheat_revealed_flags + k) != 0) {
            set_item_state(rdram, page_entry(rdram, current_page(rdram)), cheat_item, item::selectable);
            break;
        }
    }
    const uint32_t bitmap = records::bitmap(rdram, state::record_pictures, 0);
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, bitmap);
    make_page_sprite_once(rdram, ctx);
    const uint32_t sprite = picture::sprite_handle(rdram);
    picture::show_bitmap(rdram, ctx, sprite, bitmap);
    picture::centre_sprite(rdram, ctx, sprite);
}

TRELIC_FUNC void slct_enterRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::apply_sound_options(rdram, ctx);
    for (const uint32_t sound : records_flagged_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
    s.set_u16(state::select_action, 0);
    s.set_s32(state::banner_index, records_banner);
    first_items(rdram, ctx);
    s.set_s32(state::record_track, 0);
    records::acquire(rdram, ctx, 0);
    records::create(rdram, ctx, records::second_sprite);
    records::create(rdram, ctx, records::first_sprite);
    make_page_sprite_once(rdram, ctx);
    records::show(rdram, ctx, 0);
}

TRELIC_FUNC void slct_leaveRecords(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    scenes::wait_for_graphics(rdram, ctx);
    records::release(rdram, ctx, module.cells(rdram).s32(state::record_track));
    records::free_sprites(rdram, ctx);
}

TRELIC_FUNC void slct_enterLayoutChoicePage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // The picture and the two textures stay held: the page's leave gives them back.
    kit::engine_asset_acquire(rdram, ctx, picture::bitmap_type, layout_choice_bitmap);
    for (const uint32_t texture : layout_choice_textures) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, texture);
    }
    s.set_s32(state::banner_index, layout_choice_banner);
    records::create(rdram, ctx, state::controls_sprite);
    const uint32_t sprite = records::sprite(rdram, state::controls_sprite);
    picture::show_bitmap(rdram, ctx, sprite, layout_choice_bitmap);
    picture::centre_sprite(rdram, ctx, sprite);

    const int16_t player = s.s16(state::options_toggle);
    s.set_u16(state::current_player, static_cast<uint16_t>(player));
    scenes::apply_sound_options(rdram, ctx);
    scenes::flag_sound(rdram, ctx, layout_choice_flagged_sound);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_cue_player_count, {layout_choice_listeners});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::disable_player_cues,
              {static_cast<uint32_t>(1 - player)});

    // Item 0 reads the player's layout choice in the text variant shown.
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    const auto choice = static_cast<uint32_t>(layout_choice_of(rdram, player));
    const uint32_t entry = page_entry(rdram, image_page(state::layout_choice_page));
    kit::guest_word(rdram, entry_item(rdram, entry, 0) + item::texts + 4 * variant) =
        s.u32(state::layout_choice_texts + 4 * (static_cast<uint32_t>(layout_choice_count) * variant + choice));
    set_current_item(rdram, entry, 0);
    s.set_s32(state::arrow_switch, arrows_shown);
}

TRELIC_FUNC void slct_emptyHandler82FC(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void slct_emptyHandlerB600(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

static_assert(menu_slot::first_normal_item == 6);
static_assert(sndm_slot::disable_player_cues == 9 && sndm_slot::set_cue_player_count == 10);

} // namespace selection_picture_pages_cpp
