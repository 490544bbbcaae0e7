// The attract intro's start and stop: the entry saves what the demo changes in main
// data, sets up the demo's car, camera, overlay images, replay and song; the shutdown
// puts it all back, and resets the attract mode's words when the attract mode is left.
#include <bit>

#include "game/car/car.h"
#include "game/car/replay.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/objects/models.h"
#include "game/engine/textures/sprites.h"
#include "game/front_end/attract_intro_calls.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/clock.h"
#include "game/main_segment/module_directory.h"
#include "game/race/developer_menu.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::front_end::attract_intro {

// The entry and the shutdown bracket a single demo. The entry moves the opponent count, both
// presets and both selection words into the module's cells, then builds the demo from tables read
// with demo_index; the shutdown writes the saved values back. From one demo to the next the index,
// the track and the recording flag live on in main data, and only a change to another state resets
// them. The cells filled here, such as the player and the overlay sprites, are what the frame code
// works on.
const kit::GuestModule module(kit::four_cc("intr"), routines(), code_bytes, exports);

// QUIRK: the shutdown releases neither, as the game's does not.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("plyr"), state::player_module},
                                             {kit::four_cc("motn"), state::motion_module}};
// Calls through this object, here and in the frame and tuning code, count on the entry having run
// acquire_all.
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::front_end::attract_intro

namespace attract_intro_module_cpp {

using namespace game::front_end::attract_intro;
using game::kit::guest_word;
namespace plyr_slot = game::vehicle::player::slot;
namespace player_record = game::vehicle::player::record;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace cara_slot = game::car::car::slot;
namespace rply_slot = game::car::replay::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace scen_slot = game::world::scene::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace modl_slot = game::engine::models::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace sprt_key = game::engine::sprites::key;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace selection = game::main_segment::selection;

constexpr uint32_t bitmap_asset_type = game::kit::four_cc("QZBT");
constexpr uint32_t model_asset_type = game::kit::four_cc("QZMD");
constexpr uint32_t car_tag = game::kit::four_cc("cara");
constexpr uint32_t world_speed_key = 0;

/// The demo number the tables are read with.
uint32_t demo(uint8_t* rdram) {
    return static_cast<uint32_t>(game::kit::guest_s32(rdram, globals::demo_index));
}

// Both presets end up holding the same demo preset and both selection words 0, whatever was chosen
// before.
void save_selection(uint8_t* rdram, const game::kit::GuestRecord& s) {
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t preset = selection::presets + selection::preset_bytes * k;
        // This copy has to come before the one below, which overwrites the same preset; the other
        // way round, the shutdown would restore the demo's preset.
        game::kit::copy_guest_bytes(rdram, module.address_of(state::saved_presets + selection::preset_bytes * k),
                                    preset, selection::preset_bytes);
        s.set_u32(state::saved_words + 4 * k, guest_word(rdram, selection::words + 4 * k));
        game::kit::copy_guest_bytes(rdram, preset, module.address_of(state::demo_preset), selection::preset_bytes);
        guest_word(rdram, selection::words + 4 * k) = 0;
    }
}

void set_up_car(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, uint32_t i) {
    const uint32_t world = guest_word(rdram, globals::dynamics_world);
    if (world != 0) {
        // The parameter travels as a plain word, so the float is passed by its bits: 1.0f goes as
        // 0x3F800000.
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_set_param,
                  {world, world_speed_key, std::bit_cast<uint32_t>(1.0f)});
    }
    const uint32_t player = neighbours.call(rdram, ctx, state::player_module, plyr_slot::create_player, {0}).v0;
    // The frame code takes the player from this cell for each step of the scene.
    s.set_u32(state::player, player);
    const game::kit::GuestRecord p(rdram, player);
    const uint32_t camera = p.u32(player_record::camera);
    {
        // The layout call takes a guest address, so the two-word list is built on the guest stack.
        // The inner scope gives the space back as soon as the call is done.
        game::kit::GuestStackFrame frame(ctx, 8);
        const uint32_t cameras = frame.reserve(8);
        guest_word(rdram, cameras) = camera;
        guest_word(rdram, cameras + 4) = 0; // ends the list, should the layout ask for more views
        slot_call(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {demo_layout, cameras});
    }
    guest_word(rdram, camera + camera_mode_word) = camera_mode;
    const uint32_t car = p.u32(player_record::car);
    // These two tables hold one byte per demo, so the index is added unscaled, and each byte is
    // widened to fill a whole word of the car.
    guest_word(rdram, car + car_word_408) = s.u8(state::car_value_408 + i);
    guest_word(rdram, car + car_word_404) = s.u8(state::car_value_404 + i);
    const uint32_t vehicle = p.u32(player_record::motion);
    guest_word(rdram, vehicle + vehicle_demo_word) = 1;

    neighbours.call(rdram, ctx, state::motion_module, motn_slot::set_up_vehicle, {vehicle});
    // The speed is set after the vehicle's set-up, so that the set-up cannot replace it.
    neighbours.call(rdram, ctx, state::motion_module, motn_slot::set_speed,
                    {vehicle, std::bit_cast<uint32_t>(start_speed)});
    // MENDED: the car module is looked up, not acquired; with none loaded the game called
    // through a null export table. The update is skipped then.
    if (s.u32(state::car_module) != 0) {
        game::kit::call_module_slot(rdram, ctx, module.address_of(state::car_module), cara_slot::update, {car});
    }
    if (world != 0) {
        slot_call(rdram, ctx, slot_words::dynamics, udyn_slot::world_prepare, {world});
    }
}

