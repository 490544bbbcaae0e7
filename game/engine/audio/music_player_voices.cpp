// MIDI's read-outs of the player's voice states, for debugging: the envelope phases
// of the sounding voices in list order or by voice index, the list ends, the free
// list, the player and the voice-state base.
#include <cstdint>

#include "game/engine/audio/music_player_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace music_player_voices_cpp {

using namespace game::engine::music_player;
namespace kit = game::kit;
namespace al = game::audio_library;

namespace {

/// Calls `visit` with each sounding voice state from the first up to, not including,
/// the one the player names last.
template <typename Visit>
void walk_sounding_voices(uint8_t* rdram, Visit visit) {
    // The walk ends at a zero link or at the last-named voice, whichever comes first. An empty
    // list therefore visits nothing, and neither does a list whose head and tail are the same
    // node. The link to the next voice is read after the visit, so a visitor must leave the node's
    // next word intact.
    const kit::GuestRecord p(rdram, player(rdram));
    const uint32_t last = p.u32(al::seq_player::v_alloc_tail);
    for (uint32_t node = p.u32(al::seq_player::v_alloc_head); node != 0 && node != last;
         node = kit::guest_word(rdram, node + voice::next)) {
        visit(node);
    }
}

} // namespace

TRELIC_FUNC void qzMidiGetActiveVoicePhases(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const int32_t capacity = args.signed_word(1);
    int32_t visited = 0;
    // Counting goes on after the buffer is full, so the stored total can exceed the bytes written
    // and tells the caller that the list was cut short. With a capacity of 4 and 6 voices walked,
    // 4 phases are written and 6 is stored. A zero or negative capacity writes no phases but still
    // yields the count.
    walk_sounding_voices(rdram, [&](uint32_t node) {
        if (visited < capacity) {
            kit::guest_put_u8(rdram, out + static_cast<uint32_t>(visited), kit::guest_u8(rdram, node + voice::phase));
        }
        ++visited;
    });
    kit::guest_word(rdram, args.word(2)) = static_cast<uint32_t>(visited);
}

TRELIC_FUNC void qzMidiGetFreeVoiceList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, kit::GuestRecord(rdram, player(rdram)).u32(al::seq_player::v_free_list));
}

TRELIC_FUNC void qzMidiGetActiveVoiceEnds(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p(rdram, player(rdram));
    kit::guest_word(rdram, args.word(0)) = p.u32(al::seq_player::v_alloc_head);
    kit::guest_word(rdram, args.word(1)) = p.u32(al::seq_player::v_alloc_tail);
}

TRELIC_FUNC void qzMidiGetVoiceBase(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, module.cells(rdram).u32(state::voice_base));
}

TRELIC_FUNC void qzMidiGetVoicePhaseTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t out = kit::Arguments(rdram, ctx).word(0);
    const uint32_t voices = module.record(rdram, state::config).u32(al::csp_config::max_voices);
    // Every entry is marked absent first because the walk below only touches voices on the
    // sounding list. Voices it does not reach, the list's last one included, keep this mark.
    for (uint32_t i = 0; i < voices; ++i) {
        kit::guest_put_u8(rdram, out + i, voice::absent);
    }
    const uint32_t base = module.cells(rdram).u32(state::voice_base);
    walk_sounding_voices(rdram, [&](uint32_t node) {
        // The byte distance is taken from the smaller address to the larger, since an unsigned
        // subtraction the other way would wrap. A node three records from the base gives index 3.
        // The check below keeps the write inside the bytes filled above.
        const uint32_t index = (base > node ? base - node : node - base) / voice::size;
        if (index < voices) {
            kit::guest_put_u8(rdram, out + index, kit::guest_u8(rdram, node + voice::phase));
        }
    });
}

TRELIC_FUNC void qzMidiGetPlayer(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx, player(rdram));
}

} // namespace music_player_voices_cpp
