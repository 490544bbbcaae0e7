// A model placement drawn part by part: one matrix pushed per part (parts stored depth
// first, so the stack unwinds by the depth step to the next part) and the part's
// surfaces emitted through the render state; the billboard variant first turns the
// first part matrix about Z to face the eye. Placements drawn in depth order go to one
// of the terrain's four sort lists, whose callbacks put the cell's matrix back first.
#include <bit>

#include "game/engine/objects/model_records.h"
#include "game/engine/terrain/terrain_drawing.h"
#include "game/kit/guest_arguments.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace terrain_placement_drawing_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
namespace mdl = game::engine::model_records;

constexpr uint32_t model_asset_tag = game::kit::four_cc("QZMD");
constexpr uint32_t terrain_asset_tag = game::kit::four_cc("QZTR");
constexpr uint32_t matrix_words = 16;
/// Part flag bits.
constexpr uint8_t part_hidden = 0x01;
constexpr uint8_t hidden_leaves_hierarchy = 0x02;
/// A fixed-point matrix: element (r, c)'s integer half at 2 (4r + c), its fraction half 0x20 further.
constexpr uint32_t fraction_halves = 0x20;
/// The words of the first part matrix that the billboard turn rewrites: rows 0 and 1,
/// columns 0 and 1, integer and fraction halves.
constexpr uint32_t turned_words[] = {0x00, 0x08, 0x20, 0x28};

void pop_times(uint8_t* rdram, trelic_context* ctx, int32_t times, int32_t& pushes) {
    for (int32_t k = 0; k < times; ++k) {
        pop_model_matrix(rdram, ctx);
        --pushes;
    }
}

/// The part matrix pushed by its address, or copied by value into the frame's buffer.
void push_part_matrix(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, bool by_value) {
    if (!by_value) {
        neighbours.call(rdram, ctx, state::imtx_module, imtx_slot::emit_address, {matrix, push_flags::multiply});
        return;
    }
    game::kit::GuestCall call(rdram, ctx);
    for (uint32_t k = 0; k < matrix_words; ++k) {
        call.word(game::kit::guest_word(rdram, matrix + 4 * k));
    }
    neighbours.call(call.word(push_flags::multiply), state::imtx_module, imtx_slot::emit);
}

/// Hands the placement's world matrix (the first part matrix moved to the cell's place)
/// to the render state, which lights the part's lists by it.
void set_object_matrix(uint8_t* rdram, trelic_context* ctx, const GuestRecord& p) {
    game::kit::GuestStackFrame frame(ctx, 2 * 64);
    const uint32_t world = frame.reserve(64);
    const uint32_t relative = frame.reserve(64);
    const uint32_t first = p.u32(terrain_placement::part_matrices);
    game::kit::GuestCall from_fixed(rdram, ctx);
    from_fixed.word(world).word(0);
    for (uint32_t k = 0; k < matrix_words; ++k) {
        from_fixed.word(game::kit::guest_word(rdram, first + 4 * k));
    }
    neighbours.call(from_fixed, state::fmtx_module, fmtx_slot::from_fixed);
    const GuestRecord m(rdram, world);
    const GuestRecord cell(rdram, p.u32(terrain_placement::draw_cell));
    m.set_f32(4 * 12, m.f32(4 * 12) + cell.f32(terrain_cell::centre_x));
    m.set_f32(4 * 13, m.f32(4 * 13) + cell.f32(terrain_cell::centre_y));
    m.set_f32(4 * 14, m.f32(4 * 14) + cell.f32(terrain_cell::centre_z));
    neighbours.call(rdram, ctx, state::fmtx_module, fmtx_slot::sub_origin, {relative, world});
    neighbours.call(rdram, ctx, state::stat_module, stat_slot::set_reflection, {relative, object_matrix_flags});
}

