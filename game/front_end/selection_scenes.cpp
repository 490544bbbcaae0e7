// The scenes' shared calls (selection_scenes.h). None is a routine of the image: each is the
// sequence of calls the game's scene handlers write out in place, gathered here so that every
// handler makes them in the same order.
#include "game/front_end/selection_scenes.h"

#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/environment/environment.h"
#include "game/engine/environment/environment_asset.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/front_end/selection_calls.h"

namespace game::front_end::selection::scenes {

namespace fmtx_slot = engine::float_matrices::slot;
namespace camm_slot = car::camera::slot;
namespace camera_record = car::camera::record;
namespace cara_slot = car::car::slot;
namespace cara_tag = car::car::tag;
namespace terr_slot = engine::terrain::slot;
namespace uenv_slot = engine::environment::slot;
namespace gmgr_slot = engine::graphics_manager::slot;
namespace tanm_slot = engine::texture_scrolling::slot;
namespace sndm_slot = engine::sound_manager::slot;

// These two types key the acquire and release calls below. Both sides must use the same type with
// the same id, or a release would give back something other than what was taken.
constexpr uint32_t terrain_type = engine::vertex_attributes::terrain_asset_type;
constexpr uint32_t environment_type = engine::environment_asset::asset_type;
/// The preview cars' speed attribute: their wheels turn slowly on the stand.
constexpr double preview_speed = 10.0;

// Two reads: the module's cell yields an address, and the word at that address is the camera.
// Nothing is cached, so a handler that must stay on one camera across several steps keeps the
// result, as slct_leaveScene2 does.
uint32_t current_camera(uint8_t* rdram) {
    return kit::guest_word(rdram, module.cells(rdram).u32(state::camera_slot));
}

void identity(uint8_t* rdram, trelic_context* ctx, uint32_t matrix) {
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::identity, {matrix});
}
// The arguments go through a GuestCall because the brace-list form of slot_call carries integer
// words, not floats. The handlers set the matrix to identity first, then translate, then rotate.
void translate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float x, float y, float z) {
    kit::GuestCall call(rdram, ctx);
    call.word(matrix).single(x).single(y).single(z);
    slot_call(call, rdram, slot_words::float_matrices, fmtx_slot::translate);
}
// Callers convert degrees before the call: scene 8's tilt of -8 degrees arrives as about -0.1396.
void rotate(uint8_t* rdram, trelic_context* ctx, uint32_t matrix, float radians, uint32_t axis) {
    kit::GuestCall call(rdram, ctx);
    call.word(matrix).single(radians).word(axis);
    slot_call(call, rdram, slot_words::float_matrices, fmtx_slot::rotate);
}
void copy(uint8_t* rdram, trelic_context* ctx, uint32_t destination, uint32_t source) {
    slot_call(rdram, ctx, slot_words::float_matrices, fmtx_slot::copy, {destination, source});
}

void acquire_world(uint8_t* rdram, trelic_context* ctx, int32_t terrain, int32_t environment) {
    kit::engine_asset_acquire(rdram, ctx, terrain_type, static_cast<uint32_t>(terrain));
    kit::engine_asset_acquire(rdram, ctx, environment_type, static_cast<uint32_t>(environment));
}
// Nothing here remembers what was acquired, so the leave handler must pass the pair its enter
// handler used, such as 8 and 18 for scene 8.
void release_world(uint8_t* rdram, trelic_context* ctx, int32_t terrain, int32_t environment) {
    kit::engine_asset_release(rdram, ctx, terrain_type, static_cast<uint32_t>(terrain));
    kit::engine_asset_release(rdram, ctx, environment_type, static_cast<uint32_t>(environment));
}

void show_world(uint8_t* rdram, trelic_context* ctx, uint32_t camera, int32_t terrain, int32_t environment) {
    kit::guest_word(rdram, camera + camera_record::env_id) = static_cast<uint32_t>(environment);
    // The channel is a signed halfword. Widening it through int32_t keeps the sign: -1 becomes
    // 0xFFFFFFFF, not 0x0000FFFF.
    const auto view =
        static_cast<uint32_t>(static_cast<int32_t>(kit::guest_s16(rdram, camera + camera_record::channel)));
    slot_call(rdram, ctx, slot_words::terrain, terr_slot::set_channel_terrain, {view, static_cast<uint32_t>(terrain)});
    slot_call(rdram, ctx, slot_words::environment, uenv_slot::set_channel_env,
              {view, static_cast<uint32_t>(environment)});
}
// The -1 reaches the camera word and both modules as 0xFFFFFFFF. This drops no references;
// release_world does that.
void clear_world(uint8_t* rdram, trelic_context* ctx, uint32_t camera) {
    show_world(rdram, ctx, camera, -1, -1);
}
void wait_for_graphics(uint8_t* rdram, trelic_context* ctx) {
    // The wait comes first: a task still running could read the buffer that the next call frees.
    slot_call(rdram, ctx, slot_words::graphics_manager, gmgr_slot::sync);
    slot_call(rdram, ctx, slot_words::texture_scrolling, tanm_slot::clear);
}

