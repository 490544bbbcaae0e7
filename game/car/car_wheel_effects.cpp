// The ground effects at a car's four wheels: each wheel's point on the ground, the
// surface under it and the ground's colour there decide whether it lays a skid mark (hard
// ground) or a spray trail (soft ground) while it slips, and the rear wheels raise the
// surface's particles at low speed. Also the start of a spark in a free spark slot.
#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace car_wheel_effects_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

constexpr uint8_t ground_alpha = 200;
constexpr uint16_t texture_kind = 6;
// Compared with the fourth texel byte on ground of kind 6: 13 is soft, 14 is hard.
constexpr uint8_t soft_texel_below = 14;
constexpr int32_t final_game_state = 6;
// Exactly 10 already counts as fast.
constexpr float slow_speed = 10.0f;

// Both fast and slow keep a trail; only slow starts particles or moves them. None stands until the
// wheel is known to make effects.
enum class Mode { none, fast, slow };

/// The effect colour and flag carry from one wheel to the next, as the game keeps them.
struct Carried {
    // A guest address, not the colour itself, since the skid mark module is handed a pointer to
    // the bytes.
    uint32_t colour; // rgba bytes on the stack
    // Goes with each skid mark point. Soft ground leaves it untouched, and spray points do not
    // take it.
    uint32_t flag = 0;
};

uint32_t vec_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> args) {
    return kit::call_module_slot(rdram, ctx, words::vectors, slot, args).v0;
}

// The fourth byte, alpha, is left as it was.
void set_rgb(uint8_t* rdram, uint32_t rgba, uint8_t r, uint8_t g, uint8_t b) {
    kit::guest_put_u8(rdram, rgba, r);
    kit::guest_put_u8(rdram, rgba + 1, g);
    kit::guest_put_u8(rdram, rgba + 2, b);
}

// Results are cut, not rounded: 101 * 0.5 = 50.5 is stored as 50. The product has to stay below
// 256, because only its low eight bits are kept. Alpha is not scaled.
void scale_rgb(uint8_t* rdram, uint32_t rgba, float factor) {
    for (uint32_t k = 0; k < 3; ++k) {
        const float value = static_cast<float>(kit::guest_u8(rdram, rgba + k)) * factor;
        kit::guest_put_u8(rdram, rgba + k, static_cast<uint8_t>(truncate_to_word(value)));
    }
}

// Ends whichever trail the wheel has and zeroes its handle. Zero means no trail, so calling this
// again does nothing and keep_trail will start a fresh one later.
void end_trails(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, uint32_t w) {
    const uint32_t skid = c.u32(car_record::skid_trail + 4 * w);
    if (skid != 0) {
        kit::call_module_slot(rdram, ctx, words::skid_marks, skid_slot::end, {skid});
        c.set_u32(car_record::skid_trail + 4 * w, 0);
    }
    const uint32_t spray = c.u32(car_record::spray_trail + 4 * w);
    if (spray != 0) {
        kit::call_module_slot(rdram, ctx, words::spray_ribbons, spry_slot::end, {spray, 1});
        c.set_u32(car_record::spray_trail + 4 * w, 0);
    }
}

// Here -1 means no effect, unlike the trail handles, because 0 counts as a running instance.
void stop_particles(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, uint32_t w) {
    const int32_t effect = c.s32(car_record::surface_effect + 4 * w);
    if (effect != -1) {
        kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::fade_out, {static_cast<uint32_t>(effect)});
        c.set_s32(car_record::surface_effect + 4 * w, -1);
    }
}

