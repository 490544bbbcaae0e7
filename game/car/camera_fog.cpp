// The camera's fog: the target fog chosen (the scene's, a fog zone's, plain black or cycling
// colours), the current fog blended toward it and written into the camera's environment copy
// with the scene's colours, and the far plane kept on the fog's far distance.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/scalar_math.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/environment_zones.h"
#include "game/world/rain.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace camera_fog_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace uenv_slot = game::engine::environment::slot;
namespace envm_slot = game::world::environment_zones::slot;

// Keys in the environment module's argument lists. Each key is followed by its own values: three
// floats for colour_key and fog_colour_key, one for far_key, two for either range key. A zero word
// ends the list.
constexpr uint32_t colour_key = 10;
constexpr uint32_t far_key = 7;
constexpr uint32_t fog_colour_key = 1;
constexpr uint32_t range_key_kind_1 = 2;
constexpr uint32_t range_key_other = 3;

// The slot is read as a value and not called; the result is the base address to which the
// foreign:: offsets are added.
uint32_t scene_record(uint8_t* rdram, trelic_context* ctx) {
    return game::kit::export_slot(rdram, game::kit::guest_word(rdram, neighbour_words::scene),
                                  game::world::scene::slot::scene_record);
}

void copy_fog(uint8_t* rdram, trelic_context* ctx, uint32_t dst, uint32_t src) {
    call_word(rdram, ctx, neighbour_words::scene, game::world::scene::slot::copy_atmosphere, {dst, src});
}

void blend_fog(uint8_t* rdram, trelic_context* ctx, uint32_t cam, uint32_t src) {
    module.call(rdram, ctx, camm_blendFog_offset, {cam, src});
}

/// The fog zones' target and the view fog of the camera's place and direction.
void zone_fog(uint8_t* rdram, trelic_context* ctx, uint32_t address, const kit::GuestRecord& cam) {
    // Room for one scratch fog record and a 4-byte cell. They live on the guest stack because the
    // zone routines are handed their addresses.
    kit::GuestStackFrame frame(ctx, fog::size + 8);
    const uint32_t local = frame.reserve(fog::size);
    const uint32_t far = frame.reserve(4);
    const uint32_t position = address + record::view_position;
    // On a hit the zone's fog lands in local and becomes the target. On a miss fog_target keeps
    // what it held, so the camera goes on blending toward the last zone. The search also receives
    // the address of fog_reset, the byte camm_resetFog tests.
    if (call_word(rdram, ctx, neighbour_words::environment_zones, envm_slot::find_zone,
                  {position, local, address + record::fog_reset})
            .v0 != 0) {
        copy_fog(rdram, ctx, address + record::fog_target, local);
        // camm_blendFog takes its rate from the current fog and not from its source, so the zone's
        // rate has to be copied across before the blend.
        cam.set_f32(record::fog_current + fog::rate, cam.f32(record::fog_target + fog::rate));
    }
    // A zero result blends toward the stored target; otherwise local has been reused for the
    // transition's fog and is the source for this frame, leaving fog_target untouched.
    if (call_word(rdram, ctx, neighbour_words::environment_zones, envm_slot::blend_transitions,
                  {position, address + record::view_forward, local})
            .v0 == 0) {
        blend_fog(rdram, ctx, address, address + record::fog_target);
    } else {
        blend_fog(rdram, ctx, address, local);
        // Set after the blend, so this frame still moved at the old rate and the transition's rate
        // counts from the next blend.
        cam.set_f32(record::fog_current + fog::rate, kit::guest_f32(rdram, local + fog::rate));
    }
    // This has to follow the blends, since camm_blendFog overwrites the current far distance with
    // its source's.
    if (call_word(rdram, ctx, neighbour_words::environment_zones, envm_slot::find_volume_value,
                  {signed_word(cam.s16(record::channel)), far})
            .v0 != 0) {
        cam.set_f32(record::fog_current + fog::far, kit::guest_f32(rdram, far));
    }
}