// The order matters: cars are hidden before the wait, and the assets are given back after it, when
// no running task can still be drawing them. With `cars` at 0 the loop is skipped and the world is
// still taken down.
void take_down_car_scene(uint8_t* rdram, trelic_context* ctx, uint32_t cars, int32_t terrain, int32_t environment) {
    for (uint32_t car = 0; car < cars; ++car) {
        set_car_visible(rdram, ctx, car, false);
    }
    wait_for_graphics(rdram, ctx);
    release_world(rdram, ctx, terrain, environment);
    clear_world(rdram, ctx, current_camera(rdram));
}

void place_camera(uint8_t* rdram, trelic_context* ctx, uint32_t camera, uint32_t matrix, float pivot_height) {
    kit::guest_put_f32(rdram, camera + camera_record::pivot_height, pivot_height);
    slot_call(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {camera, matrix});
    // The source is the camera's own matrix, not `matrix`, so this must follow set_view_matrix;
    // earlier, it would copy the previous placement.
    copy(rdram, ctx, camera + camera_record::work_matrix, camera + camera_record::view_matrix);
}

// The list is pairs of tag and value after the car's address. `matrix` goes in as an address, so
// its contents must stay unchanged until set_car_visible has run; slct_enterScene2 relies on this
// to reuse one matrix for all its cars.
void pose_car(uint8_t* rdram, trelic_context* ctx, uint32_t car, uint32_t matrix, int32_t type, int32_t variant) {
    kit::GuestCall tags(rdram, ctx, kit::GuestCall::Prototype::variadic);
    // The cell array holds one 4-byte address per car, so car 2 is read at offset 8.
    tags.word(module.cells(rdram).u32(state::preview_cars + 4 * car));
    tags.signed_word(cara_tag::byte_23e).word(0).signed_word(cara_tag::lamp_billboards).word(0);
    // The speed is passed as a double because C promotes a float to double in a variadic call; a
    // single here would shift every later tag and value.
    tags.signed_word(cara_tag::byte_242).word(0).signed_word(cara_tag::speed).double_precision(preview_speed);
    tags.signed_word(cara_tag::type).signed_word(type).signed_word(cara_tag::matrix).word(matrix);
    // The closing 0 stands where the next tag would and ends the list, so a new pair must go
    // before it.
    tags.signed_word(cara_tag::colour).signed_word(variant).word(0);
    neighbours.call(tags, state::car_module, cara_slot::set);
}
// Takes the car's index, not the address that pose_car looks up from it.
void set_car_visible(uint8_t* rdram, trelic_context* ctx, uint32_t car, bool shown) {
    module.call(rdram, ctx, slct_setCarVisible_offset, {car, shown ? 1u : 0u});
}

// `third` travels as a raw word, so a caller with a float passes its bits: scene 8 uses bit_cast,
// scene 9 reads the cell as u32. Converting by value would turn 1.0f into 1 instead of 0x3F800000.
void turn_camera(uint8_t* rdram, trelic_context* ctx, float x, float z, uint32_t third, float pitch, float fifth) {
    kit::GuestCall call(rdram, ctx);
    call.single(x).single(z).word(third).single(pitch).single(fifth);
    module.call(call, slct_turnCamera_offset);
}
void aim_camera(uint8_t* rdram, trelic_context* ctx, float x, float z, float pitch) {
    kit::GuestCall call(rdram, ctx);
    call.single(x).single(z).single(pitch);
    module.call(call, slct_aimCamera_offset);
}

void apply_sound_options(uint8_t* rdram, trelic_context* ctx) {
    module.call(rdram, ctx, slct_applySoundOptions_offset);
}
void flag_sound(uint8_t* rdram, trelic_context* ctx, uint32_t sound) {
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::suppress_cue, {sound});
}

// Slots are positions in another module's call table. These checks stop the build if a constant
// moves, where otherwise a different routine would be called with these arguments.
static_assert(fmtx_slot::identity == 7 && fmtx_slot::copy == 3 && fmtx_slot::rotate == 10 &&
              fmtx_slot::translate == 11);
static_assert(camm_slot::set_view_matrix == 10 && cara_slot::set == 5);
static_assert(terr_slot::set_channel_terrain == 2 && uenv_slot::set_channel_env == 6);
static_assert(gmgr_slot::sync == 29 && tanm_slot::clear == 2 && sndm_slot::suppress_cue == 56);
// The same guard for pose_car's tags: a changed number would set another attribute, or read its
// value with the wrong size.
static_assert(cara_tag::byte_23e == 2 && cara_tag::lamp_billboards == 5 && cara_tag::byte_242 == 6 &&
              cara_tag::speed == 14 && cara_tag::type == 9 && cara_tag::matrix == 15 && cara_tag::colour == 8);

} // namespace game::front_end::selection::scenes
