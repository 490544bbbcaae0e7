#pragma once
// What the model module's collision queries share: the calls of FMTX, FVEC, MATH, ISCT
// and QERY through the tables the entry kept, and the walk over the triangles of a
// part's finished display lists. The walk trusts nothing of the model it reads: every
// command, material and vertex it touches lies inside the model's block, every buffer
// slot inside the 32-entry table, and a triangle naming a slot that no vertex load
// filled is passed over, so a damaged model gives fewer triangles, never a stray read.
#include <array>
#include <cstdint>

#include "game/engine/math/guest_floats.h"
#include "game/engine/objects/model_records.h"
#include "game/engine/objects/models.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"

namespace game::engine::models {

using guest_floats::Vec3;

inline kit::CallResult matrices(uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t a, uint32_t b,
                                uint32_t c = 0) {
    return neighbours.call(rdram, ctx, state::matrix_module, slot, {a, b, c});
}

/// 1 when `source` could be inverted into `inverse`, 0 when it is singular.
inline int32_t invert_affine(uint8_t* rdram, trelic_context* ctx, uint32_t inverse, uint32_t source) {
    return static_cast<int32_t>(matrices(rdram, ctx, fmtx_slot::invert_affine, inverse, source).v0);
}

inline void transform_point(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t out, uint32_t in) {
    matrices(rdram, ctx, fmtx_slot::transform_point, matrix, out, in);
}

inline void transform_vector(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, uint32_t out, uint32_t in) {
    matrices(rdram, ctx, fmtx_slot::transform_vector, matrix, out, in);
}

inline void scale_vector(uint8_t* rdram, trelic_context* ctx, uint32_t vector, float scale) {
    neighbours.call(kit::GuestCall(rdram, ctx).word(vector).word(vector).single(scale), state::vector_module,
                    fvec_slot::scale);
}

inline void normalize_vector(uint8_t* rdram, trelic_context* ctx, uint32_t vector) {
    neighbours.call(rdram, ctx, state::vector_module, fvec_slot::normalize, {vector, vector});
}

inline float guarded_sqrt(uint8_t* rdram, trelic_context* ctx, float x) {
    return neighbours.call(kit::GuestCall(rdram, ctx).single(x), state::math_module, math_slot::sqrt).f0;
}

/// The world normal of a box face (ISCT's signed matrix row); code 0 writes nothing.
inline void box_face_normal(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, int16_t code, uint32_t out) {
    neighbours.call(kit::GuestCall(rdram, ctx).word(matrix).signed_word(code).word(out), state::intersection_module,
                    isct_slot::matrix_axis);
}

inline kit::CallResult query(uint8_t* rdram, trelic_context* ctx, uint32_t slot) {
    return neighbours.call(rdram, ctx, state::query_module, slot);
}

/// The query module's arrays and cells as the entry took them.
struct ContactArrays {
    explicit ContactArrays(uint8_t* rdram)
        : cells(module.cells(rdram)), depths(cells.u32(state::contact_depths)), ids(cells.u32(state::contact_ids)),
          normals(cells.u32(state::contact_normals)), flags(cells.u32(state::contact_flags)),
          count(rdram, cells.u32(state::contact_count)), object(rdram, cells.u32(state::contact_object)) {}

    kit::GuestRecord cells;
    uint32_t depths;
    uint32_t ids;
    uint32_t normals;
    uint32_t flags;
    kit::GuestRecord count;  // s32 at +0
    kit::GuestRecord object; // s32 at +0

