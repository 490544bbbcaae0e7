// The HUD's two maps: the close-up panel of the one-player game, a map the track data
// draws around the player into the work buffer and copied into the panel's texture, with
// the car's square and the frame on top; and the course overview with a marker for every
// car of the car module and one for each player's car.
#include <algorithm>
#include <cstdint>

#include "game/engine/textures/texture_record.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/profiling.h"
#include "game/vehicle/player_calls.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace player_map_panels_cpp {

using namespace game::vehicle::player;
namespace kit = game::kit;
namespace texture = game::engine::textures::texture;
namespace car_record = game::car::car::car_record;
namespace ms = game::main_segment;

constexpr uint32_t texture_type = kit::four_cc("QZTX");
constexpr uint32_t map_row_pixels = 64;
constexpr uint32_t map_row_bytes = 32;
constexpr uint32_t map_row_words = map_row_bytes / 4;
constexpr uint8_t map_palette_mode = 1;
constexpr uint8_t map_texel_bits = 4;
constexpr uint32_t car_marker_picture = 55;
constexpr uint32_t panel_frame_picture = 54;
constexpr uint32_t course_car_picture = 1357;
constexpr uint32_t listed_car_room = 8;
constexpr uint32_t table_entries = 4;
/// The car object's place on the map's two axes: its world matrix's translation.
constexpr uint32_t car_map_x = car_record::world_matrix + 0x30;
constexpr uint32_t car_map_y = car_record::world_matrix + 0x34;
/// An overview map entry, 24 bytes.
namespace overview {
constexpr uint32_t picture = 0x00;     // s32
constexpr uint32_t scale = 0x04;       // f32: course units to map pixels
constexpr uint32_t solo_x = 0x08;      // s32
constexpr uint32_t shared_x = 0x0C;    // s32
constexpr uint32_t solo_y = 0x10;      // s32
constexpr uint32_t shared_y = 0x14;    // s32
constexpr uint32_t bytes = 24;
} // namespace overview

uint32_t word(int32_t value) {
    return static_cast<uint32_t>(value);
}

void draw_picture(uint8_t* rdram, trelic_context* ctx, uint32_t picture, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {picture});
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(x0), word(x1), word(y0), word(y1), float_bits(0.0f), float_bits(1.0f), float_bits(0.0f),
               float_bits(1.0f)});
}

void set_colour(uint8_t* rdram, trelic_context* ctx, float r, float g, float b, float a) {
    kit::GuestCall(rdram, ctx)
        .single(r)
        .single(g)
        .single(b)
        .single(a)
        .call_export(kit::guest_word(rdram, module_words::graphics), gmgr_slot::set_prim_fill_color_f);
}

/// A car's colour from the car module, each byte times `factor`.
void set_car_colour(uint8_t* rdram, trelic_context* ctx, uint32_t car, float factor, float alpha) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t r = frame.reserve(1, 1), g = frame.reserve(1, 1), b = frame.reserve(1, 1);
    neighbours.call(rdram, ctx, state::car_module, cara_slot::get_colour,
                    {kit::guest_word(rdram, car + car_record::colour_index), r, g, b});
    set_colour(rdram, ctx, static_cast<float>(kit::guest_u8(rdram, r)) * factor,
               static_cast<float>(kit::guest_u8(rdram, g)) * factor, static_cast<float>(kit::guest_u8(rdram, b)) * factor,
               alpha);
}

struct Size {
    int32_t width;
    int32_t height;
};
Size picture_size(uint8_t* rdram, trelic_context* ctx, uint32_t picture) {
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t w = frame.reserve(4), h = frame.reserve(4);
    kit::guest_word(rdram, w) = 0;
    kit::guest_word(rdram, h) = 0;
    slot_call(rdram, ctx, module_words::texture_binding, text_slot::get_info, {picture, 1, w, h, float_bits(0.0f)});
    return {kit::guest_s32(rdram, w), kit::guest_s32(rdram, h)};
}

/// The rows of the map that both the work buffer and the texture hold.
uint32_t copied_rows(uint8_t* rdram, uint32_t t) {
    const uint32_t rows = kit::guest_u16(rdram, t + texture::height);
    // MENDED: the game copied every row of the texture, past the work buffer (and the texels)
    // when the texture's rows were more than its byte size holds.
    return std::min(rows, kit::guest_u16(rdram, t + texture::texel_size) / map_row_bytes);
}

/// The map's words into the texture; odd rows have their neighbouring words swapped, as
/// the texture's interleaved layout keeps them.
void copy_map(uint8_t* rdram, uint32_t buffer, uint32_t t, uint32_t texels) {
    for (uint32_t w = 0; w < map_row_words; ++w) {
        for (uint32_t q = 0; q < copied_rows(rdram, t); ++q) {
            const uint32_t to = (q & 1) == 0 ? w : (w ^ 1u);
            kit::guest_word(rdram, texels + map_row_bytes * q + 4 * to) =
                kit::guest_word(rdram, buffer + map_row_bytes * q + 4 * w);
        }
    }
}

