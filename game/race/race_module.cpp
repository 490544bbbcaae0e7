// The race module's start and stop: the entry takes its neighbours, makes the players and
// their cars, and starts either the intro of a new race (the turntable on the first
// player's car and the track's two images) or the countdown of a playback; the shutdown
// silences the module's sounds and marks the cars as gone.
#include <bit>

#include "game/car/camera.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/textures/sprites.h"
#include "game/car/replay.h"
#include "game/front_end/screen_layout.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "game/race/developer_menu.h"
#include "game/race/race_shared.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::race::race {

// Sets the race module up and takes it down, and holds the two objects through which the race's
// files reach their cells and their neighbours. race_init goes from the general to the particular:
// exports, profiling, sound handles and neighbours first, then the players, then the phase. The
// players need the neighbours, and the screen layout needs the players' views. A playback goes
// straight to the countdown, a new race to start_intro; both paths meet again where the phase is
// published. race_shutdown stops the sound handles that race_init prepared.
const kit::GuestModule module(kit::four_cc("race"), routines(), code_bytes, exports);

// Each entry pairs a module's four-letter code with the cell for its handle. Calls to a neighbour
// name the same cell, so a module has to be listed here and acquired before it is called.
constexpr kit::Neighbour neighbour_list[] = {
    {kit::four_cc("plyr"), state::player_module}, {kit::four_cc("motn"), state::motion_module},
    {kit::four_cc("paus"), state::pause_module},  {kit::four_cc("cara"), state::car_module},
    {kit::four_cc("menu"), state::menu_module},   {kit::four_cc("resu"), state::results_module},
    {kit::four_cc("trig"), state::trigger_module}, {kit::four_cc("airc"), state::recorder_module}};
const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::race::race

namespace race_module_cpp {

using namespace game::race::race;
using game::kit::call_module_slot;
using game::kit::guest_s16;
using game::kit::guest_s32;
using game::kit::guest_word;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace udyn_slot = game::engine::dynamics::slot;
namespace plyr_slot = game::vehicle::player::slot;
namespace motn_slot = game::vehicle::car_motion::slot;
namespace ggui_slot = game::race::developer_menu::slot;
namespace emit_slot = game::engine::emitters::slot;
namespace midi_slot = game::engine::music_player::slot;
namespace rply_slot = game::car::replay::slot;
namespace camm_slot = game::car::camera::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
namespace scen_slot = game::world::scene::slot;
namespace sprt_slot = game::engine::sprites::slot;
namespace scrn_slot = game::front_end::screen_layout::slot;

// race_init and race_shutdown walk the same range, 14 * 8 = 112 bytes from state::sound_handles. A
// handle added there needs this count raised, or it is neither prepared nor stopped.
constexpr uint32_t sound_handle_count = 14;
constexpr uint32_t sound_handle_bytes = 8;
constexpr uint32_t world_speed_key = 0;
constexpr uint32_t image_asset_type = game::kit::four_cc("QZBT");
constexpr uint32_t sprite_image_key = 9;
constexpr int32_t image_centre_x = 160;
constexpr uint32_t image_y = 138;

/// The profiling sections, each name with the cell of its handle.
constexpr std::pair<uint32_t, uint32_t> profile_sections[] = {
    {state::profile_name_drivers, state::section_drivers},
    {state::profile_name_drivers_after, state::section_drivers_after},
    {state::profile_name_input, state::section_input},
    {state::profile_name_world, state::section_world},
    {state::profile_name_after_motion, state::section_after_motion}};

/// The music volume of a playback by music level: none for 0 and 1.
void set_playback_music(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    const int32_t level = guest_s32(rdram, globals::music_level);
    if (level < 2) {
        return;
    }
    // Levels 2 to 6 go up in steps of an eighth: 2 gives 0.125 and 6 gives 0.625. From 7 on the
    // volume comes from the module's cell instead.
    const float volume = level > 6 ? s.f32(state::playback_music_volume) : 0.125f * static_cast<float>(level - 1);
    game::kit::GuestCall call(rdram, ctx);
    call.single(volume).call_export(guest_word(rdram, game::race::race::slot_words::music_player), midi_slot::set_volume);
}

/// The intro: the turntable on player 0's car from the stored angle, and the track's two
/// images centred above the panel.
void start_intro(uint8_t* rdram, trelic_context* ctx, const game::kit::GuestRecord& s) {
    call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::set_music_level,
                     {guest_word(rdram, globals::music_level)});
    s.set_s32(state::phase, phase::intro);
    s.set_f32(state::phase_timer, intro_seconds);
    const uint32_t view = view_of(rdram, 0);
    // The view matrix is set first and then turned in place by the stored angle. The other way
    // round, the turn would be applied to the matrix of an earlier frame and then replaced.
    call_module_slot(rdram, ctx, slot_words::camera, camm_slot::set_view_matrix, {view, globals::intro_camera});
    call_module_slot(rdram, ctx, slot_words::matrices, fmtx_slot::rotate,
                     {view + player_view::matrix, guest_word(rdram, globals::intro_angle), axis_z});

