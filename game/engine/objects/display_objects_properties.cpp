// An object's properties: the keyed setter and getter, the joint matrices converted
// between the caller's form and the model's scaled space, the joints' rotations as
// quaternions, and the light response made from three colours.
#include "game/engine/objects/display_objects_calls.h"
#include "game/engine/objects/model_records.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace display_objects_properties_cpp {

using namespace game::engine::display_objects;
namespace records = game::engine::model_records;
using game::kit::GuestRecord;
using Prototype = game::kit::ArgumentLayout::Prototype;

/// The translation of a matrix (elements 12 to 14) multiplied or divided by `scale`.
void scale_translation(uint8_t* rdram, uint32_t matrix, float scale, bool divide) {
    // Elements are four-byte floats, so element 12 sits at byte 48, 13 at 52 and 14 at 56. The
    // rotation and scale elements are left alone.
    const GuestRecord m(rdram, matrix);
    for (const uint32_t offset : {48u, 52u, 56u}) {
        m.set_f32(offset, divide ? m.f32(offset) / scale : m.f32(offset) * scale);
    }
}

/// Level 0's part count of a model.
int32_t first_level_part_count(uint8_t* rdram, const GuestRecord& model) {
    // A model without levels has no level record to read, so the count is 0 and the levels address
    // is not followed.
    if (model.u8(records::model::level_count) == 0) {
        return 0;
    }
    return GuestRecord(rdram, model.u32(records::model::levels)).u8(records::level::part_count);
}

/// The object a joint-matrix operation acts on: below the high-water mark, with a
/// model, and a joint that its array holds.
bool joint_target(uint8_t* rdram, int32_t index, int32_t joint, GuestRecord& object) {
    // Both tests come before the record is formed, because the index is cast to unsigned and would
    // turn a negative number into a huge one.
    if (!below_high_water(rdram, index) || joint < 0) {
        return false;
    }
    object = object_record(rdram, static_cast<uint32_t>(index));
    // The joint is compared with the object's own matrix count, not the model's. `object` has
    // already been assigned when this answers false, so callers return without using it.
    return object.u16(dobj::model) != no_model && joint < object.u16(dobj::matrix_count);
}

// Walks a list of keys, each followed by its values, until a key it does not know. The values
// differ in number and type by key, so each case must take exactly its own arguments or every
// later key is read from the wrong place.
TRELIC_FUNC void qzDobjSet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t index = args.signed_word();
    if (index < 0 || index >= module.cells(rdram).s32(state::capacity)) {
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    if (object.u16(dobj::model) == no_model) {
        return; // a caller error: an object without a model has nothing to set
    }
    for (;;) {
        // Just the low 16 bits of the key word count: 0x00010000 reads as 0 and ends the list.
        const auto key = static_cast<int16_t>(args.word() & 0xFFFFu);
        switch (key) {
        case set_key::scaled_radius: {
            // The factor is taken before the model is looked up, so the list stays in step when
            // the model is not loaded; the radius then keeps its old value. Floats arrive as
            // doubles because variadic arguments are promoted.
            const auto factor = static_cast<float>(args.double_precision());
            const uint32_t model = loaded_model(rdram, ctx, object.u16(dobj::model));
            if (model != 0) {
                object.set_f32(dobj::radius, GuestRecord(rdram, model).f32(records::model::radius) * factor);
            }
            break;
        }
        case set_key::show_part:
            // A set bit means a hidden part, so showing clears it and hiding sets it. With mask
            // 0x0F, showing part 3 leaves 0x07. The part number is taken modulo 32, which keeps
            // the shift defined: 33 acts on bit 1.
            object.set_u32(dobj::part_mask, object.u32(dobj::part_mask) & ~(1u << (args.word() & 31)));
            break;
        case set_key::hide_part:
            object.set_u32(dobj::part_mask, object.u32(dobj::part_mask) | (1u << (args.word() & 31)));
            break;
        case set_key::pre_draw:
            // The routine comes first in the list and its argument second; the two statements keep
            // that order of reading.
            object.set_u32(dobj::pre_draw, args.word());
            object.set_u32(dobj::pre_draw_argument, args.word());
            break;
        case set_key::post_draw:
            object.set_u32(dobj::post_draw, args.word());
            object.set_u32(dobj::post_draw_argument, args.word());
            break;
        case set_key::part_mask: object.set_u32(dobj::part_mask, args.word()); break;
        case set_key::radius: object.set_f32(dobj::radius, static_cast<float>(args.double_precision())); break;
        case set_key::user_byte: object.set_u8(dobj::user_byte, static_cast<uint8_t>(args.word())); break;
        default: // 0 ends the list; any other key is a caller error whose value is unknown
            return;
        }
    }
}

