// The intro page: a chain of full-screen pictures before the title page. Entering takes a
// sprite and a picture for each of the ten, and goes straight on to the title page when the
// sequence is off and no attract run is under way. Each step's hold-to-continue gate (a
// minimum time, then A or START, or a maximum time) schedules the page item's action: through
// a fade to black on the first steps, through the forward film roll on the last. The action
// moves to the next step; steps 3 and 4 start an attract run, and coming back from it the
// sequence resumes at the last step. Leaving gives everything back.
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/menu.h"
#include "game/front_end/selection_calls.h"
#include "game/front_end/selection_scenes.h"
#include "qev/translated_function.h"

namespace selection_intro_sequence_cpp {

using namespace game::front_end::selection;
namespace kit = game::kit;
namespace scenes = game::front_end::selection::scenes;
namespace sprt_slot = game::engine::sprites::slot;
namespace cont_slot = game::engine::controller::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace button = game::front_end::menu::button;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t bitmap_type = kit::four_cc("QZBT");
constexpr uint32_t picture_count = 10;
/// The caption textures text variants 1 and 2 need while the page is up.
constexpr uint32_t variant_captions[text_variants] = {0, 1461, 1460};
/// The sounds kept quiet while the pictures show.
constexpr uint32_t quiet_sounds[] = {171, 14, 12, 219};
constexpr int16_t last_step = 5;
/// The steps whose pictures stand while an attract run shows the game.
constexpr int16_t first_demo_step = 3;
constexpr int16_t last_demo_step = 4;
constexpr int32_t attract_run = 1;
constexpr uint16_t black_clear = 1;
constexpr uint16_t scene_clear = 2;

/// A step's hold-to-continue times in seconds.
struct Gate {
    double minimum;
    double maximum;
};
constexpr Gate step_gates[] = {{3.0, 5.0}, {3.0, 5.0}, {2.0, 3.0}, {2.0, 3.0}, {0.0, 0.0}, {3.0, 20.0}};
constexpr uint16_t ungated_step = 4;

uint32_t picture_of(const kit::GuestRecord& s, uint32_t k) {
    return static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::intro_images + 2 * k)));
}

void quieten(uint8_t* rdram, trelic_context* ctx) {
    scenes::apply_sound_options(rdram, ctx);
    for (const uint32_t sound : quiet_sounds) {
        scenes::flag_sound(rdram, ctx, sound);
    }
}

void fade_in(const kit::GuestRecord& s) {
    s.set_u16(state::fade_alpha, 255);
    s.set_u8(state::fade_state, 1);
}

/// The caption texture of the current text variant, 0 for a variant without one.
uint32_t variant_caption(uint8_t* rdram) {
    const uint32_t variant = kit::guest_word(rdram, globals::text_variant);
    return variant < text_variants ? variant_captions[variant] : 0;
}

bool newly_pressed(uint8_t* rdram, trelic_context* ctx, uint32_t buttons) {
    return slot_call(rdram, ctx, slot_words::controller, cont_slot::is_pressed, {0, buttons}).v0 != 0;
}

/// The developers' shortcut: every track, car, arena and cheat open, and on to the last step.
void unlock_everything(uint8_t* rdram) {
    constexpr int32_t all_tracks = 6;
    constexpr int32_t all_cars = 11;
    constexpr int32_t all_arenas = 9;
    constexpr int32_t top_class = 4;
    constexpr uint32_t cheat_count = 18;
    set_word(rdram, globals::tracks_available, all_tracks);
    set_word(rdram, globals::car_choice_count, all_cars);
    set_word(rdram, globals::save_word_cffc, all_arenas);
    // The flags run as far as the count just written says.
    const int32_t arenas = kit::guest_s32(rdram, globals::save_word_cffc);
    for (int32_t k = 0; k < arenas; ++k) {
        kit::guest_put_u8(rdram, globals::arena_open_flags + static_cast<uint32_t>(k), 1);
    }
    set_word(rdram, globals::save_word_cff8, top_class);
    for (uint32_t k = 0; k < cheat_count; ++k) {
        kit::guest_put_u8(rdram, globals::cheat_revealed_flags + k, 1);
    }
    kit::guest_put_u8(rdram, race_setup::contact_rule_option, 1);
    module.cells(rdram).set_u16(state::intro_step, static_cast<uint16_t>(last_step));
}