    uint32_t depth_at(int32_t c) const { return depths + 4 * static_cast<uint32_t>(c); }
    uint32_t id_at(int32_t c) const { return ids + 4 * static_cast<uint32_t>(c); }
    uint32_t normal_at(int32_t c) const { return normals + 12 * static_cast<uint32_t>(c); }
    uint32_t flags_at(int32_t c) const { return flags + 4 * static_cast<uint32_t>(c); }
};

/// One triangle of a part: its corners in model space and the material drawing it.
struct PartTriangle {
    std::array<Vec3, 3> corners;
    uint32_t material;
};

/// Whether `bytes` at `address` lie in the model block's room for materials and display
/// lists: between its vertices and the model record.
inline bool in_list_area(uint8_t* rdram, uint32_t model_address, uint64_t address, uint64_t bytes) {
    const kit::GuestRecord model_record(rdram, model_address);
    const uint64_t begin = uint64_t{model_record.u32(model_records::model::block)} +
                           uint64_t{model_records::vertex_bytes} * model_record.u16(model_records::model::vertex_count);
    return address >= begin && address + bytes <= model_address;
}

/// Calls `visit(triangle)` for every triangle of the part's materials' display lists, in
/// list order, until it returns false.
template <typename Visit>
void walk_part_triangles(uint8_t* rdram, uint32_t model_address, uint32_t part_address, Visit visit) {
    namespace rec = model_records;
    constexpr uint32_t slots = 32;
    constexpr uint8_t op_vertex = 0x01;
    constexpr uint8_t op_triangle = 0x05;
    constexpr uint8_t op_two_triangles = 0x06;
    constexpr uint8_t op_end = 0xDF;

    const kit::GuestRecord model_record(rdram, model_address);
    const kit::GuestRecord part_record(rdram, part_address);
    const uint32_t block = model_record.u32(rec::model::block);
    const uint32_t vertex_count = model_record.u16(rec::model::vertex_count);
    const auto inside = [&](uint64_t address, uint64_t bytes) {
        return in_list_area(rdram, model_address, address, bytes);
    };

    std::array<int32_t, slots> table;
    table.fill(-1);
    const auto corner = [&](int32_t index) {
        const uint32_t vertex = block + rec::vertex_bytes * static_cast<uint32_t>(index);
        return Vec3{static_cast<float>(kit::guest_s16(rdram, vertex)),
                    static_cast<float>(kit::guest_s16(rdram, vertex + 2)),
                    static_cast<float>(kit::guest_s16(rdram, vertex + 4))};
    };
    // A triangle word's three slots, or false when one names no loaded vertex.
    const auto triangle = [&](uint32_t word, PartTriangle& out) {
        const uint32_t picked[3] = {(word >> 17) & 0x7F, (word >> 9) & 0x7F, (word >> 1) & 0x7F};
        for (uint32_t k = 0; k < 3; ++k) {
            if (picked[k] >= slots || table[picked[k]] < 0) {
                return false;
            }
            out.corners[k] = corner(table[picked[k]]);
        }
        return true;
    };

    const uint32_t material_count = part_record.u8(rec::part::material_count);
    const uint32_t materials = part_record.u32(rec::part::materials);
    if (material_count == 0 || !inside(materials, uint64_t{rec::material::bytes} * material_count)) {
        return;
    }
    for (uint32_t m = 0; m < material_count; ++m) {
        const uint32_t material = materials + rec::material::bytes * m;
        uint32_t command = kit::guest_word(rdram, material + rec::material::display_list) + rec::kseg0_to_physical;
        for (; inside(command, rec::command_bytes); command += rec::command_bytes) {
            const uint32_t w0 = kit::guest_word(rdram, command);
            const uint32_t w1 = kit::guest_word(rdram, command + 4);
            const uint8_t op = static_cast<uint8_t>(w0 >> 24);
            if (op == op_end) {
                break;
            }
            if (op == op_vertex) {
                const uint32_t n = (w0 >> 12) & 0xFF;
                const int64_t first_slot = int64_t{(w0 >> 1) & 0x7F} - n;
                const int64_t first_index = (int64_t{w1 + rec::kseg0_to_physical} - block) / rec::vertex_bytes;
                if (first_slot < 0 || first_slot + n > slots || first_index < 0 || first_index + n > vertex_count) {
                    continue;
                }
                for (uint32_t k = 0; k < n; ++k) {
                    table[static_cast<uint32_t>(first_slot) + k] = static_cast<int32_t>(first_index + k);
                }
                continue;
            }
            if (op != op_triangle && op != op_two_triangles) {
                continue;
            }
            PartTriangle found{{}, material};
            if (triangle(w0, found) && !visit(found)) {
                return;
            }
            if (op == op_two_triangles && triangle(w1, found) && !visit(found)) {
                return;
            }
        }
    }
}

} // namespace game::engine::models
