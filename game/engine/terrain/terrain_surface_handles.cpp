// Surface-handle queries: a surface handle names one ground triangle by its cell, the
// piece of the cell's chunk and the triangle of the piece; these answer its plane height
// and normal, its piece's surface word, its vertices, its cell's centre and its colour
// from the vertex colours or the piece's texture. A handle whose cell, piece or triangle
// lies past the terrain's records names nothing, as -1 does.
#include <bit>
#include <cmath>
#include <optional>

#include "game/engine/collision/intersection.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_cell_location.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/textures/texture_record.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace terrain_surface_handles_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

constexpr uint32_t terrain_asset_tag = game::kit::four_cc("QZTR");
constexpr uint32_t texture_asset_tag = game::kit::four_cc("QZTX");
constexpr uint32_t no_surface = 0xFFFFFFFFu;
constexpr uint32_t no_surface_word = 4095;

/// The console vertex as the queries read it.
namespace vertex {
constexpr uint32_t x = 0; // s16 x, y, z in chunk units about the cell centre
constexpr uint32_t y = 2;
constexpr uint32_t z = 4;
constexpr uint32_t s = 8; // s16 s, t with 5 fraction bits
constexpr uint32_t t = 10;
constexpr uint32_t colour = 12; // u8 r, g, b, a
} // namespace vertex

/// The texture record's fields that the texel lookup reads.
namespace texel_source {
namespace texture = game::engine::textures::texture;
constexpr uint32_t texels = texture::texels;
constexpr uint32_t width = texture::width;
constexpr uint32_t height = texture::height;
constexpr uint32_t format = 0x21; // 2 = 4-bit intensity with 4-bit alpha, 4 = 5-5-5-1 colour
constexpr uint32_t wrap_s = 0x25; // 2 = mirror, other values repeat
constexpr uint32_t wrap_t = 0x26;
constexpr uint8_t intensity_alpha = 2;
constexpr uint8_t colour_16 = 4;
constexpr uint8_t mirror = 2;
} // namespace texel_source

/// The triangle a surface handle names, with its cell, chunk and piece.
struct Surface {
    uint32_t terrain;
    GuestRecord cell;
    GuestRecord chunk;
    GuestRecord piece;
    uint32_t index[3];  // into the chunk's vertices
    uint32_t vertex[3]; // their addresses
};

/// MENDED: the cell a handle names in the `QzTerrain` at `terrain`, 0 when its index lies past the grid.
uint32_t cell_of(uint8_t* rdram, uint32_t terrain, uint32_t handle) {
    const GuestRecord t(rdram, terrain);
    const uint32_t index = handle >> 22;
    if (index >= uint32_t{t.u8(terrain_record::cells_x)} * t.u8(terrain_record::cells_y)) {
        return 0;
    }
    return t.u32(terrain_record::cells) + terrain_cell::bytes * index;
}

/// Decodes a handle: nothing for -1, an unloaded terrain, a cell without a chunk and
/// fields past the records.
std::optional<Surface> surface_of(uint8_t* rdram, trelic_context* ctx, uint32_t terrain_id, uint32_t handle) {
    if (handle == no_surface) {
        return std::nullopt;
    }
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, terrain_id);
    if (terrain == 0) {
        return std::nullopt;
    }
    const uint32_t cell = cell_of(rdram, terrain, handle);
    if (cell == 0) {
        return std::nullopt;
    }
    const GuestRecord c(rdram, cell);
    const uint32_t chunk = c.u32(terrain_cell::chunk);
    if (chunk == 0) {
        return std::nullopt;
    }
    const GuestRecord k(rdram, chunk);
    const uint32_t piece_index = (handle >> 12) & 0x3FFu;
    const uint32_t triangle_index = handle & 0xFFFu;
    if (piece_index >= k.u16(terrain_chunk::piece_count)) {
        return std::nullopt;
    }
    const GuestRecord p(rdram, k.u32(terrain_chunk::pieces) + terrain_piece::bytes * piece_index);
    if (triangle_index >= p.u16(terrain_piece::triangle_count)) {
        return std::nullopt;
    }
    const GuestRecord triangle(rdram, p.u32(terrain_piece::triangles) + triangle_bytes * triangle_index);
    Surface out{terrain, c, k, p, {}, {}};
    for (uint32_t corner = 0; corner < 3; ++corner) {
        // The chunk loader holds every index below the chunk's vertex count.
        out.index[corner] = triangle.u16(2 * corner);
        out.vertex[corner] = k.u32(terrain_chunk::vertices) + vertex_bytes * out.index[corner];
    }
    return out;
}

struct Point {
    float x;
    float y;
};

