// The terrain's sphere queries (slots 17, 8 and 36): which piece triangles and model
// placements of a terrain touch a sphere. One walk over the cells the sphere's bounding
// square can reach serves the three; each visited cell gets the sphere in its own
// coordinates and the mask of the sub-cells the square touches, and its phases record
// into QERY's tables.
#include <algorithm>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/engine/terrain/terrain_sphere_query_phases.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/main_segment/profiling.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace terrain_sphere_queries_cpp {

using namespace game::engine::terrain;
using game::kit::GuestCall;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

constexpr uint32_t run_placements = 0x2; // slot 17's flag bits
constexpr uint32_t run_pieces = 0x4;

/// The profiling slots of the whole query and of its two phases.
namespace profile {
constexpr uint32_t query = state::profile_slots;
constexpr uint32_t pieces = state::profile_slots + 4;
constexpr uint32_t placements = state::profile_slots + 8;
} // namespace profile

void profile_start(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    GuestCall(rdram, ctx).word(module.cells(rdram).u32(slot_cell)).call(game::main_segment::qzProfStart_address);
}

void profile_stop(uint8_t* rdram, trelic_context* ctx, uint32_t slot_cell) {
    GuestCall(rdram, ctx).word(module.cells(rdram).u32(slot_cell)).call(game::main_segment::qzProfStop_address);
}

/// The addresses of QERY's tables, for the caller to read the results.
struct Outputs {
    uint32_t ids, keys, vectors, flags;
};

struct Range {
    int32_t first;
    int32_t last;
};

/// The columns (or rows) the sphere's bounding interval reaches: truncated toward zero,
/// then held to the grid at the low end of the first and the high end of the last.
Range reach(float centre, float r, float origin, float size, int32_t count) {
    Range range{truncate_to_word((centre - r - origin) / size), truncate_to_word((centre + r - origin) / size)};
    range.first = std::max(range.first, 0);
    range.last = std::min(range.last, count - 1);
    return range;
}

uint32_t query_word(uint8_t* rdram, uint32_t cell) {
    return module.cells(rdram).u32(cell);
}

/// The query common to the three slots; its result is what the slot returns.
uint32_t query_sphere(uint8_t* rdram, trelic_context* ctx, SphereQueryRun& run, uint32_t terrain_id, uint32_t flags,
                      const Outputs& out) {
    const uint32_t terrain = game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZTR"), terrain_id);
    if (terrain == 0) {
        return 0;
    }
    const GuestRecord t(rdram, terrain);
    const float x = run.x, y = run.y, r = run.r;
    if (t.f32(terrain_record::min_x) > x + r || x - r > t.f32(terrain_record::max_x) ||
        y + r < t.f32(terrain_record::min_y) || y - r > t.f32(terrain_record::max_y)) {
        return 0;
    }
    const bool all = run.query == SphereQuery::all;
    if (all) {
        profile_start(rdram, ctx, profile::query);
    }
    const float size_x = t.f32(terrain_record::cell_size_x);
    const float size_y = t.f32(terrain_record::cell_size_y);
    const int32_t cells_x = t.u8(terrain_record::cells_x);
    const Range columns = reach(x, r, t.f32(terrain_record::min_x), size_x, cells_x);
    const Range rows = reach(y, r, t.f32(terrain_record::min_y), size_y, t.u8(terrain_record::cells_y));

    const SphereQueryMembers& member = members(run.query);
    const uint32_t count_word = query_word(rdram, state::query_count_word);
    if (member.counts_in_query) {
        game::kit::guest_word(rdram, count_word) = 0;
    }
    if (member.resets_counter) {
        game::kit::guest_word(rdram, query_word(rdram, state::query_counter_word)) = 0;
    }
    if (all) {
        query_parameter(rdram, ctx, run); // the others read it when they first need it
    }

    bool full = false;
    for (int32_t i = columns.first; i <= columns.last && !full; ++i) {
        for (int32_t j = rows.first; j <= rows.last && !full; ++j) {
            const auto index = static_cast<uint32_t>(i + j * cells_x);
            const uint32_t cell_address = t.u32(terrain_record::cells) + index * terrain_cell::bytes;
            const GuestRecord cell(rdram, cell_address);
            const uint32_t chunk = cell.u32(terrain_cell::chunk);
            if (chunk == 0) {
                continue;
            }
            if (member.cell_height_test && run.z - r > cell.f32(terrain_cell::top_z)) {
                continue;
            }
            SphereQueryCell at{cell_address,
                               index,
                               chunk,
                               x - cell.f32(terrain_cell::centre_x),
                               y - cell.f32(terrain_cell::centre_y),
                               run.z - cell.f32(terrain_cell::centre_z),
                               0};
            at.mask = static_cast<uint16_t>(
                module
                    .call(GuestCall(rdram, ctx).single(at.lx).single(at.ly).single(r).single(size_x).single(size_y),
                          qzTerrGetSubCellMask_offset)
                    .v0);
            switch (run.query) {
            case SphereQuery::all:
                profile_start(rdram, ctx, profile::placements);
                if ((flags & run_placements) != 0) {
                    full = sphere_placement_phase(rdram, ctx, run, at);
                }
                profile_stop(rdram, ctx, profile::placements);
                profile_start(rdram, ctx, profile::pieces);
                if ((flags & run_pieces) != 0) {
                    sphere_piece_phase(rdram, ctx, run, at);
                }
                profile_stop(rdram, ctx, profile::pieces);
                break;
            case SphereQuery::pieces: sphere_piece_phase(rdram, ctx, run, at); break;
            case SphereQuery::placements: full = sphere_placement_phase(rdram, ctx, run, at); break;
            }
        }
    }

    game::kit::guest_word(rdram, out.ids) = query_word(rdram, state::query_ids);
    game::kit::guest_word(rdram, out.keys) = query_word(rdram, state::query_keys);
    game::kit::guest_word(rdram, out.vectors) = query_word(rdram, state::query_vectors);
    if (all) {
        game::kit::guest_word(rdram, out.flags) = query_word(rdram, state::query_flags);
        profile_stop(rdram, ctx, profile::query);
    }
    return member.counts_in_query ? game::kit::guest_word(rdram, count_word) : static_cast<uint32_t>(run.own_count);
}

