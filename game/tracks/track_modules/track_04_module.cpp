// tk04's start and stop: the entry builds the whole track in the game's order (the
// steps are in track_04_setup*, track_04_emitters, track_04_targets, the platform and
// the props); the shutdown stops the voices of its four sound handles. The modules and
// assets it takes stay until the engine's reset at the next state change.
#include <iterator>

#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/tracks/track_modules/track_04_setup.h"
#include "qev/translated_function.h"

namespace game::tracks::track_04 {

static_assert(std::size(exports) == slot::count);
static_assert(slot::shutdown == track_module::slot::shutdown && slot::update == track_module::slot::update);

const kit::GuestModule module(kit::four_cc("tk04"), routines(), code_bytes, exports);
const track_module::TrackModuleLayout frame_layout{module,
                                                   state::trigger_module,
                                                   state::targets_2_made,
                                                   state::targets_2_objects,
                                                   state::targets_2_flags,
                                                   state::targets_2_matrices};

} // namespace game::tracks::track_04

namespace track_04_module_cpp {

using namespace game::tracks::track_04;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace sndm_slot = game::engine::sound_manager::slot;

constexpr uint32_t handle_voice = 4;
constexpr uint8_t no_voice = 0xFF;

TRELIC_FUNC void tk04_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, frame_layout);
    frame::acquire_volume_tests(rdram, ctx);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZTR"), terrain_id); // kept loaded while the track lives
    const setup::Volumes volumes = setup::add_volumes(rdram, ctx);
    setup::add_square_zones(rdram, ctx, volumes);
    setup::set_scene_values(rdram, ctx);
    setup::add_box_and_range_zones(rdram, ctx);
    frame::load_placement_file(rdram, ctx);
    setup::add_distances_and_lights(rdram, ctx, volumes);
    setup::add_timed_objects(rdram, ctx);
    setup::add_audio(rdram, ctx, volumes);
    setup::add_trigger(rdram, ctx);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), triggered_effect);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), static_emitter_effect);
    setup::place_static_emitters(rdram, ctx);
    module.call(rdram, ctx, tk04_initPlatform_offset);
    module.call(rdram, ctx, tk04_initProps_offset);
    setup::make_first_targets(rdram, ctx);
    setup::add_replay_cameras(rdram, ctx);
}

TRELIC_FUNC void tk04_shutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    for (const uint32_t handle : {state::trigger_sound, state::return_sound, state::departure_sound, state::arrival_sound}) {
        const uint32_t address = module.address_of(handle);
        if (kit::guest_u8(rdram, address + handle_voice) != no_voice) {
            kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::stop_handle, {address});
        }
    }
}

} // namespace track_04_module_cpp