TRELIC_FUNC void slct_enterIntroSequence(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    fade_in(s);
    s.set_u16(state::clear_mode, black_clear);
    s.set_u32(state::current_page, image_page(state::title_sequence_page));
    s.set_u32(state::previous_page, 0);
    if (const uint32_t caption = variant_caption(rdram); caption != 0) {
        kit::engine_asset_acquire(rdram, ctx, texture_type, caption);
    }
    quieten(rdram, ctx);
    for (uint32_t k = 0; k < picture_count; ++k) {
        s.set_u16(state::intro_sprites + 2 * k,
                  static_cast<uint16_t>(slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
        kit::engine_asset_acquire(rdram, ctx, bitmap_type, picture_of(s, k));
    }

    const bool sequence = kit::guest_u8(rdram, globals::intro_sequence) != 0;
    const bool attract = kit::guest_s32(rdram, globals::run_mode) != 0;
    if (!sequence && !attract) {
        // QUIRK: straight on to the title page without this page's leave handler, so the
        // sprites and pictures just taken stay taken; the game's sequence is kept as it is.
        fade_in(s);
        s.set_u16(state::clear_mode, black_clear);
        enter_page(rdram, ctx, state::main_page);
        return;
    }
    s.set_u16(state::clear_mode, black_clear);
    s.set_u16(state::intro_step, 0);
    if (sequence && attract) {
        // Back from the attract run: the last picture fades in.
        set_word(rdram, globals::run_mode, 0);
        s.set_u16(state::intro_step, static_cast<uint16_t>(last_step));
        fade_in(s);
    }
}

TRELIC_FUNC void slct_updateIntroSequence(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    if ((newly_pressed(rdram, ctx, button::r) || newly_pressed(rdram, ctx, button::l)) &&
        kit::guest_s32(rdram, globals::debug_features) != 0) {
        unlock_everything(rdram);
    }
    // QUIRK: the step is compared unsigned: a negative one has no gate, like step 4.
    const uint16_t step = s.u16(state::intro_step);
    if (step >= std::size(step_gates) || step == ungated_step) {
        return;
    }
    kit::GuestCall gate(rdram, ctx);
    gate.double_precision(step_gates[step].minimum).double_precision(step_gates[step].maximum);
    if (module.call(gate, slct_waitConfirmOrTimeout_offset).v0 != 1) {
        return;
    }
    const uint32_t menu = page_entry(rdram, current_page(rdram));
    const uint32_t chosen = entry_item(rdram, menu, current_item_of(rdram, menu));
    const uint32_t action = handler_address(rdram, kit::guest_s16(rdram, chosen + item::handler));
    if (step == static_cast<uint16_t>(last_step)) {
        // The frame update runs the action and starts the forward film roll.
        request_action(rdram, action, 1);
        return;
    }
    // The action runs once the screen is black, and the next picture fades in.
    s.set_u32(state::pending_action, action);
    s.set_u8(state::fade_state, 2);
    s.set_u16(state::fade_alpha, 0);
}

TRELIC_FUNC void slct_leaveIntroSequence(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    scenes::wait_for_graphics(rdram, ctx);
    for (uint32_t k = 0; k < picture_count; ++k) {
        kit::engine_asset_release(rdram, ctx, bitmap_type, picture_of(s, k));
        const auto sprite = static_cast<uint32_t>(static_cast<int32_t>(s.s16(state::intro_sprites + 2 * k)));
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::free, {sprite});
        s.set_u16(state::intro_sprites + 2 * k, 0xFFFF);
    }
    if (const uint32_t caption = variant_caption(rdram); caption != 0) {
        kit::engine_asset_release(rdram, ctx, texture_type, caption);
    }
    s.set_u16(state::clear_mode, scene_clear);
}

TRELIC_FUNC void slct_nextIntroStep(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    quieten(rdram, ctx);
    s.set_u16(state::intro_step, static_cast<uint16_t>(s.s16(state::intro_step) + 1));
    module.call(rdram, ctx, slct_resetFlagRecords_offset);
    if (const int16_t step = s.s16(state::intro_step); step == first_demo_step || step == last_demo_step) {
        // The attract run replaces the pending action and fades out again.
        module.call(rdram, ctx, slct_startRunMode_offset, {static_cast<uint32_t>(attract_run)});
    }
    if (s.s16(state::intro_step) <= last_demo_step) {
        return;
    }
    leave_page(rdram, ctx);
    module.call(rdram, ctx, slct_playCue3_offset);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level,
              {sound_level(rdram, globals::music_level)});
    slot_call(rdram, ctx, slot_words::music_player, midi_slot::stop);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_song, {0});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::music_command, {0});
    enter_page(rdram, ctx, state::main_page);
}

static_assert(sprt_slot::alloc == 1 && sprt_slot::free == 2);
static_assert(cont_slot::is_pressed == 6);
static_assert(sndm_slot::set_music_song == 13 && sndm_slot::music_command == 14 && sndm_slot::set_music_level == 15);
static_assert(midi_slot::stop == 11);
static_assert(button::r == 0x0010 && button::l == 0x0020);

} // namespace selection_intro_sequence_cpp
