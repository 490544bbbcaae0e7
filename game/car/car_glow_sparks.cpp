// The car's short-lived effects: the glow (a translucent model above the body in the
// car's colour, fading in and out over three seconds, with two particle emitters at the
// rear wheels) and up to four sparks moved with the car until the spark module ends them;
// and the particle effects' start, tinted from the colours saved at load.
#include <cstdint>

#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_glow_sparks_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

// A glow_time at or above this means that no glow is running; a smaller value makes
// cara_updateGlow run it for the time that remains.
constexpr float glow_seconds = 3.0f;
// Serves as both the fade length and the highest alpha, because the alpha equals the seconds
// elapsed during the fade.
constexpr float glow_fade_seconds = 0.5f;
// Below this speed sparks are drawn smaller; from 20 upwards they keep full size.
constexpr float spark_full_speed = 20.0f;
constexpr uint32_t effect_table_entries = 10;
constexpr uint32_t colour_count = 21;
// Wheel contacts 2 and 3 are the rear pair; these are byte offsets of their positions from the
// start of the wheel set.
constexpr uint32_t rear_wheel_positions[] = {2 * wheel_contact::size + wheel_contact::position,
                                             3 * wheel_contact::size + wheel_contact::position};

/// The place of an effect's saved colours, for the effects the module tints.
int32_t saved_colour_slot(int32_t effect) {
    // The position in the list doubles as the index into saved_colours, so the order of the list
    // must match the order in which the colours were saved.
    for (uint32_t k = 0; k < std::size(asset::saved_colour_effects); ++k) {
        if (static_cast<int32_t>(asset::saved_colour_effects[k]) == effect) {
            return static_cast<int32_t>(k);
        }
    }
    return -1;
}

uint32_t particles(uint8_t* rdram) {
    return kit::guest_word(rdram, words::particle_effects);
}

// Needed after tinting, where a saved 0.9 shifted by 0.25 would give 1.15.
float clamp_unit(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace

// Starts an instance, sets its widths and parameters, tints it if its colours were saved, and then
// restarts it. Returns the instance handle, or -1 if the effect number is negative or no instance
// could be started.
TRELIC_FUNC void cara_spawnEffect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // The list hands out arguments one after another, so these three reads must stay in the order
    // of the signature.
    const int32_t effect = args.signed_word();
    const float scale = args.single();
    // The guest address of four colour bytes, not a packed colour; it is read only when the effect
    // has saved colours.
    const uint32_t rgba = args.word();
    if (effect < 0) {
        kit::return_signed(ctx, -1);
        return;
    }
    const auto instance = static_cast<int32_t>(
        kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::start, {static_cast<uint32_t>(effect)}).v0);
    // Stops here so that -1 is never used as a handle in the calls below.
    if (instance == -1) {
        kit::return_signed(ctx, -1);
        return;
    }
    const auto handle = static_cast<uint32_t>(instance);
    kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::set_trail_widths,
                          {handle, module.address_of(state::effect_table), effect_table_entries});
    // The parameter call is variadic, and C passes a float there as a double, so the scale has to
    // go as double precision.
    kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
        .word(handle)
        .word(upfx_key::tex_coords)
        .word(1)
        .word(upfx_key::primitive_depth)
        .word(1)
        .word(upfx_key::alpha_factor)
        .double_precision(scale)
        .word(upfx_key::end)
        .call_export(particles(rdram), upfx_slot::set_params);
    const int32_t saved = saved_colour_slot(effect);
    if (saved >= 0) {
        // Each saved entry is 32 bytes, two colours of four floats, so the head colour starts 16
        // bytes after the first one.
        const uint32_t first = module.address_of(state::saved_colours + 32 * static_cast<uint32_t>(saved));
        module.call(rdram, ctx, cara_tintEffect_offset, {handle, first, first + 16, rgba});
    }
    // Comes after the parameters and the tint, so that the restarted effect begins with them in
    // place.
    kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::restart, {handle});
    kit::return_signed(ctx, instance);
}

