// A shadow placed and lit: the update takes the owner's world matrix, probes the ground
// below it, lays the frame on the ground's normal with the axis scales its slope leaves,
// and restarts the projections with the first light; each further light adds one,
// pushed away by the light's slant in proportion to the height, stretched (and so
// fainter) beyond the quad's size, tinted by what the light's colour lacks.
#include <bit>
#include <cmath>

#include "game/effects/shadows.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/display_objects.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace shadows_projection_cpp {

using namespace game::effects::shadows;
namespace kit = game::kit;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace isct_slot = game::engine::collision_queries::slot;
namespace misc_slot = game::front_end::utility::slot;

constexpr uint32_t every_kind = 255;
constexpr float probe_range = 100.0f;
constexpr uint32_t row_0 = shadow::frame, row_1 = shadow::frame + 16, row_2 = shadow::frame + 32,
                   row_3 = shadow::frame + 48;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

bool enabled(uint8_t* rdram) {
    return kit::guest_word(rdram, shadows_enabled) != 0;
}

float dot(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b) {
    return kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::dot, {a, b}).f0;
}

/// The axis scale a cross product with the ground normal leaves: its squared length,
/// held between the image's floor and 1.0.
float axis_scale(uint8_t* rdram, uint32_t v, float floor) {
    const float x = kit::guest_f32(rdram, v), y = kit::guest_f32(rdram, v + 4), z = kit::guest_f32(rdram, v + 8);
    float scale = y * y + x * x;
    scale = scale + z * z;
    if (scale < floor) {
        scale = floor;
    }
    return scale > 1.0f ? 1.0f : scale;
}

TRELIC_FUNC void shad_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t address = args.word(0);
    const uint32_t light_address = args.word(1);
    const int32_t ground_key = args.signed_word(2);
    if (!enabled(rdram) || address == 0) {
        return;
    }
    const kit::GuestRecord s(rdram, address);
    const kit::GuestRecord c = module.cells(rdram);
    const uint32_t owner = s.u32(shadow::owner);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::get_joint_matrix,
                          {owner, 0, s.field_address(shadow::frame)});
    if (ground_key == no_ground) {
        s.set_f32(shadow::scale, 1.0f);
        s.set_f32(shadow::scale + 4, 1.0f);
        s.set_f32(shadow::height, 0.0f);
    } else {
        s.set_f32(row_3 + 8, s.f32(row_3 + 8) + c.f32(state::probe_lift));
        kit::GuestStackFrame frame(ctx, 48);
        const uint32_t kind = frame.reserve(4);
        const uint32_t ground = frame.reserve(4);
        const uint32_t normal = frame.reserve(12);
        const uint32_t a = frame.reserve(12);
        const uint32_t b = frame.reserve(12);
        kit::guest_word(rdram, kind) = 0;
        kit::guest_put_f32(rdram, ground, 0.0f);
        kit::guest_put_f32(rdram, normal, 0.0f);
        kit::guest_put_f32(rdram, normal + 4, 0.0f);
        kit::guest_put_f32(rdram, normal + 8, 1.0f);
        kit::call_module_slot(rdram, ctx, module_words::collision, isct_slot::ground_probe,
                              {kind, ground, normal, s.field_address(row_3), owner,
                               static_cast<uint32_t>(ground_key), every_kind, bits(probe_range)});
        const float ground_z = kit::guest_f32(rdram, ground);
        s.set_f32(shadow::height, s.f32(row_3 + 8) - ground_z);
        s.set_f32(row_3 + 8, ground_z);
        // An axis standing steeper than the up axis cannot serve as the reference: the up
        // axis takes its place.
        if (std::fabs(s.f32(row_0 + 8)) > std::fabs(s.f32(row_2 + 8))) {
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::cross,
                                  {a, s.field_address(row_2), normal});
            for (uint32_t k = 0; k < 3; ++k) {
                s.set_u32(row_0 + 4 * k, s.u32(row_2 + 4 * k));
            }
        } else {
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::cross,
                                  {a, s.field_address(row_0), normal});
        }
        kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::cross, {b, s.field_address(row_1), normal});
        const float floor = c.f32(state::least_scale);
        s.set_f32(shadow::scale, axis_scale(rdram, a, floor));
        s.set_f32(shadow::scale + 4, axis_scale(rdram, b, floor));
        kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::align_matrix_to_direction,
                              {normal, s.field_address(shadow::frame)});
    }
    s.set_s32(shadow::count, 0);
    module.call(rdram, ctx, shad_addProjection_offset,
                {address, s.field_address(shadow::projections), light_address});
}

