// The option items of the settings pages: each is the per-frame handler of an adjustable menu
// item, changing one setting of the main data with left and right for the player whose input
// the page reads. Some apply the change at once: the sound output mode, the texture set of a
// new text variant, the preview car's colour variant of a new car choice.
#include <algorithm>

#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_text_variant_textures.h"
#include "game/kit/four_cc.h"
#include "qev/translated_function.h"

namespace selection_option_items_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace menu_slot = game::front_end::menu::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr int32_t fewest_players = 1;
constexpr int32_t most_players = 4;
/// The car stepper offers at most this many choices, whatever the save has unlocked.
constexpr int32_t most_car_choices = 11;
/// A colour variant from the table at or above this is not one of the car's.
constexpr int32_t variant_limit = 21;
constexpr uint32_t car_cue = 2;
constexpr uint32_t tag_end = 0;

uint32_t current_player(uint8_t* rdram) {
    return static_cast<uint32_t>(module.cells(rdram).s16(state::current_player));
}
uint32_t player_entry(uint8_t* rdram) {
    return globals::player_entries + current_player(rdram) * globals::player_entry_bytes;
}
void toggle(uint8_t* rdram, trelic_context* ctx, uint32_t byte) {
    module.call(rdram, ctx, slct_toggleFromInput_offset, {byte});
}

TRELIC_FUNC void slct_toggleSetting178(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, globals::option_178);
    // Every frame the item is current, changed or not.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_mono, {kit::guest_u8(rdram, globals::option_178)});
}

TRELIC_FUNC void slct_toggleSetting179(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, globals::option_179);
}

TRELIC_FUNC void slct_toggleSetting17A(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, globals::option_17a);
}

TRELIC_FUNC void slct_stepTextVariant(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    namespace sets = game::front_end::selection::text_variant_textures;
    const int32_t old_variant = kit::guest_s32(rdram, globals::text_variant);
    module.call(rdram, ctx, slct_stepValueFromInput_offset,
                {globals::text_variant, 0, static_cast<uint32_t>(text_variants - 1)});
    const int32_t new_variant = kit::guest_s32(rdram, globals::text_variant);
    if (new_variant == old_variant) {
        return;
    }
    if (!sets::set_of(old_variant).empty()) {
        slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
        for (const uint32_t id : sets::set_of(old_variant)) {
            kit::engine_asset_release(rdram, ctx, texture_type, id);
        }
    }
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    // MENDED: the game took the new variant's set unchecked; a variant of 4 or more before the
    // step is still outside 0..2 after a step down (4 becomes 3) and has no set, so the game
    // read texture ids from past its three sets. No set is taken then.
    for (const uint32_t id : sets::set_of(new_variant)) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, id);
    }
    kit::guest_put_u8(rdram, globals::option_179, new_variant == 0 ? 1 : 0);
}

TRELIC_FUNC void slct_stepPlayerCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t player = current_player(rdram);
    const uint32_t direction =
        menu_call(rdram, ctx, menu_slot::horizontal_direction, {player, s.u32(state::current_page)}).v0;
    const int32_t players = kit::guest_s32(rdram, globals::players);
    // Each direction has its own latch, so left and right on alternate frames both act.
    const uint32_t left = state::input_latches + player * latch::record_bytes + latch::left;
    const uint32_t right = state::input_latches + player * latch::record_bytes + latch::right;
    if (direction == action::left) {
        if (s.u8(left) == 0) {
            s.set_u8(left, 1);
            if (players != fewest_players) {
                set_word(rdram, globals::players, players - 1);
            }
        }
    } else {
        s.set_u8(left, 0);
    }
    if (direction == action::right) {
        if (s.u8(right) == 0) {
            s.set_u8(right, 1);
            if (kit::guest_s32(rdram, globals::players) != most_players) {
                set_word(rdram, globals::players, kit::guest_s32(rdram, globals::players) + 1);
            }
        }
    } else {
        s.set_u8(right, 0);
    }
}

TRELIC_FUNC void slct_stepPlayerCar(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t player = current_player(rdram);
    const uint32_t entry = player_entry(rdram);
    const int32_t count = kit::guest_s32(rdram, globals::car_choice_count);
    const int32_t maximum = count < most_car_choices + 1 ? count : most_car_choices;
    const int16_t before = kit::guest_s16(rdram, entry + globals::car_choice);
    if (s.u8(state::player_confirmed + player) != 0) {
        return;
    }
    module.call(rdram, ctx, slct_stepShortFromInput_offset,
                {entry + globals::car_choice, 1, static_cast<uint32_t>(maximum)});
    module.call(rdram, ctx, slct_stepCarVariant_offset);
    const int16_t choice = kit::guest_s16(rdram, entry + globals::car_choice);
    if (choice == before) {
        return;
    }
    s.set_s32(state::cue_words + 4 * car_cue, 1);
    // MENDED: the choice indexed the table unchecked; a car count below 0 from a damaged save
    // note lets the stepper go below 0, and the game read the data before the table as the
    // variant. The nearest entry stands in.
    const int32_t index = std::clamp<int32_t>(choice, 0, static_cast<int32_t>(state::car_variant_table_entries) - 1);
    int16_t variant = s.s16(state::car_variant_table + 2 * static_cast<uint32_t>(index));
    if (variant >= variant_limit) {
        variant = 0;
    }
    kit::guest_put_u16(rdram, entry + globals::car_variant, static_cast<uint16_t>(variant));
    car_call(rdram, ctx, cara_slot::set,
             {s.u32(state::preview_cars + 4 * player), static_cast<uint32_t>(cara_tag::colour),
              static_cast<uint32_t>(static_cast<int32_t>(variant)), tag_end});
}

TRELIC_FUNC void slct_togglePlayerOption(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    toggle(rdram, ctx, player_entry(rdram) + globals::player_flag);
}

static_assert(menu_slot::horizontal_direction == 3);
static_assert(sndm_slot::set_mono == 0xF4 / 4 && gmgr_slot::sync == 0x74 / 4);
static_assert(cara_slot::set == 0x14 / 4 && cara_tag::colour == 8);

} // namespace selection_option_items_cpp
