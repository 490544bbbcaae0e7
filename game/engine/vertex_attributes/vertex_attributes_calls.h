#pragma once
// What VATR's routines share: resolving a vertex reference to the vertex's address and
// reading a vertex field as the comparisons see it.
#include <cstdint>

#include "game/engine/objects/model_records.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_record.h"

namespace game::engine::vertex_attributes {

/// The vertex array of a loaded asset's data, and its vertex count.
inline uint32_t vertex_array(uint8_t* rdram, uint32_t data, bool chunk) {
    return kit::GuestRecord(rdram, data).u32(chunk ? terrain::terrain_chunk::vertices : model_records::model::block);
}
inline uint32_t vertex_count(uint8_t* rdram, uint32_t data, bool chunk) {
    return kit::GuestRecord(rdram, data)
        .u16(chunk ? terrain::terrain_chunk::vertex_count : model_records::model::vertex_count);
}

/// The vertex a reference names; the asset must be loaded (callers hold it) and the
/// index within its vertex count, neither of which is tested.
inline uint32_t vertex_address(uint8_t* rdram, trelic_context* ctx, uint32_t reference) {
    const bool chunk = (reference & vertex_ref::chunk_bit) != 0;
    const uint32_t id = (reference >> vertex_ref::id_shift) & vertex_ref::id_mask;
    const uint32_t data = kit::engine_asset_get(rdram, ctx, chunk ? chunk_asset_type : model_asset_type, id);
    return vertex_array(rdram, data, chunk) + vertex_bytes * (reference & vertex_ref::index_mask);
}

/// A field's value: halfwords sign-extended, bytes zero-extended.
inline int32_t field_value(const kit::GuestRecord& vertex, const VertexField& f) {
    return f.halfword ? int32_t{vertex.s16(f.offset)} : int32_t{vertex.u8(f.offset)};
}

} // namespace game::engine::vertex_attributes