// Shifts both saved colours by the same tint and sets them in one call. It works from the saved
// values and not from the instance's present ones, so repeated tints do not add up.
TRELIC_FUNC void cara_tintEffect(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t instance = args.word(0);
    const uint32_t colours[] = {args.word(1), args.word(2)};
    const uint32_t rgba = args.word(3);
    float shift[3];
    for (uint32_t k = 0; k < 3; ++k) {
        // Maps a byte to a shift between -0.25 and 0.25: 0 gives -0.25, 255 gives 0.25 and 128
        // almost nothing. A mid grey therefore leaves the saved colour nearly as it was.
        shift[k] = static_cast<float>(kit::guest_u8(rdram, rgba + k)) / 255.0f * 0.5f - 0.25f;
    }
    // Alpha replaces the saved value instead of shifting it, and both colours get the same one.
    const float alpha = static_cast<float>(kit::guest_u8(rdram, rgba + 3)) / 255.0f;
    kit::GuestCall call(rdram, ctx, kit::ArgumentLayout::Prototype::variadic);
    call.word(instance);
    const uint32_t keys[] = {upfx_key::colour, upfx_key::head_colour};
    // Both key groups go into a single argument list, each key followed by exactly four doubles,
    // and the end key is added once after the loop.
    for (uint32_t c = 0; c < 2; ++c) {
        call.word(keys[c]);
        for (uint32_t k = 0; k < 3; ++k) {
            call.double_precision(clamp_unit(kit::guest_f32(rdram, colours[c] + 4 * k) + shift[k]));
        }
        call.double_precision(alpha);
    }
    call.word(upfx_key::end).call_export(particles(rdram), upfx_slot::set_params);
}

// Starts an instance of the effect so that its colours can be read, then stores them at the two
// given addresses, 16 bytes each. This is the layout that cara_tintEffect reads.
TRELIC_FUNC void cara_saveEffectColours(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t effect = args.word(0);
    const uint32_t first = args.word(1);
    const uint32_t second = args.word(2);
    const uint32_t instance = kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::start, {effect}).v0;
    for (const auto& [key, colour] : {std::pair{upfx_key::colour, first}, std::pair{upfx_key::head_colour, second}}) {
        // Unlike the setter, the query takes addresses: one guest pointer for each of the four
        // components, 4 bytes apart.
        kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
            .word(instance)
            .word(key)
            .word(colour)
            .word(colour + 4)
            .word(colour + 8)
            .word(colour + 12)
            .word(upfx_key::end)
            .call_export(particles(rdram), upfx_slot::get_params);
    }
}

