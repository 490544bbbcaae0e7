// The part-level tests of a model placed on the terrain: every part's transform is
// rebuilt on MODL's matrix stack in the order of the model's part list, from the
// placement's fixed-point part matrices, and MODL tests the point, segment or sphere
// against each part that is not hidden. One walk serves the three tests; the QERY tag
// word carries the part's index in its top byte while MODL records against it, and the
// sphere walk stops before any part once QERY's buffer is full.
#include <algorithm>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace terrain_part_tests_cpp {

using namespace game::engine::terrain;
using game::kit::GuestCall;
using game::kit::GuestRecord;
namespace modl_slot = game::engine::models::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;

constexpr int32_t no_part_hit = -1;

/// The model's part list as the walk reads it: the header's first word is the part
/// records' address and its byte +8 the number of parts.
namespace part_list {
constexpr uint32_t parts = 0x00;
constexpr uint32_t count = 0x08;
} // namespace part_list

namespace part_record {
constexpr uint32_t depth = 0x06;
constexpr uint32_t flags = 0x07;
constexpr uint32_t bytes = 44;
} // namespace part_record

constexpr uint8_t part_untested = 0x01;
constexpr uint8_t part_left_out = 0x02; // an untested part also stays off the stack

enum class PartTest { point, segment, sphere };

/// What the walk tests: a point (x, y, z), a segment (x0, y0, z0, x1, y1, z1) or a
/// sphere (x, y, z, r), in the coordinates of the placement's cell.
struct PartQuery {
    PartTest test;
    float values[6];
};

/// How many matrices MODL's stack stores: engine parameter 9 as MODL sizes it, else its
/// default. Deeper parts are pushed (so the pops stay balanced) but never tested, since
/// the top of the stack would lie beyond its storage.
int32_t stack_capacity(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t block = game::kit::engine_parameter_block(rdram, ctx, game::engine::models::stack_depth_parameter);
    const int32_t configured = block != 0 ? game::kit::guest_s32(rdram, block) : 0;
    return configured > 0 ? configured : game::engine::models::default_stack_depth;
}

void load_part_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t out, uint32_t fixed) {
    // The console matrix goes by value from a2 on; a1 is not used.
    GuestCall call(rdram, ctx);
    call.word(out).word(0);
    for (uint32_t k = 0; k < part_matrix_bytes / 4; ++k) {
        call.word(game::kit::guest_word(rdram, fixed + 4 * k));
    }
    neighbours.call(call, state::fmtx_module, fmtx_slot::from_fixed);
}

/// The first part carries the placement's reciprocal scales, in its axis rows and its
/// translation; the others inherit them through the stack.
void unscale_first_part(uint8_t* rdram, trelic_context* ctx, uint32_t m, const GuestRecord& placement) {
    const float a = 1.0f / placement.f32(terrain_placement::scale_xy);
    const float b = 1.0f / placement.f32(terrain_placement::scale_z);
    neighbours.call(GuestCall(rdram, ctx).word(m).single(a).single(a).single(b), state::fmtx_module, fmtx_slot::scale);
    const GuestRecord matrix(rdram, m);
    matrix.set_f32(48, matrix.f32(48) * a);
    matrix.set_f32(52, matrix.f32(52) * a);
    matrix.set_f32(56, matrix.f32(56) * b);
}

/// MODL's test of one part at the stack's top: 0 or more for a point inside the part.
int32_t test_part(uint8_t* rdram, trelic_context* ctx, const PartQuery& q, uint32_t part, uint32_t model) {
    const uint32_t top = neighbours.call(rdram, ctx, state::modl_module, modl_slot::stack_top).v0;
    const float* v = q.values;
    switch (q.test) {
    case PartTest::point:
        return static_cast<int32_t>(
            neighbours
                .call(GuestCall(rdram, ctx).single(v[0]).single(v[1]).single(v[2]).word(top).word(part),
                      state::modl_module, modl_slot::point_in_part)
                .v0);
    case PartTest::segment:
        neighbours.call(GuestCall(rdram, ctx)
                            .single(v[0])
                            .single(v[1])
                            .single(v[2])
                            .single(v[3])
                            .single(v[4])
                            .single(v[5])
                            .word(top)
                            .word(part)
                            .word(model),
                        state::modl_module, modl_slot::collide_segment);
        return no_part_hit;
    case PartTest::sphere:
        neighbours.call(
            GuestCall(rdram, ctx).single(v[0]).single(v[1]).single(v[2]).single(v[3]).word(top).word(part).word(model),
            state::modl_module, modl_slot::collide_sphere);
        return no_part_hit;
    }
    return no_part_hit;
}