/// The wheel's trail, of the kind its ground asks for; false when its module had none free.
bool keep_trail(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, uint32_t w, bool soft) {
    const uint32_t skid_field = car_record::skid_trail + 4 * w;
    const uint32_t spray_field = car_record::spray_trail + 4 * w;
    // The other kind of trail is ended before this one is looked at, so a wheel holds at most one
    // and the caller can tell the kind by which handle is not zero.
    if (!soft) {
        if (c.u32(spray_field) != 0) {
            kit::call_module_slot(rdram, ctx, words::spray_ribbons, spry_slot::end, {c.u32(spray_field), 1});
            c.set_u32(spray_field, 0);
        }
        if (c.u32(skid_field) == 0) {
            // If the module returns 0 the field simply stays empty, and the start is tried again
            // on the next update.
            c.set_u32(skid_field, kit::call_module_slot(rdram, ctx, words::skid_marks, skid_slot::start).v0);
        }
    } else {
        if (c.u32(skid_field) != 0) {
            kit::call_module_slot(rdram, ctx, words::skid_marks, skid_slot::end, {c.u32(skid_field)});
            c.set_u32(skid_field, 0);
        }
        if (c.u32(spray_field) == 0) {
            // The spray kind depends on the wheel, through a table of one byte for each.
            const uint32_t kind = module.cells(rdram).u8(state::spray_kinds + w);
            c.set_u32(spray_field, kit::call_module_slot(rdram, ctx, words::spray_ribbons, spry_slot::start, {kind}).v0);
        }
    }
    return c.u32(skid_field) != 0 || c.u32(spray_field) != 0;
}

} // namespace

