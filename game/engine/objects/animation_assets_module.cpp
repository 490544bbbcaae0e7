// The animation asset module: the asset-type contract over animation files. A file's
// 'COMM' chunk becomes a QzAnim and its linked tracks; a chunk that does not fit the
// animation it describes, or a heap that runs out on the way, leaves no animation and
// the heap as it was.
#include "game/engine/objects/animation_assets.h"
#include "game/engine/objects/animation_file_check.h"
#include "game/kit/chunk_cursor.h"
#include "game/kit/chunk_file_loading.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace game::engine::animation_assets {

const kit::GuestModule module(kit::four_cc("QZAN"), routines(), code_bytes, exports);

} // namespace game::engine::animation_assets

namespace animation_assets_module_cpp {

using namespace game::engine::animation_assets;
using game::kit::ChunkCursor;
using game::kit::GuestRecord;

constexpr uint32_t header_chunk = game::kit::four_cc("COMM");

// The value of a channel that a key does not carry.
constexpr float neutral_rotation[] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float neutral_translation[] = {0.0f, 0.0f, 0.0f};
constexpr float neutral_scale[] = {1.0f, 1.0f, 1.0f};

/// A track's arrays in the order the unload frees them.
constexpr uint32_t arrays_in_free_order[] = {track::scales, track::translations, track::normalise, track::rotations,
                                             track::frames};

void free_track(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    const GuestRecord record(rdram, address);
    for (const uint32_t field : arrays_in_free_order) {
        game::kit::engine_heap_free(rdram, ctx, record.u32(field));
    }
    game::kit::engine_heap_free(rdram, ctx, address);
}

/// Frees every track linked from `anim` and the record, reading each link before its track goes.
void free_animation(uint8_t* rdram, trelic_context* ctx, uint32_t anim_address) {
    uint32_t next = GuestRecord(rdram, anim_address).u32(anim::first_track);
    while (next != 0) {
        const uint32_t current = next;
        next = GuestRecord(rdram, current).u32(track::next);
        free_track(rdram, ctx, current);
    }
    game::kit::engine_heap_free(rdram, ctx, anim_address);
}

/// An array of `count` entries of `bytes`, or 0 when the heap has no room (count is never 0).
bool allocate_array(uint8_t* rdram, trelic_context* ctx, const GuestRecord& record, uint32_t field, uint32_t bytes) {
    const uint32_t address = game::kit::engine_heap_allocate(rdram, ctx, bytes);
    record.set_u32(field, address);
    return address != 0;
}

/// Reads `values` floats into entry `k` of the array at `field` when the key carries the
/// channel, else stores the neutral values there; a channel the track has no array for is
/// passed over.
template <size_t Count>
void read_channel(uint8_t* rdram, ChunkCursor& in, const GuestRecord& record, uint32_t field, uint32_t k, bool carried,
                  const float (&neutral)[Count]) {
    const uint32_t array = record.u32(field);
    constexpr uint32_t entry_bytes = 4 * Count;
    if (array == 0) {
        if (carried) {
            in.skip(entry_bytes);
        }
        return;
    }
    for (uint32_t i = 0; i < Count; ++i) {
        const uint32_t at = array + entry_bytes * k + 4 * i;
        if (carried) {
            in.read_to(at, 4);
        } else {
            game::kit::guest_put_f32(rdram, at, neutral[i]);
        }
    }
}

/// One track: its record linked in at `link`, its arrays, its keys. False when the heap ran out.
bool read_track(uint8_t* rdram, trelic_context* ctx, ChunkCursor& in, uint32_t link) {
    const uint32_t address = game::kit::engine_heap_allocate(rdram, ctx, track::bytes);
    if (address == 0) {
        return false;
    }
    game::kit::guest_word(rdram, link) = address;
    const GuestRecord record(rdram, address);
    in.read_to(address + track::key_count, 2);
    in.read_to(address + track::joint, 2);
    const uint8_t flags = in.u8();
    for (const uint32_t field : {track::next, track::reserved, track::frames, track::translations, track::scales,
                                 track::rotations, track::normalise}) {
        record.set_u32(field, 0);
    }
    const uint32_t keys = record.u16(track::key_count);
    if (!allocate_array(rdram, ctx, record, track::frames, frame_bytes * keys) ||
        ((flags & channel::rotation) != 0 &&
         (!allocate_array(rdram, ctx, record, track::rotations, rotation_bytes * keys) ||
          !allocate_array(rdram, ctx, record, track::normalise, keys))) ||
        ((flags & channel::translation) != 0 &&
         !allocate_array(rdram, ctx, record, track::translations, vector_bytes * keys)) ||
        ((flags & channel::scale) != 0 && !allocate_array(rdram, ctx, record, track::scales, vector_bytes * keys))) {
        return false;
    }
    for (uint32_t k = 0; k < keys; ++k) {
        const uint16_t word = in.u16();
        if (const uint32_t flags_array = record.u32(track::normalise); flags_array != 0) {
            game::kit::guest_put_u8(rdram, flags_array + k, (word & key_bits::normalise) != 0 ? 1 : 0);
        }
        game::kit::guest_put_u16(rdram, record.u32(track::frames) + frame_bytes * k, word & key_bits::frame);
        read_channel(rdram, in, record, track::rotations, k, (word & key_bits::rotation) != 0, neutral_rotation);
        read_channel(rdram, in, record, track::translations, k, (word & key_bits::translation) != 0,
                     neutral_translation);
        read_channel(rdram, in, record, track::scales, k, (word & key_bits::scale) != 0, neutral_scale);
    }
    return true;
}

/// The QzAnim of a checked 'COMM' chunk, or 0 when the heap ran out (nothing of it is left).
uint32_t read_animation(uint8_t* rdram, trelic_context* ctx, uint32_t chunk) {
    const uint32_t address = game::kit::engine_heap_allocate(rdram, ctx, anim::bytes);
    if (address == 0) {
        return 0;
    }
    game::kit::GuestStackFrame frame(ctx, game::kit::chunk_cursor_frame_bytes);
    ChunkCursor in(rdram, ctx, frame, chunk);
    const GuestRecord record(rdram, address);
    in.read_to(address + anim::reserved, 2);
    in.read_to(address + anim::frame_count, 2);
    in.read_to(address + anim::block_count, 2);
    in.read_to(address + anim::channels, 1);
    in.read_to(address + anim::track_count, 1);
    // The check has refused a block count of 0.
    record.set_u16(anim::block_length,
                   static_cast<uint16_t>(record.u16(anim::frame_count) / record.u16(anim::block_count)));
    record.set_u32(anim::first_track, 0);
    uint32_t link = address + anim::first_track;
    for (uint32_t t = 0; t < record.u8(anim::track_count); ++t) {
        if (!read_track(rdram, ctx, in, link)) {
            free_animation(rdram, ctx, address);
            return 0;
        }
        link = game::kit::guest_word(rdram, link) + track::next;
    }
    return address;
}

TRELIC_FUNC void qzAnimAssetInit(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
}

TRELIC_FUNC void qzAnimAssetShutdown(uint8_t* rdram, trelic_context*){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void qzAnimAssetLoad(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t location = game::kit::Arguments(rdram, ctx).word(0);
    // One animation a file: a later 'COMM' chunk is passed over like any other chunk.
    const uint32_t anim_address = game::kit::load_chunk_file(
        rdram, ctx, location, {header_chunk, {game::kit::KeptRecord::first}},
        [&](uint32_t buffer, uint32_t size) {
            return animation_chunk_fits(rdram, buffer, size) ? read_animation(rdram, ctx, buffer) : 0u;
        },
        [](uint32_t) {});
    game::kit::return_unsigned(ctx, anim_address);
}

TRELIC_FUNC void qzAnimAssetUnload(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = game::kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const GuestRecord record(rdram, address);
    const uint32_t track_count = record.u8(anim::track_count);
    // The tracks' addresses are gathered first, so that no freed track is read.
    const uint32_t tracks = game::kit::engine_heap_allocate(rdram, ctx, 4 * track_count);
    if (tracks == 0) {
        free_animation(rdram, ctx, address);
        return;
    }
    uint32_t next = record.u32(anim::first_track);
    uint32_t gathered = 0;
    for (; gathered < track_count && next != 0; ++gathered) {
        game::kit::guest_word(rdram, tracks + 4 * gathered) = next;
        next = GuestRecord(rdram, next).u32(track::next);
    }
    for (uint32_t t = 0; t < gathered; ++t) {
        free_track(rdram, ctx, game::kit::guest_word(rdram, tracks + 4 * t));
    }
    game::kit::engine_heap_free(rdram, ctx, tracks);
    game::kit::engine_heap_free(rdram, ctx, address);
}

} // namespace animation_assets_module_cpp