/// A ground point made relative to the centre of the cell that holds it, in chunk units.
Point chunk_point(uint8_t* rdram, trelic_context* ctx, const Surface& s, float x, float y) {
    const CellLocation at = locate_cell(rdram, ctx, s.terrain, x, y, 0.0f, 0);
    const float scale = s.chunk.f32(terrain_chunk::scale_xy);
    return {at.x * scale, at.y * scale};
}

/// qzIsctTriNormalS16 into `normal` with the chunk's axis ratio: 1 when it made one.
uint32_t triangle_normal(uint8_t* rdram, trelic_context* ctx, const Surface& s, uint32_t normal) {
    const float ratio = s.chunk.f32(terrain_chunk::scale_xy) / s.chunk.f32(terrain_chunk::scale_z);
    return neighbours
        .call(rdram, ctx, state::isct_module, game::engine::intersection::slot::tri_normal_s16,
              {s.chunk.u32(terrain_chunk::vertices), s.index[0], s.index[1], s.index[2], normal, bits(ratio)})
        .v0;
}

float coordinate(uint8_t* rdram, uint32_t vertex_address, uint32_t field) {
    return static_cast<float>(GuestRecord(rdram, vertex_address).s16(field));
}

struct Weights {
    float w[3];
};

/// qzTerrTriangleWeights of the point over the surface's triangle, whatever its answer.
Weights weights_at(uint8_t* rdram, trelic_context* ctx, const Surface& s, Point p) {
    game::kit::GuestStackFrame frame(ctx, 12);
    const uint32_t w0 = frame.reserve(4);
    const uint32_t w1 = frame.reserve(4);
    const uint32_t w2 = frame.reserve(4);
    module.call(game::kit::GuestCall(rdram, ctx)
                    .word(s.vertex[0])
                    .word(s.vertex[1])
                    .word(s.vertex[2])
                    .word(w0)
                    .word(w1)
                    .word(w2)
                    .single(p.x)
                    .single(p.y),
                qzTerrTriangleWeights_offset);
    return {{game::kit::guest_f32(rdram, w0), game::kit::guest_f32(rdram, w1), game::kit::guest_f32(rdram, w2)}};
}

/// w0 v0 + w1 v1 + w2 v2 of one s16 field of the three vertices.
float blend(uint8_t* rdram, const Surface& s, const Weights& w, uint32_t field) {
    return (w.w[0] * coordinate(rdram, s.vertex[0], field) + w.w[1] * coordinate(rdram, s.vertex[1], field)) +
           w.w[2] * coordinate(rdram, s.vertex[2], field);
}

TRELIC_FUNC void qzTerrSurfaceHeight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float x = std::bit_cast<float>(args.word(2));
    const float y = std::bit_cast<float>(args.word(3));
    const uint32_t height = args.word(4);
    const uint32_t normal = args.word(5);
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    const Point p = chunk_point(rdram, ctx, s, x, y);
    const float ratio = s.chunk.f32(terrain_chunk::scale_xy) / s.chunk.f32(terrain_chunk::scale_z);
    if (triangle_normal(rdram, ctx, s, normal) == 0) {
        game::kit::guest_put_f32(rdram, normal, 0.0f);
        game::kit::guest_put_f32(rdram, normal + 4, 0.0f);
        game::kit::guest_put_f32(rdram, normal + 8, 1.0f);
    }
    const float nx = game::kit::guest_f32(rdram, normal);
    const float ny = game::kit::guest_f32(rdram, normal + 4);
    const float nz = game::kit::guest_f32(rdram, normal + 8);
    if (nz == 0.0f) {
        return; // a vertical plane has no height over the point
    }
    const float v0x = coordinate(rdram, s.vertex[0], vertex::x);
    const float v0y = coordinate(rdram, s.vertex[0], vertex::y);
    const float h = (nx * (v0x - p.x) + ny * (v0y - p.y)) / (nz * ratio) + coordinate(rdram, s.vertex[0], vertex::z);
    game::kit::guest_put_f32(rdram, height,
                             h / s.chunk.f32(terrain_chunk::scale_z) + s.cell.f32(terrain_cell::centre_z));
}

TRELIC_FUNC void qzTerrSurfaceNormal(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t normal = args.word(2);
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    if (triangle_normal(rdram, ctx, s, normal) == 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            game::kit::guest_put_f32(rdram, normal + 4 * k, 0.0f);
        }
    }
}

TRELIC_FUNC void qzTerrSurfaceWord(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const std::optional<Surface> s = surface_of(rdram, ctx, args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, s ? s->piece.u32(terrain_piece::surface) : no_surface_word);
}