/// The current fog into the camera's environment copy, over the scene's key-10 colours.
void write_environment(uint8_t* rdram, trelic_context* ctx, uint32_t address, const kit::GuestRecord& cam,
                       uint32_t scene) {
    const int8_t scene_env = kit::guest_s8(rdram, scene + foreign::scene_environment);
    // Without a scene environment there are no base colours to mix, so nothing is written and the
    // far plane stays as it is too.
    if (scene_env < 0) {
        return;
    }
    float c[3];
    {
        kit::GuestStackFrame frame(ctx, 16);
        const uint32_t out = frame.reserve(12);
        call_word(rdram, ctx, neighbour_words::environment, uenv_slot::get,
                  {signed_word(scene_env), colour_key, out, out + 4, out + 8, 0});
        for (uint32_t k = 0; k < 3; ++k) {
            c[k] = kit::guest_f32(rdram, out + 4 * k);
        }
    }
    const kit::GuestRecord f(rdram, address + record::fog_current);
    // The range_b value weighs the fog colour against the scene's. With a scene component of 0.8,
    // a fog component of 0.2 and range_b 0.25, the result is 0.8 * 0.75 + 0.2 * 0.25 = 0.65. A
    // range_a of zero leaves the scene's colour unmixed.
    if (f.f32(fog::range_a) > 0.0f) {
        const float w = f.f32(fog::range_b);
        for (uint32_t k = 0; k < 3; ++k) {
            c[k] = c[k] * (1.0f - w) + f.f32(fog::colour + 4 * k) * w;
        }
    }
    const uint32_t env = signed_word(cam.s32(record::env_id));
    // Floats in a C variadic call are promoted to double, hence double_precision for each value.
    // The order of keys and values is the format the callee walks, so a value left out would shift
    // the rest.
    kit::GuestCall colours(rdram, ctx, kit::GuestCall::Prototype::variadic);
    colours.word(env).word(colour_key).double_precision(c[0]).double_precision(c[1]).double_precision(c[2]);
    colours.word(far_key).double_precision(f.f32(fog::far)).word(fog_colour_key);
    for (uint32_t k = 0; k < 3; ++k) {
        colours.double_precision(f.f32(fog::colour + 4 * k));
    }
    colours.word(0);
    call_built(colours, rdram, neighbour_words::environment, uenv_slot::set);
    kit::GuestCall ranges(rdram, ctx, kit::GuestCall::Prototype::variadic);
    // Kind 1 has its own range key; every other kind, 0 included, goes out under range_key_other.
    ranges.word(env).word(f.s32(fog::kind) == 1 ? range_key_kind_1 : range_key_other);
    ranges.double_precision(f.f32(fog::range_a)).double_precision(f.f32(fog::range_b)).word(0);
    call_built(ranges, rdram, neighbour_words::environment, uenv_slot::set);
    // Exact comparison, so the projection is applied again only when the fog's far distance
    // differs from the plane in use.
    if (f.f32(fog::far) != cam.f32(record::far_plane)) {
        cam.set_f32(record::far_plane, f.f32(fog::far));
        module.call(rdram, ctx, camm_applyProjection_offset, {address});
    }
}

TRELIC_FUNC void camm_updateFog(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord cam(rdram, address);
    profile_start(rdram, ctx, state::profile_fog);
    // Game mode 2 overrides the player's option with 0, which leads to the fog zones below.
    const uint32_t option =
        kit::guest_s32(rdram, main_data::game_mode) == 2 ? 0u : kit::guest_u8(rdram, main_data::fog_option);
    const bool state_6 = kit::guest_s32(rdram, main_data::current_game_state) == 6;
    const uint32_t scene = scene_record(rdram, ctx);
    // A fixed fog is reset to the scene's default on each update, with no blending. In game state
    // 6 the current fog is left exactly as it stands, but is still written to the environment
    // below.
    if (cam.s32(record::fog_fixed) != 0 || state_6) {
        if (!state_6) {
            copy_fog(rdram, ctx, address + record::fog_current, scene + foreign::scene_default_fog);
        }
    } else if (option == 1) {
        // Plain black goes straight into the current fog, so it appears at once. With range_b at
        // 1, write_environment also replaces the scene's key-10 colours entirely when range_a is
        // above zero.
        const kit::GuestRecord f(rdram, address + record::fog_current);
        f.set_s32(fog::kind, 2);
        for (uint32_t k = 0; k < 3; ++k) {
            f.set_f32(fog::colour + 4 * k, 0.0f);
        }
        f.set_f32(fog::range_a, camera_cells(rdram).f32(state::plain_fog_range));
        f.set_f32(fog::range_b, 1.0f);
        f.set_f32(fog::far, 300.0f);
        f.set_f32(fog::rate, 1.0f);
    } else if (option == 2) {
        // The cycling step comes first because it sets both the target colour and the rate that
        // the blend then uses.
        module.call(rdram, ctx, camm_cycleFogColour_offset, {address});
        blend_fog(rdram, ctx, address, address + record::fog_target);
    } else {
        zone_fog(rdram, ctx, address, cam);
    }
    const uint32_t cursor = cam.u32(record::track_cursor);
    // The cursor is tested because the distance handed to the rain is read through it; a new
    // camera starts with a zero cursor.
    if (loaded(rdram, neighbour_words::rain) && cursor != 0) {
        call_word(rdram, ctx, neighbour_words::rain, game::world::rain::slot::update,
                  {cam.u32(record::rain_handle), kit::guest_word(rdram, cursor + foreign::track_cursor_distance)});
    }
    write_environment(rdram, ctx, address, cam, scene);
    profile_stop(rdram, ctx, state::profile_fog);
}

