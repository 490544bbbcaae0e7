// Texture aliases: a 'QZTP' asset lists texture ids that share another texture.
#include "game/main_segment/asset_directory.h"
#include "game/main_segment/asset_entry_access.h"

#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "qev/translated_function.h"

namespace game::main_segment {

// Follows one link only: the id it returns is not looked up again, so a chain of aliases is not
// resolved. An empty result means the id stands for itself.
std::optional<uint32_t> linked_texture_id(uint8_t* rdram, uint32_t tag, uint32_t id) {
    const uint32_t table_address = kit::GuestRecord(rdram, asset_globals::texture_links).u32(0);
    if (tag != texture_asset_tag || table_address == 0) {
        return std::nullopt;
    }
    const kit::GuestRecord table(rdram, table_address);
    const uint32_t links = table.u16(texture_link_table::count);
    const uint32_t from_ids = table.u32(texture_link_table::from_ids);
    const uint32_t to_ids = table.u32(texture_link_table::to_ids);
    // The two id lists are parallel arrays of 16-bit values, so link 3 sits at byte 6 in both. The
    // first match wins.
    for (uint32_t k = 0; k < links; ++k) {
        if (kit::GuestRecord(rdram, from_ids + 2 * k).u16(0) == id) {
            return kit::GuestRecord(rdram, to_ids + 2 * k).u16(0);
        }
    }
    return std::nullopt;
}

} // namespace game::main_segment

namespace asset_texture_links_cpp {

using namespace game::main_segment;

TRELIC_FUNC void qzAssetSetTextureLinks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t id = game::kit::Arguments(rdram, ctx).word(0);
    // The caller has acquired the 'QZTP' asset; this only looks its data up.
    uint32_t table = 0;
    // Both the special id and an id that qzAssetGet cannot find leave 0 in the global, which
    // linked_texture_id takes as no links.
    if (id != no_texture_links_id) {
        table = game::kit::GuestCall(rdram, ctx).word(texture_links_asset_tag).word(id).call(qzAssetGet).v0;
    }
    // This is a plain guest address, read through on later lookups until another call replaces it.
    game::kit::GuestRecord(rdram, asset_globals::texture_links).set_u32(0, table);
}

} // namespace asset_texture_links_cpp