TRELIC_FUNC void qzTerrSurfaceTexture(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const std::optional<Surface> s = surface_of(rdram, ctx, args.word(0), args.word(1));
    game::kit::return_unsigned(ctx, s ? s->piece.u32(terrain_piece::surface) & 0xFFFu : no_surface_word);
}

TRELIC_FUNC void qzTerrSurfaceColor(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t outputs[3] = {args.word(2), args.word(3), args.word(4)};
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    for (uint32_t channel = 0; channel < 3; ++channel) {
        uint32_t sum = 0;
        for (const uint32_t v : s.vertex) {
            sum += GuestRecord(rdram, v).u8(vertex::colour + channel);
        }
        game::kit::guest_put_u8(rdram, outputs[channel], static_cast<uint8_t>(sum / 3));
    }
}

TRELIC_FUNC void qzTerrSurfaceVertices(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t outputs[3] = {args.word(2), args.word(3), args.word(4)};
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    for (uint32_t corner = 0; corner < 3; ++corner) {
        for (const uint32_t field : {vertex::x, vertex::y, vertex::z}) {
            game::kit::guest_put_f32(rdram, outputs[corner] + 2 * field, coordinate(rdram, s.vertex[corner], field));
        }
    }
}

TRELIC_FUNC void qzTerrSurfaceCellCentre(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t out_x = args.word(2);
    const uint32_t out_y = args.word(3);
    game::kit::guest_put_f32(rdram, out_x, 0.0f);
    game::kit::guest_put_f32(rdram, out_y, 0.0f);
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, args.word(0));
    // The handle is not tested for -1: its cell only has to lie in the grid.
    const uint32_t cell = terrain == 0 ? 0 : cell_of(rdram, terrain, args.word(1));
    if (cell == 0) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const GuestRecord c(rdram, cell);
    game::kit::guest_put_f32(rdram, out_x, c.f32(terrain_cell::centre_x));
    game::kit::guest_put_f32(rdram, out_y, c.f32(terrain_cell::centre_y));
    game::kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void qzTerrSurfaceColorAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float x = std::bit_cast<float>(args.word(2));
    const float y = std::bit_cast<float>(args.word(3));
    const uint32_t outputs[4] = {args.word(4), args.word(5), args.word(6), args.word(7)};
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    const Weights w = weights_at(rdram, ctx, s, chunk_point(rdram, ctx, s, x, y));
    for (uint32_t channel = 0; channel < 4; ++channel) {
        float sum = 0.0f;
        for (uint32_t corner = 0; corner < 3; ++corner) {
            sum += w.w[corner] * static_cast<float>(GuestRecord(rdram, s.vertex[corner]).u8(vertex::colour + channel));
        }
        game::kit::guest_put_u8(rdram, outputs[channel], static_cast<uint8_t>(truncate_to_word(sum)));
    }
}

/// A texture coordinate brought into (-size, size] by whole periods of 2 size, then
/// folded into [0, size) by mirroring or repeating. False when no period fits (a size
/// of 0, or a value too large for single precision to step through).
bool wrap(float& value, uint32_t size, uint8_t mode) {
    const auto extent = static_cast<float>(size);
    const float period = 2.0f * extent;
    constexpr float exact_limit = 16777216.0f; // below it, whole periods come off exactly
    if (size == 0 || !(std::fabs(value) < exact_limit)) {
        return false;
    }
    if (value > extent || value <= -extent) {
        value -= std::trunc(value / period) * period;
        while (value > extent) {
            value -= period;
        }
        while (value <= -extent) {
            value += period;
        }
    }
    if (mode == texel_source::mirror) {
        if (value <= 0.0f) {
            value = -value;
        }
    } else if (value < 0.0f) {
        value += extent;
    }
    return true;
}

