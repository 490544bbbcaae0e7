// MIDI's lifecycle: the player's heap and configuration from the music parameters,
// the player on AMGR's synthesizer, the bank and the song table from the assets, and
// the shutdown that stops the music and gives everything back.
#include <iterator>

#include "game/main_segment/audio_library/audio_heap.h"
#include "game/main_segment/audio_library/bank_files.h"
#include "game/engine/audio/music_player_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::music_player {

namespace {

// Other modules reach these routines by slot index, so the table needs exactly one entry per slot;
// a mismatch stops the build.
static_assert(std::size(exports) == slot::count);

using audio::or_default;

/// The configuration and the heap's size and address from the parameter block.
void take_parameters(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t block = kit::engine_parameter_block(rdram, ctx, params::key);
    // The block's address is kept even when it is 0, which means that no parameters were given.
    s.set_u32(state::parameters, block);
    const kit::GuestRecord p(rdram, block);
    // Without a block each field reads as 0, and 0 selects the default, so a missing block and an
    // all-zero block configure the same player.
    const auto field16 = [&](uint32_t offset) -> uint16_t { return block != 0 ? p.u16(offset) : 0; };
    const auto field32 = [&](uint32_t offset) -> uint32_t { return block != 0 ? p.u32(offset) : 0; };
    namespace cfg = audio_library::csp_config;
    const kit::GuestRecord config = module.record(rdram, state::config);
    // A block with 24 voices and 0 events gives 24 voices and 256 events.
    config.set_u32(cfg::max_voices, or_default(field16(params::voices), params::default_voices));
    config.set_u32(cfg::max_events, or_default(field16(params::events), params::default_events));
    // The default is chosen on the 16-bit field before the cast to a byte, so usable channel
    // counts run from 1 to 255.
    config.set_u8(cfg::max_channels, static_cast<uint8_t>(or_default(field16(params::channels), params::default_channels)));
    config.set_u8(cfg::debug_flags, 0);
    // With the three oscillator callbacks null, the library's player applies no tremolo or
    // vibrato.
    config.set_u32(cfg::init_osc, 0);
    config.set_u32(cfg::update_osc, 0);
    config.set_u32(cfg::stop_osc, 0);
    // A zero size or address is stored as it is; qzMidiEntry takes it as a request to compute the
    // size or to allocate the block.
    s.set_u32(state::heap_size, field32(params::heap_size));
    s.set_u32(state::heap_address, field32(params::heap_address));
}

// Needs the configuration filled in first. With the defaults: 56 * 16 + 28 * 256 + 16 * 16 + 300 =
// 8620 bytes.
uint32_t computed_heap_size(const kit::GuestRecord& config) {
    namespace cfg = audio_library::csp_config;
    using namespace heap_formula;
    return per_voice * config.u32(cfg::max_voices) + per_event * config.u32(cfg::max_events) +
           per_channel * config.u8(cfg::max_channels) + fixed;
}

/// The size and cartridge address of chunk `tag` of the asset file at `location`
/// (left 0 when the file has none).
struct ChunkPlace {
    uint32_t size;
    uint32_t address;
};
// The engine writes its two results through guest addresses, so they live in a guest stack frame
// and are read back before the frame is released.
ChunkPlace find_chunk(uint8_t* rdram, trelic_context* ctx, int32_t file, uint32_t tag) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t size = frame.reserve(4);
    const uint32_t address = frame.reserve(4);
    // Cleared beforehand, so a chunk that is not found yields 0 and not leftover stack contents.
    kit::guest_word(rdram, size) = 0;
    kit::guest_word(rdram, address) = 0;
    kit::engine_file_find_chunk(rdram, ctx, file, size, address, tag, 0);
    return {kit::guest_word(rdram, size), kit::guest_word(rdram, address)};
}

// The block passes to the caller, which has to keep its address for the shutdown to free.
uint32_t copy_aligned(uint8_t* rdram, trelic_context* ctx, uint32_t source, uint32_t bytes) {
    const uint32_t block = kit::engine_heap_allocate_aligned(rdram, ctx, bytes, 16);
    kit::engine_copy_memory(rdram, ctx, block, source, bytes);
    return block;
}

} // namespace

// Defined ahead of `neighbours`, which is built on it: objects in one source file are initialised
// in order of definition.
const kit::GuestModule module(kit::four_cc("MIDI"), routines(), code_bytes, exports);

namespace {
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("AMGR"), state::audio_manager}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::music_player

