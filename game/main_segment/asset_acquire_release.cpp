// Reference counting: an asset is loaded when its count goes from 0 to 1 and
// unloaded when it comes back to 0.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace asset_acquire_release_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzAssetAcquire(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto [tag, id, entry] = asset_entry_arguments(rdram, ctx);
    if (!entry) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t previous = entry->u32(asset_entry::ref_count);
    entry->set_u32(asset_entry::ref_count, previous + 1);
    if (previous == 0) {
        // A load that gives nothing still leaves the reference counted, so acquire
        // and release stay paired.
        entry->set_u32(asset_entry::data, game::kit::GuestCall(rdram, ctx).word(tag).word(id).call(qzAssetLoad).v0);
    }
    game::kit::return_unsigned(ctx, entry->u32(asset_entry::data));
}

TRELIC_FUNC void qzAssetRelease(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto [tag, id, entry] = asset_entry_arguments(rdram, ctx);
    // A release without an acquire is ignored, so counts never go negative.
    if (!entry || entry->s32(asset_entry::ref_count) == 0) {
        return;
    }
    const uint32_t remaining = entry->u32(asset_entry::ref_count) - 1;
    entry->set_u32(asset_entry::ref_count, remaining);
    if (remaining != 0) {
        return;
    }
    if (const auto target = linked_texture_id(rdram, tag, id)) {
        // The alias only borrowed its target's data: the target is released, not unloaded here.
        game::kit::GuestCall(rdram, ctx).word(texture_asset_tag).word(*target).call(qzAssetRelease);
        entry->set_u32(asset_entry::data, 0);
    } else if (const uint32_t data = entry->u32(asset_entry::data); data != 0) {
        game::kit::GuestCall(rdram, ctx).word(tag).word(data).call(qzAssetUnload);
        entry->set_u32(asset_entry::data, 0);
    }
    entry->set_u32(asset_entry::size, 0);
}

TRELIC_FUNC void qzAssetClearRefCounts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const int32_t type_count = asset_type_count(rdram);
    for (int32_t type_index = 0; type_index < type_count; ++type_index) {
        const uint32_t count = asset_type_record(rdram, static_cast<uint32_t>(type_index)).u16(asset_type::count);
        for (uint32_t id = 0; id < count; ++id) {
            asset_entry_record(rdram, static_cast<uint32_t>(type_index), id).set_s32(asset_entry::ref_count, 0);
        }
    }
}

} // namespace asset_acquire_release_cpp
