// Cameras made and unmade: a new camera gets a channel, its own environment copy (for the
// first four live cameras), the scene's fog, every per-channel drawing module's callback
// and the scene's terrain; destroying one frees only its channel.
#include "game/car/camera.h"
#include "game/car/camera_calls.h"
#include "game/car/car.h"
#include "game/effects/particle_effects.h"
#include "game/effects/skid_marks.h"
#include "game/effects/spray_ribbons.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/environment/environment.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/ui/debug_display.h"
#include "game/front_end/selection.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/world/glare.h"
#include "game/world/rain.h"
#include "game/world/ripples.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace camera_lifecycle_cpp {

using namespace game::car::camera;
namespace kit = game::kit;
namespace chan_slot = game::engine::view_channels::slot;
namespace uenv_slot = game::engine::environment::slot;
namespace terr_slot = game::engine::terrain::slot;

constexpr uint32_t environment_asset_tag = kit::four_cc("QZEN");
// Ids 4 to 7 belong to the cameras. With two cameras already live, the next one gets 4 + 2 = 6.
constexpr int32_t first_environment_id = 4;
constexpr int32_t environment_copies = 4;
constexpr uint32_t channel_screen_key = 5;

uint32_t scene_record(uint8_t* rdram, trelic_context* ctx) {
    return game::kit::export_slot(rdram, game::kit::guest_word(rdram, neighbour_words::scene),
                                  game::world::scene::slot::scene_record);
}

/// The registrations of a new channel with every module that draws per view, in the game's order.
void register_channel(uint8_t* rdram, trelic_context* ctx, uint32_t channel) {
    // These modules are called without the loaded test that the optional ones below go through.
    call_word(rdram, ctx, neighbour_words::sort_layers, game::engine::sort_layers::slot::attach_channel, {channel});
    call_word(rdram, ctx, neighbour_words::display_objects, game::engine::display_objects::slot::attach_channel,
              {channel});
    call_word(rdram, ctx, neighbour_words::environment, uenv_slot::attach_channel, {channel});
    call_word(rdram, ctx, neighbour_words::terrain, terr_slot::attach_channel, {channel});
    call_word(rdram, ctx, neighbour_words::sprite_effects, game::effects::sprite_effects::slot::attach,
              {channel});
    call_word(rdram, ctx, neighbour_words::debug_display, game::engine::debug_display::slot::install_markers,
              {channel});
    call_word(rdram, ctx, neighbour_words::developer_menu, game::race::developer_menu::slot::add_channel, {channel});
    // The array's order is the order of the calls, so a new entry's position matters. Each entry
    // pairs the word holding a module's exports with the slot that takes the channel.
    const struct {
        uint32_t word;
        uint32_t slot;
    } optional[] = {{neighbour_words::glare, game::world::glare::slot::attach},
                    {neighbour_words::ripples, game::world::ripples::slot::attach},
                    {neighbour_words::skid_marks, game::effects::skid_marks::slot::add_channel},
                    {neighbour_words::spray, game::effects::spray_ribbons::slot::add_channel},
                    {neighbour_words::channel_hook, 4},
                    {neighbour_words::particle_effects, game::effects::particle_effects::slot::attach}};
    for (const auto& o : optional) {
        if (loaded(rdram, o.word)) {
            call_word(rdram, ctx, o.word, o.slot, {channel});
        }
    }
    // The selection and car modules are looked up by tag instead of through a neighbour word, and
    // a zero result means there is nothing to register with.
    const uint32_t selection = module_get(rdram, ctx, main_data::selection_module_tag);
    if (selection != 0) {
        kit::GuestCall(rdram, ctx).word(channel).call_export(selection, game::front_end::selection::slot::add_channel);
    }
    const uint32_t cars = module_get(rdram, ctx, main_data::car_module_tag);
    if (cars != 0) {
        kit::GuestCall(rdram, ctx).word(channel).call_export(cars, game::car::car::slot::register_view_callback);
    }
}

// Clears whole words from the first offset up to, but not including, the second. It depends on the
// record's layout: a field placed between the two offsets is cleared as well.
void zero_floats(const kit::GuestRecord& cam, uint32_t from, uint32_t to) {
    for (uint32_t offset = from; offset < to; offset += 4) {
        cam.set_f32(offset, 0.0f);
    }
}

