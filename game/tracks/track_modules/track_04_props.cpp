// The two animated props: object A (model 174, animation 5) and object B (model 197,
// animation 6), both posed at phase 0 until a knock on model 197 calls the callback
// installed on it; from then on both animations play once to their end. The callback
// arms them only once, so the props animate at most once per load.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/models.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_modules/track_04.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace track_04_props_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace globals = game::main_segment::game_globals;
namespace dobj_slot = game::engine::display_objects::slot;
namespace janm_slot = game::engine::joint_animation::slot;
namespace modl_slot = game::engine::models::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace misc_slot = game::front_end::utility::slot;

constexpr uint32_t matrix_bytes = 64;
// Byte 48 of a 64-byte matrix of 16 floats, the start of its fourth row; x, y and z of the
// translation lie at 48, 52 and 56.
constexpr uint32_t translation = 0x30;
constexpr uint32_t watched_joint = 2;
// The state runs from -1 to 1 to 0 and is not reset to -1 outside tk04_initProps. It is stored as
// 16 bits, so -1 lies in memory as 0xFFFF and must be read back with s16 to compare equal.
constexpr int16_t waiting = -1;
constexpr int16_t animating = 1;
constexpr int16_t finished = 0;

// The record lies in the module's own data, so what one entry point stores here is what the next
// one finds.
kit::GuestRecord props(uint8_t* rdram) {
    return module.record(rdram, state::props);
}

// Plays no time by itself: the object is put at the phase given, and advancing that phase is the
// work of tk04_updateAnimation.
void pose(uint8_t* rdram, trelic_context* ctx, uint32_t object, uint32_t anim, float phase) {
    kit::GuestCall(rdram, ctx).word(object).word(anim).single(phase).call_export(
        kit::guest_word(rdram, module_words::joint_animation), janm_slot::play);
}

/// The identity with a translation from three floats of the image.
void placement(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t translation_offset) {
    // The identity has to come first, as it would wipe a translation already written. The three
    // floats are then moved as raw words, so their bits stay unchanged.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, m + translation + 4 * k) = module.cells(rdram).u32(translation_offset + 4 * k);
    }
}

TRELIC_FUNC void tk04_initProps(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZAN"), prop::anim_a);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZAN"), prop::anim_b);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), prop::model_a);
    const kit::GuestRecord p = props(rdram);
    // Set before the first allocation, so an early return leaves the state at waiting and
    // tk04_updateAnimation then stops at its first test.
    p.set_u16(prop::state, static_cast<uint16_t>(waiting));
    p.set_f32(prop::phase_b, 0.0f);
    p.set_f32(prop::phase_a, 0.0f);
    p.set_f32(prop::speed, 0.0f);
    const uint32_t object_a = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    // The handle is stored even when it stands for no object; the test that follows decides
    // whether the set-up goes on.
    p.set_u32(prop::object_a, object_a);
    // MENDED: only a negative handle stopped here, but the display objects answer 0xFFFF
    // when none is free; both mean no object now.
    if (static_cast<int32_t>(object_a) < 0 || object_a == game::tracks::track_module::no_display_object) {
        // Prop B is given up along with prop A: from here on there is no second allocation and no
        // callback is installed.
        return;
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    placement(rdram, ctx, m, state::prop_a_translation);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object_a, prop::model_a});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object_a, 0, m});
    pose(rdram, ctx, object_a, prop::anim_a, 0.0f);
    p.set_u16(prop::started, 0);

    // The same stack matrix serves both props. Placement rebuilds it from the identity, so prop B
    // takes nothing over from prop A.
    placement(rdram, ctx, m, state::prop_b_translation);
    const uint32_t object_b = kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::alloc).v0;
    p.set_u32(prop::object_b, object_b);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), prop::model_b);
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_model, {object_b, prop::model_b});
    kit::call_module_slot(rdram, ctx, module_words::display_objects, dobj_slot::set_joint_matrix, {object_b, 0, m});
    // The callback hangs on the model, not on the object, and is handed over as a guest address
    // worked out from its offset in the module.
    kit::call_module_slot(rdram, ctx, module_words::models, modl_slot::set_extra_value,
                          {prop::model_b, module.address_of(tk04_propCallback_offset)});
    pose(rdram, ctx, object_b, prop::anim_b, 0.0f);
}

// Takes three words: the address of a destination vector, the strength as float bits, and the
// address of a source vector. It returns 1 whether or not the knock started anything.
TRELIC_FUNC void tk04_propCallback(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord p = props(rdram);
    // This test makes the start happen once: a later knock finds 1 or 0 in the state and changes
    // neither the speed nor the destination vector.
    if (p.s16(prop::state) == waiting) {
        for (uint32_t k = 0; k < 12; k += 4) {
            kit::guest_word(rdram, args.word(0) + k) = kit::guest_word(rdram, args.word(2) + k);
        }
        // The strength comes in as an integer word, so its bits are reinterpreted; a numeric
        // conversion would give a wholly different value.
        const float strength = std::bit_cast<float>(args.word(1));
        // QUIRK: a strength of exactly 0.0 gives -0.0, which holds phase B at 0 for good.
        p.set_f32(prop::speed, strength > 0.0f ? strength : -strength);
        p.set_u16(prop::state, static_cast<uint16_t>(animating));
    }
    kit::return_unsigned(ctx, 1);
}

TRELIC_FUNC void tk04_updateAnimation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord p = props(rdram);
    if (p.s16(prop::state) != animating) {
        return;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    const float dt = kit::guest_f32(rdram, globals::record + globals::frame_time);
    // The strength of the knock scales prop B alone; prop A runs at its own rate. With a frame
    // time of 0.1, rates of 0.5 and a strength of 2, B gains 0.1 and A gains 0.05.
    float phase_b = p.f32(prop::phase_b) + dt * cells.f32(state::prop_b_rate) * p.f32(prop::speed);
    float phase_a = p.f32(prop::phase_a) + cells.f32(state::prop_a_rate) * dt;
    // Must be tested before the clamp, since a clamped phase is never above 1. A prop that ends
    // first is held at 1.0 and goes past it again with its next positive step, so its flag comes
    // up again while the other catches up. Landing on exactly 1.0 does not count as done yet.
    const bool b_done = phase_b > 1.0f;
    const bool a_done = phase_a > 1.0f;
    phase_b = b_done ? 1.0f : phase_b;
    phase_a = a_done ? 1.0f : phase_a;
    p.set_f32(prop::phase_b, phase_b);
    p.set_f32(prop::phase_a, phase_a);
    // Both props are posed in each animating frame, also the one already held at its end.
    pose(rdram, ctx, p.u32(prop::object_b), prop::anim_b, phase_b);
    pose(rdram, ctx, p.u32(prop::object_a), prop::anim_a, phase_a);
    if (p.s16(prop::started) == 0) {
        p.set_u16(prop::started, 1);
    }
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t joint = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::collect_part_matrices,
                          {joint, p.u32(prop::object_a), watched_joint, 1}); // the joint's matrix is not used
    // Reached after the poses, so the last frame has already put both props at phase 1.0 when the
    // state closes the animation.
    if (b_done && a_done) {
        p.set_u16(prop::state, static_cast<uint16_t>(finished));
        p.set_u16(prop::started, 0);
    }
}

} // namespace track_04_props_cpp