/// Walks the parts of the placement's chosen level. The billboard walk copies every
/// matrix by value (its first one is turned only while it draws), makes no object-matrix
/// step and unwinds after a part it pushed but did not draw as after a drawn one.
void walk_parts(uint8_t* rdram, trelic_context* ctx, const GuestRecord& p, bool billboard) {
    const GuestRecord model(
        rdram, game::kit::engine_asset_get(rdram, ctx, model_asset_tag, p.u16(terrain_placement::model_id)));
    mark_selection(rdram, game::main_segment::selectedPlacement, p.address());
    const GuestRecord level(rdram, model.u32(mdl::model::levels) + p.u8(terrain_placement::lod) * mdl::level::bytes);
    const uint32_t n = level.u8(mdl::level::part_count);
    const uint32_t parts = level.u32(mdl::level::parts);
    const uint32_t disabled = p.u32(terrain_placement::part_disable_mask);
    int32_t pushes = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const GuestRecord part(rdram, parts + k * mdl::part::bytes);
        const uint8_t flags = part.u8(mdl::part::part_flags);
        const bool last = k + 1 >= n;
        const int32_t step =
            last ? 0
                 : int32_t{part.u8(mdl::part::depth)} -
                       int32_t{GuestRecord(rdram, part.address() + mdl::part::bytes).u8(mdl::part::depth)};
        // The console's variable shift takes the count's low five bits.
        const bool drawn = ((disabled >> (k & 31)) & 1) == 0 && (flags & part_hidden) == 0;
        if (!drawn && (flags & hidden_leaves_hierarchy) != 0) {
            if (!last && step > 0) {
                pop_times(rdram, ctx, step, pushes);
            }
            continue;
        }
        push_part_matrix(rdram, ctx, p.u32(terrain_placement::part_matrices) + k * part_matrix_bytes, billboard);
        ++pushes;
        if (!drawn && !billboard) {
            // Left to the final pops.
            continue;
        }
        if (drawn) {
            if (!billboard && part.u8(mdl::part::marked) != 0) {
                set_object_matrix(rdram, ctx, p);
            }
            for (uint32_t s = 0; s < part.u8(mdl::part::material_count); ++s) {
                neighbours.call(rdram, ctx, state::stat_module, stat_slot::apply,
                                {part.u32(mdl::part::materials) + s * mdl::material::bytes});
            }
        }
        if (!last && step >= 0) {
            pop_times(rdram, ctx, step + 1, pushes);
        }
    }
    if (pushes > 0) {
        pop_times(rdram, ctx, pushes, pushes);
    }
}

/// One element of a fixed-point matrix, rounded as the turn stores it.
void put_fixed(const GuestRecord& matrix, uint32_t row, uint32_t column, float value) {
    const int32_t v = trelic::truncate_to_word(value * 65536.0f + 0.5f);
    const uint32_t at = 2 * (4 * row + column);
    matrix.set_u16(at, static_cast<uint16_t>(static_cast<uint32_t>(v) >> 16));
    matrix.set_u16(fraction_halves + at, static_cast<uint16_t>(v & 0xFFFF));
}

TRELIC_FUNC void qzTerrDrawPlacementModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    walk_parts(rdram, ctx, GuestRecord(rdram, game::kit::Arguments(rdram, ctx).word(1)), false);
}

TRELIC_FUNC void qzTerrDrawPlacementBillboard(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const GuestRecord p(rdram, game::kit::Arguments(rdram, ctx).word(1));
    const GuestRecord model(
        rdram, game::kit::engine_asset_get(rdram, ctx, model_asset_tag, p.u16(terrain_placement::model_id)));
    const float view_dx = p.f32(terrain_placement::view_dx);
    const float view_dy = p.f32(terrain_placement::view_dy);
    const float e = square_root(rdram, ctx, view_dx * view_dx + view_dy * view_dy);
    const float cx = e != 0.0f ? view_dx / e : view_dx;
    const float cy = e != 0.0f ? view_dy / e : view_dy;
    const float scale = p.f32(terrain_placement::scale_xy) / model.f32(mdl::model::bounds_scale);
    const GuestRecord first(rdram, p.u32(terrain_placement::part_matrices));
    uint32_t saved[std::size(turned_words)];
    for (size_t k = 0; k < std::size(turned_words); ++k) {
        saved[k] = first.u32(turned_words[k]);
    }
    put_fixed(first, 0, 0, -cy * scale);
    put_fixed(first, 1, 1, -cy * scale);
    put_fixed(first, 0, 1, cx * scale);
    put_fixed(first, 1, 0, -cx * scale);
    walk_parts(rdram, ctx, p, true);
    for (size_t k = 0; k < std::size(turned_words); ++k) {
        first.set_u32(turned_words[k], saved[k]);
    }
}

