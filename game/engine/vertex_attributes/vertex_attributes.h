#pragma once
// VATR, the vertex attribute module: field-level access to the display vertices of
// loaded models ('QZMD') and terrain chunks ('QZCT'), each named by a 32-bit vertex
// reference; the vertex references of a terrain triangle; and a search for vertices by
// field values and by the surfaces whose display lists load them. Vertices change in
// place in the assets; the module keeps nothing but TEXT's export table.
#include <cstdint>

#include "game/engine/textures/texture_binding.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_module.h"
#include "game/kit/module_neighbours.h"
#include "game/kit/routine_table.h"

// The module's routines in its image; no address of them is known.
#define VERTEX_ATTRIBUTE_ROUTINES(routine)                     \
    routine(qzVatrEntry, 0x000u)                  /* chosen */ \
        routine(qzVatrShutdown, 0x060u)           /* chosen */ \
        routine(qzVatrGetVertex, 0x0A0u)          /* chosen */ \
        routine(qzVatrSetVertex, 0x260u)          /* chosen */ \
        routine(qzVatrTriangleVertexRefs, 0x3E0u) /* chosen */ \
        routine(qzVatrFindVertices, 0x500u)       /* chosen */ \
        routine(qzVatrTestFields, 0xA00u)         /* chosen */ \
        routine(qzVatrTestChunkSurface, 0xB80u)   /* chosen */ \
        routine(qzVatrTestModelSurface, 0xD40u)   /* chosen */ \
        routine(qzVatrDlLoadsVertex, 0xF80u)      /* chosen */
KIT_DECLARE_ROUTINES(VERTEX_ATTRIBUTE_ROUTINES)

namespace game::engine::vertex_attributes {

KIT_MODULE_ROUTINES(routines, VERTEX_ATTRIBUTE_ROUTINES)
constexpr uint32_t code_bytes = 0x12A0;

extern const kit::GuestModule module;
/// The modules it calls, each with the cell of its handle.
extern const kit::ModuleNeighbours neighbours;

/// Export slots: each slot's name and what it holds, in slot order.
#define VERTEX_ATTRIBUTE_EXPORTS(slot)                                                                            \
    slot(shutdown, qzVatrShutdown)                                                                                \
    slot(get_vertex, qzVatrGetVertex) /* (vertex reference, field mask, one pointer per field ...) */             \
    slot(set_vertex, qzVatrSetVertex) /* (vertex reference, field mask, one value per field ...) */               \
    slot(find_vertices, qzVatrFindVertices) /* (capacity, out, flags, [id], criteria ..., 0) -> count */          \
    slot(triangle_vertex_refs, qzVatrTriangleVertexRefs) /* (terrain id, triangle reference, out0, out1, out2) */
KIT_MODULE_EXPORTS(VERTEX_ATTRIBUTE_EXPORTS)

/// The module's cells (image offsets): zero-initialised data from 0x12A0.
namespace state {
constexpr uint32_t textures = 0x12A0; // u32: TEXT's export table
constexpr uint32_t bss_end = 0x12A4;
} // namespace state

/// Field mask bits, in the order fields are handled; bits 0x200 and 0x400 are the
/// search's surface criteria.
namespace field {
constexpr uint32_t x = 0x001;
constexpr uint32_t y = 0x002;
constexpr uint32_t z = 0x004;
constexpr uint32_t s = 0x008;
constexpr uint32_t t = 0x010;
constexpr uint32_t c0 = 0x020;
constexpr uint32_t c1 = 0x040;
constexpr uint32_t c2 = 0x080;
constexpr uint32_t c3 = 0x100;
constexpr uint32_t count = 9;
constexpr uint32_t surface_attribute = 0x200; // the texture's attribute byte
constexpr uint32_t texture_id = 0x400;
} // namespace field

/// A field's place in the 16-byte display vertex, and whether it is a signed halfword.
struct VertexField {
    uint32_t offset;
    bool halfword;
};
/// The fields by mask bit, bit 0x001 first.
constexpr VertexField vertex_fields[field::count] = {
    {0x0, true},  {0x2, true},  {0x4, true},  {0x8, true},  {0xA, true},
    {0xC, false}, {0xD, false}, {0xE, false}, {0xF, false},
};
constexpr uint32_t vertex_bytes = 16;

/// QzVertexRef: bit 31 set for a terrain-chunk vertex, the asset id in bits 16-30, the
/// vertex index in bits 0-15.
namespace vertex_ref {
constexpr uint32_t chunk_bit = 0x80000000u;
constexpr uint32_t id_shift = 16;
constexpr uint32_t id_mask = 0x7FFFu;
constexpr uint32_t index_mask = 0xFFFFu;
} // namespace vertex_ref

/// Search flags of qzVatrFindVertices.
namespace search {
constexpr uint32_t every_chunk = 0x1;
constexpr uint32_t every_model = 0x2;
constexpr uint32_t one_chunk = 0x4; // the id word that follows the flags
constexpr uint32_t one_model = 0x8;
constexpr uint32_t given_id = one_chunk | one_model;
/// Criteria the table holds; entry 31 takes every later one and is never evaluated.
constexpr uint32_t table_entries = 32;
constexpr uint32_t max_criteria = 31;
} // namespace search

/// Comparison mode bits of a criterion.
namespace mode {
constexpr uint32_t equal = 1;
constexpr uint32_t below = 2; // field criteria: less than; surface criteria: at most
constexpr uint32_t above = 4; // field criteria: greater than; surface criteria: at least
} // namespace mode

constexpr uint32_t chunk_asset_type = kit::four_cc("QZCT");
constexpr uint32_t model_asset_type = kit::four_cc("QZMD");
constexpr uint32_t terrain_asset_type = kit::four_cc("QZTR");

constexpr uint32_t texture_id_mask = 0xFFFu;
constexpr uint32_t no_texture = 0xFFFu;

/// TEXT's attribute byte of a texture.
namespace texture_slot = game::engine::texture_binding::slot;

} // namespace game::engine::vertex_attributes
