// The boot page and the text variant choice. The front end starts on the boot page, which
// picks the Controller Pak page that follows it (the pak manager once per load while Start is
// held, else the pak menu); an NTSC console passes straight on, the others keep the boot page
// up with its menu, where the player picks the text variant. The general choice swaps the
// variants' texture sets at once; the two small ones only set the variant.
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "game/front_end/selection_text_variant_textures.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"
#include "trelic/runtime_start.h"

namespace selection_boot_page_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace sets = game::front_end::selection::text_variant_textures;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace cont_slot = game::engine::controller::slot;

constexpr uint32_t boot_page = state::new_save_page;
constexpr uint32_t pak_menu_page = state::page_1f5b4;
constexpr uint32_t pak_manager_page = state::page_1f728;

// The sounds kept from playing as the front end starts, as on the main page.
constexpr uint32_t boot_sounds[] = {14, 219};
// Start held on the first controller takes the shortcut to the pak manager.
constexpr uint32_t first_controller = 0;
constexpr uint32_t start_button = 0x1000;
constexpr uint32_t ntsc = 1;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr int32_t first_variant = 0;

void enter_return_page(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t parent = kit::guest_word(rdram, current_page(rdram) + page::parent);
    module.call(rdram, ctx, slct_enterPage_offset, {parent});
}

/// The two small choices: the variant, the option byte on, then the return page.
void pick_variant(uint8_t* rdram, trelic_context* ctx, int32_t variant) {
    kit::guest_word(rdram, globals::text_variant) = static_cast<uint32_t>(variant);
    // QUIRK: the option byte is set for either variant, where the general choice clears it for
    // every variant but the first; and no texture set is exchanged, so the set held is still
    // the one taken for the variant before.
    kit::guest_put_u8(rdram, globals::option_179, 1);
    enter_return_page(rdram, ctx);
}

TRELIC_FUNC void slct_enterBootPage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    for (const uint32_t sound : boot_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
    s.set_u16(state::select_action, 0);
    s.set_u32(state::pending_action, 0);
    // Made current in place: no leave or enter handler runs and no previous page is kept.
    const uint32_t page = image_page(boot_page);
    s.set_u32(state::current_page, page);
    set_current_item(rdram, page_entry(rdram, page), 0);

    uint32_t next = image_page(pak_menu_page);
    if (s.s32(state::start_held_shortcut) != 0 &&
        slot_call(rdram, ctx, slot_words::controller, cont_slot::is_held, {first_controller, start_button}).v0 != 0) {
        next = image_page(pak_manager_page);
        s.set_s32(state::start_held_shortcut, 0);
    }
    kit::guest_word(rdram, page + page::parent) = next;
    if (kit::guest_word(rdram, trelic::boot_tv_type_address) == ntsc) {
        module.call(rdram, ctx, slct_enterPage_offset, {next});
    }
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
}

TRELIC_FUNC void slct_chooseTextVariant(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t chosen = current_item_of(rdram, page_entry(rdram, current_page(rdram)));
    const int32_t before = kit::guest_s32(rdram, globals::text_variant);
    kit::guest_word(rdram, globals::text_variant) = static_cast<uint32_t>(chosen);
    if (chosen == before) {
        enter_return_page(rdram, ctx);
        return;
    }
    // Texture 68 is in two sets: a change between them gives it back and takes it again.
    if (!sets::set_of(before).empty()) {
        slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
        for (const uint32_t id : sets::set_of(before)) {
            kit::engine_asset_release(rdram, ctx, texture_type, id);
        }
    }
    if (!sets::set_of(chosen).empty()) {
        slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
        for (const uint32_t id : sets::set_of(chosen)) {
            kit::engine_asset_acquire(rdram, ctx, texture_type, id);
        }
        kit::guest_put_u8(rdram, globals::option_179, chosen == first_variant ? 1 : 0);
    }
    enter_return_page(rdram, ctx);
}

TRELIC_FUNC void slct_pickTextVariant1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    pick_variant(rdram, ctx, 1);
}

TRELIC_FUNC void slct_pickTextVariant2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    pick_variant(rdram, ctx, 2);
}

static_assert(gmgr_slot::sync == 29);
static_assert(cont_slot::is_held == 4);

} // namespace selection_boot_page_cpp