    const uint32_t track = call_module_slot(rdram, ctx, slot_words::scene, scen_slot::index_of_track,
                                            {guest_word(rdram, globals::current_track)}).v0;
    const auto image_id = [&](uint32_t table) {
        // The tables hold one signed 16-bit id per track, two bytes apart, so track 3 reads at
        // table + 6. The id is widened with its sign.
        return static_cast<uint32_t>(static_cast<int32_t>(s.s16(table + 2 * track)));
    };
    // Both images are acquired before a sprite is given their ids.
    game::kit::engine_asset_acquire(rdram, ctx, image_asset_type, image_id(state::first_track_images));
    game::kit::engine_asset_acquire(rdram, ctx, image_asset_type, image_id(state::second_track_images));
    // The sprite numbers are kept as 16 bits in the module's cells, where the intro's panel reads
    // them again on every frame.
    s.set_u16(state::sprite_b, static_cast<uint16_t>(call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    s.set_u16(state::sprite_a, static_cast<uint16_t>(call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::alloc).v0));
    const auto sprite = [&](uint32_t cell) { return static_cast<uint32_t>(static_cast<int32_t>(s.s16(cell))); };
    call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::set,
                     {sprite(state::sprite_a), sprite_image_key, image_id(state::first_track_images), 0});
    call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::set,
                     {sprite(state::sprite_b), sprite_image_key, image_id(state::second_track_images), 0});
    for (const uint32_t cell : {state::sprite_a, state::sprite_b}) {
        // The width is asked for after the sprite has its image. An image 100 wide gets x = 160 -
        // 50 = 110, so both are centred on the same column whatever their sizes.
        const int32_t width = static_cast<int32_t>(
            call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::get_width, {sprite(cell)}).v0);
        call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::get_height, {sprite(cell)});
        call_module_slot(rdram, ctx, slot_words::sprites, sprt_slot::set,
                         {sprite(cell), 2, static_cast<uint32_t>(image_centre_x - width / 2), image_y, 11, 1, 12, 0, 3,
                          0, 0});
    }
}

