// The ceremony's sounds: once a load, when the difficulty's trigger word in the image is
// set, the looping fanfare and the announcement the player's progress earns; the
// hardest difficulty always has its announcement and two delayed one-shots besides.
#include <bit>
#include <iterator>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/tracks/victory_ceremony.h"
#include "qev/translated_function.h"

namespace victory_ceremony_sounds_cpp {

using namespace game::tracks::victory_ceremony;
namespace kit = game::kit;
using kit::call_module_slot;
namespace sndm_slot = game::engine::sound_manager::slot;

// vict_playDifficultySounds is called every update, but a trigger word for each difficulty lets it
// act once and is cleared at the end. Fanfare and announcement play through handles in the
// module's cells, while the delayed one-shots leave emitter numbers there for vict_shutdown.
// Volumes are fetched from the sound manager at the moment of playing: scale a for the fanfare,
// scale b for the rest.
uint32_t sound_manager(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    return call_module_slot(rdram, ctx, slot_words::sound_manager, slot, words).v0;
}
// Reads the float result register f0, where sound_manager reads the integer result v0; the two are
// not interchangeable.
float volume_scale(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    return call_module_slot(rdram, ctx, slot_words::sound_manager, slot).f0;
}
uint32_t scale_b(uint8_t* rdram, trelic_context* ctx) {
    return std::bit_cast<uint32_t>(volume_scale(rdram, ctx, sndm_slot::get_volume_scale_b));
}

void announce(uint8_t* rdram, trelic_context* ctx, uint32_t sound) {
    sound_manager(rdram, ctx, sndm_slot::play_handle,
                  {module.address_of(state::announcement), sound, sound_priority, scale_b(rdram, ctx),
                   std::bit_cast<uint32_t>(announcement_pitch)});
}

// Only the low byte of the result is kept, to fit the one-byte cells that vict_shutdown reads.
uint8_t delayed_one_shot(uint8_t* rdram, trelic_context* ctx, uint32_t sound, uint32_t delay_us) {
    return static_cast<uint8_t>(
        sound_manager(rdram, ctx, sndm_slot::play_one_shot, {sound, sound_priority, scale_b(rdram, ctx), delay_us}));
}

TRELIC_FUNC void vict_playDifficultySounds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t d = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    // The range check must come first, as d indexes the trigger table. Since d is unsigned, a
    // negative difficulty such as -1 becomes 0xFFFFFFFF and is turned away too.
    if (d >= difficulty_count || s.s32(state::sound_triggers + 4 * d) == 0) {
        return;
    }
    // Each difficulty has its own fanfare volume, scaled by the current setting: 0.8 at a scale of
    // 0.5 plays at 0.4.
    const float volume =
        s.f32(state::fanfare_volumes + 4 * d) * volume_scale(rdram, ctx, sndm_slot::get_volume_scale_a);
    sound_manager(rdram, ctx, sndm_slot::play_handle_persistent,
                  {module.address_of(state::fanfare), d == hardest_difficulty ? hardest_fanfare_sound : fanfare_sound,
                   sound_priority, std::bit_cast<uint32_t>(volume)});
    if (d < std::size(announcements)) {
        // The progress must match exactly; a higher level earns no announcement, though the
        // fanfare has already started.
        if (kit::guest_s32(rdram, progress_level) == announcements[d].progress) {
            announce(rdram, ctx, announcements[d].sound);
        }
    } else {
        announce(rdram, ctx, hardest_announcement);
        s.set_u8(state::delayed_emitters, delayed_one_shot(rdram, ctx, first_delayed_sound, first_delay_us));
        s.set_u8(state::delayed_emitters + 1, delayed_one_shot(rdram, ctx, second_delayed_sound, second_delay_us));
    }
    // Cleared even when no announcement matched, so a later change of progress does not bring one.
    // Without this line the sounds would start again on every update.
    s.set_s32(state::sound_triggers + 4 * d, 0);
}

} // namespace victory_ceremony_sounds_cpp