/// Whether the query buffer holds as many results as it has room for.
bool buffer_full(uint8_t* rdram, trelic_context* ctx) {
    const int32_t count = game::kit::guest_s32(rdram, module.cells(rdram).u32(state::query_count_word));
    const auto capacity = static_cast<int32_t>(
        neighbours.call(rdram, ctx, state::qery_module, game::engine::query_buffer::slot::get_record_capacity).v0);
    return count >= capacity;
}

int32_t walk_parts(uint8_t* rdram, trelic_context* ctx, uint32_t placement_address, const PartQuery& q) {
    const GuestRecord s = module.cells(rdram);
    const GuestRecord placement(rdram, placement_address);
    const uint32_t model =
        game::kit::engine_asset_get(rdram, ctx, game::kit::four_cc("QZMD"), placement.u16(terrain_placement::model_id));
    neighbours.call(rdram, ctx, state::modl_module, modl_slot::stack_reset);
    if (model == 0) {
        return no_part_hit; // a placement whose model went away meanwhile has no parts
    }
    const uint32_t header = game::kit::guest_word(rdram, model);
    uint32_t parts = 0;
    uint32_t n = 0;
    if (header != 0) {
        parts = GuestRecord(rdram, header).u32(part_list::parts);
        n = GuestRecord(rdram, header).u8(part_list::count);
    }
    // MENDED: only parts the placement has matrices for: a model swapped for a larger one must not walk past them.
    n = std::min<uint32_t>(n, placement.u16(terrain_placement::part_count));
    const uint32_t matrices = placement.u32(terrain_placement::part_matrices);
    const uint32_t disabled = placement.u32(terrain_placement::part_disable_mask);
    const uint32_t tag_word = s.u32(state::query_tag_word);
    const int32_t capacity = stack_capacity(rdram, ctx);

    game::kit::GuestStackFrame frame(ctx, part_matrix_bytes);
    const uint32_t m = frame.reserve(part_matrix_bytes, 8);
    int32_t depth = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (q.test == PartTest::sphere && buffer_full(rdram, ctx)) {
            return no_part_hit; // the pushed matrices stay: every user of the stack resets it first
        }
        const GuestRecord part(rdram, parts + i * part_record::bytes);
        const uint8_t flags = part.u8(part_record::flags);
        const bool hidden = ((disabled >> (i % 32)) & 1u) != 0 || (flags & part_untested) != 0;
        if (hidden && (flags & part_left_out) != 0) {
            continue;
        }
        load_part_matrix(rdram, ctx, m, matrices + i * part_matrix_bytes);
        if (i == 0) {
            unscale_first_part(rdram, ctx, m, placement);
        }
        neighbours.call(rdram, ctx, state::modl_module, modl_slot::stack_push, {m});
        ++depth;
        if (!hidden && depth <= capacity) {
            game::kit::guest_word(rdram, tag_word) = (i << 24) | (game::kit::guest_word(rdram, tag_word) & 0xFFFFFFu);
            const int32_t hit = test_part(rdram, ctx, q, parts + i * part_record::bytes, model);
            if (q.test == PartTest::point && hit >= 0) {
                return hit;
            }
        }
        if (i == n - 1) {
            break;
        }
        // A child after its parent pops nothing, a sibling one, a part k levels up k + 1.
        const int32_t climb = int32_t{part.u8(part_record::depth)} -
                              int32_t{GuestRecord(rdram, parts + (i + 1) * part_record::bytes).u8(part_record::depth)};
        for (int32_t k = 0; k <= climb; ++k) {
            neighbours.call(rdram, ctx, state::modl_module, modl_slot::stack_pop);
            --depth;
        }
    }
    for (int32_t k = 0; k < depth; ++k) {
        neighbours.call(rdram, ctx, state::modl_module, modl_slot::stack_pop);
    }
    return no_part_hit;
}

TRELIC_FUNC void qzTerrTestPartsPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    PartQuery q{PartTest::point, {}};
    for (int k = 0; k < 3; ++k) {
        q.values[k] = args.single();
    }
    const uint32_t placement = args.word();
    game::kit::return_signed(ctx, walk_parts(rdram, ctx, placement, q));
}

TRELIC_FUNC void qzTerrTestPartsSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    PartQuery q{PartTest::segment, {}};
    for (float& value : q.values) {
        value = args.single();
    }
    const uint32_t placement = args.word();
    game::kit::return_signed(ctx, walk_parts(rdram, ctx, placement, q));
}

TRELIC_FUNC void qzTerrTestPartsSphere(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    PartQuery q{PartTest::sphere, {}};
    for (int k = 0; k < 4; ++k) {
        q.values[k] = args.single();
    }
    const uint32_t placement = args.word();
    walk_parts(rdram, ctx, placement, q);
}

} // namespace terrain_part_tests_cpp