// Each known key is followed by the address of a word that receives the value. The index must lie
// below the high-water mark here, whereas qzDobjSet accepts one up to the pool's capacity.
TRELIC_FUNC void qzDobjGet(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    game::kit::ArgumentList args(rdram, ctx, Prototype::variadic);
    const int32_t index = args.signed_word();
    if (!below_high_water(rdram, index)) {
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    // The whole word is the key here, with no cut to 16 bits as in qzDobjSet.
    for (uint32_t key = args.word(); key != get_key::end; key = args.word()) {
        switch (key) {
        case get_key::part_mask: game::kit::guest_word(rdram, args.word()) = object.u32(dobj::part_mask); break;
        // The radius is copied as raw bits, so the caller's word holds the float itself and not a
        // converted integer. The 16-bit model number below is widened with zeros.
        case get_key::radius: game::kit::guest_word(rdram, args.word()) = object.u32(dobj::radius); break;
        case get_key::model: game::kit::guest_word(rdram, args.word()) = object.u16(dobj::model); break;
        default: break; // skipped alone: the next word is the next key
        }
    }
}

TRELIC_FUNC void qzDobjSetJointMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t joint = args.signed_word(1);
    const uint32_t source = args.word(2);
    const int32_t part = args.signed_word(3);
    GuestRecord object(rdram, 0);
    if (!joint_target(rdram, args.signed_word(0), joint, object)) {
        return;
    }
    const uint32_t matrix = joint_matrix(object, static_cast<uint32_t>(joint));
    // The matrix is stored before any conversion. If the model is not loaded, or the part test
    // below fails, it stays exactly as the caller gave it.
    copy_matrix(rdram, ctx, matrix, source);
    const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
    if (model_address == 0) {
        return;
    }
    const GuestRecord model(rdram, model_address);
    // `part` decides only whether the conversion runs. With 4 parts, 0 to 3 convert and 4 or more
    // do not; a negative number also passes on to the conversion.
    if (part >= first_level_part_count(rdram, model)) {
        return;
    }
    const float bounds_scale = model.f32(records::model::bounds_scale);
    // The root and the other joints take reciprocal factors. With a bounds scale of 2, joint 3's
    // translation of 10 is stored as 20, while the root is scaled by 0.5. A scale of exactly 1
    // needs no work on the root.
    if (joint != 0) {
        scale_translation(rdram, matrix, bounds_scale, false);
    } else if (bounds_scale != 1.0f) {
        scale_matrix(rdram, ctx, matrix, 1.0f / bounds_scale);
    }
}

TRELIC_FUNC void qzDobjGetJointMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t joint = args.signed_word(1);
    const uint32_t destination = args.word(2);
    GuestRecord object(rdram, 0);
    if (!joint_target(rdram, args.signed_word(0), joint, object)) {
        return;
    }
    // The conversion below works on the caller's copy, so the object's matrix is not changed by
    // reading it.
    copy_matrix(rdram, ctx, destination, joint_matrix(object, static_cast<uint32_t>(joint)));
    const uint32_t model_address = loaded_model(rdram, ctx, object.u16(dobj::model));
    if (model_address == 0) {
        return;
    }
    const float bounds_scale = GuestRecord(rdram, model_address).f32(records::model::bounds_scale);
    // These are the inverses of the factors in qzDobjSetJointMatrix: with a bounds scale of 2, a
    // stored translation of 20 comes back as 10, and the root is scaled by 2.
    if (joint != 0) {
        scale_translation(rdram, destination, bounds_scale, true);
    } else if (bounds_scale != 1.0f) {
        scale_matrix(rdram, ctx, destination, bounds_scale);
    }
}

