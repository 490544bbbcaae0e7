// The items' pre-draw callbacks: just before the display-object module draws an item's
// object, its callback rebuilds the object from the item's record, so that every edit
// shows at the next draw. Markers share two turns that the stick changes while R is held
// (once per marker drawn); props take their kind's model, turn, scale and a bounding
// radius of their largest scale; power-ups and letters take their kind's model and colour.
#include <bit>
#include <cstdint>

#include "game/battle/letter_markers.h"
#include "game/battle/marker_modules.h"
#include "game/battle/power_up_markers.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/effects/knockable_objects.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace track_object_editor_object_frames_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace cont_slot = game::engine::controller::slot;
namespace dobj_key = game::engine::display_objects::set_key;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace kind = game::battle::marker_modules::marker_kind;
namespace misc_slot = game::front_end::utility::slot;
namespace lttr_slot = game::battle::letter_markers::slot;
namespace pwup_slot = game::battle::power_up_markers::slot;
namespace smak_slot = game::effects::knockable_objects::slot;

// Four rows of four 4-byte floats.
constexpr uint32_t matrix_bytes = 64;
// Row 3 starts after 12 floats, at byte 48.
constexpr uint32_t translation = 4 * 12; // row 3 of a matrix
constexpr uint32_t root_part = 0;

/// Record i of a list and its display object.
struct Item {
    // The record's guest address, not its index.
    uint32_t record;
    uint32_t handle;
};

// Both array addresses are read afresh from their cells. The index is not checked, so it has to be
// that of an existing item.
Item item_of(uint8_t* rdram, const ObjectList& list, int32_t index) {
    const kit::GuestRecord s = module.cells(rdram);
    const auto i = static_cast<uint32_t>(index);
    return {s.u32(list.records) + list.record_bytes * i, kit::guest_word(rdram, s.u32(list.handles) + 4 * i)};
}

// The arguments are passed as plain words, so the helpers below have to hand over floats as their
// bit patterns.
void fmtx(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, slot, words);
}

// bit_cast keeps the float's bits, so 1.0f travels as 0x3F800000; an ordinary cast would pass the
// integer 1. The axis is sent as its character code, 'z' being 122.
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    fmtx(rdram, ctx, fmtx_slot::rotate, {m, std::bit_cast<uint32_t>(angle), static_cast<uint32_t>(axis)});
}

void scale(uint8_t* rdram, trelic_context* ctx, uint32_t m, float sx, float sy, float sz) {
    fmtx(rdram, ctx, fmtx_slot::scale,
         {m, std::bit_cast<uint32_t>(sx), std::bit_cast<uint32_t>(sy), std::bit_cast<uint32_t>(sz)});
}

/// Row 3 of the matrix at `m` from the three floats at `position`.
void place(uint8_t* rdram, uint32_t m, uint32_t position) {
    // The words are copied as they are, with no float conversion. The row's fourth element is not
    // touched, so the matrix has to be set up before this call.
    for (uint32_t i = 0; i < 3; ++i) {
        kit::guest_word(rdram, m + translation + 4 * i) = kit::guest_word(rdram, position + 4 * i);
    }
}

void dobj(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    kit::call_module_slot(rdram, ctx, slot_words::display_objects, slot, words);
}

/// dobj_setProperties with one key and its double value.
void set_double_property(uint8_t* rdram, trelic_context* ctx, uint32_t handle, int32_t key, double value) {
    // The property call takes a list of key and value pairs of any length, which the end key must
    // close. The value is a double because C promotes a float to double in a variadic call.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(handle)
        .signed_word(key)
        .double_precision(value)
        .signed_word(dobj_key::end)
        .call_export(kit::guest_word(rdram, slot_words::display_objects), dobj_slot::set);
}

// The colour goes to the graphics manager and not into the object, so each callback that wants one
// sets it again just before its object is drawn.
void set_colour(uint8_t* rdram, trelic_context* ctx, float red, float green, float blue, float alpha) {
    kit::GuestCall(rdram, ctx)
        .single(red)
        .single(green)
        .single(blue)
        .single(alpha)
        .call_export(kit::guest_word(rdram, slot_words::graphics_manager), gmgr_slot::set_prim_fill_color_f);
}

float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    return kit::GuestCall(rdram, ctx)
        .single(angle)
        .call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::wrap_angle)
        .f0;
}

/// A stick value squared, keeping its sign.
float signed_square(float v) {
    // 0.5 becomes 0.25 and -0.5 becomes -0.25. Without the sign branch, both directions of the
    // stick would turn the same way.
    return v >= 0.0f ? v * v : -(v * v);
}

/// A pickup's frame: the kind's model and colour from its module's definition (the
/// module's export table in `kinds_word`, its slot `kind_slot`), the record's position, no
/// turn or scale.
void pickup_frame(uint8_t* rdram, trelic_context* ctx, const ObjectList& list, uint32_t kinds_word,
                  uint32_t kind_slot) {
    // The callback's argument is the item's index in its list, not its display object.
    const Item item = item_of(rdram, list, kit::Arguments(rdram, ctx).signed_word(0));
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    // The frame's memory holds no defined values, so the identity has to be written before the
    // position goes into row 3.
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    place(rdram, m, item.record + pickup::position);
    // One lookup by the record's kind supplies both the model and the colour. It is repeated at
    // each draw, so a changed kind needs no other update.
    const uint32_t definition =
        kit::call_module_slot(rdram, ctx, kinds_word, kind_slot, {kit::guest_word(rdram, item.record + pickup::kind)})
            .v0;
    const kit::GuestRecord d(rdram, definition);
    dobj(rdram, ctx, dobj_slot::set_model, {item.handle, d.u32(kind::model)});
    dobj(rdram, ctx, dobj_slot::set_joint_matrix, {item.handle, root_part, m});
    // Pickups are drawn at full alpha, while markers use half.
    set_colour(rdram, ctx, d.f32(kind::red), d.f32(kind::green), d.f32(kind::blue), 1.0f);
}