// Advances the glow by a frame: ends it once its time is up, and otherwise places the model over
// the body and keeps the two emitters at the rear wheels. The fading itself is worked out in
// cara_glowPreDraw from the time kept here.
TRELIC_FUNC void cara_updateGlow(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t glow = c.u32(car_record::glow_object);
    if (c.f32(car_record::glow_time) >= glow_seconds) {
        // Pinned to the limit, so a finished glow stays finished and the time does not grow.
        c.set_f32(car_record::glow_time, glow_seconds);
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::clear_flags, {glow, object_flag::drawn});
        for (uint32_t k = 0; k < 2; ++k) {
            const int32_t emitter = c.s32(car_record::glow_emitter + 4 * k);
            if (emitter != -1) {
                kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::fade_out, {static_cast<uint32_t>(emitter)});
            }
            // Forgetting the handle keeps the fade-out from being sent again next frame, and lets
            // a later glow start new emitters.
            c.set_s32(car_record::glow_emitter + 4 * k, -1);
        }
        return;
    }
    // Advanced only while the glow runs, so the frame that reaches 3 seconds still draws and the
    // next one ends it.
    c.set_f32(car_record::glow_time, c.f32(car_record::glow_time) + frame_time(rdram));

    // MENDED: a car without a loaded type read type -1, before the table; its glow sits on
    // part 0 at the part's origin.
    const int32_t loaded = c.s32(car_record::loaded_type);
    const uint32_t body_part = loaded >= 0 ? type_of(rdram, loaded).u32(car_type::body_part) : 0;
    const float height = loaded >= 0 ? type_of(rdram, loaded).f32(car_type::glow_height) : 0.0f;
    const uint8_t stretch = s.u8(state::stretch_mode);
    const uint32_t object = c.u32(car_record::display_object);

    // Room for two matrices and one vector, 2 * 64 + 12 = 140 bytes; the three reserves below must
    // stay within it.
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 12);
    const uint32_t b = frame.reserve(matrix_bytes);
    const uint32_t w = frame.reserve(matrix_bytes);
    const uint32_t p = frame.reserve(12);
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, body_part, b});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, 0, w});
    // Combines the body part's joint with the root joint; the destination comes first, and w is
    // both input and output.
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::mul, {w, w, b});
    // With mode 2, the stretch along the second axis, the height is dropped and the glow sits at
    // the part's own origin.
    store_vec3(rdram, p, {0.0f, stretch == 2 ? 0.0f : height, 0.0f});
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::transform_point, {w, p, p});
    // The lifted point replaces the matrix's translation, so the height is measured along the
    // body's own axis and follows the car when it tilts.
    store_vec3(rdram, w + translation_row, load_vec3(rdram, p));
    // Visibility follows the car's shown field on each frame, so a hidden car hides its glow while
    // the timer runs on.
    kit::call_module_slot(rdram, ctx, words::display_objects,
                          c.s32(car_record::shown) != 0 ? dobj_slot::add_flags : dobj_slot::clear_flags,
                          {glow, object_flag::drawn});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix, {glow, 0, w, 0});

    const uint32_t wheel_set = c.u32(car_record::wheel_set);
    for (uint32_t k = 0; k < 2; ++k) {
        // With mode 1, the stretch along the first axis, one emitter is enough: the first is moved
        // to x = 0 below and the second is passed over.
        if (k == 1 && stretch == 1) {
            break;
        }
        // MENDED: without wheel contacts the rear wheel points were read near address 0;
        // the emitters then start from the car's origin.
        if (wheel_set != 0) {
            kit::call_module_slot(rdram, ctx, words::vectors, fvec_slot::copy, {p, wheel_set + rear_wheel_positions[k]});
        } else {
            store_vec3(rdram, p, {0.0f, 0.0f, 0.0f});
        }
        if (stretch == 1) {
            kit::guest_put_f32(rdram, p, 0.0f);
        } else if (stretch == 2) {
            kit::guest_put_f32(rdram, p + 4, 0.0f);
        }
        const uint32_t field = car_record::glow_emitter + 4 * k;
        if (c.s32(field) == -1) {
            // Emitters are started on first need. The scale travels as the bit pattern of 1.0f,
            // because this call passes plain words.
            c.set_u32(field, module.call(rdram, ctx, cara_spawnEffect_offset, {asset::glow_effect, bits(1.0f), 0}).v0);
        }
        // Tested again because the start may have failed; the field then still holds -1, and the
        // next frame tries once more.
        if (c.s32(field) == -1) {
            continue;
        }
        // Takes the wheel point from car space to world space, writing the result over its input.
        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::transform_point,
                              {car + car_record::world_matrix, p, p});
        // The 0.5 is added to z after the transform, so it is an offset along the world's z axis
        // however the car is turned.
        const Vec3 at = load_vec3(rdram, p);
        kit::GuestCall(rdram, ctx, kit::ArgumentLayout::Prototype::variadic)
            .word(c.u32(field))
            .word(upfx_key::position)
            .double_precision(at.x)
            .double_precision(at.y)
            .double_precision(at.z + 0.5f)
            .word(upfx_key::end)
            .call_export(particles(rdram), upfx_slot::set_params);
    }
}

