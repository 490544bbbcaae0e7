// MIDI's song selection and transport: a song copied into the song buffer and set on
// the player, play at the music volume of AMGR, the stop that waits for the audio
// manager thread, seek, tempo, volume and the status read-outs.
#include <cstdint>

#include "game/main_segment/audio_library/compact_sequence.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/music_player_calls.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "pallix/scheduling.h"
#include "qev/translated_function.h"

namespace music_player_transport_cpp {

using namespace game::engine::music_player;
namespace kit = game::kit;
namespace al = game::audio_library;
namespace ms = game::main_segment;

namespace {

// The one sequence record that song selection, seeking and the position read-outs share.
uint32_t sequence(uint8_t* rdram) {
    return module.address_of(state::sequence);
}

// The timer's answer is a double in seconds, counted from the last reset, which qzMidiStop does
// before it waits.
double stop_timer_seconds(uint8_t* rdram, trelic_context* ctx) {
    return kit::GuestCall(rdram, ctx).signed_word(stop_timer).call(ms::qzTimerElapsed_address).f0_double;
}

// The product is truncated, not rounded: scale 100 with volume 0.555 gives 55. It is then narrowed
// to 16 bits and sign-extended, as the library expects a signed 16-bit volume in an argument word.
void set_player_volume(uint8_t* rdram, trelic_context* ctx, float scale, float volume) {
    const auto value = static_cast<int16_t>(game::engine::truncate_to_word(scale * volume));
    call_player(rdram, ctx, al::alCSPSetVol_address, {static_cast<uint32_t>(static_cast<int32_t>(value))});
}

} // namespace

TRELIC_FUNC void qzMidiSetSong(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t index = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord table(rdram, s.u32(state::song_table));
    // MENDED: a song the table does not hold (a scene's song past a short table) read an
    // entry past its end and copied from wherever that pointed; it leaves the song as it was.
    const int32_t count = table.s16(asset::song_count);
    // The sign is tested before the cast: a count of -1 would become 4294967295 and let nearly any
    // index through.
    if (count <= 0 || index >= static_cast<uint32_t>(count)) {
        return;
    }
    // Entry 2 lies 4 + 8 * 2 = 20 bytes into the table.
    const kit::GuestRecord song(rdram, table.address() + asset::songs + asset::song_entry_bytes * index);
    uint32_t length = song.u32(asset::song_length);
    // The same rounding to even sizes the buffer in qzMidiLoadBank, so the longest song still
    // fits.
    length += length & 1u;
    // A playing sequence is read out of the song buffer by the audio manager thread, so the player
    // is stopped before the buffer is overwritten.
    if (!player_stopped(rdram, ctx)) {
        stop_and_wait(rdram, ctx);
    }
    kit::engine_copy_memory(rdram, ctx, s.u32(state::song_buffer), song.u32(0), length);
    // alCSeqNew reads the song's header from the buffer, so it follows the copy. The song is then
    // only set; qzMidiPlay starts it.
    call_at(rdram, ctx, al::alCSeqNew_address, {sequence(rdram), s.u32(state::song_buffer)});
    call_player(rdram, ctx, al::alCSPSetBank_address, {s.u32(state::bank)});
    call_player(rdram, ctx, al::alCSPSetSeq_address, {sequence(rdram)});
}

TRELIC_FUNC void qzMidiPlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    float volume = 0.0f;
    {
        kit::GuestStackFrame frame(ctx, 8);
        const uint32_t out = frame.reserve(4);
        // AMGR writes the volume as a float through the address it is given, hence the guest stack
        // word, read before the frame ends.
        neighbours.call(rdram, ctx, state::audio_manager, game::engine::audio_manager::slot::get_music_volume, {out});
        volume = kit::guest_f32(rdram, out);
    }
    // Calling play during playback stops the music first, so this call can block for as long as
    // qzMidiStop waits.
    if (!player_stopped(rdram, ctx)) {
        stop_and_wait(rdram, ctx);
    }
    call_player(rdram, ctx, al::alCSPPlay_address);
    // Each play sets the volume anew from AMGR, so a level set earlier through qzMidiSetVolume
    // does not carry over.
    set_player_volume(rdram, ctx, s.f32(state::play_volume_scale), volume);
}