// It sets no model, unlike the other three callbacks: markers have a single model and no kind.
TRELIC_FUNC void tedt_markerObjectFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Item item = item_of(rdram, markers, kit::Arguments(rdram, ctx).signed_word(0));
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord r(rdram, item.record);
    // `s` covers the whole module's cells, so the editor's offset has to be added. The two shared
    // turns lie outside the editor record and are reached through the same `s`.
    const uint32_t port = s.u32(state::editor + editor::controller);
    const float x = kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {port, 0}).f0;
    const float y = kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {port, 1}).f0;
    const uint32_t b =
        kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_buttons, {port}).v0 & 0xFFFFu;
    const float dx = signed_square(x);
    const float dy = signed_square(y);
    // The turns belong to all markers together, and each marker drawn adds its own step. A stick x
    // of 0.5 gives 0.25 * 0.5 = 0.125 per marker, so with two markers drawn the yaw changes by
    // 0.25 a frame.
    if ((b & button::r) != 0) {
        s.set_f32(state::marker_pitch, s.f32(state::marker_pitch) - dy * 0.5f);
        s.set_f32(state::marker_yaw, s.f32(state::marker_yaw) + dx * 0.5f);
        // Both turns are wrapped after the step, so they stay in range however long the stick is
        // held.
        s.set_f32(state::marker_yaw, wrap_angle(rdram, ctx, s.f32(state::marker_yaw)));
        s.set_f32(state::marker_pitch, wrap_angle(rdram, ctx, s.f32(state::marker_pitch)));
    }

    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    // The order of the two turns matters, as rotations about different axes do not commute: yaw
    // about z comes first, then pitch about x.
    rotate(rdram, ctx, m, s.f32(state::marker_yaw), 'z');
    rotate(rdram, ctx, m, s.f32(state::marker_pitch), 'x');
    // The position overwrites row 3 outright, so the turns before it have no effect on where the
    // marker stands.
    place(rdram, m, item.record + marker::position);
    constexpr uint32_t r_and_right = button::r | button::d_right;
    // Comparing with the whole mask requires both buttons; a plain non-zero test would already
    // pass with R alone.
    if ((b & r_and_right) == r_and_right) {
        fmtx(rdram, ctx, fmtx_slot::nop, {m});
    }
    // The one size serves as the scale on all three axes and as the object's radius below, so the
    // two cannot drift apart.
    const float size = r.f32(marker::scale);
    scale(rdram, ctx, m, size, size, size);
    dobj(rdram, ctx, dobj_slot::set_joint_matrix, {item.handle, root_part, m});
    set_double_property(rdram, ctx, item.handle, dobj_key::radius, size);
    set_colour(rdram, ctx, r.f32(marker::colour), r.f32(marker::colour + 4), r.f32(marker::colour + 8), 0.5f);
}

// The first two angles are the ones the stick changes in tedt_moveSelection: its x drives the turn
// about z, its y the turn about x.
TRELIC_FUNC void tedt_propObjectFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Item item = item_of(rdram, props, kit::Arguments(rdram, ctx).signed_word(0));
    const kit::GuestRecord r(rdram, item.record);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    fmtx(rdram, ctx, fmtx_slot::identity, {m});
    // The third angle is never applied.
    rotate(rdram, ctx, m, r.f32(prop::angles), 'z');
    rotate(rdram, ctx, m, r.f32(prop::angles + 4), 'x');
    place(rdram, m, item.record + prop::position);
    const float sx = r.f32(prop::scale), sy = r.f32(prop::scale + 4), sz = r.f32(prop::scale + 8);
    scale(rdram, ctx, m, sx, sy, sz);
    // The radius has to cover the axis that is stretched most: scales of 1, 2.5 and 0.5 give 2.5.
    // Taking the first axis alone would make the bound too small for this prop.
    float largest = sx;
    if (largest < sy) {
        largest = sy;
    }
    if (largest < sz) {
        largest = sz;
    }
    // The kind is a byte in the record and is widened to a word for the call. Asking for the model
    // at each draw makes a new kind visible at once.
    const uint32_t model =
        kit::call_module_slot(rdram, ctx, slot_words::smoke, smak_slot::get_model_id, {r.u8(prop::kind)}).v0;
    dobj(rdram, ctx, dobj_slot::set_model, {item.handle, model});
    dobj(rdram, ctx, dobj_slot::set_joint_matrix, {item.handle, root_part, m});
    // Props use the scaled_radius key, whereas markers set `radius`; the two keys are not
    // interchangeable.
    set_double_property(rdram, ctx, item.handle, dobj_key::scaled_radius, largest);
}

// Power-ups and letters differ only in their list and in the module that defines their kinds, so
// both callbacks pass those to pickup_frame.
TRELIC_FUNC void tedt_powerUpObjectFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    pickup_frame(rdram, ctx, power_ups, slot_words::power_ups, pwup_slot::get_kind_info);
}

// The definition comes from the letters module's own table, so a letter kind must not be looked up
// among the power-ups.
TRELIC_FUNC void tedt_letterObjectFrame(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    pickup_frame(rdram, ctx, letters, slot_words::letters, lttr_slot::get_kind_info);
}

} // namespace track_object_editor_object_frames_cpp
