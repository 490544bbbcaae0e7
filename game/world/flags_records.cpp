// Making and unmaking flags: a record sized by its cells (grid units put 100 across a
// cell's shorter side), its points laid flat from the pole in the local y-z plane, and
// its place at the end of the list; unmaking unlinks and frees the record alone.
#include <bit>
#include <cstdint>

#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace flags_records_cpp {

using namespace game::world::flags;
namespace kit = game::kit;

/// A colour component x 255 as the console's unsigned conversion stores its low byte.
uint8_t colour_byte(float component) {
    const float product = component * 255.0f;
    // QUIRK: a negative product reads as 0xFF, as the game's unsigned conversion leaves it.
    if (!(product >= 0.0f)) {
        return 0xFF;
    }
    return static_cast<uint8_t>(game::engine::truncate_to<int64_t>(product));
}

/// A fresh point buffer of `points` cleared to 0, or 0 when the heap has no room.
uint32_t cleared_buffer(uint8_t* rdram, trelic_context* ctx, uint32_t points) {
    const uint32_t buffer = kit::engine_heap_allocate(rdram, ctx, points * point_bytes);
    if (buffer != 0) {
        kit::engine_fill_memory(rdram, ctx, buffer, 0, points * point_bytes);
    }
    return buffer;
}

TRELIC_FUNC void flag_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto f = [&](int index) { return std::bit_cast<float>(args.word(index)); };
    const float width = f(3), height = f(4);
    int32_t columns = args.signed_word(5), rows = args.signed_word(6);
    // MENDED: a flag of no columns or rows divided its size by zero (an infinite or NaN
    // scale) and a negative count sized its buffers from a negative point count; every
    // flag has at least one cell each way.
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    // MENDED: a grid too large for the heap (or for a 32-bit size) was used over address 0;
    // such a flag is not made.
    const uint64_t points = static_cast<uint64_t>(columns + 1ll) * static_cast<uint64_t>(rows + 1ll);
    if (points * point_bytes > 0x7FFFFFFFu) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, flag::bytes);
    // MENDED: an exhausted heap gave a record at address 0 that was written and listed.
    if (address == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord r(rdram, address);
    r.set_s32(flag::row_points, columns + 1);
    r.set_s32(flag::column_points, rows + 1);
    r.set_f32(flag::height, height);
    r.set_f32(flag::width, width);
    const float cw = width / static_cast<float>(columns);
    const float ch = height / static_cast<float>(rows);
    for (uint32_t c = 0; c < 3; ++c) {
        r.set_u32(flag::position + 4 * c, args.word(static_cast<int>(c)));
    }
    const float scale = grid_units / (cw > ch ? ch : cw);
    r.set_f32(flag::scale, scale);
    for (uint32_t c = 0; c < 3; ++c) {
        r.set_u8(flag::colour + c, colour_byte(f(7 + static_cast<int>(c))));
    }
    r.set_u8(flag::double_s, static_cast<uint8_t>(args.word(10)));
    r.set_u8(flag::double_t, static_cast<uint8_t>(args.word(11)));
    const int32_t texture = args.signed_word(12);
    r.set_s32(flag::texture, texture);
    r.set_f32(flag::cell_width, cw * scale);
    r.set_f32(flag::cell_height, ch * scale);
    if (texture != created_untextured) {
        // Only held: drawing looks the texture up again.
        kit::engine_asset_acquire(rdram, ctx, texture_type, static_cast<uint32_t>(texture));
    }
    const auto n = static_cast<uint32_t>(points);
    const uint32_t point_buffer = cleared_buffer(rdram, ctx, n);
    r.set_u32(flag::points, point_buffer);
    r.set_f32(flag::up, 0.0f);
    r.set_f32(flag::up + 4, 0.0f);
    r.set_f32(flag::up + 8, 1.0f);
    const uint32_t normal_buffer = point_buffer != 0 ? cleared_buffer(rdram, ctx, n) : 0;
    r.set_u32(flag::normals, normal_buffer);
    // MENDED: buffers the heap could not give were written at address 0; the flag is not made.
    if (point_buffer == 0 || normal_buffer == 0) {
        kit::engine_heap_free(rdram, ctx, point_buffer);
        kit::engine_heap_free(rdram, ctx, address);
        if (texture != created_untextured) {
            kit::engine_asset_release(rdram, ctx, texture_type, static_cast<uint32_t>(texture));
        }
        kit::return_unsigned(ctx, 0);
        return;
    }
    const float step_y = r.f32(flag::cell_width), step_z = r.f32(flag::cell_height);
    for (int32_t i = 0; i <= columns; ++i) {
        for (int32_t k = 0; k <= rows; ++k) {
            // QUIRK: the top row sits at the height in world units, not scaled to the grid.
            const uint32_t p = point_buffer + static_cast<uint32_t>(k * (columns + 1) + i) * point_bytes;
            kit::guest_put_f32(rdram, p, 0.0f);
            kit::guest_put_f32(rdram, p + 4, step_y * static_cast<float>(i));
            kit::guest_put_f32(rdram, p + 8, height - step_z * static_cast<float>(k));
        }
    }
    r.set_u32(flag::next, 0);
    const kit::GuestRecord s = module.cells(rdram);
    if (s.u32(state::list) == 0) {
        s.set_u32(state::list, address);
    } else {
        uint32_t last = s.u32(state::list);
        while (kit::GuestRecord(rdram, last).u32(flag::next) != 0) {
            last = kit::GuestRecord(rdram, last).u32(flag::next);
        }
        kit::GuestRecord(rdram, last).set_u32(flag::next, address);
    }
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void flag_destroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t target = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord s = module.cells(rdram);
    uint32_t previous = 0;
    for (uint32_t at = s.u32(state::list); at != 0; at = kit::GuestRecord(rdram, at).u32(flag::next)) {
        if (at != target) {
            previous = at;
            continue;
        }
        const uint32_t next = kit::GuestRecord(rdram, at).u32(flag::next);
        if (previous == 0) {
            s.set_u32(state::list, next);
        } else {
            kit::GuestRecord(rdram, previous).set_u32(flag::next, next);
        }
        // QUIRK: the point and normal buffers stay allocated and the texture held.
        kit::engine_heap_free(rdram, ctx, at);
        return;
    }
}

} // namespace flags_records_cpp