// Sets the fill colour and alpha for the glow model, taking the colour from the same source as the
// paint: the cycling channels when cycling is on, otherwise the colour table.
TRELIC_FUNC void cara_glowPreDraw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord c = car_of(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    float rgb[3];
    if (kit::guest_u8(rdram, colour_cycle_option) != 0 && !look_options_off(rdram)) {
        for (uint32_t k = 0; k < 3; ++k) {
            rgb[k] = s.f32(state::cycle_colour_scale) * static_cast<float>(c.s32(car_record::cycle_colour + 4 * k));
        }
    } else {
        // MENDED: a car with no colour applied (index -1) read before the colour table; it
        // glows white, as the colour query answers for an index outside the table.
        const int32_t index = c.s32(car_record::colour_index);
        const uint32_t colour = index >= 0 && static_cast<uint32_t>(index) < colour_count
                                    ? s.u32(state::colour_table + 4 * static_cast<uint32_t>(index))
                                    : 0xFFFFFF00u;
        // The shifts are 24, 16 and 8, which pick red, green and blue in turn; the lowest byte is
        // not used.
        for (uint32_t k = 0; k < 3; ++k) {
            rgb[k] = s.f32(state::table_colour_scale) * static_cast<float>((colour >> (24 - 8 * k)) & 0xFFu);
        }
    }
    const float t = c.f32(car_record::glow_time);
    // The alpha rises, holds and falls: 0.2 seconds gives 0.2, 1 second gives 0.5 and 2.8 seconds
    // gives 0.2 again. The pieces meet at 0.5 and 2.5 seconds, so there is no jump.
    float alpha = glow_fade_seconds;
    if (t <= glow_fade_seconds) {
        alpha = t;
    } else if (glow_seconds - t >= 0.0f && glow_seconds - t <= glow_fade_seconds) {
        alpha = glow_seconds - t;
    } else if (t > glow_seconds) {
        // Past the end the glow is fully transparent, where the held value of 0.5 would otherwise
        // remain.
        alpha = 0.0f;
    }
    kit::GuestCall(rdram, ctx)
        .single(rgb[0])
        .single(rgb[1])
        .single(rgb[2])
        .single(alpha)
        .call_export(kit::guest_word(rdram, words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

TRELIC_FUNC void cara_updateSparks(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    // A local copy, so the scaling below does not alter the car's stored speed.
    float speed = c.f32(car_record::speed);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t spark = c.u32(car_record::spark + 4 * i);
        // A zero slot is free; the slots are independent, so a gap does not end the loop.
        if (spark == 0) {
            continue;
        }
        // Copied afresh for each spark, because the scale and the position below overwrite parts
        // of it and the car's matrix must stay intact.
        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::copy, {m, car + car_record::upright_matrix});
        if (speed < spark_full_speed) {
            // QUIRK: the scaled speed is kept, so each further spark of the call shrinks by 20 again.
            speed = speed / spark_full_speed;
            kit::GuestCall(rdram, ctx)
                .word(m)
                .single(speed)
                .single(speed)
                .single(speed)
                .call_export(kit::guest_word(rdram, words::float_matrices), fmtx_slot::scale);
        }
        // Written after the scale, so the spark's position is taken as it is and is not shrunk
        // with the axes.
        store_vec3(rdram, m + translation_row, load_vec3(rdram, spark + game::effects::sparks::spark::position));
        // A result of 0 means the spark has ended. Its slot is cleared so that the next frame
        // skips it, and the sound loop with the same slot number is stopped.
        if (kit::call_module_slot(rdram, ctx, words::sparks, spar_slot::update, {spark, m}).v0 == 0) {
            c.set_u32(car_record::spark + 4 * i, 0);
            kit::call_module_slot(rdram, ctx, words::car_audio, caud_slot::stop_player_loop, {i});
        }
    }
}

} // namespace car_glow_sparks_cpp
