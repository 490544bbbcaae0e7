// medt's start-up state and its frame. Start-up clears the choices, acquires VATR, cara
// (in car mode) and dled, takes a font and six textures for good, drops the scene's own
// references to the previous state's terrain and environment, and gives copy 0 its
// display object (and, in car mode, the car on it). Each frame the first controller
// places the copies while R is held and drives the camera otherwise, unless a replay
// runs; the scene bookkeeping runs every frame. The draw is the 2D overlays alone.
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/car/car.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace material_editor_frame_cpp {

using namespace game::front_end::material_editor;
namespace kit = game::kit;
namespace cara_slot = game::car::car::slot;
namespace cara_tag = game::car::car::tag;
namespace cont_slot = game::engine::controller::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace gmgr_slot = game::engine::graphics_manager::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace scen_slot = game::world::scene::slot;
namespace scene_info = game::world::scene::scene_record;

// Marks an id that is not chosen yet. The colour code tests the environment cell for -1 before
// using it, and the menu's scene choosers take -1 as the sign that they must find a starting id
// elsewhere.
constexpr int32_t none = -1;
// Negative on purpose of the target numbering: the colour code treats targets from 0 up as keys of
// the environment, and negative ones as vertex or light colours.
constexpr int32_t first_colour_target = -3;
// The two bounds are stored as floats but truncated to whole numbers before the vertex search
// compares a vertex's z with them.
constexpr float search_low = -8000.0f;
constexpr float search_high = 8000.0f;
constexpr uint32_t terrain_type = kit::four_cc("QZTR");
constexpr uint32_t environment_type = kit::four_cc("QZEN");
constexpr uint32_t matrix_bytes = 64;

bool car_mode(uint8_t* rdram) {
    return kit::guest_word(rdram, globals::editor_car_mode) != 0;
}

/// The scene's record, published as scen's export 11.
uint32_t scene_info_record(uint8_t* rdram) {
    // The slot word holds the address of scen's export table. This entry of the table is the
    // address of a record, so it is read as data and not called.
    return kit::guest_word(rdram, kit::guest_word(rdram, slot_words::scene) + 4 * scen_slot::scene_record);
}

// The leading 0 picks the first controller. Only an answer of exactly 1 counts as held.
bool held(uint8_t* rdram, trelic_context* ctx, uint32_t mask) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::is_held, {0, mask}).v0 == 1;
}

float stick(uint8_t* rdram, trelic_context* ctx, uint32_t axis) {
    return kit::call_module_slot(rdram, ctx, slot_words::controller, cont_slot::get_stick, {0, axis}).f0;
}

// The angle travels as a single-precision argument and the result comes back in f0, so this uses a
// GuestCall instead of the word list of call_module_slot.
float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    kit::GuestCall call(rdram, ctx);
    return call.single(angle).call_export(kit::guest_word(rdram, slot_words::utility), misc_slot::wrap_angle).f0;
}

// Turns the matrix at guest address m in place, so the order of successive calls matters. The
// angle is passed as its bit pattern and the axis as its letter's character code.
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::rotate,
                          {m, std::bit_cast<uint32_t>(angle), static_cast<uint32_t>(axis)});
}

