// MIDI's channel parameters (each a get, a set through the player's channel setter
// and a send as a MIDI controller or program change), raw messages and notes.
#include <cstdint>

#include "game/engine/audio/music_player_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace music_player_channels_cpp {

using namespace game::engine::music_player;
namespace kit = game::kit;
namespace al = game::audio_library;

namespace {

// Cuts the first argument word to its low byte: 0x102 gives channel 2. The send exports add this
// number to a status base, so there a caller has to keep to 0..15: control 0xB0 plus 16 would
// already be 0xC0, a program change.
uint32_t channel(uint8_t* rdram, trelic_context* ctx) {
    return kit::Arguments(rdram, ctx).word(0) & 0xFFu;
}

/// The library's byte as an unsigned integer converted to float.
void get_byte(uint8_t* rdram, trelic_context* ctx, uint32_t getter) {
    // The mask keeps the answer in 0..255 whatever the upper bits of the result register hold.
    const uint32_t value = call_player(rdram, ctx, getter, {channel(rdram, ctx)}).v0 & 0xFFu;
    // No scaling takes place: a library value of 127 goes back as 127.0.
    kit::return_single(ctx, static_cast<float>(value));
}

// Takes the new value as an integer word, although the matching get answers in float. The low byte
// alone reaches the setter, so 300 arrives as 44.
void set_byte(uint8_t* rdram, trelic_context* ctx, uint32_t setter) {
    const uint32_t value = kit::Arguments(rdram, ctx).word(1) & 0xFFu;
    call_player(rdram, ctx, setter, {channel(rdram, ctx), value});
}

// Builds a three-byte control change: volume 100 on channel 2 becomes 0xB2, 7, 100. The value is
// cut to a byte in send_midi.
void send_controller(uint8_t* rdram, trelic_context* ctx, uint32_t controller) {
    send_midi(rdram, ctx, midi::control + channel(rdram, ctx), controller, kit::Arguments(rdram, ctx).word(1));
}

// Key and velocity are the second and third argument words: a note-on for key 60 at velocity 100
// on channel 3 goes out as 0x93, 60, 100.
void send_note(uint8_t* rdram, trelic_context* ctx, uint32_t status) {
    const kit::Arguments args(rdram, ctx);
    send_midi(rdram, ctx, status + channel(rdram, ctx), args.word(1), args.word(2));
}

} // namespace

TRELIC_FUNC void qzMidiGetChannelPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_byte(rdram, ctx, al::alCSPGetChlPriority_address);
}

TRELIC_FUNC void qzMidiSetChannelPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_byte(rdram, ctx, al::alCSPSetChlPriority_address);
}

// Controller 16 is a general-purpose controller in the MIDI standard; the audio library takes it
// as the channel's priority.
TRELIC_FUNC void qzMidiSendChannelPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_controller(rdram, ctx, midi::priority_controller);
}

TRELIC_FUNC void qzMidiGetChannelFxMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_byte(rdram, ctx, al::alCSPGetChlFXMix_address);
}

TRELIC_FUNC void qzMidiSetChannelFxMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_byte(rdram, ctx, al::alCSPSetChlFXMix_address);
}

TRELIC_FUNC void qzMidiSendChannelFxMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_controller(rdram, ctx, midi::fx_mix_controller);
}

TRELIC_FUNC void qzMidiGetChannelPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_byte(rdram, ctx, al::alCSPGetChlPan_address);
}

TRELIC_FUNC void qzMidiSetChannelPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_byte(rdram, ctx, al::alCSPSetChlPan_address);
}

TRELIC_FUNC void qzMidiSendChannelPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_controller(rdram, ctx, midi::pan_controller);
}

TRELIC_FUNC void qzMidiGetChannelProgram(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // A signed conversion: a channel without instrument reads -1.
    const auto program =
        static_cast<int32_t>(call_player(rdram, ctx, al::alCSPGetChlProgram_address, {channel(rdram, ctx)}).v0);
    // get_byte cannot serve here, since its 0xFF mask would turn -1 into 255.0.
    kit::return_single(ctx, static_cast<float>(program));
}

TRELIC_FUNC void qzMidiSetChannelProgram(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_byte(rdram, ctx, al::alCSPSetChlProgram_address);
}

// A program change carries a single data byte, so the second one is sent as 0: program 10 on
// channel 4 goes out as 0xC4, 10, 0.
TRELIC_FUNC void qzMidiSendChannelProgram(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_midi(rdram, ctx, midi::program + channel(rdram, ctx), kit::Arguments(rdram, ctx).word(1), 0);
}

TRELIC_FUNC void qzMidiGetChannelVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_byte(rdram, ctx, al::alCSPGetChlVol_address);
}

TRELIC_FUNC void qzMidiSetChannelVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_byte(rdram, ctx, al::alCSPSetChlVol_address);
}

TRELIC_FUNC void qzMidiSendChannelVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_controller(rdram, ctx, midi::volume_controller);
}

TRELIC_FUNC void qzMidiSendMessage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The first word is the complete status byte with the channel already in its low four bits;
    // unlike the other send exports, nothing is added to it here.
    send_midi(rdram, ctx, args.word(0), args.word(1), args.word(2));
}

// By the MIDI standard a note-on with velocity 0 counts as the release of that key.
TRELIC_FUNC void qzMidiNoteOn(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_note(rdram, ctx, midi::note_on);
}

TRELIC_FUNC void qzMidiNoteOff(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    send_note(rdram, ctx, midi::note_off);
}

} // namespace music_player_channels_cpp