TRELIC_FUNC void shad_addLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (!enabled(rdram)) {
        return;
    }
    const kit::GuestRecord s(rdram, args.word(0));
    const auto count = static_cast<uint32_t>(s.s32(shadow::count));
    // A record holds four projections: a light past them is left out.
    if (count >= projection::most) {
        return;
    }
    module.call(rdram, ctx, shad_addProjection_offset,
                {s.address(), s.field_address(shadow::projections + count * projection::bytes), args.word(1)});
}

/// One offset and its stretch: past the quad's reach the projection stretches and fades.
void stretch_of(const kit::GuestRecord& p, uint32_t axis, float reach) {
    const float ratio = std::fabs(p.f32(projection::offset + 4 * axis) / reach);
    if (ratio > 1.0f) {
        p.set_f32(projection::stretch + 4 * axis, ratio);
        p.set_f32(projection::opacity, p.f32(projection::opacity) / ratio);
    } else {
        p.set_f32(projection::stretch + 4 * axis, 1.0f);
    }
    const float offset = p.f32(projection::offset + 4 * axis);
    p.set_f32(projection::offset + 4 * axis, offset < -reach ? -reach : (offset > reach ? reach : offset));
}

TRELIC_FUNC void shad_addProjection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord s(rdram, args.word(0));
    const kit::GuestRecord p(rdram, args.word(1));
    const uint32_t light_address = args.word(2);
    if (light_address == 0) {
        return;
    }
    const kit::GuestRecord l(rdram, light_address);
    const float intensity = l.f32(light::intensity);
    // QUIRK: a NaN intensity is not "not above 0" to the console's comparison, so it casts.
    if (intensity <= 0.0f) {
        return;
    }
    const kit::GuestRecord c = module.cells(rdram);
    p.set_f32(projection::opacity, intensity);
    const float c1 = l.f32(light::colour), c2 = l.f32(light::colour + 4), c3 = l.f32(light::colour + 8);
    const float strength = intensity * (c3 + (c2 + c1));
    if (l.s16(light::kind) == 0) {
        p.set_f32(projection::offset, 0.0f);
        p.set_f32(projection::offset + 4, 0.0f);
    } else {
        const uint32_t direction = l.field_address(light::direction);
        const float d0 = dot(rdram, ctx, direction, s.field_address(row_0));
        const float d1 = dot(rdram, ctx, direction, s.field_address(row_1));
        const float d2 = dot(rdram, ctx, direction, s.field_address(row_2));
        if (!(d2 > c.f32(state::least_slant))) {
            // Too flat a light casts nothing; the projection is left faded, uncounted.
            p.set_f32(projection::opacity, 0.0f);
            return;
        }
        const float lever = s.f32(shadow::height) + 0.5f;
        p.set_f32(projection::offset, -1000.0f * d0 / d2 * lever);
        p.set_f32(projection::offset + 4, -2000.0f * d1 / d2 * lever);
    }
    stretch_of(p, 0, 1000.0f);
    stretch_of(p, 1, 2000.0f);
    const float tint = c.f32(state::tint_weight) * strength;
    p.set_f32(projection::tint, (1.0f - c1) * tint);
    p.set_f32(projection::tint + 4, (1.0f - c2) * tint);
    p.set_f32(projection::tint + 8, (1.0f - c3) * tint);
    s.set_s32(shadow::count, s.s32(shadow::count) + 1);
}

} // namespace shadows_projection_cpp