/// Step 2 of the frame: while R is held the stick turns the copies and the buttons move
/// them; every copy slot in use (its copy shown or hidden) then gets its placement.
void place_copies(uint8_t* rdram, trelic_context* ctx) {
    const kit::GuestRecord s = module.cells(rdram);
    const float dt = kit::guest_f32(rdram, globals::frame_time);
    // The multipliers combine: 1 with neither button, 20 with Z, 40 with L and 800 with both.
    float step = held(rdram, ctx, button::z) ? 20.0f : 1.0f;
    if (held(rdram, ctx, button::l)) {
        step *= 40.0f;
    }
    // From here on step is a distance for this frame. With Z held and a frame time of 0.05 it is
    // 20 * 0.05 = 1 unit.
    step *= dt;
    if (held(rdram, ctx, button::r)) {
        const float sx = stick(rdram, ctx, 0);
        const float sy = stick(rdram, ctx, 1);
        // Multiplying the stick by its own magnitude squares it but keeps its sign, which gives
        // fine control near the centre: 0.5 turns at 2 * 0.25 = 0.5 per unit of time, 1.0 at 2. Z
        // and L do not change this rate.
        const float yaw = s.f32(state::copies_yaw) - 2.0f * std::fabs(sx) * sx * dt;
        const float pitch = s.f32(state::copies_pitch) - 2.0f * std::fabs(sy) * sy * dt;
        s.set_f32(state::copies_yaw, wrap_angle(rdram, ctx, yaw));
        s.set_f32(state::copies_pitch, wrap_angle(rdram, ctx, pitch));
        constexpr uint32_t x = state::copies_position, y = state::copies_position + 4, z = state::copies_position + 8;
        // In each pair of opposite buttons the first one tested wins when both are held; they do
        // not cancel out.
        if (held(rdram, ctx, button::b)) {
            s.set_f32(y, s.f32(y) + step);
        } else if (held(rdram, ctx, button::a)) {
            s.set_f32(y, s.f32(y) - step);
        }
        if (held(rdram, ctx, button::c_left)) {
            s.set_f32(x, s.f32(x) - step);
        } else if (held(rdram, ctx, button::c_right)) {
            s.set_f32(x, s.f32(x) + step);
        }
        if (held(rdram, ctx, button::c_up)) {
            s.set_f32(z, s.f32(z) + step);
        } else if (held(rdram, ctx, button::c_down)) {
            s.set_f32(z, s.f32(z) - step);
        }
        float roll = s.f32(state::copies_roll);
        // The step already contains the frame time and the Z and L multipliers, so those buttons
        // speed up the roll too. Each direction has its own step size.
        if (held(rdram, ctx, button::d_right)) {
            roll += s.f32(state::roll_step_right) * step;
        } else if (held(rdram, ctx, button::d_left)) {
            roll -= s.f32(state::roll_step_left) * step;
        }
        s.set_f32(state::copies_roll, wrap_angle(rdram, ctx, roll));
    }

    // The called exports take guest addresses, so the matrix has to live on the guest stack. One
    // matrix serves all copies in turn.
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const kit::GuestRecord placement(rdram, m);
    for (uint32_t i = 0; i < state::copy_count; ++i) {
        const uint32_t object = s.u32(state::copy_objects + 4 * i);
        // Empty slots may lie between used ones, so the loop skips them and goes on to the end.
        if (object == no_object) {
            continue;
        }
        // The rotations build on what the matrix holds. Without this reset each copy would also
        // inherit the turn of the copy before it.
        kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {m});
        rotate(rdram, ctx, m, s.f32(state::copies_yaw), 'z');
        rotate(rdram, ctx, m, -s.f32(state::copies_pitch), 'x');
        rotate(rdram, ctx, m, s.f32(state::copies_roll), 'y');
        // Elements 12 to 14 are the translation. They are written after the rotations, so each
        // copy turns about its own place and not about the group's position. A group x of 100 and
        // a copy offset of 50 put the copy at 150; z has no offset per copy.
        placement.set_f32(4 * 12, s.f32(state::copies_position) + s.f32(state::copy_x_offsets + 4 * i));
        placement.set_f32(4 * 13, s.f32(state::copies_position + 4) + s.f32(state::copy_y_offsets + 4 * i));
        float z = s.f32(state::copies_position + 8);
        // The lift goes into the local z only. Added to the stored position it would pile up frame
        // after frame.
        if (kit::guest_word(rdram, globals::dynamics_world) != 0) {
            z += s.f32(state::dynamics_lift);
        }
        placement.set_f32(4 * 14, z);
        kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::set_joint_matrix, {object, 0, m});
        // Copy 0's placement is kept in the module's cells because the stack matrix is gone after
        // this function. If copy 0 has no object, the kept matrix stays as it was.
        if (i == 0) {
            kit::call_module_slot(rdram, ctx, slot_words::float_matrices, fmtx_slot::copy,
                                  {module.address_of(state::copy_0_matrix), m});
        }
    }
}

