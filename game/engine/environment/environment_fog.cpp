// The depth-fog table (a fog amount per high byte of a depth value, as IA16 texels)
// and the overlay that draws it: the frame again as strips of three rows, each
// loading its rows of the depth buffer as colour-indexed texels, so that the table
// turns depth into the alpha that blends the fog colour over the picture.

#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_calls.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_arguments.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace environment_fog_cpp {

using namespace game::engine;
using namespace game::engine::environment;
using game::kit::GuestRecord;

namespace {

/// The index where the ramp reaches its full amount.
constexpr int32_t ramp_end = 248;
constexpr float full_amount = 255.0f;

bool has_sky_model(const GuestRecord& env, uint8_t* rdram) {
    const GuestRecord models(rdram, env.u32(environment_record::models));
    const uint32_t count = env.u8(environment_record::model_count);
    for (uint32_t i = 0; i < count; ++i) {
        if ((models.u8(environment_model::bytes * i + environment_model::flags) & environment_model_flag::sky) != 0) {
            return true;
        }
    }
    return false;
}

// The overlay's set-up: texturing through tile 1 with a 256-entry IA16 look-up
// table at TMEM 0x100, the fog colour blended by the texel's alpha in cycle 2.
constexpr uint32_t tlut_ia16 = 0xE3001001u;
using Command = game::kit::DisplayCommand;
constexpr Command setup_head[] = {
    {0xD7000102u, 0xFFFFFFFFu}, // texturing on, tile 1, level 0, scales 0xFFFF
    {0xE3000F00u, 0x00000000u}, // level of detail: tile
    {0xE3001201u, 0x00000000u}, // filter: point
    {0xE3000D01u, 0x00000000u}, // detail: clamp
    {0xE3000C00u, 0x00000000u}, // perspective correction: off
    {0xF2000000u, 0x014FC008u}, // tile 1 size (0, 0) to (319.0, 2.0)
    {0xF570A000u, 0x01088290u}, // tile 1: IA 16-bit, line 80, clamp, masks 9 and 2
    {0xE3000A01u, 0x00100000u}, // cycle type: 2-cycle
};
constexpr uint32_t table_image = 0xFD100000u; // RGBA 16-bit, width 1: the look-up table
constexpr Command setup_table_load[] = {
    {0xE8000000u, 0x00000000u}, // tile sync
    {0xF5000100u, 0x07000000u}, // tile 7 at TMEM 0x100
    {0xE6000000u, 0x00000000u}, // load sync
    {0xF0000000u, 0x073FC000u}, // load the 256 entries through tile 7
    {0xE7000000u, 0x00000000u}, // pipe sync
    {tlut_ia16, 0x0000C000u},   // look-up table: IA16
};
constexpr uint32_t fog_color = 0xF8000000u;
constexpr Command setup_tail[] = {
    {0xE200001Cu, 0x3C184348u}, // cycle 2: fog colour x alpha + memory x (1 - alpha), no depth
    {0xFCFFFFFFu, 0xFFFFF238u}, // combiner: alpha = texel 0 alpha
    {0xE3001801u, 0x00000080u}, // colour dither: noise
    {0xE3001A01u, 0x00000020u}, // alpha dither: noise
    {0xF5500000u, 0x07088290u}, // tile 7: CI 16-bit, the depth rows' load tile
};
constexpr int32_t strip_rows = 3;
constexpr uint32_t depth_image = 0xFD500000u;                      // CI 16-bit, width 1
constexpr Command strip_load = {0xF3000000u, 0x073BF01Au};         // 960 texels through tile 7
constexpr uint32_t strip_rectangle = 0xE4000000u | (0x4FCu << 12); // to x = 319.0
constexpr uint32_t strip_tile = 0x01000000u;
constexpr Command strip_texture_start = {0xE1000000u, 0x00000000u};
constexpr Command strip_steps = {0xF1000000u, 0x04000400u}; // one texel per pixel
constexpr Command tlut_off = {tlut_ia16, 0x00000000u};

/// The physical address the RDP reads a KSEG0 address at.
constexpr uint32_t physical(uint32_t address) {
    return address - 0x80000000u;
}

} // namespace