TRELIC_FUNC void camm_create(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord s = camera_cells(rdram);
    const uint32_t address = kit::engine_heap_allocate(rdram, ctx, record::size);
    const kit::GuestRecord cam(rdram, address);
    // The count is read before it is raised, so the first camera sees 0. From the fifth live
    // camera on env_id is -1 and no environment asset is acquired.
    const int32_t n = s.s32(state::camera_count);
    const int32_t env_id = n >= 0 && n < environment_copies ? first_environment_id + n : -1;
    cam.set_s32(record::env_id, env_id);
    if (env_id >= 0) {
        kit::engine_asset_acquire(rdram, ctx, environment_asset_tag, static_cast<uint32_t>(env_id));
    }
    s.set_s32(state::camera_count, n + 1);
    const int32_t channel = static_cast<int32_t>(call_word(rdram, ctx, neighbour_words::channels, chan_slot::open).v0);
    cam.set_u16(record::channel, static_cast<uint16_t>(channel));
    // The channel is kept in 16 bits and widened with its sign for calls, so that -1 stays -1 as a
    // full word and doesn't become 65535.
    const uint32_t channel_word = signed_word(static_cast<int16_t>(channel));
    cam.set_u16(record::player_index, 0);
    cam.set_s32(record::last_paused, 0);
    cam.set_f32(record::pivot_height, 0.0f);
    // The channel gets the full 320 by 240 screen, given as inclusive edges 0 to 319 and 0 to 239;
    // the last zero ends the list.
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set, {channel_word, channel_screen_key, 0, 319, 0, 239, 0});
    module.call(rdram, ctx, camm_setAttributes_offset, {address, attribute::split, 0, attribute::end});
    // The camera's own view rectangle lies inside the channel's screen, with a margin on all four
    // sides.
    cam.set_u16(record::view_x0, 19);
    cam.set_u16(record::view_x1, 296);
    cam.set_u16(record::view_y0, 18);
    cam.set_u16(record::view_y1, 221);
    cam.set_s32(record::fov_mode, 1);
    cam.set_s32(record::proj_dirty, 1);
    cam.set_f32(record::fov_degrees, s.f32(state::default_fov_degrees));
    const uint8_t option = kit::guest_u8(rdram, main_data::fov_option);
    // Options 0 to 2 use their own table entries and any larger value shares the fourth. An option
    // of 7 reads the float at fov_by_option + 12.
    cam.set_f32(record::fov_x, s.f32(state::fov_by_option + 4 * (option < 3 ? option : 3u)));
    if (option == 1 || option == 2) {
        kit::guest_word(rdram, main_data::fov_hint_enable) = 0;
    }
    // This must come after the table lookup, because game mode 2 and game state 6 replace the
    // option's field of view.
    if (kit::guest_s32(rdram, main_data::game_mode) == 2 || kit::guest_s32(rdram, main_data::current_game_state) == 6) {
        cam.set_f32(record::fov_x, s.f32(state::special_fov));
    }
    cam.set_s32(record::detached, 0);
    cam.set_f32(record::detach_min_dist, 0.0f);
    cam.set_f32(record::detach_dist, 0.0f);
    cam.set_s32(record::zoom_curve, 2);
    cam.set_s32(record::control_mode, 0);
    // The range stops short of air_count, which is a single byte and is cleared separately below.
    zero_floats(cam, record::fly_in_time, record::air_count);
    // camm_blendFog compares this vector with view_forward, so it needs a usable direction from
    // the start.
    cam.set_f32(record::channel_vector + 8, 1.0f);
    cam.set_s32(record::orbit_direction, 1);
    cam.set_u8(record::air_count, 0);
    cam.set_u8(record::shake_kind, 0);
    cam.set_s32(record::shake_frames, 0);
    cam.set_f32(record::shake_amount, 0.0f);
    // Clears a run of one-byte flags. Unlike zero_floats the end is inclusive, so probe_clearance
    // is cleared too, and the flags have to stay adjacent in the record.
    for (uint32_t flag = record::frozen; flag <= record::probe_clearance; ++flag) {
        cam.set_u8(flag, 0);
    }
    // The four parameters fill the words right after zoom_curve, at offsets +4, +8, +12 and +16.
    const float points[4] = {20.0f, 1.0f, 200.0f, 20.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        cam.set_f32(record::zoom_curve + 4 + 4 * k, points[k]);
    }
    cam.set_f32(record::near_scale, 1.0f);
    cam.set_f32(record::lod_scale, 1.0f);
    cam.set_f32(record::detach_timer, 1.0f);
    cam.set_f32(record::near_plane, 1.0f);
    // write_environment compares this value with the fog's far distance, so a scene fog that ends
    // elsewhere than 300 brings a new projection on the first fog update.
    cam.set_f32(record::far_plane, 300.0f);
    cam.set_f32(record::detach_max_dist, 200.0f);
    cam.set_f32(record::shake_value, 0.0f);
    {
        // The matrix is built in guest memory because camm_setViewMatrix takes its address; the
        // scope limits the 64 bytes to this one call.
        kit::GuestStackFrame frame(ctx, 64);
        const uint32_t identity = frame.reserve(64);
        matrix_identity(rdram, ctx, identity);
        module.call(rdram, ctx, camm_setViewMatrix_offset, {address, identity});
    }
    cam.set_u32(record::target, 0);
    cam.set_s32(record::preset_index, -1);
    cam.set_u32(record::track_cursor, 0);
    // The end offset is excluded, which is why track_cursor is set on its own just before.
    zero_floats(cam, record::target_pos, record::track_cursor);
    const uint32_t scene = scene_record(rdram, ctx);
    // The scene's environment index is a signed byte, so a scene without one passes -1 and
    // camm_bindEnvironment skips the copy.
    module.call(rdram, ctx, camm_bindEnvironment_offset,
                {address, signed_word(kit::guest_s8(rdram, scene + foreign::scene_environment))});
    // Current and target both start as the scene's default, so the first blend doesn't fade in
    // from uninitialised values.
    const uint32_t default_fog = scene + foreign::scene_default_fog;
    call_word(rdram, ctx, neighbour_words::scene, game::world::scene::slot::copy_atmosphere,
              {address + record::fog_current, default_fog});
    call_word(rdram, ctx, neighbour_words::scene, game::world::scene::slot::copy_atmosphere,
              {address + record::fog_target, default_fog});
    cam.set_s32(record::fog_fixed, 0);
    cam.set_u8(record::fog_reset, 0);
    // MENDED: a camera without a channel (-1) or past the eighth was stored outside the table,
    // over the fog section's profiling slot or the tuning camera.
    if (channel >= 0 && channel < static_cast<int32_t>(state::table_channels)) {
        s.set_u32(state::camera_table + 4 * static_cast<uint32_t>(channel), address);
    }
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::set_flags, {channel_word, 2});
    register_channel(rdram, ctx, channel_word);
    if (loaded(rdram, neighbour_words::rain)) {
        // The 1.0 travels as its bit pattern in an integer argument. The returned handle is kept
        // because camm_updateFog passes it to the rain's update.
        const uint32_t rain = call_word(rdram, ctx, neighbour_words::rain, game::world::rain::slot::create,
                                        {channel_word, bits(1.0f), 0})
                                  .v0;
        cam.set_u32(record::rain_handle, rain);
        call_word(rdram, ctx, neighbour_words::rain, game::world::rain::slot::set_enabled, {rain, 1});
    }
    call_word(rdram, ctx, neighbour_words::terrain, terr_slot::set_channel_terrain,
              {channel_word, signed_word(kit::guest_s8(rdram, scene + foreign::scene_terrain))});
    kit::return_unsigned(ctx, address);
}