/// Slots 8 and 36: terrain id, x, y, z, r, then the three output words.
void query_by_kind(uint8_t* rdram, trelic_context* ctx, SphereQuery kind) {
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t terrain_id = args.word();
    SphereQueryRun run{kind, 0, 0, 0, 0};
    run.x = args.single();
    run.y = args.single();
    run.z = args.single();
    run.r = args.single();
    Outputs out{};
    out.ids = args.word();
    out.keys = args.word();
    out.vectors = args.word();
    game::kit::return_unsigned(ctx, query_sphere(rdram, ctx, run, terrain_id, 0, out));
}

/// The sub-cells of a cell of size_x by size_y that the square [lx - r, lx + r] x
/// [ly - r, ly + r] touches; touching a boundary selects the sub-cells on both sides.
uint16_t sub_cell_mask(float lx, float ly, float r, float size_x, float size_y) {
    const auto axis = [r](float centre, float size, uint32_t first_bits, uint32_t shift) {
        const float step = size * 0.25f;
        uint32_t mask = 0;
        float edge = -step;
        uint32_t k = 0;
        if (edge <= 2.0f * step) {
            do {
                if (edge >= centre - r && centre + r >= edge - step) {
                    mask |= first_bits >> (shift * k);
                }
                edge = edge + step;
                ++k;
            } while (edge <= 2.0f * step && k != 4);
        }
        return mask;
    };
    return static_cast<uint16_t>(axis(lx, size_x, 0x8888, 1) & axis(ly, size_y, 0xF000, 4));
}

TRELIC_FUNC void qzTerrGetSubCellMask(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float lx = args.single();
    const float ly = args.single();
    const float r = args.single();
    const float size_x = args.single();
    const float size_y = args.single();
    game::kit::return_unsigned(ctx, sub_cell_mask(lx, ly, r, size_x, size_y));
}

TRELIC_FUNC void qzTerrQuerySphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const uint32_t terrain_id = args.word();
    const uint32_t flags = args.word();
    SphereQueryRun run{SphereQuery::all, 0, 0, 0, 0};
    run.x = args.single();
    run.y = args.single();
    run.z = args.single();
    run.r = args.single();
    Outputs out{};
    out.ids = args.word();
    out.keys = args.word();
    out.vectors = args.word();
    out.flags = args.word();
    game::kit::return_unsigned(ctx, query_sphere(rdram, ctx, run, terrain_id, flags, out));
}

TRELIC_FUNC void qzTerrQuerySpherePieces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    query_by_kind(rdram, ctx, SphereQuery::pieces);
}

TRELIC_FUNC void qzTerrQuerySpherePlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    query_by_kind(rdram, ctx, SphereQuery::placements);
}

} // namespace terrain_sphere_queries_cpp