TRELIC_FUNC void qzEnvBuildFogTable(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx);
    const float start = args.single();
    const float strength = args.single();
    const GuestRecord table(rdram, args.word());
    const GuestRecord env(rdram, args.word());
    // With a sky model the farthest depths are the sky's, left clear.
    const float far = has_sky_model(env, rdram) ? 0.0f : 1.0f;
    const int32_t e = trelic::truncate_to_word(start * static_cast<float>(ramp_end));
    const float span = e == ramp_end ? module.cells(rdram).f32(state::fog_ramp_divisor)
                                     : static_cast<float>(int64_t{ramp_end} - int64_t{e});
    for (int32_t i = 0; i < static_cast<int32_t>(fog_table::entries); ++i) {
        float g;
        if (i < e) {
            g = 0.0f;
        } else if (i > ramp_end) {
            g = far;
        } else {
            g = static_cast<float>(int64_t{i} - int64_t{e}) / span;
        }
        const auto x = static_cast<uint32_t>(trelic::truncate_to_word((g * strength) * full_amount));
        table.set_u16(2 * static_cast<uint32_t>(i), static_cast<uint16_t>(((x << 8) | x) & 0xFFFFu));
    }
}

TRELIC_FUNC void qzEnvDrawFogOverlay(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t cursor = graphics_call(rdram, ctx, game::engine::graphics_manager::slot::get_list_cursor).v0;
    const GuestRecord s = module.cells(rdram);
    if (s.s32(state::fog_overlay_off) != 0) {
        return;
    }
    const auto height =
        static_cast<uint16_t>(graphics_call(rdram, ctx, game::engine::graphics_manager::slot::get_screen_height).v0);
    const auto width =
        static_cast<uint16_t>(graphics_call(rdram, ctx, game::engine::graphics_manager::slot::get_screen_width).v0);
    // Attached channels lie in the map.
    const uint32_t id = channel_environment(rdram, channel);
    if (id == no_environment) {
        return;
    }
    const uint32_t record = game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, id);
    if (record == 0 || GuestRecord(rdram, record).u8(environment_record::table_fog_enabled) == 0) {
        return;
    }
    const GuestRecord env(rdram, record);
    const uint32_t depth = graphics_call(rdram, ctx, game::engine::graphics_manager::slot::get_depth_buffer).v0;
    state_call(rdram, ctx, game::engine::render_state::slot::pipe_sync);

    const auto put = [rdram, cursor](Command c) { game::kit::append_command(rdram, cursor, c); };
    game::kit::append_commands(rdram, cursor, setup_head);
    put({table_image, physical(env.u32(environment_record::fog_table))});
    game::kit::append_commands(rdram, cursor, setup_table_load);
    const uint32_t rgb = (uint32_t{env.u8(environment_record::fog_color)} << 24) |
                         (uint32_t{env.u8(environment_record::fog_color + 1)} << 16) |
                         (uint32_t{env.u8(environment_record::fog_color + 2)} << 8);
    put({fog_color, rgb | 0xFFu});
    game::kit::append_commands(rdram, cursor, setup_tail);
    // QUIRK: strips of three from the bottom: a height not a multiple of 3 leaves the top rows unfogged.
    for (int32_t y = int32_t{height} - strip_rows; y >= 0; y -= strip_rows) {
        const auto row = static_cast<uint32_t>(y);
        put({depth_image, depth + row * width * 2u});
        put(strip_load);
        put({strip_rectangle | ((row + static_cast<uint32_t>(strip_rows)) * 4u), strip_tile | (row * 4u)});
        put(strip_texture_start);
        put(strip_steps);
    }
    put(tlut_off);
    state_call(rdram, ctx, game::engine::render_state::slot::reset_combiner);
}

} // namespace environment_fog_cpp
