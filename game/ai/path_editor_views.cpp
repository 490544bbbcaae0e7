// The path editor's frame: each view is either its player's free camera or the orbit
// view, whose controls pick the selected segment (C up and down, or the stick up and
// down), widen the drawn span (C right and left), turn the view (the stick with R held),
// zoom (A and B) and ask the track data to move the line (the stick sideways).
#include <bit>
#include <cmath>

#include "game/ai/path_editor.h"
#include "game/car/camera.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/engine/environment/environment.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/ui/controller.h"
#include "game/front_end/utility.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_record.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/tracks/track_data.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace path_editor_views_cpp {

using namespace game::ai::path_editor;
namespace kit = game::kit;
namespace ufov = game::dev_tools::free_camera_view;
namespace camm_slot = game::car::camera::slot;
namespace cont_slot = game::engine::controller::slot;
namespace env_slot = game::engine::environment::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace misc_slot = game::front_end::utility::slot;
namespace tdta_slot = game::tracks::track_data::slot;

namespace {

constexpr uint32_t matrix_bytes = 64;
// Environment and camera keys the view sets, and the values the game passes with them.
constexpr uint32_t env_far = 7, env_key_13 = 13, env_key_3 = 3, env_key_2 = 2;
constexpr uint32_t camera_far = 7;
constexpr uint32_t stick_x = 0, stick_y = 1;
constexpr float quarter_turn_down = -1.5707963f;

uint32_t bits(float value) {
    return std::bit_cast<uint32_t>(value);
}

kit::CallResult controller(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, module_words::controller, slot, words);
}
bool pressed(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t mask) {
    return controller(rdram, ctx, cont_slot::is_pressed, {port, mask}).v0 != 0;
}
bool held(uint8_t* rdram, trelic_context* ctx, uint32_t port, uint32_t mask) {
    return controller(rdram, ctx, cont_slot::is_held, {port, mask}).v0 != 0;
}

float wrap_angle(uint8_t* rdram, trelic_context* ctx, float angle) {
    kit::GuestCall call(rdram, ctx);
    call.single(angle);
    return call.call_export(kit::guest_word(rdram, module_words::utility), misc_slot::wrap_angle).f0;
}

void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t m, float angle, char axis) {
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::rotate,
                          {m, bits(angle), static_cast<uint32_t>(axis)});
}

/// The far distance for the environment and for view 0's camera.
void set_view_distance(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& e) {
    const double distance = e.f32(edit::view_distance);
    const uint32_t handle = kit::call_module_slot(rdram, ctx, module_words::environment, env_slot::get_channel_env).v0;
    kit::GuestCall env(rdram, ctx, kit::GuestCall::Prototype::variadic);
    env.word(handle).word(env_far).double_precision(distance).word(env_key_13).word(1);
    env.word(env_key_3).double_precision(0.0).double_precision(0.0);
    env.word(env_key_2).double_precision(0.0).double_precision(0.0).word(0);
    env.call_export(kit::guest_word(rdram, module_words::environment), env_slot::set);
    // QUIRK: every view sets the far distance on view 0's camera only.
    kit::GuestCall camera(rdram, ctx, kit::GuestCall::Prototype::variadic);
    camera.word(e.u32(edit::views + view::camera)).word(camera_far).double_precision(distance).word(0);
    camera.call_export(kit::guest_word(rdram, module_words::camera), camm_slot::set_attributes);
}

/// The stick, its response squared and scaled by the frame time: it turns the view while
/// R is held, else its dominant axis picks the segment or the adjustment.
void steer_with_stick(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& e, const kit::GuestRecord& v,
                      uint32_t port) {
    const float dt = kit::guest_f32(rdram, game_settings::frame_time);
    const float x = controller(rdram, ctx, cont_slot::get_stick, {port, stick_x}).f0;
    const float y = controller(rdram, ctx, cont_slot::get_stick, {port, stick_y}).f0;
    float xs = dt * std::fabs(x) * x;
    float ys = std::fabs(y) * dt * y;
    if (held(rdram, ctx, port, button::r)) {
        v.set_f32(view::yaw, wrap_angle(rdram, ctx, v.f32(view::yaw) + xs));
        const float pitch = wrap_angle(rdram, ctx, v.f32(view::pitch) + ys);
        v.set_f32(view::pitch, pitch > 0.0f ? 0.0f : pitch);
        xs = 0.0f;
        ys = 0.0f;
    }
    if (std::fabs(2.0f * xs) <= std::fabs(ys)) {
        xs = 0.0f;
    } else {
        ys = 0.0f;
    }
    e.set_f32(edit::adjustment, e.f32(edit::adjustment_gain) * xs);
    e.set_f32(edit::selected, e.f32(edit::selected) + e.f32(edit::segment_speed) * ys);
}