TRELIC_FUNC void qzTerrSurfaceTexelAt(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const float x = std::bit_cast<float>(args.word(2));
    const float y = std::bit_cast<float>(args.word(3));
    const uint32_t outputs[4] = {args.word(4), args.word(5), args.word(6), args.word(7)};
    const std::optional<Surface> found = surface_of(rdram, ctx, args.word(0), args.word(1));
    if (!found) {
        return;
    }
    const Surface& s = *found;
    for (const uint32_t out : outputs) {
        game::kit::guest_put_u8(rdram, out, 255);
    }
    const uint32_t id = s.piece.u32(terrain_piece::surface) & game::engine::textures::id_mask;
    if (id == game::engine::textures::no_texture) {
        return;
    }
    const uint32_t texture = game::kit::engine_asset_get(rdram, ctx, texture_asset_tag, id);
    if (texture == 0) {
        return; // a texture that is not loaded has no texels to read
    }
    const Weights w = weights_at(rdram, ctx, s, chunk_point(rdram, ctx, s, x, y));
    float u = blend(rdram, s, w, vertex::s) * 0.03125f;
    float v = blend(rdram, s, w, vertex::t) * 0.03125f;
    const GuestRecord tex(rdram, texture);
    const uint32_t width = tex.u16(texel_source::width);
    const uint32_t height = tex.u16(texel_source::height);
    if (!wrap(u, width, tex.u8(texel_source::wrap_s)) || !wrap(v, height, tex.u8(texel_source::wrap_t))) {
        return;
    }
    const auto i = static_cast<uint32_t>(truncate_to_word(u));
    const auto j = static_cast<uint32_t>(truncate_to_word(v));
    // A coordinate on the texture's far edge reaches the next row; past the last one there is no texel.
    const uint32_t texel = i + width * j;
    if (texel >= width * height) {
        return;
    }
    const uint32_t texels = tex.u32(texel_source::texels);
    uint8_t rgba[4];
    switch (tex.u8(texel_source::format)) {
    case texel_source::colour_16: {
        const uint32_t c = game::kit::guest_u16(rdram, texels + 2 * texel);
        rgba[0] = static_cast<uint8_t>((c >> 11) << 3);
        rgba[1] = static_cast<uint8_t>(((c >> 6) & 31u) << 3);
        rgba[2] = static_cast<uint8_t>(((c >> 1) & 31u) << 3);
        rgba[3] = static_cast<uint8_t>((c & 1u) << 7);
        break;
    }
    case texel_source::intensity_alpha: {
        const uint32_t c = game::kit::guest_u8(rdram, texels + texel);
        rgba[0] = rgba[1] = rgba[2] = static_cast<uint8_t>(c >> 4);
        rgba[3] = static_cast<uint8_t>(c & 15u);
        break;
    }
    default: return;
    }
    for (uint32_t k = 0; k < 4; ++k) {
        game::kit::guest_put_u8(rdram, outputs[k], rgba[k]);
    }
}

TRELIC_FUNC void qzTerrTriangleWeights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    uint32_t corner[3] = {args.word(0), args.word(1), args.word(2)};
    uint32_t weight[3] = {args.word(3), args.word(4), args.word(5)};
    const float x = std::bit_cast<float>(args.word(6));
    const float y = std::bit_cast<float>(args.word(7));
    const float start = module.cells(rdram).f32(state::triangle_weight_start);
    for (const uint32_t out : weight) {
        game::kit::guest_put_f32(rdram, out, start);
    }
    bool below[3];
    uint32_t count = 0;
    for (uint32_t k = 0; k < 3; ++k) {
        below[k] = coordinate(rdram, corner[k], vertex::y) < y;
        count += below[k] ? 1 : 0;
    }
    if (count == 0 || count == 3) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    // The lone vertex on its side of the scan line becomes A.
    const bool lone_below = count == 1;
    for (uint32_t k = 1; k < 3; ++k) {
        if (below[k] == lone_below) {
            std::swap(corner[0], corner[k]);
            std::swap(weight[0], weight[k]);
            break;
        }
    }
    const float ax = coordinate(rdram, corner[0], vertex::x);
    const float ay = coordinate(rdram, corner[0], vertex::y);
    const float bx = coordinate(rdram, corner[1], vertex::x);
    const float by = coordinate(rdram, corner[1], vertex::y);
    const float cx = coordinate(rdram, corner[2], vertex::x);
    const float cy = coordinate(rdram, corner[2], vertex::y);
    if (ay == by || ay == cy) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const float fb = (y - ay) / (by - ay);
    const float fc = (y - ay) / (cy - ay);
    game::kit::guest_put_f32(rdram, weight[1], fb);
    game::kit::guest_put_f32(rdram, weight[2], fc);
    const float xb = (bx - ax) * fb + ax;
    const float xc = (cx - ax) * fc + ax;
    float d = 0.0f;
    if (xb != xc) {
        d = (x - xb) / (xc - xb);
        if (d < 0.0f) {
            game::kit::return_unsigned(ctx, 0);
            return;
        }
    }
    if (d > 1.0f) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    const float wb = (1.0f - d) * fb;
    const float wc = fc * d;
    game::kit::guest_put_f32(rdram, weight[1], wb);
    game::kit::guest_put_f32(rdram, weight[2], wc);
    game::kit::guest_put_f32(rdram, weight[0], (1.0f - wb) - wc);
    game::kit::return_unsigned(ctx, 1);
}

} // namespace terrain_surface_handles_cpp