namespace music_player_module_cpp {

using namespace game::engine::music_player;
namespace kit = game::kit;
namespace al = game::audio_library;

TRELIC_FUNC void qzMidiEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    // The parameters come first because both the heap's size and its ownership are decided from
    // them.
    take_parameters(rdram, ctx);
    if (s.u32(state::heap_size) == 0) {
        s.set_u32(state::heap_size, computed_heap_size(module.record(rdram, state::config)));
    }
    if (s.u32(state::heap_address) == 0) {
        // The flag records that this block is the module's own. A heap address given in the
        // parameters leaves it unset, and the shutdown then does not free that memory.
        s.set_u16(state::flags, static_cast<uint16_t>(s.u16(state::flags) | flag::owns_heap));
        s.set_u32(state::heap_address, kit::engine_heap_allocate(rdram, ctx, s.u32(state::heap_size)));
    }
    kit::engine_fill_memory(rdram, ctx, s.u32(state::heap_address), 0, s.u32(state::heap_size));
    // The heap has to be initialised and entered in the configuration before alCSPNew, which
    // allocates the player's voices, events and channels from it.
    call_at(rdram, ctx, al::alHeapInit_address,
            {module.address_of(state::heap), s.u32(state::heap_address), s.u32(state::heap_size)});
    module.record(rdram, state::config).set_u32(al::csp_config::heap, module.address_of(state::heap));
    call_player(rdram, ctx, al::alCSPNew_address, {module.address_of(state::config)});
    // Read straight after creation, while no voice has been handed out; the head of the free list
    // moves once notes play.
    s.set_u32(state::voice_base, kit::GuestRecord(rdram, player(rdram)).u32(al::seq_player::v_free_list));
    // qzMidiPlay asks AMGR for the music volume through the handle acquired here.
    neighbours.acquire_all(rdram, ctx);
}

TRELIC_FUNC void qzMidiLoadBank(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);

    int32_t file = kit::engine_file_open(rdram, ctx, kit::engine_asset_location(rdram, ctx, kit::four_cc("QZMB"), id));
    const ChunkPlace control = find_chunk(rdram, ctx, file, kit::four_cc(".CTL"));
    // Only the place of this chunk is needed: the sample data stays on the cartridge, and its
    // address is handed to alBnkfNew below.
    const ChunkPlace table = find_chunk(rdram, ctx, file, kit::four_cc(".TBL"));
    kit::engine_file_close(rdram, ctx, file);

    s.set_u16(state::flags, static_cast<uint16_t>(s.u16(state::flags) | flag::owns_bank));
    // The control data must sit in writable memory, because alBnkfNew turns the offsets inside it
    // into addresses in place.
    const uint32_t bank_file = copy_aligned(rdram, ctx, control.address, control.size);
    s.set_u32(state::bank_file, bank_file);
    call_at(rdram, ctx, al::alBnkfNew_address, {bank_file, table.address});
    // Valid only after alBnkfNew, which has replaced the file's offset to the first bank with an
    // address.
    s.set_u32(state::bank, kit::guest_word(rdram, bank_file + al::al_bank_file::bank_array));
    call_player(rdram, ctx, al::alCSPSetBank_address, {s.u32(state::bank)});

    file = kit::engine_file_open(
        rdram, ctx, kit::engine_asset_location(rdram, ctx, kit::four_cc("QZMS"), asset::song_table_id));
    const ChunkPlace songs = find_chunk(rdram, ctx, file, kit::four_cc("SEQS"));
    kit::engine_file_close(rdram, ctx, file);
    int16_t count = 0;
    {
        kit::GuestStackFrame frame(ctx, 8);
        // The first four bytes are fetched alone to learn the song count, which decides how much
        // of the table to copy.
        const uint32_t head = frame.reserve(4);
        kit::engine_copy_memory(rdram, ctx, head, songs.address, 4);
        count = kit::GuestRecord(rdram, head).s16(asset::song_count);
    }
    // Ten songs make 8 * 10 + 4 = 84 bytes.
    const uint32_t table_bytes =
        asset::song_entry_bytes * static_cast<uint32_t>(static_cast<int32_t>(count)) + asset::songs;
    const uint32_t song_table = copy_aligned(rdram, ctx, songs.address, table_bytes);
    s.set_u32(state::song_table, song_table);
    // Adds the cartridge address to each song's offset in the copied table, so qzMidiSetSong can
    // use an entry's first word directly as its copy source.
    call_at(rdram, ctx, al::alSeqFileNew_address, {song_table, songs.address});

    // One buffer is sized for the longest song, so selecting a song later needs no allocation.
    int32_t longest = 0;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t length = kit::GuestRecord(rdram, song_table + asset::songs + asset::song_entry_bytes *
                                                                                        static_cast<uint32_t>(k))
                                   .s32(asset::song_length);
        if (length > longest) {
            longest = length;
        }
    }
    // Rounds up to an even length, as qzMidiSetSong does with the length it copies: 1001 becomes
    // 1002 and 1000 stays.
    longest += longest & 1;
    s.set_u32(state::song_buffer,
              kit::engine_heap_allocate_aligned(rdram, ctx, static_cast<uint32_t>(longest), 16));
}

TRELIC_FUNC void qzMidiShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    // A player already at rest skips the stop and its wait.
    if (!player_stopped(rdram, ctx)) {
        stop_and_wait(rdram, ctx);
    }
    // Deleting the player takes it off the synthesizer; this has to come before its heap is freed,
    // as the player's voices and events live there.
    call_player(rdram, ctx, al::alCSPDelete_address);
    if ((s.u16(state::flags) & flag::owns_heap) != 0) {
        kit::engine_heap_free(rdram, ctx, s.u32(state::heap_address));
    }
    // One flag covers three blocks, since qzMidiLoadBank takes the bank, the song table and the
    // song buffer together.
    if ((s.u16(state::flags) & flag::owns_bank) != 0) {
        kit::engine_heap_free(rdram, ctx, s.u32(state::bank_file));
        kit::engine_heap_free(rdram, ctx, s.u32(state::song_table));
        kit::engine_heap_free(rdram, ctx, s.u32(state::song_buffer));
    }
    neighbours.release_all(rdram, ctx);
}

} // namespace music_player_module_cpp