// Works in two passes, because the position depends on the first sprite's width, which is asked
// for only after its bitmap has been set.
void set_up_overlay(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s, uint32_t i) {
    for (uint32_t j = 0; j < 2; ++j) {
        // Each demo has two bitmap words, 8 bytes in all: for demo 3 the second image is at 8 * 3
        // + 4 = 28 bytes into the table.
        const uint32_t bitmap = s.u32(state::overlay_bitmaps + 8 * i + 4 * j);
        game::kit::engine_asset_acquire(rdram, ctx, bitmap_asset_type, bitmap);
        const uint32_t sprite = slot_call(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0;
        s.set_u32(state::overlay_sprites + 4 * j, sprite);
        // The arguments are a list of keys, each followed by its value, and sprt_key::end must
        // close it. The bitmap was acquired above, before the sprite refers to it.
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set,
                  {sprite, sprt_key::bitmap, bitmap, sprt_key::enabled, 1, sprt_key::transparent, 1, sprt_key::cut_out,
                   0, sprt_key::visible, 0, sprt_key::end});
    }
    const int32_t width = static_cast<int32_t>(
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {s.u32(state::overlay_sprites)}).v0);
    // The halving drops a remainder: a width of 101 puts x 50 pixels left of the centre. Both
    // sprites get this x, so the second one's own width plays no part.
    const int32_t x = overlay_centre_x - width / 2;
    for (uint32_t j = 0; j < 2; ++j) {
        slot_call(rdram, ctx, slot_words::sprites, sprt_slot::set,
                  {s.u32(state::overlay_sprites + 4 * j), sprt_key::position, static_cast<uint32_t>(x),
                   static_cast<uint32_t>(overlay_y), sprt_key::end});
    }
}

TRELIC_FUNC void intr_moduleEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    const uint32_t i = demo(rdram);
    s.set_u32(state::saved_opponents, guest_word(rdram, globals::opponent_count));
    // The count is cleared only after it has been saved, and before the player is created.
    guest_word(rdram, globals::opponent_count) = 0;
    save_selection(rdram, s);

    // Must precede set_up_car, which calls into both the player and the motion module.
    neighbours.acquire_all(rdram, ctx);
    // The lookup may give 0, and set_up_car tests the cell for that before it calls the car
    // module.
    s.set_u32(state::car_module,
              game::kit::GuestCall(rdram, ctx).word(car_tag).call(game::main_segment::qzModuleGet_address).v0);
    set_up_car(rdram, ctx, s, i);
    set_up_overlay(rdram, ctx, s, i);

    game::kit::engine_asset_acquire(rdram, ctx, model_asset_type, boost_model);
    // The model keeps the callback as an address inside this module's image, not as a host
    // function pointer.
    slot_call(rdram, ctx, slot_words::models, modl_slot::set_extra_value,
              {boost_model, module.address_of(intr_modelCallback_offset)});
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
              {module.address_of(intr_buildTuningWindow_offset)});
    slot_call(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});

    slot_call(rdram, ctx, slot_words::replay, rply_slot::start_session);
    // While recording there is no replay to play back, so nothing is loaded and the replay flag is
    // left as it was.
    if (game::kit::guest_s32(rdram, globals::demo_recording) == 0) {
        slot_call(rdram, ctx, slot_words::replay, rply_slot::load_demo, {globals::replay_file});
        game::kit::guest_put_u16(rdram, globals::replay, 1);
    }

    // The timer restarts after the car, the images and the replay have been set up, so the time
    // they took does not count against the demo's duration.
    game::kit::GuestCall(rdram, ctx).word(demo_timer).call(game::main_segment::qzTimerReset_address);
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level,
              {guest_word(rdram, globals::music_level)});
    slot_call(rdram, ctx, slot_words::music_player, midi_slot::stop);
    // Song numbers are 16 bits wide, hence the 2 * i: demo 3 reads its song 6 bytes into the
    // table. The old music is stopped before the new song is chosen.
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_song, {s.u16(state::songs + 2 * i)});
    slot_call(rdram, ctx, slot_words::sound_manager, sndm_slot::music_command, {0});
}

TRELIC_FUNC void intr_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const game::kit::GuestRecord s = module.cells(rdram);
    guest_word(rdram, globals::opponent_count) = s.u32(state::saved_opponents);
    // When another demo follows, advance has already stored its index and track, and resetting
    // them here would undo that. The recording flag also stays, so a recording session carries on
    // through the demos.
    if (game::kit::guest_s32(rdram, globals::next_game_state) != attract_state) {
        guest_word(rdram, globals::current_track) =
            slot_call(rdram, ctx, slot_words::scene, scen_slot::track_for_index, {0}).v0;
        guest_word(rdram, globals::demo_index) = 0;
        guest_word(rdram, globals::demo_recording) = 0;
        game::kit::guest_put_u16(rdram, globals::replay, 0);
    }
    // The presets go back even between two demos. The next entry saves them again, and would
    // otherwise save the demo preset in place of the player's choice.
    for (uint32_t k = 0; k < 2; ++k) {
        game::kit::copy_guest_bytes(rdram, selection::presets + selection::preset_bytes * k,
                                    module.address_of(state::saved_presets + selection::preset_bytes * k),
                                    selection::preset_bytes);
        guest_word(rdram, selection::words + 4 * k) = s.u32(state::saved_words + 4 * k);
    }
}

} // namespace attract_intro_module_cpp
