// cara_set, the attribute list the car's owners fill the record through (a tag word,
// then its value: a word, or a double at the next 8-aligned word), and the lamp and
// brake bytes.
#include <bit>

#include "game/car/car_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace car_attributes_cpp {

using namespace game::car::car;
namespace kit = game::kit;

namespace {

/// The list after the car, read word by word in the variable-argument layout.
class AttributeList {
public:
    // The constructor only binds the reader to the caller's argument words; nothing is fetched
    // until word() or real() is called, so the order of those calls is the order of the list.
    AttributeList(uint8_t* rdram, const trelic_context* ctx) : arguments_(rdram, ctx) {}
    uint32_t word() { return arguments_.word(next_++); }
    // A double begins on an even word, so an odd index is first rounded up and the skipped padding
    // word is never read. With the tag at word 2, next_ is 3, becomes 4, the value spans words 4
    // and 5, and the next tag is at 6. With the tag at word 1, next_ is already 2 and nothing is
    // skipped.
    float real() {
        next_ = (next_ + 1) & ~1;
        const double value = std::bit_cast<double>(arguments_.doubleword(next_));
        next_ += 2;
        // Floats passed through a variable-argument list are promoted to double, so the value is
        // narrowed back to the width the record stores.
        return static_cast<float>(value);
    }

private:
    kit::Arguments arguments_;
    // Starts at 1 because argument word 0 is the car itself.
    int next_ = 1;
};

// The whole vector is loaded before the first store, so source and destination may overlap.
void copy_vec3(uint8_t* rdram, uint32_t destination, uint32_t source) {
    store_vec3(rdram, destination, load_vec3(rdram, source));
}

/// Tag 1 changed: every running trail and surface particle of the car ends.
void end_wheel_effects(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c) {
    for (uint32_t w = 0; w < 4; ++w) {
        const uint32_t skid = c.u32(car_record::skid_trail + 4 * w);
        // Zero means the wheel has no trail. The field is cleared right after the end call so that
        // a handle is ended once and not used again.
        if (skid != 0) {
            kit::call_module_slot(rdram, ctx, words::skid_marks, skid_slot::end, {skid});
            c.set_u32(car_record::skid_trail + 4 * w, 0);
        }
        const uint32_t spray = c.u32(car_record::spray_trail + 4 * w);
        if (spray != 0) {
            kit::call_module_slot(rdram, ctx, words::spray_ribbons, spry_slot::end, {spray, 1});
            c.set_u32(car_record::spray_trail + 4 * w, 0);
        }
        const int32_t effect = c.s32(car_record::surface_effect + 4 * w);
        // Effects use -1 for none, unlike the trails above: 0 is a usable effect number here and
        // must be faded out too.
        if (effect != -1) {
            kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::fade_out,
                                  {static_cast<uint32_t>(effect)});
            c.set_s32(car_record::surface_effect + 4 * w, -1);
        }
    }
}

// Copies the caller's matrix into the car, shifts that copy if wanted, then hands the copy to the
// display object. The order matters: the joint has to receive the shifted matrix, and the caller's
// own matrix stays unchanged.
void place_car(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& c, uint32_t matrix) {
    const uint32_t world = c.field_address(car_record::world_matrix);
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::copy, {world, matrix});
    const uint32_t chassis = c.u32(car_record::chassis);
    // The chassis is the one already stored in the record, so a list that sets both chassis and
    // matrix must name the chassis first for its offset to count.
    if (kit::guest_s32(rdram, global_address(globals_field::car_matrix_offset_on)) != 0 && chassis != 0) {
        const uint32_t offset = kit::guest_word(rdram, chassis + chassis_record::geometry) + chassis_record::matrix_offset;
        const Vec3 d = load_vec3(rdram, offset);
        kit::GuestCall(rdram, ctx)
            .word(world)
            .single(d.x)
            .single(d.y)
            .single(d.z)
            .call_export(kit::guest_word(rdram, words::float_matrices), fmtx_slot::translate);
    }
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix,
                          {c.u32(car_record::display_object), 0, world, 0});
}

} // namespace

