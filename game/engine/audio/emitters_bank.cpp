// The sound bank: the 'QZSX' asset's control chunk copied to the heap and relocated
// there by the audio library (its wave data staying on the cartridge), and one sound
// state of the player per voice slot, allocated in slot order so that slot s owns id s.
// The two reports: the last voice pass's list and the bank's instrument count.
#include "game/main_segment/audio_library/bank_files.h"
#include "game/main_segment/audio_library/sound_player.h"
#include "game/engine/audio/emitters_calls.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace emitters_bank_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace al = game::audio_library;

namespace {

// Loads one bank, prepares the player's sound states for it, and reports on both. The loader finds
// the two chunks, closes the file, relocates a copy of the control data, and follows the relocated
// pointers to the first bank, its first instrument and that instrument's first sound. Its two heap
// blocks and the bank pointer go into the module's cells, where the shutdown finds the blocks to
// free and the count report finds the bank. The module's entry has to run first, because the
// number of sound states is read from the player built there.
struct ChunkPlace {
    bool found;
    uint32_t size;
    uint32_t address;
};

ChunkPlace find_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t tag) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size = frame.reserve(4);
    const uint32_t address = frame.reserve(4);
    // Both words are zeroed first, so a search that writes nothing yields size 0 and address 0
    // instead of stack leftovers.
    kit::guest_word(rdram, size) = 0;
    kit::guest_word(rdram, address) = 0;
    const bool found = kit::engine_file_find_chunk(rdram, ctx, file, size, address, tag, 0);
    return {found, kit::guest_word(rdram, size), kit::guest_word(rdram, address)};
}

} // namespace

// MENDED: a bank that cannot be loaded leaves no bank: every start is refused, never read through 0.
TRELIC_FUNC void qzEmitLoadBank(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t location = kit::engine_asset_location(rdram, ctx, kit::four_cc("QZSX"), id);
    // A missing asset and a failed open end in the same negative value, so one test covers both.
    // No cell is written before the chunk test below has passed either, so both early returns
    // leave the module's state as it was.
    const int32_t file = location != 0 ? kit::engine_file_open(rdram, ctx, location) : -1;
    if (file < 0) {
        return;
    }
    const ChunkPlace control = find_chunk(rdram, ctx, file, kit::four_cc(".CTL"));
    const ChunkPlace table = find_chunk(rdram, ctx, file, kit::four_cc(".TBL"));
    kit::engine_file_close(rdram, ctx, file);
    if (!control.found || !table.found) {
        return;
    }

    const uint32_t buffer = kit::engine_heap_allocate_aligned(rdram, ctx, control.size + bank_asset::control_extra_bytes,
                                                              bank_asset::alignment);
    kit::engine_copy_memory(rdram, ctx, buffer, control.address, control.size);
    s.set_u32(state::bank_control, buffer);
    // alBnkfNew turns the offsets inside the copy into addresses in place. Read before this call,
    // bank_array would still be an offset and not a pointer.
    call_at(rdram, ctx, al::alBnkfNew_address, {buffer, table.address});
    const uint32_t bank = kit::guest_word(rdram, buffer + al::al_bank_file::bank_array);
    s.set_u32(state::bank, bank);
    const uint32_t instrument = kit::guest_word(rdram, bank + al::al_bank::inst_array);
    s.set_u32(state::instrument_0, instrument);

    const uint32_t player = s.u32(state::sound_player_pointer);
    const auto states = static_cast<uint32_t>(kit::GuestRecord(rdram, player).s32(al::al_sound_player::max_sounds));
    // An id takes two bytes: 16 states need 32 bytes, and the id of slot 3 lies at ids + 6.
    const uint32_t ids = kit::engine_heap_allocate_aligned(rdram, ctx, 2 * states, bank_asset::alignment);
    s.set_u32(state::sound_ids, ids);
    // One sound, the first of the first instrument, serves for all the allocations, so the bank
    // must hold at least that one.
    const uint32_t placeholder = kit::guest_word(rdram, instrument + al::al_instrument::sound_array);
    for (uint32_t j = 0; j < states; ++j) {
        const uint32_t given = sound_player(rdram, ctx, al::alSndpAllocate_address, {placeholder}).v0;
        kit::guest_put_u16(rdram, ids + 2 * j, static_cast<uint16_t>(given));
    }
}

TRELIC_FUNC void qzEmitGetActiveVoices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t sounds = args.word(0);
    const uint32_t volumes = args.word(1);
    const int32_t n = module.cells(rdram).s32(state::last_list_length);
    for (int32_t k = 0; k < n; ++k) {
        const uint8_t h = kit::guest_u8(rdram, list_entry(rdram, state::last_voice_list, static_cast<uint32_t>(k)));
        // The count is held to 255, so this test also drops the byte 255 that means no emitter. A
        // dropped entry leaves its output words unwritten but still counts in the returned length.
        if (h >= emitter_count(rdram)) {
            continue;
        }
        const kit::GuestRecord e(rdram, record_address(rdram, h));
        // Either output address may be 0, which skips that array. Both arrays hold one word per
        // list entry, so the byte-sized sound number is widened.
        if (sounds != 0) {
            kit::guest_word(rdram, sounds + 4 * static_cast<uint32_t>(k)) = e.u8(emitter::sound);
        }
        if (volumes != 0) {
            kit::guest_word(rdram, volumes + 4 * static_cast<uint32_t>(k)) = e.u32(emitter::final_volume);
        }
    }
    kit::return_signed(ctx, n);
}

TRELIC_FUNC void qzEmitGetSoundCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t bank = module.cells(rdram).u32(state::bank);
    kit::return_signed(ctx, bank != 0 ? kit::GuestRecord(rdram, bank).s16(al::al_bank::inst_count) : 0);
}

} // namespace emitters_bank_cpp
