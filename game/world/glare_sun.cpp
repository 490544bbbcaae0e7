// Where the sun stands on the screen: glar_attach hooks the depth test on the graphics
// manager's end-of-frame list and the flare on the channel's draw list; glar_locateSun
// projects the sun's world position through the channel's matrices into the fixed
// 276 x 208 viewport at (22, 16), or marks it behind the camera.
#include <bit>

#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/view_channels.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/world/glare.h"
#include "qev/translated_function.h"

namespace glare_sun_cpp {

using namespace game::world::glare;
namespace kit = game::kit;
namespace fmtx = game::engine::float_matrices;
namespace gmgr = game::engine::graphics_manager;
namespace cbck_slot = game::engine::callback_lists::slot;
namespace chan = game::engine::view_channels;

constexpr int32_t callback_order = 200;
constexpr uint32_t matrix_bytes = 64;
/// Minus a quarter turn about x (a few float steps past it: 0xBFC90FE0), taking the
/// channel's first matrix from the world's z-up frame to the screen's.
const float quarter_turn = std::bit_cast<float>(0xBFC90FE0u);
constexpr float viewport_x = 22.0f, viewport_width = 276.0f;
constexpr float viewport_y = 16.0f, viewport_height = 208.0f;

// The depth test goes on a list of the graphics manager, the flare on the list of the one channel
// passed in. Both callbacks are registered by their address in this module, with the same order
// value.
TRELIC_FUNC void glar_attach(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    const uint32_t end_of_frame = kit::call_module_slot(rdram, ctx, module_words::graphics_manager,
                                                        gmgr::slot::get_callback_list,
                                                        {static_cast<uint32_t>(gmgr::callback_list::end_frame)})
                                      .v0;
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {end_of_frame, module.address_of(glar_testOcclusion_offset), 0, callback_order});
    // The channel's get writes its answer through a guest address, so the list needs a cell on the
    // guest stack; it is read back only after the call.
    kit::GuestStackFrame frame(ctx, 8);
    const uint32_t list = frame.reserve(4);
    kit::call_module_slot(rdram, ctx, module_words::channels, chan::slot::get,
                          {channel, chan::key::callbacks, list, chan::key::end});
    kit::call_module_slot(rdram, ctx, module_words::callback_lists, cbck_slot::add,
                          {kit::guest_word(rdram, list), module.address_of(glar_drawFlare_offset), 0, callback_order});
}

// Leaves the screen point and visible for glar_drawFlare and glar_testOcclusion. With glare
// disabled it returns before touching either, so the last values stand.
TRELIC_FUNC void glar_locateSun(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    if (kit::guest_s32(rdram, glare_enabled) == 0) {
        return;
    }
    const uint32_t channel = kit::Arguments(rdram, ctx).word(0);
    // Room for three matrices and one transformed point: 3 x 64 + 16 = 208 bytes.
    kit::GuestStackFrame frame(ctx, 3 * matrix_bytes + 16);
    const uint32_t v = frame.reserve(matrix_bytes);
    const uint32_t p = frame.reserve(matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    const uint32_t seen = frame.reserve(16);
    // The matrix under the projection key lands in v and the one under the view key in p; the
    // rotation and the product below depend on that pairing.
    kit::call_module_slot(rdram, ctx, module_words::channels, chan::slot::get,
                          {channel, chan::key::projection, v, chan::key::view, p, chan::key::end});
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx::slot::identity, {m});
    const uint32_t matrices = kit::guest_word(rdram, module_words::float_matrices);
    // The turn is applied to v in this stack frame and must come before the product that uses it.
    // The angle is a float argument, hence a GuestCall instead of the word list the neighbouring
    // calls use.
    kit::GuestCall(rdram, ctx).word(v).single(quarter_turn).word(fmtx::axis::x).call_export(matrices, fmtx::slot::rotate);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx::slot::mul, {m, v, p});
    const kit::GuestRecord sun = module.record(rdram, state::sun);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx::slot::transform_point,
                          {m, seen, sun.field_address(sun::position)});

    const float x = kit::guest_f32(rdram, seen), y = kit::guest_f32(rdram, seen + 4);
    const float z = kit::guest_f32(rdram, seen + 8);
    // Tested before the divisions by z below. The screen point keeps its old value on this path,
    // but glar_drawFlare and glar_testOcclusion both return while visible is 0.
    if (z < module.cells(rdram).f32(state::least_depth)) {
        sun.set_u16(sun::visible, 0);
        return;
    }
    // Also brings the flare back after glar_drawFlare cleared visible for a sun out of reach.
    sun.set_u16(sun::visible, 1);
    // x / z of -1, 0 and 1 gives 22.5, 160.5 and 298.5. Values beyond that range are stored
    // unclamped; glar_testOcclusion rejects samples outside its own bounds.
    sun.set_f32(sun::screen_x, viewport_x + (x / z + 1.0f) * viewport_width * 0.5f + 0.5f);
    // This y counts up from the bottom, which is why glar_testOcclusion subtracts it from the
    // screen height to get a row; y / z of 0 gives 120.5.
    sun.set_f32(sun::screen_y, viewport_y + (y / z + 1.0f) * viewport_height * 0.5f + 0.5f);
}

} // namespace glare_sun_cpp
