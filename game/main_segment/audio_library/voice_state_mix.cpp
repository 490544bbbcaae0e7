// A sounding note's volume, pan and remaining envelope time, the lookups of a key's
// voice and sound, cents to pitch ratios and the standard player's tempo event.

#include "game/main_segment/audio_library/midi_sequence.h"
#include "game/main_segment/audio_library/sequence_player_helpers.h"
#include "game/main_segment/audio_library/sequence_player_records.h"
#include "game/main_segment/audio_library/voice_states.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"
#include "trelic/abi.h"

namespace game::audio_library::sequence_helpers {

using kit::GuestRecord;

// The subtraction is done unsigned because the clock may wrap, and signed overflow is undefined in
// C++. An end of 5000 at time 2000 leaves 3000. An end equal to the time leaves 0, which still
// counts as time left. An end already past gives past_segment_ramp, so callers don't get a
// negative ramp length.
int32_t envelope_time_left(uint8_t* rdram, uint32_t voice_state_address, int32_t time) {
    const int32_t end = GuestRecord(rdram, voice_state_address).s32(voice_state::env_end_time);
    const auto left = static_cast<int32_t>(static_cast<uint32_t>(end) - static_cast<uint32_t>(time));
    return left >= 0 ? left : past_segment_ramp;
}

// The volume is built in two scaled halves, the note's own factors and the mix around it, so that
// the intermediate values stay small. With all the byte factors at 127 and the player at 32767,
// note is 32005, mix is 32257 and the result is 31505. Any factor of 0 silences the voice, which
// release_voice relies on.
int16_t voice_volume(uint8_t* rdram, uint32_t voice_state_address, uint32_t player) {
    const GuestRecord vs(rdram, voice_state_address);
    const GuestRecord p(rdram, player);
    const GuestRecord sound(rdram, vs.u32(voice_state::sound));
    const GuestRecord channel(rdram, channel_record(rdram, player, vs.u8(voice_state::channel)));
    const int32_t note = (vs.u8(voice_state::velocity) * vs.u8(voice_state::tremelo) * vs.u8(voice_state::env_gain)) >> 6;
    const int32_t mix = (sound.u8(al_sound::sample_volume) * channel.u8(chan_state::vol) * p.s16(seq_player::vol)) >> 14;
    // Full byte values can push this product past 32 bits, so it is multiplied unsigned and wraps.
    // The two products above fit in a signed word even with bytes of 255.
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(note) * static_cast<uint32_t>(mix));
    return static_cast<int16_t>(product >> 15);
}

// Channel and sound pans both count 64 as the centre, so one centre is taken off the sum. Channel
// 100 with sound 90 gives 126, while 110 with 100 gives 146 and is held at 127. The clamp has to
// come before the cast to a byte, or 10 with 20 would turn from -34 into 222.
uint8_t voice_pan(uint8_t* rdram, uint32_t voice_state_address, uint32_t player) {
    const GuestRecord vs(rdram, voice_state_address);
    const GuestRecord p(rdram, player);
    const GuestRecord sound(rdram, vs.u32(voice_state::sound));
    const GuestRecord channel(rdram, channel_record(rdram, player, vs.u8(voice_state::channel)));
    const int32_t pan = channel.u8(chan_state::pan) + sound.u8(al_sound::sample_pan) - 64;
    return static_cast<uint8_t>(pan < 0 ? 0 : (pan > 127 ? 127 : pan));
}

// Walks the allocated list from its head. map_voice appends at the tail, so of two notes held on
// the same key and channel the older is found first. Released notes are passed over, so a key
// struck again while its last note fades finds the new note. The result is 0 when nothing matches.
uint32_t lookup_voice(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t channel) {
    for (uint32_t vs = GuestRecord(rdram, player).u32(seq_player::v_alloc_head); vs != 0;
         vs = GuestRecord(rdram, vs).u32(voice_state::next)) {
        const GuestRecord state(rdram, vs);
        const uint8_t phase = state.u8(voice_state::phase);
        if (state.u8(voice_state::key) == key && state.u8(voice_state::channel) == channel &&
            phase != note_phase::released && phase != note_phase::released_sustained) {
            return vs;
        }
    }
    return 0;
}

