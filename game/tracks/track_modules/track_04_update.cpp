// tk04's frame: the triggers, the platform, the terrain switch, the props and the
// effect countdown, then the shared marker step (tk04's second target set). The effect
// fires when the countdown has run out and a player's view is inside the effect's
// volume: two instances of effect 4, the second mirrored and lowered for its spawn.
#include <array>

#include "game/effects/particle_effects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/tracks/volume_tests.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace track_04_update_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace key = game::effects::particle_effects::key;
namespace volt_slot = game::tracks::volume_tests::slot;
namespace volt_kind = game::tracks::volume_tests::kind;

// These are offsets of routines in the module's image, not host pointers. The common update
// receives them along with frame_layout and runs them as tk04's share of the frame.
constexpr std::array<uint32_t, 4> own_steps = {tk04_updatePlatform_offset, tk04_updateTerrainSwitch_offset,
                                               tk04_updateAnimation_offset, tk04_updateEffectTrigger_offset};
constexpr uint32_t description_flip = 0x28; // f32 of the description: -1.0 for the second instance
constexpr uint32_t description_height = 0x38; // f32 of the description: 7.0 lower for it
// Subtracted before the second spawn and added back after it, so both edits must use this same
// constant.
constexpr float lowered_by = 7.0f;
constexpr double effect_value = 1000.0;

TRELIC_FUNC void tk04_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::tracks::track_module::update(rdram, ctx, frame_layout, own_steps);
}

// True as soon as one player's view lies in the effect volume; the remaining players are then not
// tested. With no players the answer is false.
bool a_player_is_inside(uint8_t* rdram, trelic_context* ctx) {
    const auto players = static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players));
    const uint32_t volume = module.cells(rdram).u32(state::effect_volume);
    for (int32_t i = 0; i < players; ++i) {
        if (kit::call_module_slot(rdram, ctx, game::tracks::track_module::module_words::volume_tests, volt_slot::query,
                                  {volume, volt_kind::view_eye, static_cast<uint32_t>(i)})
                .v0 != 0) {
            return true;
        }
    }
    return false;
}

TRELIC_FUNC void tk04_updateEffectTrigger(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cells = module.cells(rdram);
    // The countdown goes on falling below zero while nobody is inside, so the effect fires on the
    // first frame a view enters after that. For example, 0.01 left and a frame of 0.03 store
    // -0.02.
    const float timer =
        cells.f32(state::effect_timer) - kit::guest_f32(rdram, globals::record + globals::frame_time);
    cells.set_f32(state::effect_timer, timer);
    // Exactly zero counts as run out. The timer is tested first, so the volume queries are made
    // only on frames where the effect could fire.
    if (timer > 0.0f || !a_player_is_inside(rdram, ctx)) {
        return;
    }
    // The restart value replaces the timer instead of being added to it, so time overshot below
    // zero is dropped and not taken from the next wait.
    cells.set_f32(state::effect_timer, cells.f32(state::effect_restart));
    const uint32_t description = module.address_of(state::effect_description);
    const kit::GuestRecord desc(rdram, description);
    const uint32_t effects = module_words::particle_effects;
    for (uint32_t second = 0; second < 2; ++second) {
        // Each pass starts its own instance of the effect, and all the calls below address it
        // through this returned handle.
        const uint32_t instance = kit::call_module_slot(rdram, ctx, effects, upfx_slot::start, {triggered_effect}).v0;
        if (second != 0) {
            // The description is the module's own shared data, edited in place. A height of 20
            // becomes 13 for this spawn and is put back at the end of the pass.
            desc.set_f32(description_flip, -1.0f);
            desc.set_f32(description_height, desc.f32(description_height) - lowered_by);
            kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
                .word(instance)
                .word(key::mirror)
                .word(1)
                .word(key::end)
                .call_export(kit::guest_word(rdram, effects), upfx_slot::set_params);
        }
        // The argument list is variadic, so the value goes as a double and key::end must close the
        // list. The word after the hook's address is 0 for the plain instance and 1 for the
        // mirrored one.
        kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
            .word(instance)
            .word(key::geometry_scale)
            .double_precision(effect_value)
            .word(key::draw_hook)
            .word(module.address_of(tk04_effectColour_offset))
            .word(second)
            .word(key::end)
            .call_export(kit::guest_word(rdram, effects), upfx_slot::set_params);
        // Reads the placement from the description, so the flip and the lowering must already be
        // stored by now and may be undone only afterwards.
        kit::call_module_slot(rdram, ctx, effects, upfx_slot::set_matrix, {instance, description});
        kit::call_module_slot(rdram, ctx, effects, upfx_slot::restart, {instance});
        if (second != 0) {
            // Undoes the edits, so that the next firing starts from the plain description. Without
            // this the height would sink by 7 with each firing.
            desc.set_f32(description_flip, 1.0f);
            desc.set_f32(description_height, desc.f32(description_height) + lowered_by);
        }
    }
}

} // namespace track_04_update_cpp