/// A sort list's callback: the placement drawn under its cell's matrix, loaded afresh.
void draw_deferred(uint8_t* rdram, trelic_context* ctx, uint32_t draw_offset) {
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const uint32_t placement = args.word(1);
    const uint32_t cell = GuestRecord(rdram, placement).u32(terrain_placement::draw_cell);
    push_cell_matrix(rdram, ctx, cell + terrain_cell::cell_to_world, push_flags::load);
    module.call(rdram, ctx, draw_offset, {channel, placement});
    pop_model_matrix(rdram, ctx);
}

TRELIC_FUNC void qzTerrDeferredDrawModel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    draw_deferred(rdram, ctx, qzTerrDrawPlacementModel_offset);
}

TRELIC_FUNC void qzTerrDeferredDrawBillboard(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    draw_deferred(rdram, ctx, qzTerrDrawPlacementBillboard_offset);
}

/// The cell index under (x, y) of the channel's terrain, or -1 when there is none.
int32_t cell_under(uint8_t* rdram, trelic_context* ctx, uint32_t channel, float x, float y) {
    const uint32_t id = module.call(rdram, ctx, qzTerrGetChannelTerrain_offset, {channel}).v0;
    if (id == no_terrain) {
        return -1;
    }
    const uint32_t address = game::kit::engine_asset_get(rdram, ctx, terrain_asset_tag, id);
    if (address == 0) {
        return -1;
    }
    const GuestRecord terrain(rdram, address);
    const float min_x = terrain.f32(terrain_record::min_x);
    const float min_y = terrain.f32(terrain_record::min_y);
    if (!(min_x <= x && x < terrain.f32(terrain_record::max_x) && min_y <= y &&
          y < terrain.f32(terrain_record::max_y))) {
        return -1;
    }
    const int32_t size_x = trelic::truncate_to_word(terrain.f32(terrain_record::cell_size_x));
    const int32_t size_y = trelic::truncate_to_word(terrain.f32(terrain_record::cell_size_y));
    if (size_x <= 0 || size_y <= 0) {
        return -1; // MENDED: a damaged file's cell size: no cell, where the console would trap on the division
    }
    const int32_t column = trelic::truncate_to_word(x - min_x) / size_x;
    const int32_t row = trelic::truncate_to_word(y - min_y) / size_y;
    const int32_t index = row * int32_t{terrain.u8(terrain_record::cells_x)} + column;
    return index == 0xFFFF ? -1 : index;
}

TRELIC_FUNC void qzTerrDeferDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const uint32_t flag = args.word(1);
    const float x = std::bit_cast<float>(args.word(2));
    const float y = std::bit_cast<float>(args.word(3));
    const uint32_t callback = args.word(4);
    const uint32_t argument = args.word(5);
    const uint32_t key = args.word(6);
    const GuestRecord s = module.cells(rdram);
    const int32_t index = cell_under(rdram, ctx, channel, x, y);
    const float split_key = s.f32(state::split_key);
    bool far;
    if (index >= 0) {
        // MENDED: a cell past the table's room has no mark: it counts as the near pass's.
        const bool marked = index < static_cast<int32_t>(state::cell_in_far_pass_bytes) &&
                            s.u8(state::cell_in_far_pass + static_cast<uint32_t>(index)) != 0;
        far = split_key != -1.0f && marked;
    } else {
        far = split_key < std::bit_cast<float>(key);
    }
    const uint32_t list_cell = far ? (flag != 0 ? state::far_sort_list_a : state::far_sort_list_b)
                                   : (flag != 0 ? state::near_sort_list_a : state::near_sort_list_b);
    neighbours.call(rdram, ctx, state::sort_module, game::engine::sort_layers::slot::add_item,
                    {s.u32(list_cell), callback, argument, key});
}

} // namespace terrain_placement_drawing_cpp