// Applies tag and value pairs in list order until a tag ends the walk. Pairs handled before that
// point stay applied, and a null car leaves everything untouched.
TRELIC_FUNC void cara_set(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t car = kit::Arguments(rdram, ctx).word(0);
    if (car == 0) {
        return;
    }
    const kit::GuestRecord c = car_of(rdram, car);
    AttributeList list(rdram, ctx);
    for (;;) {
        // Only the low half of the tag word counts, and it is signed: 0x00010005 reads as 5, while
        // 0xFFFF reads as -1 and ends the list.
        const auto key = static_cast<int16_t>(list.word() & 0xFFFFu);
        if (key <= 0 || key >= tag::end) {
            return;
        }
        switch (key) {
        case tag::effects: {
            const auto value = static_cast<uint8_t>(list.word());
            // The value is cut to a byte before the comparison, so sending the current setting
            // again leaves running trails alone. A change in either direction, on or off, ends
            // them.
            if (value != c.u8(car_record::effects_on)) {
                c.set_u8(car_record::effects_on, value);
                end_wheel_effects(rdram, ctx, c);
            }
            break;
        }
        case tag::byte_23e: c.set_u8(car_record::byte_23e, static_cast<uint8_t>(list.word())); break;
        case tag::pose: {
            const uint32_t value = list.word();
            // The old flag must be tested before it is overwritten: pose_word restarts from 0 only
            // when the pose was off, and switching on a pose that is already on keeps its word.
            if (c.u8(car_record::pose_on) == 0) {
                c.set_u32(car_record::pose_word, 0);
            }
            c.set_u8(car_record::pose_on, static_cast<uint8_t>(value));
            break;
        }
        case tag::sparks: c.set_u8(car_record::sparks_on, static_cast<uint8_t>(list.word())); break;
        case tag::lamp_billboards: c.set_u8(car_record::lamp_billboards, static_cast<uint8_t>(list.word())); break;
        case tag::byte_242: c.set_u8(car_record::byte_242, static_cast<uint8_t>(list.word())); break;
        case tag::shadow:
            c.set_u8(car_record::has_shadow, static_cast<uint8_t>(list.word()));
            // The shadow is created on the first switch-on and its handle kept. Switching off
            // clears only the flag, so a later switch-on finds the handle and creates no second
            // shadow.
            if (c.u8(car_record::has_shadow) != 0 && c.u32(car_record::shadow) == 0) {
                c.set_u32(car_record::shadow, neighbours.call(rdram, ctx, state::shadow_module, shad_slot::create, {car}).v0);
            }
            break;
        // This and the type below only record a request; nothing in this routine acts on it.
        case tag::colour: c.set_u32(car_record::wanted_colour, list.word()); break;
        case tag::type: c.set_u32(car_record::wanted_type, list.word()); break;
        // The sense is inverted: a value of 0 stores 3.0 and any other value stores 0.0.
        case tag::glow: c.set_f32(car_record::glow_time, list.word() == 0 ? 3.0f : 0.0f); break;
        case tag::wheel_set: c.set_u32(car_record::wheel_set, list.word()); break;
        case tag::word_3a4: c.set_u32(car_record::word_3a4, list.word()); break;
        case tag::chassis: c.set_u32(car_record::chassis, list.word()); break;
        case tag::speed: c.set_f32(car_record::speed, list.real()); break;
        case tag::matrix: place_car(rdram, ctx, c, list.word()); break;
        // For the vector tags the list holds the guest address of three floats, which are copied
        // at once, so the caller's vector need not outlive the call.
        case tag::local_accel: copy_vec3(rdram, car + car_record::local_accel, list.word()); break;
        case tag::local_velocity: copy_vec3(rdram, car + car_record::local_velocity, list.word()); break;
        case tag::vector_3c4: copy_vec3(rdram, car + car_record::vector_3c4, list.word()); break;
        case tag::float_3d0: c.set_f32(car_record::float_3d0, list.real()); break;
        case tag::float_3d4: c.set_f32(car_record::float_3d0 + 4, list.real()); break;
        case tag::float_3d8: c.set_f32(car_record::float_3d0 + 8, list.real()); break;
        case tag::steer: c.set_f32(car_record::steer, list.real()); break;
        case tag::world_velocity: copy_vec3(rdram, car + car_record::world_velocity, list.word()); break;
        case tag::state: c.set_u16(car_record::state, static_cast<uint16_t>(list.word())); break;
        case tag::half_3f4: c.set_u16(car_record::half_3f4, static_cast<uint16_t>(list.word())); break;
        case tag::float_3ec: c.set_f32(car_record::float_3ec, list.real()); break;
        case tag::shown: c.set_u32(car_record::shown, list.word()); break;
        case tag::shown_in_own_view: c.set_u32(car_record::shown_in_own_view, list.word()); break;
        case tag::float_3f8: c.set_f32(car_record::float_3f8, list.real()); break;
        case tag::wheel_values: c.set_u32(car_record::wheel_values, list.word()); break;
        // A tag without a case has a value of unknown width, a word or an aligned double, so the
        // reader cannot step over it and the walk has to stop.
        default: return;
        }
    }
}

// Keeps only the low byte of the second argument, so 1 stores 1 but 0x100 stores 0.
TRELIC_FUNC void cara_setLights(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    car_of(rdram, args.word(0)).set_u8(car_record::lights_on, static_cast<uint8_t>(args.word(1)));
}

TRELIC_FUNC void cara_setBrake(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    car_of(rdram, args.word(0)).set_u8(car_record::brake_on, static_cast<uint8_t>(args.word(1)));
}

} // namespace car_attributes_cpp