/// The selected segment from 1 to the segment count less 2; the lower limit is tested
/// first, so with fewer than three segments a value at or above 1 ends below it.
void clamp_selection(const kit::GuestRecord& e) {
    const float selected = e.f32(edit::selected);
    const auto last = static_cast<float>(e.s32(edit::segment_count) - 2);
    if (selected < 1.0f) {
        e.set_f32(edit::selected, 1.0f);
    } else if (selected > last) {
        e.set_f32(edit::selected, last);
    }
}

int32_t selected_index(const kit::GuestRecord& e) {
    return trelic::truncate_to_word(e.f32(edit::selected));
}

/// The orbit camera: looking along the track's forward axis, turned by yaw and pitch
/// about the focus, moved back by the orbit distance.
void place_camera(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& v) {
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    rotate(rdram, ctx, m, quarter_turn_down, 'x');
    rotate(rdram, ctx, m, -v.f32(view::yaw), 'y');
    rotate(rdram, ctx, m, -v.f32(view::pitch), 'x');
    for (uint32_t k = 0; k < 12; k += 4) {
        kit::guest_word(rdram, m + 0x30 + k) = v.u32(view::focus + k);
    }
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::translate,
                          {m, bits(0.0f), bits(-v.f32(view::distance)), bits(0.0f)});
    kit::call_module_slot(rdram, ctx, module_words::camera, camm_slot::set_view_matrix, {v.u32(view::camera), m});
}

} // namespace

TRELIC_FUNC void aied_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord e = module.record(rdram, state::edit);
    for (int32_t i = 0; i < e.s32(edit::view_count); ++i) {
        const auto p = static_cast<uint32_t>(i);
        if (e.s32(edit::mode) == tuning::free_camera_mode) {
            neighbours.call(rdram, ctx, state::free_camera_module, ufov::slot::update,
                            {e.u32(edit::free_cameras + 4 * p)});
        } else {
            module.call(rdram, ctx, aied_updateView_offset, {e.address() + edit::views + view::size * p});
        }
    }
    // Minus zero asks for no adjustment either.
    if (kit::guest_word(rdram, module_words::track_data) != 0 && (e.u32(edit::adjustment) & 0x7FFFFFFFu) != 0) {
        kit::call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::adjust_path_node,
                              {static_cast<uint32_t>(selected_index(e)), static_cast<uint32_t>(e.s32(edit::span)),
                               e.u32(edit::adjustment)});
    }
}

TRELIC_FUNC void aied_updateView(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord v(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord e = module.record(rdram, state::edit);
    const auto port = static_cast<uint32_t>(v.s32(view::port));
    set_view_distance(rdram, ctx, e);
    e.set_f32(edit::adjustment, 0.0f);
    if (pressed(rdram, ctx, port, button::c_up)) {
        e.set_f32(edit::selected, e.f32(edit::selected) + 1.0f);
    }
    if (pressed(rdram, ctx, port, button::c_down)) {
        e.set_f32(edit::selected, e.f32(edit::selected) - 1.0f);
    }
    if (kit::call_module_slot(rdram, ctx, module_words::developer_menu, ggui_slot::is_menu_visible).v0 == 0) {
        steer_with_stick(rdram, ctx, e, v, port);
    }
    clamp_selection(e);
    int32_t span = e.s32(edit::span);
    if (pressed(rdram, ctx, port, button::c_right)) {
        ++span;
    }
    if (pressed(rdram, ctx, port, button::c_left)) {
        --span;
    }
    e.set_s32(edit::span, span < tuning::least_span  ? tuning::least_span
                          : span > tuning::most_span ? tuning::most_span
                                                     : span);
    kit::call_module_slot(rdram, ctx, module_words::track_data, tdta_slot::point_at_index,
                          {v.address() + view::focus, static_cast<uint32_t>(selected_index(e))});
    const float dt = kit::guest_f32(rdram, game_settings::frame_time);
    if (held(rdram, ctx, port, button::b)) {
        v.set_f32(view::distance, v.f32(view::distance) + dt * tuning::zoom_speed);
    }
    if (held(rdram, ctx, port, button::a)) {
        v.set_f32(view::distance, v.f32(view::distance) - dt * tuning::zoom_speed);
    }
    place_camera(rdram, ctx, v);
}

TRELIC_FUNC void aied_export2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
}

} // namespace path_editor_views_cpp
