#pragma once
// What DOBJ's routines share: its cells, a pool record by index, the model an object
// names, and the calls of its neighbours' slots that several concerns make.
#include <cstdint>

#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_record.h"

namespace game::engine::display_objects {

constexpr uint32_t model_type = kit::four_cc("QZMD");
constexpr uint32_t matrix_bytes = 64;

/// The address of pool record `index` (not checked).
inline uint32_t object_address(uint8_t* rdram, uint32_t index) {
    return module.cells(rdram).u32(state::pool) + dobj::bytes * index;
}
inline kit::GuestRecord object_record(uint8_t* rdram, uint32_t index) {
    return {rdram, object_address(rdram, index)};
}

/// The pool index of a record.
inline uint32_t object_index(uint8_t* rdram, uint32_t address) {
    return (address - module.cells(rdram).u32(state::pool)) / dobj::bytes;
}

/// Whether `index` lies below the high-water mark (a negative index does not).
inline bool below_high_water(uint8_t* rdram, int32_t index) {
    return index >= 0 && index < module.cells(rdram).s32(state::high_water);
}

/// The loaded model of `id` without a reference, 0 when it is not loaded.
inline uint32_t loaded_model(uint8_t* rdram, trelic_context* ctx, uint32_t id) {
    return kit::engine_asset_get(rdram, ctx, model_type, id);
}

/// Joint matrix `joint` of an object.
inline uint32_t joint_matrix(const kit::GuestRecord& object, uint32_t joint) {
    return object.u32(dobj::matrices) + matrix_bytes * joint;
}

/// qzMtxCopy (dst, src) and qzMtxScale (m, s, s, s).
void copy_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source);
void scale_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float scale);

} // namespace game::engine::display_objects
