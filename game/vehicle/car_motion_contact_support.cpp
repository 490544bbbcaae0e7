// Two small consumers of the contact lists: whether the point contacts support the car
// against a direction (three always do; two by their mean point; one below a limit), and
// the airborne damping, which takes a fraction of the world velocity for every body contact
// of the kinds that slow a car in the air.
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/vehicle/car_motion_vector_calls.h"
#include "qev/translated_function.h"

namespace car_motion_contact_support_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;

namespace {
constexpr int32_t flat_track = 6; // its ground contacts never damp a flight
} // namespace

TRELIC_FUNC void motn_supportedAgainst(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t r = args.word(0);
    const uint32_t direction = args.word(1);
    const kit::GuestRecord c = car_record(rdram, r);
    kit::GuestStackFrame frame(ctx, 12);
    const uint32_t sum = frame.reserve(12);
    uint16_t used = 0;
    for (int32_t m = 0; m < c.s16(car::point_contact_count); ++m) {
        const uint32_t entry = r + car::point_contacts + point_contact::size * static_cast<uint32_t>(m);
        const uint16_t kind = kit::guest_u16(rdram, entry + point_contact::kind);
        if (kind != 0 && kind != 3) {
            continue;
        }
        if (used == 0) {
            copy_vector(rdram, ctx, sum, entry + point_contact::point);
        } else {
            add_vectors(rdram, ctx, sum, sum, entry + point_contact::point);
        }
        ++used;
    }
    uint32_t supported = 0;
    if (used >= 3) {
        supported = 1;
    } else if (used == 2) {
        scale_vector(rdram, ctx, sum, sum, 0.5f);
        supported = 0.0f > dot(rdram, ctx, sum, direction) ? 1 : 0;
    } else if (used == 1) {
        supported = constant(rdram, state::single_support_limit) > dot(rdram, ctx, sum, direction) ? 1 : 0;
    }
    kit::return_unsigned(ctx, supported);
}

TRELIC_FUNC void motn_dampAirborneContacts(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    if (c.u16(car::ground_wheel_count) != 0) {
        return;
    }
    const bool flat = kit::guest_s32(rdram, globals::current_track) == flat_track;
    for (int32_t i = 0; i < c.s16(car::body_contact_count); ++i) {
        const int16_t kind = c.s16(car::body_contacts + body_contact::size * static_cast<uint32_t>(i) + body_contact::kind);
        const bool body = kind >= 8 && kind <= 11;
        const bool ground = kind < 4 && !flat && c.f32(car::world_velocity + 8) >= 0.0f;
        if (body || ground) {
            scale_vector(rdram, ctx, r + car::world_velocity, r + car::world_velocity,
                         1.0f - constant(rdram, state::airborne_damping));
        }
    }
}

} // namespace car_motion_contact_support_cpp
