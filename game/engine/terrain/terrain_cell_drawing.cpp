// What one visible cell draws: its pieces and its model placements, each culled by the
// cell's visible sub-cells, by a sphere against the channel's view and, when the
// terrain carries companion data and the switch is on, by the item's sector table
// (how far it stays visible in each direction). Placements choose a model level by
// distance and are drawn at once or handed to a sort list for a depth-ordered draw.
#include <bit>

#include "game/engine/objects/model_records.h"
#include "game/engine/terrain/terrain_drawing.h"
#include "game/kit/guest_arguments.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace terrain_cell_drawing_cpp {

using namespace game::engine::terrain;
using game::kit::GuestRecord;
namespace mdl = game::engine::model_records;

// A piece or placement passes its tests from cheapest to dearest, and the first failure skips it:
// sub-cell mask, view sphere, then sector table. The tests share one vector, from the eye to the
// item's sphere centre, which also gives placements the distance for their level. The sector test
// turns that vector into a whole number of distance steps and a direction index, and reads the
// direction's limit from a packed 5-bit table. For a placement, the chosen level, offset and cell
// go into its record before the draw, because the draw routines are handed only the channel and
// the record's address.
struct Vec3 {
    float x, y, z;
};

constexpr uint32_t model_asset_tag = game::kit::four_cc("QZMD");
/// The model id of a placement that places nothing.
constexpr uint16_t nothing_placed = 0xFFFF;
/// The model's flag bit that hands every placement of it to a sort list.
constexpr uint8_t always_deferred = 0x01;
// 64 sectors of 5.625 degrees make a full circle, so a table for all directions takes 64 * 5 bits,
// or 40 bytes.
constexpr float sector_degrees = 5.625f;
// 32 steps of 15.625 reach 500 units, the range within which a table entry can set a limit.
constexpr float distance_step = 15.625f;
constexpr int32_t distance_steps = 32;
// The largest value 5 bits can hold; it doubles as the mark for no distance limit.
constexpr uint32_t visible_everywhere = 31;

// The getter writes to a guest address, so the three floats land in a reserved stack slot and are
// copied out while the frame still holds it.
Vec3 channel_eye(uint8_t* rdram, trelic_context* ctx, uint32_t channel) {
    game::kit::GuestStackFrame frame(ctx, 12);
    const uint32_t eye = frame.reserve(12);
    channel_get(rdram, ctx, channel, channel_key::eye, eye);
    const GuestRecord e(rdram, eye);
    return {e.f32(0), e.f32(4), e.f32(8)};
}

// The radius is already a float's bit pattern, as read from the item's record, so it goes through
// as a word while the vector's parts are converted here.
uint32_t sphere_visible(uint8_t* rdram, trelic_context* ctx, uint32_t channel, const Vec3& d, uint32_t radius) {
    return neighbours
        .call(rdram, ctx, state::chan_module, chan_slot::sphere_visible,
              {channel, bits(d.x), bits(d.y), bits(d.z), radius})
        .v0;
}

/// Whether the sector test is in force for the channel's terrain.
bool sector_culling_on(uint8_t* rdram, trelic_context* ctx, uint32_t channel) {
    // The zero check must stay first, since the terrain's record can be read only when there is
    // one.
    const uint32_t terrain = channel_terrain(rdram, ctx, channel);
    return terrain != 0 && GuestRecord(rdram, terrain).u16(terrain_record::raw_enabled) != 0 &&
           module.cells(rdram).u32(state::sector_culling) != 0;
}

// Distance is measured in the ground plane, so height never affects this test. The callee needs
// the planar length both to count steps and to scale the direction to unit length.
bool in_sector(uint8_t* rdram, trelic_context* ctx, uint32_t table, const Vec3& d) {
    const float planar = square_root(rdram, ctx, d.x * d.x + d.y * d.y);
    return module.call(rdram, ctx, qzTerrSectorVisible_offset, {table, bits(d.x), bits(d.y), bits(planar)}).v0 != 0;
}

