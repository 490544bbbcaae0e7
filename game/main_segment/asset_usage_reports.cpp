// Debug reports over the directory: ROM and memory use per type, and which asset
// file a ROM address falls in.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include <algorithm>

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "qev/translated_function.h"

namespace asset_usage_reports_cpp {

using game::kit::guest_word;

using namespace game::main_segment;

namespace {

uint32_t type_tag(uint8_t* rdram, int32_t type_index) {
    return asset_type_record(rdram, static_cast<uint32_t>(type_index)).u32(asset_type::tag);
}

uint32_t type_id_count(uint8_t* rdram, int32_t type_index) {
    return asset_type_record(rdram, static_cast<uint32_t>(type_index)).u16(asset_type::count);
}

uint32_t entry_location(uint8_t* rdram, int32_t type_index, uint32_t id) {
    return asset_entry_record(rdram, static_cast<uint32_t>(type_index), id).u32(asset_entry::location);
}

/// Types a report covers: the directory's, at most `max` (none for a negative max).
int32_t reported_types(uint8_t* rdram, int32_t max) {
    return std::max(0, std::min(asset_type_count(rdram), max));
}

/// A usage report (a0 = tags out, a1 = sizes out, a2 = count out, a3 = most types):
/// each covered type's tag and the bytes `bytes_of_type` gives for it, then the count.
template <typename BytesOfType>
void write_usage_report(uint8_t* rdram, trelic_context* ctx, BytesOfType&& bytes_of_type) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t tags_out = args.word(0);
    const uint32_t sizes_out = args.word(1);
    const uint32_t count_out = args.word(2);
    const int32_t types = reported_types(rdram, args.signed_word(3));
    for (int32_t type_index = 0; type_index < types; ++type_index) {
        const uint32_t bytes = bytes_of_type(type_index);
        const uint32_t slot = 4 * static_cast<uint32_t>(type_index);
        guest_word(rdram, tags_out + slot) = type_tag(rdram, type_index);
        guest_word(rdram, sizes_out + slot) = bytes;
    }
    guest_word(rdram, count_out) = static_cast<uint32_t>(types);
}

} // namespace

TRELIC_FUNC void qzAssetTypeRomStart(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t first_type = game::kit::Arguments(rdram, ctx).signed_word(0);
    const int32_t type_count = asset_type_count(rdram);
    // A negative index names no type, like one past the last.
    for (int32_t type_index = first_type < 0 ? type_count : first_type; type_index < type_count; ++type_index) {
        const uint32_t count = type_id_count(rdram, type_index);
        for (uint32_t id = 0; id < count; ++id) {
            const uint32_t location = entry_location(rdram, type_index, id);
            if (location != 0) {
                game::kit::return_unsigned(ctx, location);
                return;
            }
        }
    }
    game::kit::return_unsigned(ctx, asset_area_end_rom);
}

TRELIC_FUNC void qzAssetGetRomUsage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_usage_report(rdram, ctx, [rdram, ctx](int32_t type_index) {
        const uint32_t start = game::kit::GuestCall(rdram, ctx).signed_word(type_index).call(qzAssetTypeRomStart).v0;
        const uint32_t end = game::kit::GuestCall(rdram, ctx).signed_word(type_index + 1).call(qzAssetTypeRomStart).v0;
        return end - start;
    });
}

TRELIC_FUNC void qzAssetGetMemUsage(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    write_usage_report(rdram, ctx, [rdram](int32_t type_index) {
        uint32_t bytes = 0;
        const uint32_t count = type_id_count(rdram, type_index);
        for (uint32_t id = 0; id < count; ++id) {
            bytes += asset_entry_record(rdram, static_cast<uint32_t>(type_index), id).u32(asset_entry::size);
        }
        return bytes;
    });
}

TRELIC_FUNC void qzAssetFindByRomAddress(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t tag_out = args.word(0);
    const uint32_t id_out = args.word(1);
    const uint32_t offset_out = args.word(2);
    const uint32_t address = args.word(3);
    // Location 0 means no file, so starting the search at 0 passes over those entries.
    uint32_t best_location = 0;
    uint32_t best_tag = code_area_tag;
    uint32_t best_id = 0;
    const int32_t type_count = asset_type_count(rdram);
    for (int32_t type_index = 0; type_index < type_count; ++type_index) {
        const uint32_t count = type_id_count(rdram, type_index);
        for (uint32_t id = 0; id < count; ++id) {
            const uint32_t location = entry_location(rdram, type_index, id);
            // Strictly larger: of equal starts the first in directory order stays.
            if (location < address && location > best_location) {
                best_location = location;
                best_tag = type_tag(rdram, type_index);
                best_id = id;
            }
        }
    }
    guest_word(rdram, tag_out) = best_tag;
    guest_word(rdram, id_out) = best_id;
    guest_word(rdram, offset_out) = address - best_location;
}

} // namespace asset_usage_reports_cpp