TRELIC_FUNC void camm_destroy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::GuestRecord cam(rdram, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = camera_cells(rdram);
    s.set_s32(state::camera_count, s.s32(state::camera_count) - 1);
    // The channel has to be closed before the field is overwritten, since the call reads it from
    // there. The 0xFFFF stored afterwards reads back as -1, the value that means no channel.
    call_word(rdram, ctx, neighbour_words::channels, chan_slot::close, {signed_word(cam.s16(record::channel))});
    cam.set_u16(record::channel, 0xFFFF);
}

TRELIC_FUNC void camm_bindEnvironment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const kit::GuestRecord cam(rdram, args.word(0));
    const int32_t index = static_cast<int32_t>(args.word(1));
    const uint32_t env_id = signed_word(cam.s32(record::env_id));
    // The scene's environment is the source and the camera's the destination. An index of -1
    // leaves the camera's environment as it is and only binds it to the channel.
    if (index != -1) {
        call_word(rdram, ctx, neighbour_words::environment, uenv_slot::copy, {env_id, signed_word(index)});
    }
    // From here on the channel draws with the camera's copy, so the fog written by camm_updateFog
    // changes this view and not the scene's own environment.
    call_word(rdram, ctx, neighbour_words::environment, uenv_slot::set_channel_env,
              {signed_word(cam.s16(record::channel)), env_id});
}

} // namespace camera_lifecycle_cpp
