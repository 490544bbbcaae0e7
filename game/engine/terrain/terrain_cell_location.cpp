// Cell location: the grid cell of a ground point by the integer parts of its distance
// from the origin and of the cell size, the point made relative to that cell's centre,
// and the single sub-cell of the 4 x 4 that holds it.
#include "game/engine/terrain/terrain_cell_location.h"

#include <bit>

#include "game/engine/terrain/terrain_calls.h"
#include "game/engine/terrain/terrain_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/engine/render_core/console_float.h"
#include "qev/translated_function.h"

namespace game::engine::terrain {

CellLocation locate_cell(uint8_t* rdram, trelic_context* ctx, uint32_t terrain, float x, float y, float z,
                         uint32_t edge_flags) {
    kit::GuestStackFrame frame(ctx, 20);
    const uint32_t out_x = frame.reserve(4);
    const uint32_t out_y = frame.reserve(4);
    const uint32_t out_z = frame.reserve(4);
    const uint32_t out_cell = frame.reserve(4);
    const uint32_t out_sub_cell = frame.reserve(4);
    kit::guest_word(rdram, out_cell) = 0;
    kit::guest_word(rdram, out_sub_cell) = 0;
    const uint32_t inside = module
                                .call(kit::GuestCall(rdram, ctx)
                                          .word(terrain)
                                          .single(x)
                                          .single(y)
                                          .single(z)
                                          .word(out_x)
                                          .word(out_y)
                                          .word(out_z)
                                          .word(out_cell)
                                          .word(out_sub_cell)
                                          .word(edge_flags),
                                      qzTerrLocateCell_offset)
                                .v0;
    return {inside != 0,
            kit::guest_f32(rdram, out_x),
            kit::guest_f32(rdram, out_y),
            kit::guest_f32(rdram, out_z),
            kit::guest_u16(rdram, out_cell),
            kit::guest_u16(rdram, out_sub_cell)};
}

} // namespace game::engine::terrain

namespace terrain_cell_location_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
using game::engine::truncate_to_word;

/// The grid column (or row) of a distance from the origin: integer parts divided, taken
/// as 16 bits. A cell size below 1 has no integer part; such a grid holds no point.
bool grid_index(float distance, float cell_size, bool previous, uint32_t& index) {
    const int32_t size = truncate_to_word(cell_size);
    if (size == 0) {
        return false;
    }
    index = static_cast<uint32_t>(truncate_to_word(distance) / size) & 0xFFFFu;
    if (previous) {
        index = (index - 1) & 0xFFFFu;
    }
    return true;
}

TRELIC_FUNC void qzTerrLocateCell(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const GuestRecord terrain(rdram, args.word(0));
    const float x = std::bit_cast<float>(args.word(1));
    const float y = std::bit_cast<float>(args.word(2));
    const float z = std::bit_cast<float>(args.word(3));
    const uint32_t out_x = args.word(4);
    const uint32_t out_y = args.word(5);
    const uint32_t out_z = args.word(6);
    const uint32_t out_cell = args.word(7);
    const uint32_t out_sub_cell = args.word(8);
    const uint32_t flags = args.word(9) & 0xFFu;
    game::kit::guest_put_f32(rdram, out_x, x);
    game::kit::guest_put_f32(rdram, out_y, y);
    game::kit::guest_put_f32(rdram, out_z, z);

    const float min_x = terrain.f32(terrain_record::min_x);
    const float min_y = terrain.f32(terrain_record::min_y);
    const float size_x = terrain.f32(terrain_record::cell_size_x);
    const float size_y = terrain.f32(terrain_record::cell_size_y);
    const uint32_t cells_x = terrain.u8(terrain_record::cells_x);
    uint32_t column = 0;
    uint32_t row = 0;
    if (!grid_index(x - min_x, size_x, (flags & locate_edge::previous_column) != 0, column) ||
        !grid_index(y - min_y, size_y, (flags & locate_edge::previous_row) != 0, row) || column >= cells_x ||
        row >= terrain.u8(terrain_record::cells_y)) {
        game::kit::return_unsigned(ctx, 0);
        return;
    }
    game::kit::guest_put_u16(rdram, out_cell, static_cast<uint16_t>(column + row * cells_x));

    const float half_x = size_x * 0.5f;
    const float half_y = size_y * 0.5f;
    const float local_x = ((x - static_cast<float>(column) * size_x) - min_x) - half_x;
    const float local_y = ((y - static_cast<float>(row) * size_y) - min_y) - half_y;
    game::kit::guest_put_f32(rdram, out_x, local_x);
    game::kit::guest_put_f32(rdram, out_y, local_y);
    if (local_x < -half_x || local_x >= half_x || local_y < -half_y || local_y >= half_y) {
        game::kit::guest_put_u16(rdram, out_sub_cell, 0);
        game::kit::return_unsigned(ctx, 1);
        return;
    }
    const int32_t c = truncate_to_word(((half_x + local_x) * 4.0f) / size_x);
    const int32_t w = truncate_to_word(((half_y + local_y) * 4.0f) / size_y);
    // The game's guard against a column or row of 4. The rectangle test above keeps hx + lx
    // (exact, as lx = A - hx) below the cell size, and a float quotient of a smaller value by
    // the size stays below 4.0, so in IEEE single arithmetic a point a rounding step short of
    // the high edge gives 3 and the guard never acts; kept as the game has it.
    const uint32_t column_term = c == 4 ? 3u : static_cast<uint32_t>(c) & 3u;
    const uint32_t row_term = w == 4 ? 12u : 4u * static_cast<uint32_t>(w);
    game::kit::guest_put_u16(rdram, out_sub_cell, static_cast<uint16_t>(0x8000u >> ((column_term | row_term) & 31u)));
    game::kit::return_unsigned(ctx, 1);
}

} // namespace terrain_cell_location_cpp