// The order matters: the cells are reset first, then the modules are acquired that later calls go
// through, and the menu callback is registered last.
TRELIC_FUNC void medt_initState(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = module.cells(rdram);
    s.set_s32(state::model, none);
    s.set_s32(state::selected_texture, none);
    if (!car_mode(rdram)) {
        s.set_s32(state::camera_mode, 1); // free-fly; car mode keeps the orbit of its load
    }
    s.set_s32(state::terrain, none);
    s.set_s32(state::environment, none);
    s.set_s32(state::colour_target, first_colour_target);
    s.set_s32(state::colour_target_choice, none);
    s.set_u8(state::target_label, 0);
    for (uint32_t c = 0; c < 4; ++c) {
        s.set_f32(state::edit_colour + 4 * c, 0.0f);
    }
    s.set_f32(state::search_low, search_low);
    s.set_f32(state::search_high, search_high);

    neighbours.acquire(rdram, ctx, state::vertex_attributes);
    // Outside car mode cara is not acquired, so every call through this cell has to stay behind
    // the same test, as the one in medt_buildMenu does.
    if (car_mode(rdram)) {
        neighbours.acquire(rdram, ctx, state::car_module);
    }
    neighbours.acquire(rdram, ctx, state::display_list_editing);

    kit::engine_asset_acquire(rdram, ctx, start_assets::font_type, start_assets::font);
    for (const uint32_t texture : start_assets::textures) {
        kit::engine_asset_acquire(rdram, ctx, start_assets::texture_type, texture);
    }

    // The scene still holds the previous state's terrain and environment.
    kit::call_module_slot(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    // Both ids are signed bytes. They are widened with their sign, so an id of -1 is passed on as
    // 0xFFFFFFFF and not as 255.
    const kit::GuestRecord scene(rdram, scene_info_record(rdram));
    kit::engine_asset_release(rdram, ctx, terrain_type,
                              static_cast<uint32_t>(int32_t{scene.s8(scene_info::terrain_id)}));
    kit::engine_asset_release(rdram, ctx, environment_type,
                              static_cast<uint32_t>(int32_t{scene.s8(scene_info::environment_id)}));

    // The environment cell still holds the -1 set above, so this load returns early and the edit
    // colour stays at zero.
    module.call(rdram, ctx, medt_loadEditColor_offset);

    const uint32_t object = kit::call_module_slot(rdram, ctx, slot_words::display_objects, dobj_slot::alloc).v0;
    // Stored even when the allocation gave no_object, since place_copies and the colour code both
    // skip such a slot.
    s.set_u32(state::copy_objects, object);
    // MENDED: with no display object free the game would bind the car to object 0xFFFF;
    // the editor then runs without a car.
    if (car_mode(rdram) && object != no_object) {
        const uint32_t camera = s.u32(state::camera_rig + camera_rig::camera);
        // The car is built on copy 0's display object, the one place_copies moves, so it takes
        // copy 0's placement.
        const uint32_t car =
            neighbours.call(rdram, ctx, state::car_module, cara_slot::create_car, {0, object, camera}).v0;
        // Once this cell is nonzero, medt_applyEditColor may light the car.
        s.set_u32(state::car, car);
        // The arguments after the car are tag and value pairs closed by a 0 tag. The 0 before the
        // last one is the value of the type tag, so both zeros are needed.
        neighbours.call(rdram, ctx, state::car_module, cara_slot::set,
                        {car, cara_tag::byte_23e, 1, cara_tag::lamp_billboards, 1, cara_tag::byte_242, 1,
                         cara_tag::shadow, 1, cara_tag::type, 0, 0});
    }
    // medt_buildMenu takes its choosers' starting values from the cells set above, so it is handed
    // over only after they are valid.
    kit::call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                          {module.address_of(medt_buildMenu_offset)});
}

TRELIC_FUNC void medt_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_s16(rdram, globals::replay) == 0) {
        place_copies(rdram, ctx);
        const kit::GuestRecord s = module.cells(rdram);
        // Copied after place_copies, so these hold this frame's wrapped angles. During a replay
        // they keep their last values.
        s.set_f32(state::kept_yaw, s.f32(state::copies_yaw));
        s.set_f32(state::kept_pitch, s.f32(state::copies_pitch));
        s.set_f32(state::kept_zero, 0.0f);
        // Called whether or not R is held; place_copies reports nothing back about which of the
        // two had the controller.
        module.call(rdram, ctx, medt_updateCamera_offset, {module.address_of(state::camera_rig)});
    }
    module.call(rdram, ctx, medt_updateScene_offset);
}

TRELIC_FUNC void medt_draw(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.call(rdram, ctx, medt_drawOverlays_offset);
}

TRELIC_FUNC void medt_nop(uint8_t* rdram, trelic_context*) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace material_editor_frame_cpp