TRELIC_FUNC void qzTerrDrawCellPieces(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    // One bit for each sub-cell of the 4 x 4; the upper half of the argument word is dropped.
    const uint32_t visible_mask = args.word(1) & 0xFFFFu;
    const GuestRecord cell(rdram, args.word(2));
    const uint32_t pieces = args.word(3);
    const uint32_t count = args.word(4) & 0xFFFFu;
    const Vec3 eye = channel_eye(rdram, ctx, channel);
    // Asked once for the whole call, so the answer holds for all pieces of the cell.
    const bool sectors = sector_culling_on(rdram, ctx, channel);
    for (uint32_t k = 0; k < count; ++k) {
        const GuestRecord piece(rdram, pieces + k * terrain_piece::bytes);
        // A piece may lie across several sub-cells, and one visible sub-cell is enough: mask
        // 0x0003 against visible 0x0002 goes on.
        if ((visible_mask & piece.u16(terrain_piece::sub_cell_mask)) == 0) {
            continue;
        }
        // Sphere centres are stored relative to the cell's centre, so the eye is moved into that
        // frame first. With the centre at 100, the eye at 130 and the sphere at 10, x gives 10 -
        // 30 = -20, the same as world 110 - 130.
        const Vec3 d{piece.f32(terrain_piece::sphere_x) - (eye.x - cell.f32(terrain_cell::centre_x)),
                     piece.f32(terrain_piece::sphere_y) - (eye.y - cell.f32(terrain_cell::centre_y)),
                     piece.f32(terrain_piece::sphere_z) - (eye.z - cell.f32(terrain_cell::centre_z))};
        if (sphere_visible(rdram, ctx, channel, d, piece.u32(terrain_piece::sphere_radius)) == 0) {
            continue;
        }
        if (sectors && !in_sector(rdram, ctx, piece.u32(terrain_piece::raw), d)) {
            continue;
        }
        // The selection state must be written before the call that draws the piece, as it
        // describes the item drawn next.
        mark_selection(rdram, game::main_segment::selectedPiece, piece.address());
        neighbours.call(rdram, ctx, state::stat_module, stat_slot::apply, {piece.address()});
    }
}

/// The level a placement's model is drawn at from `distance_squared`, or level_not_drawn.
uint32_t choose_level(uint8_t* rdram, trelic_context* ctx, uint32_t channel, uint32_t model, float distance_squared) {
    // The cell holds the address of a float array with one entry for each channel, not the scale
    // itself.
    const float scale = GuestRecord(rdram, module.cells(rdram).u32(state::lod_scale)).f32(4 * channel);
    // The distance is squared, so the scale is applied twice. A stored scale of 0.5 turns distance
    // 100 into 10000 * 0.25 = 2500, which is 50 squared, and the model is judged as if half as far
    // away.
    const float key = scale != 1.0f ? distance_squared * scale * scale : distance_squared;
    return neighbours.call(rdram, ctx, state::modl_module, game::engine::models::slot::select_level, {model, bits(key)})
        .v0;
}

TRELIC_FUNC void qzTerrDrawCellPlacements(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t channel = args.word(0);
    const GuestRecord cell(rdram, args.word(1));
    const uint32_t visible_mask = args.word(2) & 0xFFFFu;
    const uint32_t inside_mask = args.word(3) & 0xFFFFu;
    const uint32_t placements = args.word(4);
    const uint32_t count = args.word(5) & 0xFFFFu;
    const GuestRecord s = module.cells(rdram);
    const Vec3 eye = channel_eye(rdram, ctx, channel);
    const Vec3 r{eye.x - cell.f32(terrain_cell::centre_x), eye.y - cell.f32(terrain_cell::centre_y),
                 eye.z - cell.f32(terrain_cell::centre_z)};
    for (uint32_t k = 0; k < count; ++k) {
        const GuestRecord p(rdram, placements + k * terrain_placement::bytes);
        const uint32_t touched = p.u16(terrain_placement::sub_cell_mask);
        if (p.u16(terrain_placement::model_id) == nothing_placed || (visible_mask & touched) == 0) {
            continue;
        }
        const Vec3 d{p.f32(terrain_placement::sphere_x) - r.x, p.f32(terrain_placement::sphere_y) - r.y,
                     p.f32(terrain_placement::sphere_z) - r.z};
        // Sub-cells wholly inside the view need no sphere test.
        if ((inside_mask & touched) == 0 &&
            (sphere_visible(rdram, ctx, channel, d, p.u32(terrain_placement::sphere_radius)) & 0xFFu) == 0) {
            continue;
        }
        if (sector_culling_on(rdram, ctx, channel) && !in_sector(rdram, ctx, p.u32(terrain_placement::raw), d)) {
            continue;
        }
        // With the switch on, only the placement whose address is in selectedPlacement goes on to
        // be drawn.
        if (s.u32(state::solo_selected) != 0 &&
            game::kit::guest_word(rdram, game::main_segment::selectedPlacement) != p.address()) {
            continue;
        }
        mark_selection(rdram, game::main_segment::selectedPlacement, p.address());
        const uint32_t model_address =
            game::kit::engine_asset_get(rdram, ctx, model_asset_tag, p.u16(terrain_placement::model_id));
        // The model's asset may not be loaded; its record must not be read then.
        if (model_address == 0) {
            continue;
        }
        const GuestRecord model(rdram, model_address);
        if (model.u32(mdl::model::extra) != 0 && s.u32(state::hide_flagged_models) != 0) {
            continue;
        }
        // Height counts here, unlike in the sector test. The value stays squared, both for the
        // level choice and as the depth handed to the deferred draw.
        const float distance_squared = (d.x * d.x + d.y * d.y) + d.z * d.z;
        const uint32_t level = choose_level(rdram, ctx, channel, model_address, distance_squared);
        // This must come before the level is used as an index, as 255 is a marker and not a place
        // in the model's level array.
        if (level == level_not_drawn) {
            continue;
        }
        p.set_u8(terrain_placement::lod, static_cast<uint8_t>(level));
        p.set_f32(terrain_placement::view_dx, d.x);
        p.set_f32(terrain_placement::view_dy, d.y);
        p.set_u32(terrain_placement::draw_cell, cell.address());
        const GuestRecord level_record(rdram, model.u32(mdl::model::levels) + level * mdl::level::bytes);
        const bool billboard = level_record.u8(mdl::level::facing) != 0;
        // Levels below near_levels are deferred even without the flag: with near_levels at 2,
        // levels 0 and 1 go to the sort list and level 2 is drawn at once.
        if ((model.u8(mdl::model::flags) & always_deferred) != 0 || level < model.u8(mdl::model::near_levels)) {
            const uint32_t callback =
                module.address_of(billboard ? qzTerrDeferredDrawBillboard_offset : qzTerrDeferredDrawModel_offset);
            module.call(rdram, ctx, qzTerrDeferDraw_offset,
                        {channel, 1, cell.u32(terrain_cell::centre_x), cell.u32(terrain_cell::centre_y), callback,
                         p.address(), bits(distance_squared)});
        } else {
            module.call(rdram, ctx, billboard ? qzTerrDrawPlacementBillboard_offset : qzTerrDrawPlacementModel_offset,
                        {channel, p.address()});
        }
    }
}

