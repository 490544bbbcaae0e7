// Finding types and ids in the asset directory, and the queries that read one
// entry field without changing anything.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace game::main_segment {

// The count is read as a signed 16-bit value, so a stored 0x8000 or above comes back negative, and
// the loops and range checks built on it then treat the directory as empty.
int32_t asset_type_count(uint8_t* rdram) {
    return kit::GuestRecord(rdram, asset_globals::type_count).s16(0);
}

// No range check: the caller must already know that the index lies below asset_type_count. The
// array's base address is read again on each call, so the record follows a directory whose array
// has been replaced.
kit::GuestRecord asset_type_record(uint8_t* rdram, uint32_t type_index) {
    const uint32_t types = kit::GuestRecord(rdram, asset_globals::types).u32(0);
    return kit::GuestRecord(rdram, types + asset_type::record_size * type_index);
}

// Needs a valid type index and an id below that type's count. find_asset_entry makes both checks
// first; other callers have to bound their own loops.
kit::GuestRecord asset_entry_record(uint8_t* rdram, uint32_t type_index, uint32_t id) {
    const uint32_t entries = asset_type_record(rdram, type_index).u32(asset_type::entries);
    return kit::GuestRecord(rdram, entries + asset_entry::record_size * id);
}

// Goes through the guest routine, not search_type, so the result arrives unsigned in v0. The cast
// brings 0xFFFFFFFF back to -1, which callers test as negative.
int32_t find_asset_type(uint8_t* rdram, trelic_context* ctx, uint32_t tag) {
    return static_cast<int32_t>(kit::GuestCall(rdram, ctx).word(tag).call(qzAssetFindType).v0);
}

std::optional<kit::GuestRecord> find_asset_entry(uint8_t* rdram, trelic_context* ctx, uint32_t tag, uint32_t id) {
    const int32_t type_index = find_asset_type(rdram, ctx, tag);
    if (type_index < 0) {
        return std::nullopt;
    }
    // qzAssetCheckId answers 0 for a usable id and -1 otherwise, so here a nonzero result means
    // failure.
    const int32_t checked =
        static_cast<int32_t>(kit::GuestCall(rdram, ctx).signed_word(type_index).word(id).call(qzAssetCheckId).v0);
    if (checked != 0) {
        return std::nullopt;
    }
    return asset_entry_record(rdram, static_cast<uint32_t>(type_index), id);
}

// The tag and id are returned even when the pair was not found, so a caller can still use them
// while `entry` is empty.
AssetEntryArguments asset_entry_arguments(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments args(rdram, ctx);
    const uint32_t tag = args.word(0);
    const uint32_t id = args.word(1);
    return {tag, id, find_asset_entry(rdram, ctx, tag, id)};
}

} // namespace game::main_segment

namespace asset_lookup_cpp {

using namespace game::main_segment;

namespace {

/// Linear search with a one-entry cache, so repeated lookups of one type cost one compare.
int32_t search_type(uint8_t* rdram, uint32_t tag, uint32_t cache_address) {
    const int32_t count = asset_type_count(rdram);
    const game::kit::GuestRecord cache(rdram, cache_address);
    // MENDED: the cache outlives directory rebuilds; an index from a larger one must not reach past this one.
    const int32_t cached = cache.s32(0);
    // The range tests must stay ahead of the tag compare, which reads the record. With 10 types, a
    // cached 12 is skipped and the scan below decides.
    if (cached >= 0 && cached < count &&
        asset_type_record(rdram, static_cast<uint32_t>(cached)).u32(asset_type::tag) == tag) {
        return cached;
    }
    // If two records share a tag, the scan stops at the lower index. A failed search leaves the
    // cache as it was.
    for (int32_t index = 0; index < count; ++index) {
        if (asset_type_record(rdram, static_cast<uint32_t>(index)).u32(asset_type::tag) == tag) {
            cache.set_s32(0, index);
            return index;
        }
    }
    return -1;
}

/// One field of the entry of (a0 = type, a1 = id); 0 when the pair is not in the directory.
uint32_t entry_field(uint8_t* rdram, trelic_context* ctx, uint32_t field, bool half_word) {
    const auto entry = asset_entry_arguments(rdram, ctx).entry;
    if (!entry) {
        return 0;
    }
    // A half word is zero-extended, so it comes back as 0 to 65535. A field that really holds 0
    // looks the same to the caller as a missing entry.
    return half_word ? entry->u16(field) : entry->u32(field);
}

} // namespace

// Runs the same search as qzAssetLookupType but with its own cache word, so callers alternating
// between the two routines do not evict each other's last type.
TRELIC_FUNC void qzAssetFindType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t tag = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::return_signed(ctx, search_type(rdram, tag, asset_globals::find_type_cache));
}

TRELIC_FUNC void qzAssetLookupType(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t tag = game::kit::Arguments(rdram, ctx).word(0);
    game::kit::return_signed(ctx, search_type(rdram, tag, asset_globals::lookup_type_cache));
}

// With a count of 5, ids 0 to 4 give 0 and id 5 gives -1; a type with a count of 0 rejects every
// id.
TRELIC_FUNC void qzAssetCheckId(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t type_index = args.signed_word(0);
    const uint32_t id = args.word(1);
    // MENDED: a type index that names no type has no ids; reading its record would leave the array.
    if (type_index < 0 || type_index >= asset_type_count(rdram)) {
        game::kit::return_signed(ctx, -1);
        return;
    }
    // Unsigned, so negative ids fail too.
    const uint32_t count = asset_type_record(rdram, static_cast<uint32_t>(type_index)).u16(asset_type::count);
    game::kit::return_signed(ctx, id < count ? 0 : -1);
}

// An unknown tag reports 0, the same answer as a known type without ids.
TRELIC_FUNC void qzAssetCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t type_index = find_asset_type(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    game::kit::return_unsigned(
        ctx, type_index < 0 ? 0 : asset_type_record(rdram, static_cast<uint32_t>(type_index)).u16(asset_type::count));
}

TRELIC_FUNC void qzAssetGetRefCount(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, entry_field(rdram, ctx, asset_entry::ref_count_low, true));
}

TRELIC_FUNC void qzAssetGetLocation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, entry_field(rdram, ctx, asset_entry::location, false));
}

// Hands back the entry's data word as it stands: nothing is loaded and no reference is counted.
TRELIC_FUNC void qzAssetGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, entry_field(rdram, ctx, asset_entry::data, false));
}

TRELIC_FUNC void qzAssetGetSize(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::return_unsigned(ctx, entry_field(rdram, ctx, asset_entry::size, false));
}

} // namespace asset_lookup_cpp