TRELIC_FUNC void race_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, game::kit::Arguments(rdram, ctx).word(0));
    const game::kit::GuestRecord s = module.cells(rdram);
    // Each handle goes into the cell from which race_drawProfile later reads it.
    for (const auto& [name, handle] : profile_sections) {
        s.set_s32(handle, game::kit::engine_profile_add(rdram, ctx, module.address_of(name)));
    }
    const bool playback = guest_s16(rdram, globals::replay) != 0;
    if (!playback) {
        // Cleared only for a new race; a playback keeps the value it finds.
        guest_word(rdram, globals::flags_expected) = 0;
    }
    for (uint32_t k = 0; k < sound_handle_count; ++k) {
        // The handles are prepared before anything below can start a sound with them.
        call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::init_handle,
                         {module.address_of(state::sound_handles + sound_handle_bytes * k)});
    }
    // Has to come before the player loop, which already calls the player and motion modules
    // through these cells.
    for (const uint32_t cell : {state::player_module, state::motion_module, state::pause_module, state::car_module,
                                state::menu_module, state::results_module, state::trigger_module}) {
        neighbours.acquire(rdram, ctx, cell);
    }

    // MENDED: the count was taken as it was; past four players the table's words would be
    // followed by its count and the modules' handles, written over as player records.
    const int32_t count = std::min<int32_t>(guest_s32(rdram, globals::players), player_table::capacity);
    // The count is written before the players are made. The loop below uses the same limited
    // count, so the table's count and its filled entries agree.
    s.set_s32(state::player_table + player_table::count, count);
    // There may be no dynamics world, and then the step is left out. The value travels as a word,
    // so the bits of 1.0f are passed, not the number 1.
    if (const uint32_t world = guest_word(rdram, globals::dynamics_world); world != 0) {
        call_module_slot(rdram, ctx, slot_words::dynamics, udyn_slot::world_set_param,
                         {world, world_speed_key, std::bit_cast<uint32_t>(1.0f)});
    }
    // One word more than the table's capacity, so that the closing zero has room even with four
    // players.
    game::kit::GuestStackFrame frame(ctx, 4 * (player_table::capacity + 1));
    const uint32_t views = frame.reserve(4 * (player_table::capacity + 1));
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t record =
            neighbours.call(rdram, ctx, state::player_module, plyr_slot::create_player, {static_cast<uint32_t>(i)}).v0;
        // The record enters the table before player_word asks for player i by index further down.
        s.set_u32(state::player_table + player_table::players + 4 * static_cast<uint32_t>(i), record);
        guest_word(rdram, views + 4 * static_cast<uint32_t>(i)) = view_of(rdram, i);
        const uint32_t setup = globals::player_setup + globals::player_setup_bytes * static_cast<uint32_t>(i);
        const uint32_t motion = player_word(rdram, i, player_record::motion);
        guest_word(rdram, motion + motion_record::setup_byte) = game::kit::guest_u8(rdram, setup + 4);
        // The setup's number counts from 1 and the motion module is given it from 0, so 3 is
        // passed on as 2.
        neighbours.call(rdram, ctx, state::motion_module, motn_slot::set_up_vehicle,
                        {motion, static_cast<uint32_t>(guest_s16(rdram, setup) - 1)});
    }
    // Ends the list of views after the last player: with two players, words 0 and 1 hold views and
    // word 2 is zero.
    guest_word(rdram, views + 4 * static_cast<uint32_t>(count)) = 0;
    // Called after the loop, when the table it is given holds every player.
    module.call(rdram, ctx, race_applyPlayerSetup_offset, {module.address_of(state::player_table)});
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_tuning_callback,
                     {module.address_of(race_guiHook_offset)});
    call_module_slot(rdram, ctx, slot_words::developer_menu, ggui_slot::set_menu_visible, {0});

    if (playback) {
        call_module_slot(rdram, ctx, slot_words::emitters, emit_slot::set_category_volume, {0, 0});
        set_playback_music(rdram, ctx, s);
        // The replay session is started before the race is prepared, and only then are the phase
        // and its timer set.
        call_module_slot(rdram, ctx, slot_words::replay, rply_slot::start_session);
        module.call(rdram, ctx, race_prepareRace_offset, {});
        s.set_s32(state::phase, phase::countdown);
        s.set_f32(state::phase_timer, countdown_seconds);
    } else {
        start_intro(rdram, ctx, s);
    }
    // One screen view, the first player's, for the intro or the start of a playback.
    call_module_slot(rdram, ctx, slot_words::screen_layout, scrn_slot::set_layout, {1, views});
    // Read back from the cell, since either branch may have set it. The cameras and the 16-bit
    // global get the same phase; race_checkPause reads the global, not the cell.
    const int32_t race_phase = s.s32(state::phase);
    set_camera_phases(rdram, race_phase);
    game::kit::guest_put_u16(rdram, globals::race_phase, static_cast<uint16_t>(race_phase));
    for (uint32_t k = 0; k < target_model_count; ++k) {
        // The entries are 8 bytes apart, and the first word of each is what gets registered.
        module.call(rdram, ctx, race_registerTargetModel_offset, {s.u32(state::target_models + 8 * k)});
    }
    // Writes four bytes of 1 at once, one per car. race_checkFinish then rewrites byte i on each
    // call, with 0 once player i has a place or has retired.
    guest_word(rdram, globals::cars) = 0x01010101u;
}

TRELIC_FUNC void race_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (uint32_t k = 0; k < sound_handle_count; ++k) {
        // Goes through all the handles whether or not their sounds are playing.
        call_module_slot(rdram, ctx, slot_words::sound_manager, sndm_slot::stop_handle,
                         {module.address_of(state::sound_handles + sound_handle_bytes * k)});
    }
    // Clears the four cars' bytes in one store, the counterpart of the last line of race_init.
    guest_word(rdram, globals::cars) = 0;
}

} // namespace race_module_cpp
