// The car's motion state handed to its car object (the car module's record the owner keeps):
// one keyed call with the pose, velocities, angles and state, the two wheel spins written
// straight into the object, then the car module's look update.
#include "game/kit/guest_arguments.h"
#include "game/vehicle/car_motion_calls.h"
#include "qev/translated_function.h"

namespace car_motion_presentation_cpp {

using namespace game::vehicle::car_motion;
namespace kit = game::kit;
namespace cara_tag = game::car::car::tag;
namespace car_object_field = game::car::car::car_record;

TRELIC_FUNC void motn_pushPresentationState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t r = kit::Arguments(rdram, ctx).word(0);
    const kit::GuestRecord c = car_record(rdram, r);
    const uint32_t object = kit::guest_word(rdram, c.u32(car::owner) + owner::car_object);
    const uint32_t car_module = module.cells(rdram).u32(state::car_module);
    const auto widened = [&](uint32_t field) { return static_cast<double>(c.f32(field)); };

    kit::GuestCall tags(rdram, ctx, kit::GuestCall::Prototype::variadic);
    tags.word(object);
    tags.word(cara_tag::half_3f4).signed_word(c.s16(car::body_contact_count));
    tags.word(cara_tag::matrix).word(r + car::transform);
    tags.word(cara_tag::local_velocity).word(r + car::body_velocity);
    tags.word(cara_tag::local_accel).word(r + car::linear_accel);
    tags.word(cara_tag::float_3d0).double_precision(widened(car::heading));
    tags.word(cara_tag::float_3d4).double_precision(widened(car::second_angle));
    tags.word(cara_tag::float_3d8).double_precision(widened(car::third_angle));
    tags.word(cara_tag::steer).double_precision(widened(car::steer_angle));
    tags.word(cara_tag::state).word(c.u16(car::state));
    tags.word(cara_tag::float_3ec).double_precision(widened(car::steer_input));
    tags.word(0);
    tags.call_export(car_module, cara_slot::set);

    const kit::GuestRecord o(rdram, object);
    o.set_u8(car_object_field::direct_spin, 1);
    o.set_f32(car_object_field::direct_spin_front, c.f32(car::signed_speed));
    o.set_f32(car_object_field::direct_spin_rear, c.f32(car::wheel_spin_b));
    kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, car_module, cara_slot::apply_look), {object});
}

} // namespace car_motion_presentation_cpp
