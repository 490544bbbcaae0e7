// Moving the selected item with the free camera's controls while R is held: the buttons
// move it along the camera's axes (or, with L, scale it), the stick turns it. Only props
// keep angles and scale; the other lists store their position alone.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/dev_tools/track_object_editor.h"
#include "game/engine/math/vectors.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "qev/translated_function.h"

namespace track_object_editor_move_cpp {

using namespace game::dev_tools::track_object_editor;
namespace kit = game::kit;
namespace cont_slot = game::engine::controller::slot;
namespace fvec_slot = game::engine::vectors::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace misc_slot = game::front_end::utility::slot;

constexpr uint32_t vector_bytes = 12;

/// Where an item's three vectors lie in its record; a list without angles and scale has none.
struct ItemVectors {
    // A guest address inside the selected record, not an offset, so it can be handed straight to
    // the vector copy.
    uint32_t position;
    // When false, the angles and scale are worked out on dummy zeros and never stored.
    bool turns_and_scales;
};

// The angle is passed as a single-precision argument, and the wrapped angle comes back in f0.
float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    return kit::GuestCall(rdram, ctx)
        .single(angle)
        .call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::wrap_angle)
        .f0;
}

void copy_vector(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::copy, {destination, source});
}

// The item's vectors are copied to the stack, changed there and written back at the end. R is not
// tested here, so the caller has to decide when the item moves.
TRELIC_FUNC void tedt_moveSelection(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    const kit::GuestRecord e = module.record(rdram, state::editor);
    const int32_t selected = e.s32(editor::selected);
    if (selected < 0) {
        return;
    }
    // Nothing moves while the developer menu is showing.
    if (kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::is_menu_visible).v0 != 0) {
        return;
    }
    const int32_t mode = e.s32(editor::mode);
    // This check guards the index into `lists`, whose order has to follow the modes: markers,
    // props, power-ups, letters. Mode 2, for example, takes lists[1].
    if (mode < mode::markers || mode > mode::letters) {
        return;
    }
    const ObjectList& list = lists[mode - mode::markers];
    const uint32_t record = s.u32(list.records) + list.record_bytes * static_cast<uint32_t>(selected);
    // Power-ups and letters share the pickup layout, so it is the starting choice and the two
    // other modes replace it.
    ItemVectors item{record + pickup::position, false};
    if (mode == mode::markers) {
        item = {record + marker::position, false};
    } else if (mode == mode::props) {
        item = {record + prop::position, true};
    }

    // Six vectors: position, angles and scale, plus the three camera axes, 72 bytes in all.
    kit::GuestStackFrame frame(ctx, 6 * vector_bytes);
    const uint32_t position = frame.reserve(vector_bytes);
    const uint32_t angles = frame.reserve(vector_bytes);
    const uint32_t scale = frame.reserve(vector_bytes);
    const uint32_t axes = frame.reserve(3 * vector_bytes);
    const kit::GuestRecord p(rdram, position), a(rdram, angles), sc(rdram, scale), r(rdram, axes);
    for (uint32_t i = 0; i < 3; ++i) {
        p.set_f32(4 * i, kit::guest_f32(rdram, item.position + 4 * i));
        a.set_f32(4 * i, item.turns_and_scales ? kit::guest_f32(rdram, record + prop::angles + 4 * i) : 0.0f);
        sc.set_f32(4 * i, item.turns_and_scales ? kit::guest_f32(rdram, record + prop::scale + 4 * i) : 0.0f);
    }

    const uint32_t port = e.u32(editor::controller);
    const float ax = kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {port, 0}).f0;
    const float ay = kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {port, 1}).f0;
    const uint32_t b =
        kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_buttons, {port}).v0 & 0xFFFFu;
    // The matrix rows are 16 bytes apart, but the axes are packed 12 apart: row 1 is read at +16
    // and written at +12. Normalising gives each axis length 1, so a scale in the camera matrix
    // does not change the speed.
    for (uint32_t row = 0; row < 3; ++row) {
        kit::call_module_slot(rdram, ctx, slot_words::float_vectors, fvec_slot::normalize,
                              {axes + vector_bytes * row, e.field_address(editor::camera_matrix + 16 * row)});
    }

    const float dt = kit::guest_f32(rdram, globals::frame_time);
    // Steps follow the frame time. At 0.05 seconds k is 0.2 and `half` is 0.1; with Z held they
    // become 4 and 2.
    float k = dt * 4.0f;
    if ((b & button::z) != 0) {
        k *= 20.0f;
    }
    const float half = k / 2.0f;
    if ((b & button::l) != 0) {
        // Changes add up here, so opposite buttons held together cancel out.
        float grow[3] = {0.0f, 0.0f, 0.0f};
        if ((b & button::c_left) != 0) {
            grow[0] -= half;
        }
        if ((b & button::c_right) != 0) {
            grow[0] += half;
        }
        if ((b & button::b) != 0) {
            grow[1] += half;
        }
        if ((b & button::a) != 0) {
            grow[1] -= half;
        }
        if ((b & button::c_down) != 0) {
            grow[2] -= half;
        }
        if ((b & button::c_up) != 0) {
            grow[2] += half;
        }
        // The scale stops at 0 and never turns negative: 0.05 shrunk by 0.1 gives 0.
        for (uint32_t i = 0; i < 3; ++i) {
            sc.set_f32(4 * i, std::max(sc.f32(4 * i) + grow[i], 0.0f));
        }
    } else {
        // Multiplying by the absolute value squares the stick but keeps its sign, which makes
        // small tilts finer: -0.5 counts as -0.25. Wrapping each frame keeps the angles from
        // growing without end.
        a.set_f32(0, wrap_angle(rdram, ctx, a.f32(0) + ax * std::fabs(ax) * half));
        a.set_f32(4, wrap_angle(rdram, ctx, a.f32(4) - ay * std::fabs(ay) * half));
        // These are assignments, not sums, so with two opposite buttons held the later test wins:
        // right over left, B over A, up over down.
        float d[3] = {0.0f, 0.0f, 0.0f};
        if ((b & button::c_left) != 0) {
            d[0] = -k;
        }
        if ((b & button::c_right) != 0) {
            d[0] = k;
        }
        if ((b & button::a) != 0) {
            d[1] = -k;
        }
        if ((b & button::b) != 0) {
            d[1] = k;
        }
        if ((b & button::c_down) != 0) {
            d[2] = -k;
        }
        if ((b & button::c_up) != 0) {
            d[2] = k;
        }
        // QUIRK: the step scales the direction once more, so an item moves k squared a frame.
        for (uint32_t i = 0; i < 3; ++i) {
            // `d` is measured along the camera's axes. Weighting the three rows by it gives world
            // component i; with only C-up held, the result is k times row 2.
            const float along =
                d[0] * r.f32(4 * i) + d[1] * r.f32(vector_bytes + 4 * i) + d[2] * r.f32(2 * vector_bytes + 4 * i);
            p.set_f32(4 * i, p.f32(4 * i) + k * along);
        }
    }

    // The position is stored for every list, but angles and scale only for props, as the other
    // records have no such fields to write to.
    copy_vector(rdram, ctx, item.position, position);
    if (item.turns_and_scales) {
        copy_vector(rdram, ctx, record + prop::angles, angles);
        copy_vector(rdram, ctx, record + prop::scale, scale);
    }
}

} // namespace track_object_editor_move_cpp