uint32_t lookup_sound(uint8_t* rdram, uint32_t player, uint8_t key, uint8_t velocity, uint8_t channel) {
    const uint32_t channel_address = channel_state(rdram, player, channel);
    // channel_state gives 0 for a channel out of range, which ends up in the same early return as
    // a channel without an instrument.
    const uint32_t instrument = channel_address != 0 ? GuestRecord(rdram, channel_address).u32(chan_state::instrument) : 0;
    if (instrument == 0) {
        return 0; // a channel without an instrument has no sounds
    }
    const GuestRecord inst(rdram, instrument);
    // Sounds are sorted by key range: a binary search over 1-based indices.
    int32_t left = 1;
    // A count of 0 leaves right below left, so the loop does not run and the result is 0.
    int32_t right = inst.s16(al_instrument::sound_count);
    while (right >= left) {
        // With five sounds the first probe is (1 + 5) / 2 = 3, which is array slot 2 because the
        // indices start at 1.
        const int32_t i = (left + right) / 2;
        const uint32_t sound = inst.u32(al_instrument::sound_array + 4u * static_cast<uint32_t>(i - 1));
        const GuestRecord map(rdram, GuestRecord(rdram, sound).u32(al_sound::key_map));
        const uint8_t key_min = map.u8(al_key_map::key_min);
        const uint8_t key_max = map.u8(al_key_map::key_max);
        const uint8_t velocity_min = map.u8(al_key_map::velocity_min);
        if (key >= key_min && key <= key_max && velocity >= velocity_min &&
            velocity <= map.u8(al_key_map::velocity_max)) {
            return sound;
        }
        // Sounds that share a key range must be ordered by rising velocity. With keys 60 to 71
        // split into velocities 0 to 63 and 64 to 127, probing the second sound for key 65 at
        // velocity 40 turns left to the first. A key or velocity above the probed range turns
        // right.
        if (key < key_min || (velocity < velocity_min && key <= key_max)) {
            right = i - 1;
        } else {
            left = i + 1;
        }
    }
    return 0;
}

// Raises the ratio of a single cent to the given power by repeated squaring, so the loop runs once
// per bit and not once per cent. For 5 cents, binary 101, it multiplies in step and then step to
// the fourth. The sign only picks the upward or downward constant, and 0 cents gives exactly 1.0.
float cents_to_ratio(uint8_t* rdram, int32_t cents) {
    const bool up = cents >= 0;
    float step = game::kit::guest_f32(rdram, up ? cent_ratio_up_address : cent_ratio_down_address);
    // The magnitude is halved unsigned, so the most negative cents still reach 0.
    uint32_t remaining = up ? static_cast<uint32_t>(cents) : 0u - static_cast<uint32_t>(cents);
    float ratio = 1.0f;
    while (remaining != 0) {
        if ((remaining & 1u) != 0) {
            ratio *= step;
        }
        remaining >>= 1;
        if (remaining != 0) {
            step *= step;
        }
    }
    return ratio;
}

void handle_meta_message(uint8_t* rdram, uint32_t player, uint32_t event) {
    const GuestRecord message(rdram, event);
    if (message.u8(tempo_message::status) != tempo_message::meta_status ||
        message.u8(tempo_message::type) != tempo_message::tempo_type) {
        return;
    }
    // The tempo is 24 bits, high byte first, in microseconds per quarter note: 0x07, 0xA1, 0x20 is
    // 500000.
    const uint32_t tempo = (uint32_t{message.u8(tempo_message::tempo_0)} << 16) |
                           (uint32_t{message.u8(tempo_message::tempo_1)} << 8) | message.u8(tempo_message::tempo_2);
    const GuestRecord p(rdram, player);
    const uint32_t target = p.u32(seq_player::target);
    // Without a sequence there is no tick length to scale by, so the message's tempo is dropped
    // and the default is set.
    if (target == 0) {
        p.set_s32(seq_player::uspt, seq_player::default_uspt);
        return;
    }
    const float quarter_notes_per_tick = GuestRecord(rdram, target).f32(al_seq::qnpt);
    // The fraction is cut off: 500000 at 480 ticks per quarter note is stored as 1041 microseconds
    // per tick.
    p.set_s32(seq_player::uspt, trelic::truncate_to_word(static_cast<float>(tempo) * quarter_notes_per_tick));
}

} // namespace game::audio_library::sequence_helpers

namespace voice_state_mix_cpp {

namespace helpers = game::audio_library::sequence_helpers;
using game::kit::Arguments;

TRELIC_FUNC void __vsDelta(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_signed(ctx, helpers::envelope_time_left(rdram, args.word(0), args.signed_word(1)));
}

TRELIC_FUNC void __vsVol(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_signed(ctx, helpers::voice_volume(rdram, args.word(0), args.word(1)));
}

TRELIC_FUNC void __vsPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, helpers::voice_pan(rdram, args.word(0), args.word(1)));
}

// Key and channel arrive as whole words and are cut to their low bytes, so 0x13C is looked up as
// key 0x3C.
TRELIC_FUNC void __lookupVoice(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, helpers::lookup_voice(rdram, args.word(0), static_cast<uint8_t>(args.word(1)),
                                                          static_cast<uint8_t>(args.word(2))));
}

TRELIC_FUNC void __lookupSoundQuick(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    game::kit::return_unsigned(ctx, helpers::lookup_sound(rdram, args.word(0), static_cast<uint8_t>(args.word(1)),
                                                          static_cast<uint8_t>(args.word(2)),
                                                          static_cast<uint8_t>(args.word(3))));
}

TRELIC_FUNC void __handleMetaMsg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Arguments args(rdram, ctx);
    helpers::handle_meta_message(rdram, args.word(0), args.word(1));
}

TRELIC_FUNC void alCents2Ratio(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_single(ctx, helpers::cents_to_ratio(rdram, Arguments(rdram, ctx).signed_word(0)));
}

} // namespace voice_state_mix_cpp
