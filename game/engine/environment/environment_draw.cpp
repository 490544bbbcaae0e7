// A channel's environment, drawn early in its frame: the clear, the fog colour and
// the backdrop models (sky domes with a projection of their own whose far plane is
// the module's sky constant, distant scenery), then the environment's fog for the
// rest of the frame.
#include <algorithm>

#include "game/engine/environment/environment_asset.h"
#include "game/engine/environment/environment_calls.h"
#include "game/kit/display_list.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "trelic/abi_convert.h"
#include "qev/translated_function.h"

namespace environment_draw_cpp {

using namespace game::engine;
using namespace game::engine::environment;
using game::kit::GuestRecord;
namespace fmtx = game::engine::float_matrices;
namespace chan = game::engine::view_channels;

namespace {

// QZMD model records, as far as the backdrop draw reads them.
namespace model {
constexpr uint32_t levels = 0x00;      // u32: level records
constexpr uint32_t level_count = 0x04; // u8
constexpr uint32_t scale = 0x10;       // f32: vertices are stored times this
constexpr uint32_t level_bytes = 12;
constexpr uint32_t level_parts = 0x00;        // u32: the level's part records
constexpr uint32_t part_surfaces = 0x00;      // u32: surface records
constexpr uint32_t part_surface_count = 0x04; // u8
constexpr uint32_t part_box = 0x08;           // min x, y, z, max x, y, z
constexpr uint32_t surface_bytes = 24;
constexpr uint32_t surface_state = 0x04; // u32
} // namespace model

constexpr uint32_t mode_bit_21 = 0x00200000u;
constexpr uint32_t mode_bit_22 = 0x00400000u;
constexpr uint32_t fog_color = 0xF8000000u;
constexpr uint32_t environment_color = 0xFB000000u;
// Clip ratio 1 in move-word form: negative x and y limits 1, positive ones -1.
constexpr game::kit::DisplayCommand clip_ratio[] = {
    {0xDB040004u, 0x00000001u}, {0xDB04000Cu, 0x00000001u}, {0xDB040014u, 0x0000FFFFu}, {0xDB04001Cu, 0x0000FFFFu}};
constexpr uint32_t load_model_push_load = 3;
constexpr float full_alpha = 255.0f;
constexpr uint32_t matrix_bytes = 64;

// Packs three consecutive colour bytes into the upper 24 bits and leaves the low byte clear for
// the caller's alpha: 0x10, 0x20, 0x30 give 0x10203000.
uint32_t rgb_word(const GuestRecord& env, uint32_t colour) {
    return (uint32_t{env.u8(colour)} << 24) | (uint32_t{env.u8(colour + 1)} << 16) |
           (uint32_t{env.u8(colour + 2)} << 8);
}

void fill_screen(uint8_t* rdram, trelic_context* ctx, const GuestRecord& env, uint32_t colour) {
    graphics_call(rdram, ctx, game::engine::graphics_manager::slot::fill_viewport,
                  {env.u8(colour), env.u8(colour + 1), env.u8(colour + 2)});
}

/// The distance from the eye to the box of the first level's first part that has
/// surfaces; 0 inside the box, and 0 when no level's first part has any.
float distance_to_model(uint8_t* rdram, const GuestRecord& mdl, const float eye[3]) {
    const uint32_t count = mdl.u8(model::level_count);
    for (uint32_t level = 0; level < count; ++level) {
        const uint32_t level_record = mdl.u32(model::levels) + model::level_bytes * level;
        const GuestRecord part(rdram, GuestRecord(rdram, level_record).u32(model::level_parts));
        if (part.u8(model::part_surface_count) == 0) {
            continue;
        }
        // This is the largest gap along a single axis, not the straight-line distance: gaps of 30
        // and 40 give 40, not 50. For a box from 100 to 200 and an eye at 50, the axis gives
        // max(50 - 200, 100 - 50) = 50. Starting from 0 makes an eye inside the box yield 0.
        float d = 0.0f;
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const float lo = part.f32(model::part_box + 4 * axis);
            const float hi = part.f32(model::part_box + 12 + 4 * axis);
            d = std::max({d, eye[axis] - hi, lo - eye[axis]});
        }
        return d;
    }
    return 0.0f;
}

uint32_t select_level(uint8_t* rdram, trelic_context* ctx, const GuestRecord& mdl, const float eye[3]) {
    // With no second level to choose from, MODL is not asked, so such a model is not dropped for
    // distance.
    if (mdl.u8(model::level_count) < 2) {
        return 0;
    }
    const float d = distance_to_model(rdram, mdl, eye);
    return neighbours.call(rdram, ctx, state::models, model_slot::select_level, {mdl.address(), bits(d * d)}).v0;
}

// What stays the same for all models of one draw. The last five members are guest addresses inside
// qzEnvDrawChannel's stack frame, and `eye` points at one of its locals, so none of this may
// outlive that call.
struct DrawContext {
    uint32_t channel;
    uint32_t cursor;
    const float* eye;
    float fog_start;
    float fog_strength;
    uint32_t saved_projection; // frame temporaries
    uint32_t sky_projection;
    uint32_t frustum;
    uint32_t placement;
    uint32_t relative;
};

/// Draws one backdrop model's level; sky models through their own projection.
void draw_model(uint8_t* rdram, trelic_context* ctx, const DrawContext& dc, const GuestRecord& env,
                const GuestRecord& mdl, uint32_t level, uint8_t flags) {
    const uint32_t level_record = mdl.u32(model::levels) + model::level_bytes * level;
    const GuestRecord part(rdram, GuestRecord(rdram, level_record).u32(model::level_parts));
    const bool fogged = (flags & environment_model_flag::fogged) != 0;
    // Fog is set for every model, to zero for unfogged ones, so nothing carries over from the
    // model before. The caller sets the environment's fog again after the last one.
    set_fog(rdram, ctx, fogged ? dc.fog_start : 0.0f, fogged ? dc.fog_strength : 0.0f);
    const bool sky = (flags & environment_model_flag::sky) != 0;
    if (sky) {
        const uint32_t f = dc.frustum;
        // Fetches the six frustum values and the channel's current projection. The projection is
        // kept so that it can be put back after the sky.
        channel_get(
            rdram, ctx, dc.channel,
            {chan::key::frustum, f, f + 4, f + 8, f + 12, f + 16, f + 20, chan::key::projection, dc.saved_projection});
        // Reuses the channel's first five frustum values as raw words and replaces only the sixth,
        // the far plane, with the module's sky constant.
        matrix_call(rdram, ctx, fmtx::slot::frustum,
                    {dc.sky_projection, game::kit::guest_word(rdram, f), game::kit::guest_word(rdram, f + 4),
                     game::kit::guest_word(rdram, f + 8), game::kit::guest_word(rdram, f + 12),
                     game::kit::guest_word(rdram, f + 16), bits(module.cells(rdram).f32(state::sky_far_plane))});
        matrix_call(rdram, ctx, fmtx::slot::set_projection, {dc.sky_projection});
        uint32_t alpha = 0;
        if (env.u8(environment_record::table_fog_enabled) != 0) {
            // A strength of 0.5 gives 127.5, truncated to 127, and 1.0 gives 255. A negative
            // product becomes 255, and otherwise only the low eight bits are kept. With table fog
            // off, alpha stays 0.
            const int32_t a = trelic::truncate_to_word(env.f32(environment_record::fog_strength) * full_alpha);
            alpha = a < 0 ? 0xFFu : static_cast<uint32_t>(a) & 0xFFu;
        }
        game::kit::append_command(rdram, dc.cursor, environment_color,
                                  rgb_word(env, environment_record::fog_color) | alpha);
    }
    matrix_call(rdram, ctx, fmtx::slot::identity, {dc.placement});
    const GuestRecord placement(rdram, dc.placement);
    // Elements 12 and 13 are the x and y translation, so the model moves with the eye on those two
    // axes while z stays 0.
    if ((flags & environment_model_flag::follow_eye) != 0) {
        placement.set_f32(4 * 12, dc.eye[0]);
        placement.set_f32(4 * 13, dc.eye[1]);
    }
    // Undoes the factor the vertices are stored with: a scale of 4 puts 0.25 on the diagonal, and
    // a stored 400 is drawn at 100. The scale must not be 0.
    const float inverse_scale = 1.0f / mdl.f32(model::scale);
    placement.set_f32(4 * 0, inverse_scale);
    placement.set_f32(4 * 5, inverse_scale);
    placement.set_f32(4 * 10, inverse_scale);
    matrix_call(rdram, ctx, fmtx::slot::sub_origin, {dc.relative, dc.placement});
    // This load pushes a matrix, which the pop at the end of the function balances; an early
    // return in between would leave the stack one deeper.
    matrix_call(rdram, ctx, fmtx::slot::load, {dc.relative, load_model_push_load});
    // The count is read again on every turn: a surface draw may change it.
    for (uint32_t s = 0; s < part.u8(model::part_surface_count); ++s) {
        const GuestRecord surface(rdram, part.u32(model::part_surfaces) + model::surface_bytes * s);
        // The surface record belongs to the loaded model, not to this draw, so its state word is
        // changed only for the duration of the call and then restored. Other users of the model
        // see the original.
        const uint32_t kept = surface.u32(model::surface_state);
        uint32_t drawn = kept;
        // The two flags work in opposite senses: bit 21 is cleared unless its flag is set, bit 22
        // only if its flag is set. A state of 0x00600000 becomes 0x00400000 with neither flag and
        // 0x00200000 with both.
        if ((flags & environment_model_flag::keep_surface_mode) == 0) {
            drawn &= ~mode_bit_21;
        }
        if ((flags & environment_model_flag::clear_bit_22) != 0) {
            drawn &= ~mode_bit_22;
        }
        surface.set_u32(model::surface_state, drawn);
        state_call(rdram, ctx, game::engine::render_state::slot::apply, {surface.address()});
        surface.set_u32(model::surface_state, kept);
    }
    if (sky) {
        // Later models, and whatever the channel draws next, need the ordinary projection back.
        matrix_call(rdram, ctx, fmtx::slot::set_projection, {dc.saved_projection});
    }
    matrix_call(rdram, ctx, fmtx::slot::pop, {});
}

void call_hook(uint8_t* rdram, trelic_context* ctx, uint32_t address) {
    if (address != 0) {
        game::kit::GuestCall(rdram, ctx).call(address);
    }
}

} // namespace