// The item is visible while its table entry is at least the number of whole steps to it. At
// distance 100, 100 / 15.625 = 6.4 gives 6 steps, so an entry of 6 shows it and 5 hides it.
TRELIC_FUNC void qzTerrSectorVisible(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t table = args.word(0);
    const float dx = std::bit_cast<float>(args.word(1));
    const float dy = std::bit_cast<float>(args.word(2));
    const float d = std::bit_cast<float>(args.word(3));
    // An item without a table has no limit in any direction.
    if (table == 0) {
        game::kit::return_unsigned(ctx, 1);
        return;
    }
    const auto steps = static_cast<int16_t>(trelic::truncate_to_word(d / distance_step));
    // Straight above or below the item the direction has no angle; it is visible at step 0.
    uint32_t entry = visible_everywhere;
    if (d != 0.0f) {
        const GuestRecord s = module.cells(rdram);
        // Dividing by the planar length gives the sine and cosine of the direction; the sine goes
        // first, as atan2 expects.
        const float angle = neighbours
                                .call(game::kit::GuestCall(rdram, ctx).single(dy / d).single(dx / d),
                                      state::math_module, game::engine::scalar_math::slot::atan2)
                                .f0;
        // The offset is added before scaling, so it is in the angle's own unit. A result of 45
        // degrees falls in sector 8.
        const float degrees = (angle + s.f32(state::sector_angle_offset)) * s.f32(state::sector_angle_scale);
        const auto sector = static_cast<int16_t>(trelic::truncate_to_word(degrees / sector_degrees));
        entry = module.call(rdram, ctx, qzTerrGetPacked5_offset, {table, static_cast<uint32_t>(int32_t{sector})}).v0;
    }
    // Within 32 steps an entry of 31 passes every comparison. Beyond that no entry could reach the
    // step count, so at distance 600, 38 steps, only 31 still shows the item.
    const bool visible = steps < distance_steps ? static_cast<int32_t>(entry) >= steps : entry == visible_everywhere;
    game::kit::return_unsigned(ctx, visible ? 1 : 0);
}

// Entries are packed from each byte's high bit down, with no gaps. The index is not checked
// against a length, so the caller must keep it inside the table.
TRELIC_FUNC void qzTerrGetPacked5(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const uint32_t table = args.word(0);
    const int32_t bit = 5 * args.signed_word(1);
    const auto byte_at = [&](int32_t i) {
        return uint32_t{game::kit::guest_u8(rdram, table + static_cast<uint32_t>(i))};
    };
    const int32_t i = bit >> 3;
    const int32_t r = bit & 7;
    // Clears the r high bits, which belong to the entry before.
    const uint32_t mask = (1u << (8 - r)) - 1;
    uint32_t value;
    // With r up to 3 all five bits lie in one byte: index 5 starts at bit 25, so byte 3 with r =
    // 1, shifted right by 2.
    if (r <= 3) {
        value = (byte_at(i) & mask) >> (3 - r);
    } else {
        // The entry runs into the next byte: index 1 starts at bit 5, so the low 3 bits of byte 0
        // move up by 2 and join the top 2 bits of byte 1. That byte is read only in this case, so
        // entry 63 ends the table at byte 39.
        value = ((byte_at(i) & mask) << (r - 3)) | (byte_at(i + 1) >> (11 - r));
    }
    game::kit::return_unsigned(ctx, value);
}

} // namespace terrain_cell_drawing_cpp