// Fills two parallel arrays and returns their length, leaving out joint 0. The caller must provide
// 16 bytes per quaternion and one byte per joint number.
TRELIC_FUNC void qzDobjGetJointRotations(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t quaternions = args.word(1);
    const uint32_t joints = args.word(2);
    if (index < 0 || index >= module.cells(rdram).s32(state::capacity)) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    const uint32_t model = object.u16(dobj::model) != no_model ? loaded_model(rdram, ctx, object.u16(dobj::model)) : 0;
    if (model == 0) {
        game::kit::return_signed(ctx, 0);
        return;
    }
    // MENDED: never past the object's own array, whatever the model says.
    uint32_t count = GuestRecord(rdram, model).u8(records::model::matrix_count);
    if (count > object.u16(dobj::matrix_count)) {
        count = object.u16(dobj::matrix_count);
    }
    // Slots run one behind the joints: with a count of 4, joints 1, 2 and 3 go to quaternion
    // offsets 0, 16 and 32, and 3 is returned. The count came from a byte, so each joint number
    // fits in one.
    for (uint32_t joint = 1; joint < count; ++joint) {
        neighbours.call(rdram, ctx, state::quaternion_module, quat_slot::from_mtx,
                        {quaternions + 16 * (joint - 1), joint_matrix(object, joint)});
        game::kit::guest_put_u8(rdram, joints + joint - 1, static_cast<uint8_t>(joint));
    }
    // A count of 0 would otherwise return -1; counts of 0 and 1 both mean that nothing was
    // written.
    game::kit::return_signed(ctx, count < 2 ? 0 : static_cast<int32_t>(count) - 1);
}

TRELIC_FUNC void qzDobjSetLightColours(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    constexpr uint32_t response_bytes = 52;
    constexpr uint32_t ambient_base_word = 36;
    constexpr uint32_t directional_word = 40;
    constexpr uint32_t ambient_word = 44;
    const game::kit::Arguments args(rdram, ctx);
    const int32_t index = args.signed_word(0);
    const uint32_t ambient = args.word(1);
    const uint32_t directional = args.word(2);
    const uint32_t ambient_base = args.word(3);
    if (index < 0 || index >= module.cells(rdram).s32(state::capacity)) {
        return;
    }
    const GuestRecord object = object_record(rdram, static_cast<uint32_t>(index));
    // -1 marks an object that holds no response. An existing one is released before its handle is
    // overwritten below, since the object keeps the only handle this routine knows of.
    if (object.s16(dobj::light) != -1) {
        neighbours.call(rdram, ctx, state::light_module, lght_slot::release_response,
                        {static_cast<uint32_t>(static_cast<int32_t>(object.s16(dobj::light)))});
    }
    // The colours are laid out in guest memory because the light module receives their guest
    // address.
    game::kit::GuestStackFrame frame(ctx, response_bytes);
    const GuestRecord colours(rdram, frame.reserve(response_bytes));
    colours.set_u32(ambient_base_word, ambient_base);
    colours.set_u32(directional_word, directional);
    colours.set_u32(ambient_word, ambient);
    const uint32_t handle =
        neighbours.call(rdram, ctx, state::light_module, lght_slot::acquire_response, {colours.address()}).v0;
    // The low 16 bits are kept and read back signed on the next call, so an answer of 0xFFFFFFFF
    // would be stored as 0xFFFF and read as -1, no response.
    object.set_u16(dobj::light, static_cast<uint16_t>(handle));
}

} // namespace display_objects_properties_cpp