// Runs as a channel callback: finds the channel's environment, calls its first hook, clears, draws
// the models in array order, then leaves the environment's fog set and calls the second hook.
TRELIC_FUNC void qzEnvDrawChannel(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = game::kit::Arguments(rdram, ctx).word(0);
    const uint32_t cursor = graphics_call(rdram, ctx, game::engine::graphics_manager::slot::get_list_cursor).v0;
    const GuestRecord s = module.cells(rdram);
    // Blanking comes before the channel is even checked: the viewport is filled with black and no
    // hook, fog or model follows.
    if (s.s32(state::environment_blank) != 0) {
        graphics_call(rdram, ctx, game::engine::graphics_manager::slot::fill_viewport, {0, 0, 0});
        return;
    }
    // The unsigned comparison also refuses negative channels, since -1 becomes 0xFFFFFFFF.
    if (channel >= static_cast<uint32_t>(s.s32(state::channel_count))) {
        return;
    }
    // The size must equal the sum of the reservations below: 12 bytes for the eye, 24 for the six
    // frustum values and 4 * 64 for the matrices, 292 in all.
    game::kit::GuestStackFrame frame(ctx, 12 + 24 + 4 * matrix_bytes);
    const uint32_t eye_at = frame.reserve(12);
    DrawContext dc{channel,
                   cursor,
                   nullptr,
                   0.0f,
                   0.0f,
                   frame.reserve(matrix_bytes),
                   frame.reserve(matrix_bytes),
                   frame.reserve(24),
                   frame.reserve(matrix_bytes),
                   frame.reserve(matrix_bytes)};
    channel_get(rdram, ctx, channel, {chan::key::eye, eye_at});
    const float eye[3] = {game::kit::guest_f32(rdram, eye_at), game::kit::guest_f32(rdram, eye_at + 4),
                          game::kit::guest_f32(rdram, eye_at + 8)};
    dc.eye = eye;

    const uint32_t id = channel_environment(rdram, channel);
    const uint32_t record =
        id == no_environment ? 0 : game::kit::engine_asset_get(rdram, ctx, environment_asset::asset_type, id);
    if (record == 0) {
        return;
    }
    const GuestRecord env(rdram, record);
    // The hook runs before the fog, clear and model fields are read, so changes it makes to the
    // record count in this same draw.
    call_hook(rdram, ctx, env.u32(environment_record::before_draw_hook));
    // With fog disabled both values stay 0, and the closing set_fog then turns fog off for the
    // rest of the frame.
    if (env.u8(environment_record::fog_enabled) != 0) {
        dc.fog_start = env.f32(environment_record::fog_start);
        dc.fog_strength = env.f32(environment_record::fog_strength);
    }
    bool cleared = false;
    if (env.u8(environment_record::clear_enabled) != 0) {
        fill_screen(rdram, ctx, env, environment_record::clear_color);
        cleared = true;
    }
    game::kit::append_command(rdram, cursor, fog_color, rgb_word(env, environment_record::fog_color) | 0xFFu);

    // Disabling the models only empties the loop; the clear, the closing fog and the second hook
    // still happen.
    const uint32_t count = env.u8(environment_record::draw_models) != 0 ? env.u8(environment_record::model_count) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const GuestRecord entry(rdram, env.u32(environment_record::models) + environment_model::bytes * i);
        // Sent once, before the first entry, even if that entry is then skipped.
        if (i == 0) {
            game::kit::append_commands(rdram, cursor, clip_ratio);
        }
        const uint32_t model_record = game::kit::engine_asset_get(rdram, ctx, environment_asset::model_asset_type,
                                                                  entry.u16(environment_model::id));
        // A model that is not loaded ends the whole draw, its closing fog and hook too.
        if (model_record == 0) {
            return;
        }
        const uint8_t flags = entry.u8(environment_model::flags);
        // When table fog is stronger than the limit, the sky is not drawn and a fill in the fog
        // colour stands in for it. The limit is stored as a double, so the strength is widened to
        // compare; an equal strength still draws the sky.
        const bool dense_sky = (flags & environment_model_flag::sky) != 0 &&
                               env.u8(environment_record::table_fog_enabled) != 0 &&
                               static_cast<double>(env.f32(environment_record::fog_strength)) >
                                   game::kit::guest_f64(rdram, s.field_address(state::dense_fog_limit));
        if (dense_sky) {
            // At most one fill is made: an earlier clear, even in the clear colour, or an earlier
            // skipped sky suppresses this one.
            if (!cleared) {
                fill_screen(rdram, ctx, env, environment_record::fog_color);
                cleared = true;
            }
            continue;
        }
        const GuestRecord mdl(rdram, model_record);
        const uint32_t level = select_level(rdram, ctx, mdl, eye);
        if (level == level_not_drawn) {
            continue;
        }
        draw_model(rdram, ctx, dc, env, mdl, level, flags);
    }
    // The last model may have left fog at zero, so the environment's own values are set again
    // before the hook and the rest of the frame.
    set_fog(rdram, ctx, dc.fog_start, dc.fog_strength);
    call_hook(rdram, ctx, env.u32(environment_record::after_draw_hook));
}

} // namespace environment_draw_cpp