TRELIC_FUNC void camm_cycleFogColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    if (address == 0) {
        return;
    }
    const kit::GuestRecord cam(rdram, address);
    const kit::GuestRecord s = camera_cells(rdram);
    const kit::GuestRecord target(rdram, address + record::fog_target);
    target.set_s32(fog::kind, 2);
    target.set_f32(fog::range_b, 1.0f);
    target.set_f32(fog::range_a, s.f32(state::cycling_fog_range));
    target.set_f32(fog::far, 300.0f);
    // The rate goes into the current fog, where camm_blendFog looks for it, while the other values
    // go into the target.
    cam.set_f32(record::fog_current + fog::rate, 0.5f);
    const int16_t own_channel = cam.s16(record::channel);
    // MENDED: a camera without a table channel (none was free, or past the eighth) read and
    // wrote its directions outside the three tables, over the switch sound's flag and the
    // module's state; its colours now stand still.
    if (own_channel < 0 || own_channel >= static_cast<int16_t>(state::table_channels)) {
        return;
    }
    const auto channel = static_cast<uint32_t>(own_channel);
    // One table per colour component, each with a 4-byte cell per channel. Component 2 of channel
    // 3 is at fog_direction + 2 * fog_direction_table_bytes + 12.
    const auto direction = [channel](uint32_t i) {
        return state::fog_direction + state::fog_direction_table_bytes * i + 4 * channel;
    };
    for (uint32_t i = 0; i < 3; ++i) {
        // A fresh random number for each component makes the three drift at different speeds, so
        // the hue wanders; frame_time scales the step to the frame's length.
        const float r =
            call_word(rdram, ctx, neighbour_words::scalar_math, game::engine::scalar_math::slot::random).f0;
        const float d = static_cast<float>(s.s32(direction(i)));
        target.set_f32(fog::colour + 4 * i, target.f32(fog::colour + 4 * i) + frame_time(rdram) * r * d);
    }
    // Each component bounces between 0 and 1: a value of 1.02 is set to 1 and its direction to -1.
    // The tests are strict, so a component resting exactly on a bound keeps its new direction.
    for (uint32_t i = 0; i < 3; ++i) {
        const float c = target.f32(fog::colour + 4 * i);
        if (c > 1.0f) {
            target.set_f32(fog::colour + 4 * i, 1.0f);
            s.set_s32(direction(i), -1);
        } else if (c < 0.0f) {
            target.set_f32(fog::colour + 4 * i, 0.0f);
            s.set_s32(direction(i), 1);
        }
    }
}

TRELIC_FUNC void camm_resetFog(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t address = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord cam(rdram, address);
    if (cam.u8(record::fog_reset) == 0) {
        return;
    }
    // Current and target receive the same fog, so no fade is left over from the previous place.
    // Clearing the flag afterwards makes this happen once per request.
    const uint32_t fog_default = scene_record(rdram, ctx) + foreign::scene_default_fog;
    copy_fog(rdram, ctx, address + record::fog_current, fog_default);
    copy_fog(rdram, ctx, address + record::fog_target, fog_default);
    cam.set_u8(record::fog_reset, 0);
}

TRELIC_FUNC void camm_blendFog(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const kit::GuestRecord cam(rdram, address);
    const kit::GuestRecord d(rdram, address + record::fog_current);
    const kit::GuestRecord src(rdram, args.word(1));
    // The angle between channel_vector and view_forward; the dot product is its cosine only while
    // both have unit length. Beyond the snap angle the rate becomes 0, which makes follow copy the
    // source outright instead of fading.
    const float cosine = vector_dot(rdram, ctx, address + record::channel_vector, address + record::view_forward);
    const float angle = misc_angle(rdram, ctx, misc_slot::acos, cosine);
    const float rate = angle > camera_cells(rdram).f32(state::fog_snap_angle) ? 0.0f : d.f32(fog::rate);
    const auto follow = [&](uint32_t field) {
        d.set_f32(field, rate != 0.0f ? approach(rdram, ctx, src.f32(field), d.f32(field), rate) : src.f32(field));
    };
    // Colours fade only between two active fogs. If the current kind is 0 its colour is stale, so
    // the source's is taken at once. If the source's kind is 0 the old colour stays while the
    // ranges fade out.
    if (d.s32(fog::kind) != 0 && src.s32(fog::kind) != 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            follow(fog::colour + 4 * k);
        }
    } else if (d.s32(fog::kind) == 0 && src.s32(fog::kind) != 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            d.set_f32(fog::colour + 4 * k, src.f32(fog::colour + 4 * k));
        }
    }
    d.set_f32(fog::far, src.f32(fog::far));
    follow(fog::range_a);
    follow(fog::range_b);
    // A source of kind 0 doesn't switch the fog off here; the old kind remains until the range
    // test below ends it.
    if (src.s32(fog::kind) != 0) {
        d.set_s32(fog::kind, src.s32(fog::kind));
    }
    // Once range_a has arrived at exactly 0 or 1 the kind is cleared, so the next active source
    // hands over its colour without a fade.
    if (d.f32(fog::range_a) == 0.0f || d.f32(fog::range_a) == 1.0f) {
        d.set_s32(fog::kind, 0);
    }
}

} // namespace camera_fog_cpp
