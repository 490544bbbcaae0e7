// Point lights: each added light goes to the head of the list; a car gets the three nearest
// lights in range, each on its point-light record of the scene with its colour and strength
// scaled by how far inside its radius the car is, and the records without a light are dark.
#include <array>

#include "game/engine/math/vectors.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"
#include "qev/translated_function.h"

namespace scene_lights_points_cpp {

using namespace game::world::scene_lights;
namespace kit = game::kit;
namespace fvec_slot = game::engine::vectors::slot;
namespace scene = game::world::scene;

/// A point-light record of the scene, 0..2.
uint32_t point_record(uint8_t* rdram, uint32_t c) {
    const uint32_t scene_record =
        kit::export_slot(rdram, kit::guest_word(rdram, module_words::scene), scene::slot::scene_record);
    // For c = 2 this is 84 + 2 * 44 = 172 bytes into the scene record. The index is not checked,
    // so callers must keep it within 0..2.
    return scene_record + scene::scene_record::light_records + c * scene::scene_record::light_record_bytes;
}

/// lght_setLight(record, group, 1, direction, 2, colour, 3, strength, 0).
void set_point(uint8_t* rdram, trelic_context* ctx, uint32_t record, uint32_t group,
               const std::array<float, 3>& direction, const std::array<float, 3>& colour, float strength) {
    // lght_setLight takes a variable argument list, so the floats go as doubles, as C promotes
    // them. Each key must be followed by exactly the number of values it stands for, and key::end
    // closes the list.
    kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
    call.word(record).word(group).word(key::direction);
    for (const float v : direction) {
        call.double_precision(v);
    }
    call.word(key::colour);
    for (const float v : colour) {
        call.double_precision(v);
    }
    call.word(key::strength).double_precision(strength).word(key::end);
    module.call(call, lght_setLight_offset);
}

TRELIC_FUNC void lght_addPointLight(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    // Each read moves on to the next argument, so the order of these reads is the order of the
    // parameters and must not change.
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    const float radius = args.single();
    float colour[3];
    for (float& c : colour) {
        c = args.single();
    }
    float direction[3];
    for (float& d : direction) {
        d = args.single();
    }
    const uint32_t flag = args.word();
    // All arguments are read before this call, since a guest call may overwrite the registers they
    // arrived in.
    const uint32_t light = kit::engine_heap_allocate(rdram, ctx, point::bytes);
    // MENDED: a refused allocation had the light written at address 0; no light is added
    // and 0 comes back.
    if (light == 0) {
        kit::return_unsigned(ctx, 0);
        return;
    }
    const kit::GuestRecord l(rdram, light);
    for (uint32_t k = 0; k < 3; ++k) {
        l.set_f32(point::colour + 4 * k, colour[k]);
        l.set_f32(point::direction + 4 * k, direction[k]);
    }
    l.set_f32(point::position, x);
    l.set_f32(point::position + 4, y);
    l.set_f32(point::position + 8, z);
    // Kept squared so that the range test and the falloff need no square root: a radius of 20 is
    // stored as 400.
    l.set_f32(point::radius_squared, radius * radius);
    // Only the low byte is kept, so a flag of 256 would count as 0.
    l.set_u8(point::fixed_direction, static_cast<uint8_t>(flag));
    const kit::GuestRecord s = module.cells(rdram);
    // The old head must be saved in the new light before the head is replaced, or the rest of the
    // list would be lost. In an empty list the saved value is 0, which ends the walk.
    l.set_u32(point::next, s.u32(state::point_lights));
    s.set_u32(state::point_lights, light);
    kit::return_unsigned(ctx, light);
}

TRELIC_FUNC void lght_applyPointLights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord position(rdram, args.word(0));
    const uint32_t group = args.word(1);
    const float px = position.f32(0);
    const float py = position.f32(4);
    const float pz = position.f32(8);

    // chosen and distance run in parallel: entry c of both belongs to the same light, and only the
    // first filled entries are valid. They are not sorted by distance.
    std::array<uint32_t, 3> chosen{};
    std::array<float, 3> distance{};
    uint32_t filled = 0;
    for (uint32_t light = module.cells(rdram).u32(state::point_lights); light != 0;
         light = kit::guest_word(rdram, light + point::next)) {
        const kit::GuestRecord l(rdram, light);
        const float dx = l.f32(point::position) - px;
        const float dy = l.f32(point::position + 4) - py;
        const float dz = l.f32(point::position + 8) - pz;
        const float d2 = dx * dx + dy * dy + dz * dz;
        // A light exactly at its radius still passes and may take an entry, though its brightness
        // then comes out as 0.
        if (d2 > l.f32(point::radius_squared)) {
            continue;
        }
        if (filled < 3) {
            chosen[filled] = light;
            distance[filled] = d2;
            ++filled;
            continue;
        }
        // With three lights held, a nearer one replaces the farthest. Squared distances 4, 25, 9
        // and a new 16 become 4, 16, 9. On a tie the light found first stays, which is the one
        // added later.
        uint32_t farthest = 0;
        for (uint32_t c = 1; c < 3; ++c) {
            if (distance[c] > distance[farthest]) {
                farthest = c;
            }
        }
        if (d2 < distance[farthest]) {
            chosen[farthest] = light;
            distance[farthest] = d2;
        }
    }

    // All three records are programmed on every call, so a light chosen for an earlier position
    // does not linger.
    for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t record = point_record(rdram, c);
        if (c >= filled) {
            // The dark record still gets a direction of length 1; its zero colour and strength put
            // it out.
            set_point(rdram, ctx, record, group, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f);
            continue;
        }
        const kit::GuestRecord l(rdram, chosen[c]);
        if (l.u8(point::fixed_direction) == 0) {
            // The direction points from the given position to the light. It is stored in the light
            // itself, so the one given to lght_addPointLight survives only when the flag is set.
            l.set_f32(point::direction, l.f32(point::position) - px);
            l.set_f32(point::direction + 4, l.f32(point::position + 4) - py);
            l.set_f32(point::direction + 8, l.f32(point::position + 8) - pz);
            const uint32_t direction = l.address() + point::direction;
            kit::call_module_slot(rdram, ctx, module_words::vectors, fvec_slot::normalize, {direction, direction});
        }
        // The ratio is of squares: with a squared radius of 400 and a squared distance of 100, f
        // is 0.75 at half the radius. The range test above keeps the ratio from exceeding 1, so f
        // does not go negative.
        const float f = 1.0f - distance[c] / l.f32(point::radius_squared);
        // f is used twice, to scale the colour and as the record's strength; the light's stored
        // colour stays as it was added.
        set_point(rdram, ctx, record, group,
                  {l.f32(point::direction), l.f32(point::direction + 4), l.f32(point::direction + 8)},
                  {l.f32(point::colour) * f, l.f32(point::colour + 4) * f, l.f32(point::colour + 8) * f}, f);
    }
}

} // namespace scene_lights_points_cpp
