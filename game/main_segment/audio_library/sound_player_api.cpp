// The sound player's game-side calls: taking and giving back sound states, selecting
// one, and posting requests for the selected one. Requests only post events; the
// player's callback decides on the audio thread whether each applies.
#include <limits>

#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/event_queue.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::audio_library {

uint32_t selected_sound_state(uint8_t* rdram, uint32_t player_address) {
    const kit::GuestRecord player(rdram, player_address);
    const int32_t target = player.s32(al_sound_player::target);
    // MENDED: -1 (nothing selected) or a stale index would address memory outside the table.
    if (target < 0 || target >= player.s32(al_sound_player::max_sounds)) {
        return 0;
    }
    return player.u32(al_sound_player::snd_state) + static_cast<uint32_t>(target) * al_sound_state::size;
}

void post_sound_event(uint8_t* rdram, trelic_context* ctx, uint32_t player, int16_t type, uint32_t state,
                      uint32_t value_word, int32_t delay) {
    // The queue copies the event from memory, so it is built on the guest stack.
    kit::GuestStackFrame frame(ctx, al_event::size);
    const kit::GuestRecord event(rdram, frame.reserve(al_event::size));
    event.set_u32(al_sndp_event::type, static_cast<uint32_t>(static_cast<uint16_t>(type)) << 16);
    event.set_u32(al_sndp_event::state, state);
    event.set_u32(al_sndp_event::value, value_word);
    event.set_u32(al_sndp_event::value + 4, 0);
    kit::GuestCall(rdram, ctx)
        .word(player + al_sound_player::evtq)
        .word(event.address())
        .signed_word(delay)
        .call(alEvtqPostEvent_address);
}

} // namespace game::audio_library

namespace sound_player_api_cpp {

using namespace game::audio_library;
using game::kit::Arguments;
using game::kit::GuestRecord;

namespace {

/// Posts `type` for the selected state; with nothing selected the request is dropped.
void post_for_selected(uint8_t* rdram, trelic_context* ctx, uint32_t player, int16_t type, uint32_t value_word,
                       int32_t delay) {
    const uint32_t state = selected_sound_state(rdram, player);
    if (state == 0) {
        return;
    }
    post_sound_event(rdram, ctx, player, type, state, value_word, delay);
}

/// A byte parameter sits in the most significant byte of the value word, a halfword in its upper half.
uint32_t byte_value(uint32_t argument) {
    return (argument & 0xFFu) << 24;
}

uint32_t halfword_value(uint32_t argument) {
    return (argument & 0xFFFFu) << 16;
}

} // namespace

TRELIC_FUNC void alSndpAllocate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord player(rdram, args.word(0));
    const uint32_t sound = args.word(1);
    // MENDED: the sample volume is read through the sound: a null sound would read outside RAM.
    if (sound == 0) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    const uint32_t table = player.u32(al_sound_player::snd_state);
    const int32_t count = player.s32(al_sound_player::max_sounds);
    // MENDED: the index is a 16-bit count: no state past the largest one it can name.
    for (int32_t i = 0; i < count && i <= std::numeric_limits<int16_t>::max(); ++i) {
        const GuestRecord state(rdram, table + static_cast<uint32_t>(i) * al_sound_state::size);
        if (state.u32(al_sound_state::sound) != 0) {
            continue;
        }
        const int32_t sample_volume = GuestRecord(rdram, sound).u8(al_sound::sample_volume);
        state.set_u32(al_sound_state::sound, sound);
        state.set_u16(al_sound_state::priority, static_cast<uint16_t>(sound_state_initial_priority));
        state.set_s32(al_sound_state::state, AL_STOPPED);
        state.set_f32(al_sound_state::pitch, 1.0f);
        state.set_u8(al_sound_state::pan, centre_pan);
        state.set_u8(al_sound_state::fx_mix, 0);
        state.set_u16(al_sound_state::vol, static_cast<uint16_t>(sample_volume * 32767 / 127));
        game::kit::return_signed(ctx, i);
        return;
    }
    game::kit::return_signed(ctx, -1);
}

TRELIC_FUNC void alSndpDeallocate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const GuestRecord player(rdram, args.word(0));
    const auto index = static_cast<int16_t>(args.word(1));
    if (index < 0 || index >= player.s32(al_sound_player::max_sounds)) {
        return;
    }
    const GuestRecord state(rdram, player.u32(al_sound_player::snd_state) +
                                       static_cast<uint32_t>(index) * al_sound_state::size);
    // A playing or releasing sound still owns its voice and pending events.
    if (state.s32(al_sound_state::state) != AL_STOPPED) {
        return;
    }
    state.set_u32(al_sound_state::sound, 0);
    if (player.s32(al_sound_player::target) == index) {
        player.set_s32(al_sound_player::target, -1);
    }
}

TRELIC_FUNC void alSndpGetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t state = selected_sound_state(rdram, args.word(0));
    // With nothing selected there is no sound that could be playing.
    game::kit::return_signed(ctx, state == 0 ? AL_STOPPED : GuestRecord(rdram, state).s32(al_sound_state::state));
}

TRELIC_FUNC void alSndpSetSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    GuestRecord(rdram, args.word(0)).set_s32(al_sound_player::target, static_cast<int16_t>(args.word(1)));
}

TRELIC_FUNC void alSndpPlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    const uint32_t player = args.word(0);
    const uint32_t state = selected_sound_state(rdram, player);
    // A sound that is playing or releasing is not restarted.
    if (state == 0 || GuestRecord(rdram, state).s32(al_sound_state::state) != AL_STOPPED) {
        return;
    }
    post_sound_event(rdram, ctx, player, sndp_event_type::play, state, 0, 0);
}

TRELIC_FUNC void alSndpPlayAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::play, 0, args.signed_word(1));
}

TRELIC_FUNC void alSndpStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::stop, 0, 0);
}

TRELIC_FUNC void alSndpSetPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::pan, byte_value(args.word(1)), 0);
}

TRELIC_FUNC void alSndpSetVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::vol, halfword_value(args.word(1)), 0);
}

TRELIC_FUNC void alSndpSetPitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    // The ratio's single-precision bits come in a1.
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::pitch, args.word(1), 0);
}

TRELIC_FUNC void alSndpSetFXMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    post_for_selected(rdram, ctx, args.word(0), sndp_event_type::fx, byte_value(args.word(1)), 0);
}

} // namespace sound_player_api_cpp