TRELIC_FUNC void qzMidiStop(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    call_player(rdram, ctx, al::alCSPStop_address);
    // Other users share this timer, so its old reading means nothing here; the reset makes the two
    // seconds count from this stop request.
    kit::GuestCall(rdram, ctx).signed_word(stop_timer).call(ms::qzTimerReset_address);
    // The player comes to rest only in the audio manager thread's frames, which run
    // while this lower-priority thread gives up the processor; a halted manager never
    // brings it there.
    while (!player_stopped(rdram, ctx)) {
        pallix::yield_for_preemption(rdram);
        // Tested after the yield, so the audio thread gets at least one chance to run. On a
        // timeout the routine returns without reporting it, and the player may not be at rest yet.
        if (stop_timer_seconds(rdram, ctx) > stop_wait_seconds) {
            break;
        }
    }
}

TRELIC_FUNC void qzMidiSeek(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t ticks = kit::Arguments(rdram, ctx).word(0);
    kit::GuestStackFrame frame(ctx, al::compact_marker::size + 8);
    const uint32_t marker = frame.reserve(al::compact_marker::size, 8);
    // Seeking takes two steps: the library finds the position for the tick count and writes it
    // into the marker, then moves the sequence there. The marker is needed only until the second
    // call returns.
    call_at(rdram, ctx, al::alCSeqNewMarker_address, {sequence(rdram), marker, ticks});
    call_at(rdram, ctx, al::alCSeqSetLoc_address, {sequence(rdram), marker});
}

TRELIC_FUNC void qzMidiSetTempo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float value = kit::Arguments(rdram, ctx).single(0);
    // At rest the request is dropped and not remembered for the next play.
    if (player_stopped(rdram, ctx)) {
        return;
    }
    const double numerator = kit::guest_f64(rdram, module.address_of(state::tempo_numerator));
    // Tempo value and beat length are reciprocal: doubling the value halves the microseconds per
    // quarter note.
    const int32_t us_per_beat = game::engine::truncate_to_word(numerator / static_cast<double>(value));
    call_player(rdram, ctx, al::alCSPSetTempo_address, {static_cast<uint32_t>(us_per_beat)});
}

TRELIC_FUNC void qzMidiGetTempo(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto tempo = static_cast<int32_t>(call_player(rdram, ctx, al::alCSPGetTempo_address).v0);
    // A player tempo of 0 answers 0.0 and so avoids the division.
    kit::return_single(ctx,
                       tempo == 0 ? 0.0f : module.cells(rdram).f32(state::beat_numerator) / static_cast<float>(tempo));
}

TRELIC_FUNC void qzMidiGetTicks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, call_at(rdram, ctx, al::alCSeqGetTicks_address, {sequence(rdram)}).v0);
}

TRELIC_FUNC void qzMidiGetSeconds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t ticks = call_at(rdram, ctx, al::alCSeqGetTicks_address, {sequence(rdram)}).v0;
    const uint32_t tempo = call_player(rdram, ctx, al::alCSPGetTempo_address).v0;
    // The whole tick count is converted at the tempo in force now, so a tempo change alters the
    // result for the part already played. With 480 ticks per quarter note, 960 ticks at 500000
    // microseconds give 1.0 second.
    kit::return_single(ctx, call_at(rdram, ctx, al::alCSeqTicksToSec_address, {sequence(rdram), ticks, tempo}).f0);
}

// State 0 means stopped, the same value that player_stopped tests for.
TRELIC_FUNC void qzMidiGetState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, call_player(rdram, ctx, al::alCSPGetState_address).v0);
}

TRELIC_FUNC void qzMidiSetVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const float volume = kit::Arguments(rdram, ctx).single(0);
    // Ignored while the player is at rest, as qzMidiPlay sets its own volume.
    if (player_stopped(rdram, ctx)) {
        return;
    }
    set_player_volume(rdram, ctx, module.cells(rdram).f32(state::volume_scale), volume);
}

// Reads the table that qzMidiLoadBank stored, so the bank has to be loaded first.
TRELIC_FUNC void qzMidiGetSongCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_signed(ctx, kit::GuestRecord(rdram, module.cells(rdram).u32(state::song_table)).s16(asset::song_count));
}

} // namespace music_player_transport_cpp
