// The interface sound cues and the sound options. Each cue is a word of the module's data that
// a page arms with 1; its cue function picks the sound by its index and the common player
// starts it at the highest priority and disarms the word, so an arming sounds at most once.
// While the interface level (emitter group 1) is 0 nothing plays and armed cues stay armed.
// The options routine hands the settings' three levels to the sound manager and opens all
// four listeners again.
#include <bit>

#include "game/engine/audio/sound_manager.h"
#include "game/front_end/selection_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace selection_cues_cpp {

using namespace game::front_end::selection;
namespace sndm = game::engine::sound_manager;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t highest_priority = 0x7FFF;
constexpr float cue_pitch = 0.5f;
void sound_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words = {}) {
    slot_call(rdram, ctx, slot_words::sound_manager, slot, words);
}

uint32_t cue_word(uint32_t cue) {
    return module.address_of(state::cue_words + 4 * cue);
}

void play_cue(uint8_t* rdram, trelic_context* ctx, int32_t sound_id, uint32_t cue) {
    module.call(rdram, ctx, slct_playCue_offset, {static_cast<uint32_t>(sound_id), cue_word(cue)});
}

/// Plays the sound of `sounds` at the index in a0 on `cue`; an index past the list plays nothing.
template <size_t Count>
void play_indexed_cue(uint8_t* rdram, trelic_context* ctx, uint32_t cue, const int32_t (&sounds)[Count]) {
    // A negative index is a large unsigned one, as the game compares it.
    const uint32_t index = game::kit::Arguments(rdram, ctx).word(0);
    if (index < Count) {
        play_cue(rdram, ctx, sounds[index], cue);
    }
}

TRELIC_FUNC void slct_playCue(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t sound_id = args.word(0);
    const uint32_t armed = args.word(1);
    if (game::kit::guest_s32(rdram, globals::emitter_group1_level) == 0) {
        return;
    }
    sound_call(rdram, ctx, sndm_slot::set_category1_level, {sound_level(rdram, globals::emitter_group1_level)});
    game::kit::GuestStackFrame frame(ctx, sndm::handle::size);
    const uint32_t voice = frame.reserve(sndm::handle::size);
    sound_call(rdram, ctx, sndm_slot::init_handle, {voice});
    if (game::kit::guest_s32(rdram, armed) == 0) {
        return;
    }
    const float scale = slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::get_volume_scale_b).f0;
    const float volume = module.cells(rdram).f32(state::cue_volume) * scale;
    // The voice it answers is let go: a cue is never stopped or changed once it sounds.
    sound_call(rdram, ctx, sndm_slot::play_handle,
               {voice, static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(sound_id))), highest_priority,
                std::bit_cast<uint32_t>(volume), std::bit_cast<uint32_t>(cue_pitch)});
    // Disarmed also when no voice was free.
    game::kit::guest_word(rdram, armed) = 0;
}

TRELIC_FUNC void slct_flagSoundsAndCue0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t choice_with_sound = 3;
    const uint32_t choice = game::kit::Arguments(rdram, ctx).word(0);
    sound_call(rdram, ctx, sndm_slot::suppress_cue, {14});
    sound_call(rdram, ctx, sndm_slot::suppress_cue, {12});
    sound_call(rdram, ctx, sndm_slot::suppress_cue, {219});
    if (choice == choice_with_sound) {
        play_cue(rdram, ctx, 122, 0);
    }
}

TRELIC_FUNC void slct_playCue2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, 182, 2);
}

TRELIC_FUNC void slct_playCue3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, 123, 3);
}

TRELIC_FUNC void slct_playCue4(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, 181, 4);
}

TRELIC_FUNC void func_selection_00415CA0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t sounds[] = {185, 229, 183, 186, 187};
    play_indexed_cue(rdram, ctx, 1, sounds);
}

TRELIC_FUNC void slct_playCue5(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t sounds[] = {191, 192, 193, 194};
    play_indexed_cue(rdram, ctx, 5, sounds);
}

TRELIC_FUNC void slct_playCue6(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t sounds[] = {224, 225};
    play_indexed_cue(rdram, ctx, 6, sounds);
}

TRELIC_FUNC void slct_playCue7(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, 228, 7);
}

TRELIC_FUNC void slct_playCue8(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr int32_t sounds[] = {226, 184, 227};
    play_indexed_cue(rdram, ctx, 8, sounds);
}

TRELIC_FUNC void slct_applySoundOptions(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    sound_call(rdram, ctx, sndm_slot::set_category1_level, {sound_level(rdram, globals::emitter_group1_level)});
    sound_call(rdram, ctx, sndm_slot::set_category0_level, {sound_level(rdram, globals::emitter_group0_level)});
    sound_call(rdram, ctx, sndm_slot::set_music_level, {sound_level(rdram, globals::music_level)});
    // Also the flags slct_flagSoundsAndCue0 and the page entries raised.
    sound_call(rdram, ctx, sndm_slot::allow_all_cues);
    sound_call(rdram, ctx, sndm_slot::set_cue_player_count, {1});
    for (uint32_t listener = 0; listener < player_slots; ++listener) {
        sound_call(rdram, ctx, sndm_slot::enable_player_cues, {listener});
    }
}

TRELIC_FUNC void slct_playCue9(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // Sound 229 is also cue 1's; each cue keeps its own word.
    constexpr int32_t sounds[] = {229, 238, 239};
    play_indexed_cue(rdram, ctx, 9, sounds);
}

TRELIC_FUNC void slct_playCue10(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    play_cue(rdram, ctx, 188, 10);
}

static_assert(sndm_slot::play_handle == 2 && sndm_slot::enable_player_cues == 8 &&
              sndm_slot::set_cue_player_count == 10);
static_assert(sndm_slot::set_music_level == 15 && sndm_slot::set_category0_level == 16 &&
              sndm_slot::set_category1_level == 17 && sndm_slot::get_volume_scale_b == 19);
static_assert(sndm_slot::init_handle == 51 && sndm_slot::allow_all_cues == 55 && sndm_slot::suppress_cue == 56);
static_assert(sndm::handle::size == 8);

} // namespace selection_cues_cpp