// Takes each wheel through the same steps: its point in the world, the surface and ground colour,
// the effect colour and softness, then the choice between ending its effects and extending them.
// Trail handles, particle instances and the last surface stay in the car record between updates.
// The wheels must be taken in order, because effect colour and flag pass from one to the next.
TRELIC_FUNC void cara_updateWheelEffects(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_of(rdram, car);
    const kit::GuestRecord s = module.cells(rdram);

    // The size must match the reservations below: two matrices, four vectors of 12 bytes, three
    // words and the carried colour.
    kit::GuestStackFrame frame(ctx, 2 * matrix_bytes + 4 * 12 + 3 * 4 + 4);
    const uint32_t body = frame.reserve(matrix_bytes);
    const uint32_t particle = frame.reserve(matrix_bytes);
    const uint32_t p = frame.reserve(12);
    const uint32_t side = frame.reserve(12);
    const uint32_t up = frame.reserve(12);
    const uint32_t travel = frame.reserve(12);
    const uint32_t ground = frame.reserve(4);  // rgba bytes
    const uint32_t particle_colour = frame.reserve(4);
    const uint32_t texel = frame.reserve(4);   // four texel bytes, the fourth kept
    Carried carried{frame.reserve(4)};
    kit::guest_word(rdram, carried.colour) = ground_alpha; // the first wheel's carried colour: black

    const uint32_t object = c.u32(car_record::display_object);
    // Joint 0 is the root, where cara_loadType puts the car's world matrix. It places the wheel
    // points, and its first and third rows later serve as side and up.
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_joint_matrix, {object, 0, body});
    // The car must have a type loaded here, as loaded_type is used directly as the index. The
    // width is not constant because stretch mode 1 replaces it.
    float width = type_of(rdram, c.s32(car_record::loaded_type)).f32(car_type::skid_width);
    const float dust_scale = s.f32(state::dust_scale);
    const uint8_t stretch = s.u8(state::stretch_mode);
    const uint32_t wheel_set = c.u32(car_record::wheel_set);
    const uint32_t wheel_values = c.u32(car_record::wheel_values);

    for (uint32_t w = 0; w < 4; ++w) {
        vec_call(rdram, ctx, fvec_slot::copy, {p, module.address_of(state::wheel_offsets + 12 * w)});
        // Mode 2 uses wheels 2 and 3 with y set to zero, mode 1 wheels 1 and 2 with x set to zero
        // and a width of its own, and mode 3 all four with y shifted. The wheels passed over keep
        // their trails, particles and last surface unchanged.
        if (stretch == 2) {
            if (w < 2) {
                continue;
            }
            kit::guest_put_f32(rdram, p + 4, 0.0f);
        } else if (stretch == 1) {
            if (w == 0 || w == 3) {
                continue;
            }
            kit::guest_put_f32(rdram, p, 0.0f);
            width = s.f32(state::stretched_skid_width);
        } else if (stretch == 3) {
            kit::guest_put_f32(rdram, p + 4, kit::guest_f32(rdram, p + 4) - s.f32(state::lowered_wheel_y));
        }
        // Done in place, so the adjustments above have to come first, while the point is still in
        // the car's own frame.
        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::transform_point, {body, p, p});

        // This address means something only when wheel_set is not zero, so every read through it
        // stands behind that test.
        const uint32_t contact = wheel_set + wheel_contact::size * w;
        uint32_t surface_id = 0;
        float g = 0.0f;
        // Contacts give both a surface and a value. The plain wheel values give no surface, so
        // such a wheel uses entry 0 of the surface table.
        if (wheel_set != 0) {
            surface_id = kit::guest_u16(rdram, contact + wheel_contact::surface_id);
            g = kit::guest_f32(rdram, contact + wheel_contact::value);
        } else if (wheel_values != 0) {
            g = kit::guest_f32(rdram, wheel_values + 4 * w);
        }
        if (surface_id == surface::none) {
            surface_id = 0;
        }
        const kit::GuestRecord entry(rdram, surface_address(surface_id));
        const uint16_t dust = entry.u16(surface::kind);
        const bool no_contact_effects = wheel_set != 0 && kit::guest_u16(rdram, contact + wheel_contact::no_effects) != 0;
        // MENDED: a car with neither wheel contacts nor wheel values read its wheel value at
        // address 0; such a wheel now makes no ground effects.
        const bool no_wheel_data = wheel_set == 0 && wheel_values == 0;

        // Every wheel starts again from black with alpha 200 and a zero texel. If the terrain is
        // not read below, the fourth texel byte stays 0, which is under 14, so ground of kind 6
        // then counts as soft.
        kit::guest_word(rdram, ground) = ground_alpha;
        kit::guest_word(rdram, texel) = 0;
        if (wheel_set != 0 && !no_contact_effects && kit::guest_s32(rdram, contact + wheel_contact::touches_terrain) == 1) {
            // MENDED: a car without an owner read the terrain id at address 0x64; it now asks
            // with no terrain (-1), which leaves the ground colour as it is.
            const uint32_t owner = c.u32(car_record::owner);
            const uint32_t terrain = owner != 0 ? kit::guest_word(rdram, owner + owner_terrain) : 0xFFFFFFFFu;
            const uint32_t face = kit::guest_word(rdram, contact + wheel_contact::face);
            // Only the red, green and blue addresses are passed, so the alpha set above stays.
            kit::call_module_slot(rdram, ctx, words::terrain, terr_slot::surface_color,
                                  {terrain, face, ground, ground + 1, ground + 2});
            if (dust == texture_kind) {
                kit::call_module_slot(rdram, ctx, words::terrain, terr_slot::surface_texel_at,
                                      {terrain, face, kit::guest_word(rdram, contact + wheel_contact::texel_u),
                                       kit::guest_word(rdram, contact + wheel_contact::texel_v), texel, texel + 1,
                                       texel + 2, texel + 3});
            }
        }

        bool soft = false;
        const uint32_t e = carried.colour;
        // With no usable contact there is no ground colour to read, so the surface kind picks a
        // fixed one. Kinds of 5 and above match no case and keep the colour and flag of the wheel
        // before.
        if (wheel_set == 0 || no_contact_effects) {
            if (dust == 2 || dust == 3) {
                set_rgb(rdram, e, 56, 65, 33);
                carried.flag = 1;
            } else if (dust == 4) {
                set_rgb(rdram, e, 214, 214, 214);
                carried.flag = 1;
            } else if (dust <= 1) {
                set_rgb(rdram, e, 0, 0, 0);
                carried.flag = 0;
            }
        } else {
            // Starts from the ground's own colour, which kind 4 then uses as it is.
            kit::guest_word(rdram, e) = kit::guest_word(rdram, ground);
            if (dust <= 1) {
                scale_rgb(rdram, e, dust_scale);
                carried.flag = 0;
            } else if (dust == 2 || dust == 3) {
                const uint8_t r = kit::guest_u8(rdram, ground), gr = kit::guest_u8(rdram, ground + 1),
                              b = kit::guest_u8(rdram, ground + 2);
                // Averages the ground with the fixed colour (80, 60, 40). Ground of (100, 100,
                // 100) becomes (90, 80, 70), and even 255 gives at most 167, so the byte cannot
                // overflow.
                set_rgb(rdram, e, static_cast<uint8_t>(truncate_to_word((static_cast<float>(r) + 80.0f) * 0.5f)),
                        static_cast<uint8_t>(truncate_to_word((static_cast<float>(gr) + 60.0f) * 0.5f)),
                        static_cast<uint8_t>(truncate_to_word((static_cast<float>(b) + 40.0f) * 0.5f)));
                carried.flag = 1;
            } else if (dust == 4) {
                carried.flag = 1;
            } else if (dust == 5) {
                soft = true;
            } else if (dust == texture_kind) {
                if (kit::guest_u8(rdram, texel + 3) < soft_texel_below) {
                    soft = true;
                } else {
                    scale_rgb(rdram, e, dust_scale);
                    carried.flag = 0;
                }
            }
        }

        kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::identity, {particle});
        // The particles take the ground colour itself, not the darkened or mixed one used for skid
        // marks.
        kit::guest_word(rdram, particle_colour) = kit::guest_word(rdram, ground);
        int32_t particle_effect = -1;
        const uint16_t particle_kind = entry.u16(surface::particle_kind);
        // Particles need a rear wheel, 2 or 3, with contact data. Kinds 1 to 4 map to table
        // entries 0 to 3; any other kind leaves -1, which means no effect to start.
        if (w >= 2 && wheel_set != 0 && particle_kind >= 1 && particle_kind <= 4) {
            particle_effect = asset::surface_particle_effects[particle_kind - 1];
        }

        Mode mode = Mode::none;
        // The threshold holds back hard ground only. With a threshold of 0.9, a value of 0.95
        // makes no effects on hard ground but still makes them on soft ground.
        bool effects = !no_contact_effects && !no_wheel_data && c.s16(car_record::state) == 1 &&
                       !(g >= s.f32(state::effect_threshold) && !soft);
        if (effects) {
            mode = c.f32(car_record::speed) < slow_speed ? Mode::slow : Mode::fast;
            const int32_t game_state = kit::guest_s32(
                rdram, global_address(game::main_segment::game_globals::current_game_state));
            // In this state even a wheel that qualifies has its trail ended and its particles
            // faded.
            if (game_state == final_game_state) {
                end_trails(rdram, ctx, c, w);
                stop_particles(rdram, ctx, c, w);
                c.set_s32(car_record::last_surface + 4 * w, static_cast<int32_t>(surface_id));
                continue;
            }
        }
        // Dropping the trail here means the next one starts anew instead of being joined to the
        // old one across the gap. The surface is still recorded, so a later change is measured
        // from where the wheel really was.
        if (!effects) {
            end_trails(rdram, ctx, c, w);
            stop_particles(rdram, ctx, c, w);
            c.set_s32(car_record::last_surface + 4 * w, static_cast<int32_t>(surface_id));
            continue;
        }

        // A lower wheel value gives a stronger effect. Without contacts this is the final
        // intensity, as there is no scale to apply.
        float intensity = 1.0f - g;
        if (wheel_set != 0) {
            float scale = kit::guest_f32(rdram, contact + wheel_contact::scale);
            if (scale < 0.0f) {
                scale = 0.0f;
            }
            // The limit and the value put in its place are separate cells, so changing one does
            // not change the other.
            if (scale > s.f32(state::scale_clamp_above)) {
                scale = s.f32(state::scale_clamp_value);
            }
            // With g = 0.25 and a scale of half the divisor, the intensity is 0.75 * 0.5 = 0.375.
            intensity = (1.0f - g) * (scale / s.f32(state::scale_divisor));
        }

        // When no trail is to be had, the point is neither lifted nor added, but the particles
        // below are still handled.
        if (keep_trail(rdram, ctx, c, w, soft)) {
            store_vec3(rdram, side, {0.0f, 0.0f, 0.0f});
            store_vec3(rdram, up, {0.0f, 0.0f, 0.0f});
            store_vec3(rdram, travel, {0.0f, 0.0f, 0.0f});
            const uint32_t velocity = car + car_record::world_velocity;
            // A zero velocity has no direction to normalize, so a standing car takes its side from
            // the body's first row. A moving one takes it across the direction of travel, so a car
            // sliding sideways still lays a mark of full width.
            if (vec_call(rdram, ctx, fvec_slot::is_zero, {velocity}) != 0) {
                vec_call(rdram, ctx, fvec_slot::normalize, {side, body});
                vec_call(rdram, ctx, fvec_slot::normalize, {up, body + 32});
            } else {
                vec_call(rdram, ctx, fvec_slot::normalize, {travel, velocity});
                vec_call(rdram, ctx, fvec_slot::normalize, {up, body + 32});
                vec_call(rdram, ctx, fvec_slot::cross, {side, up, travel});
                // Up and travel need not be at right angles, so their cross product can be shorter
                // than one and is normalized again.
                vec_call(rdram, ctx, fvec_slot::normalize, {side, side});
            }
            const Vec3 n = load_vec3(rdram, up);
            const Vec3 at = load_vec3(rdram, p);
            // Moves the point along the body's up direction by a lift set for each component. The
            // particle position further down uses this moved point too.
            store_vec3(rdram, p, {at.x + s.f32(state::effect_lift) * n.x, at.y + s.f32(state::effect_lift + 4) * n.y,
                                  at.z + s.f32(state::effect_lift + 8) * n.z});
            const uint32_t skid = c.u32(car_record::skid_trail + 4 * w);
            if (skid != 0) {
                float clamped = intensity;
                // Only skid marks take an intensity, so it is clamped in a copy; the particles get
                // the value without these limits.
                if (clamped < s.f32(state::skid_intensity_low)) {
                    clamped = s.f32(state::skid_intensity_low);
                }
                if (clamped > s.f32(state::skid_intensity_high)) {
                    clamped = s.f32(state::skid_intensity_top);
                }
                kit::call_module_slot(rdram, ctx, words::skid_marks, skid_slot::add_point,
                                      {skid, p, side, e, bits(clamped), carried.flag, bits(width)});
            } else {
                kit::call_module_slot(rdram, ctx, words::spray_ribbons, spry_slot::add_point,
                                      {c.u32(car_record::spray_trail + 4 * w), p, side});
            }
        }

        const uint32_t effect_field = car_record::surface_effect + 4 * w;
        // This has to come before the start below: fading the old effect sets the field to -1,
        // which lets the new surface's effect begin in the same update.
        if (static_cast<int32_t>(surface_id) != c.s32(car_record::last_surface + 4 * w)) {
            stop_particles(rdram, ctx, c, w);
        }
        if (mode == Mode::slow) {
            // An effect already running is kept and only moved, so a slow wheel does not start a
            // new one at every update.
            if (c.s32(effect_field) == -1 && particle_effect >= 0) {
                c.set_u32(effect_field, module.call(rdram, ctx, cara_spawnEffect_offset,
                                                    {static_cast<uint32_t>(particle_effect), bits(intensity),
                                                     particle_colour})
                                            .v0);
            }
            const int32_t instance = c.s32(effect_field);
            if (instance != -1) {
                const Vec3 at = load_vec3(rdram, p);
                // The matrix is the identity apart from its translation, so the particles stay
                // upright however the car is tilted.
                store_vec3(rdram, particle + translation_row, {at.x, at.y, at.z + s.f32(state::particle_height)});
                kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::set_matrix,
                                      {static_cast<uint32_t>(instance), particle});
            }
        }
        // Every way through the loop body records the surface, except for the wheels a stretch
        // mode leaves out.
        c.set_s32(car_record::last_surface + 4 * w, static_cast<int32_t>(surface_id));
    }
}

// Takes the first of the car's four slots that holds zero and stores the new spark there. With all
// four in use the request is dropped without a sign to the caller, as it is when sparks are off.
TRELIC_FUNC void cara_addSpark(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord c = car_of(rdram, args.word(0));
    const uint32_t argument = args.word(1);
    if (c.u8(car_record::sparks_on) == 0) {
        return;
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (c.u32(car_record::spark + 4 * i) == 0) {
            c.set_u32(car_record::spark + 4 * i,
                      kit::call_module_slot(rdram, ctx, words::sparks, spar_slot::start, {argument}).v0);
            return;
        }
    }
}

} // namespace car_wheel_effects_cpp