TRELIC_FUNC void plyr_drawCloseUpMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t index = args.word(0);
    const auto x = static_cast<int32_t>(args.word(1));
    const auto y = static_cast<int32_t>(args.word(2));
    const kit::GuestRecord s = module.cells(rdram);

    const uint32_t shared =
        slot_call(rdram, ctx, module_words::texture_binding, text_slot::peek_shared_buffer, {index}).v0;
    const uint32_t picture = s.u32(state::map_textures + 4 * index);
    const uint32_t t = kit::engine_asset_get(rdram, ctx, texture_type, picture);
    const uint32_t buffer = s.u32(state::solo_buffer);
    const uint32_t texels = t == 0 ? 0 : kit::guest_word(rdram, t + texture::texels);
    // MENDED: without a work buffer (no texture to size it at load, or no heap) the game drew into address 0.
    if (t == 0 || texels == 0 || buffer == 0 || (shared != 0 && shared == texels) ||
        kit::guest_u8(rdram, t + texture::palette_mode) != map_palette_mode ||
        kit::guest_u8(rdram, t + texture::texel_bits) != map_texel_bits) {
        return;
    }
    const uint32_t slot = s.u32(state::map_profile_slot);
    kit::engine_fill_memory(rdram, ctx, buffer, 0, kit::guest_u16(rdram, t + texture::texel_size));
    kit::GuestCall::call_with_words(rdram, ctx, ms::qzProfStart_address, {slot});
    slot_call(rdram, ctx, module_words::track, track_slot::draw_track_map,
              {s.u32(state::players_by_channel + 4 * index), buffer, map_row_pixels, copied_rows(rdram, t)});
    kit::GuestCall::call_with_words(rdram, ctx, ms::qzProfStop_address, {slot});
    copy_map(rdram, buffer, t, texels);

    const int32_t right = x + kit::guest_u16(rdram, t + texture::width) - 1;
    const int32_t bottom = y + kit::guest_u16(rdram, t + texture::height) - 1;
    draw_picture(rdram, ctx, picture, x, right, y, bottom);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {car_marker_picture});
    const uint32_t player = s.u32(state::players_by_channel + 4 * index);
    set_car_colour(rdram, ctx, kit::guest_word(rdram, player + record::car), s.f32(state::close_up_marker_factor), 1.0f);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(x + 25), word(x + 30), word(y + 13), word(y + 18), float_bits(0.0f), float_bits(1.0f),
               float_bits(0.0f), float_bits(1.0f)});
    draw_picture(rdram, ctx, panel_frame_picture, x, right, y, bottom);
}

struct Map {
    int32_t x;
    int32_t y;
    Size size;
    float scale;
};

/// A car's marker of `marker` size and picture on the map.
void draw_marker(uint8_t* rdram, trelic_context* ctx, const Map& map, uint32_t car, uint32_t picture, Size marker,
                 float factor) {
    const int32_t px = (map.size.width >> 1) + map.x +
                       trelic::truncate_to<int32_t>(kit::guest_f32(rdram, car + car_map_x) * map.scale) -
                       (marker.width >> 1);
    const int32_t py = (map.size.height >> 1) + map.y +
                       trelic::truncate_to<int32_t>(kit::guest_f32(rdram, car + car_map_y) * map.scale) -
                       (marker.height >> 1);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {picture});
    set_car_colour(rdram, ctx, car, factor, module.cells(rdram).f32(state::overview_grey));
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(px), word(px + marker.width - 1), word(py), word(py + marker.height - 1), float_bits(0.0f),
               float_bits(1.0f), float_bits(0.0f), float_bits(1.0f)});
}

TRELIC_FUNC void plyr_drawOverviewMap(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const int32_t number = kit::guest_s32(rdram, scene_record(rdram) + scene_field::variant);
    if (number < 0) {
        return;
    }
    const kit::GuestRecord entry = module.record(rdram, state::overview_maps + overview::bytes * static_cast<uint32_t>(number));
    const bool solo = s.s32(state::player_count) == 1;
    const uint32_t picture = entry.u32(overview::picture);
    Map map{entry.s32(solo ? overview::solo_x : overview::shared_x), entry.s32(solo ? overview::solo_y : overview::shared_y),
            picture_size(rdram, ctx, picture), entry.f32(overview::scale)};
    const float grey = s.f32(state::overview_grey);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::set_texture_index, {picture});
    set_colour(rdram, ctx, grey, grey, grey, 0.7f);
    slot_call(rdram, ctx, module_words::render_state, stat_slot::draw_rect,
              {word(map.x), word(map.x + map.size.width - 1), word(map.y), word(map.y + map.size.height - 1),
               float_bits(0.0f), float_bits(1.0f), float_bits(0.0f), float_bits(1.0f)});

    const Size car_marker = picture_size(rdram, ctx, course_car_picture);
    kit::GuestStackFrame frame(ctx, 4 * listed_car_room);
    const uint32_t cars = frame.reserve(4 * listed_car_room);
    const uint32_t listed = neighbours.call(rdram, ctx, state::car_module, cara_slot::list_cars, {cars}).v0;
    for (uint32_t k = 0; k < std::min(listed, listed_car_room); ++k) {
        const uint32_t car = kit::guest_word(rdram, cars + 4 * k);
        if (kit::guest_word(rdram, car) == 0) {
            draw_marker(rdram, ctx, map, car, course_car_picture, car_marker, s.f32(state::car_marker_factor));
        }
    }
    const Size player_marker = picture_size(rdram, ctx, car_marker_picture);
    for (uint32_t j = 0; static_cast<int32_t>(j) < s.s32(state::player_count); ++j) {
        // MENDED: past the table's four entries, or at an entry no camera registered, the game
        // read a car from the cells after the table or from address 4.
        if (j >= table_entries) {
            break;
        }
        const uint32_t player = s.u32(state::players_by_channel + 4 * j);
        if (player == 0) {
            continue;
        }
        draw_marker(rdram, ctx, map, kit::guest_word(rdram, player + record::car), car_marker_picture, player_marker,
                    s.f32(state::player_marker_factor));
    }
}

} // namespace player_map_panels_cpp
