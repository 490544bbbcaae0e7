
/*
 * Lists the modules that have translated code in this program, as pointers to the module objects
 * defined with each module. GameSections takes this list by default and reads the overlay id, tag,
 * routines and code size from each entry to fill that module's section. An id that no entry
 * carries still gets a section, but one with no functions and size 0. To add a module, include its
 * header here and add its address to the array.
 */
#include "game/ai/drivers.h"
#include "game/ai/handling_recorder.h"
#include "game/ai/path_editor.h"
#include "game/dev_tools/free_camera_mode.h"
#include "game/dev_tools/free_camera_view.h"
#include "game/dev_tools/texture_viewer.h"
#include "game/dev_tools/track_object_editor.h"
#include "game/car/camera.h"
#include "game/car/car.h"
#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/car/replay.h"
#include "game/car/rumble.h"
#include "game/effects/billboards.h"
#include "game/effects/knockable_objects.h"
#include "game/effects/particle_effect_asset.h"
#include "game/effects/particle_effects.h"
#include "game/effects/shadows.h"
#include "game/effects/skid_marks.h"
#include "game/effects/sparks.h"
#include "game/effects/splashes.h"
#include "game/effects/spray_ribbons.h"
#include "game/effects/sprite_effects.h"
#include "game/engine/audio/audio_manager.h"
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/music_player.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/collision/collision_queries.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/colour/colour_grading.h"
#include "game/engine/dynamics/dynamics.h"
#include "game/engine/environment/environment.h"
#include "game/engine/environment/environment_asset.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/fixed_matrices.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/engine/objects/animation_assets.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/joint_animation.h"
#include "game/engine/objects/lights.h"
#include "game/engine/objects/model_assets.h"
#include "game/engine/objects/models.h"
#include "game/engine/render_core/callback_lists.h"
#include "game/engine/render_core/frame_vertices.h"
#include "game/engine/render_core/geometry_builder.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/engine/render_core/render_state.h"
#include "game/engine/render_core/segment_text.h"
#include "game/engine/render_core/sort_layers.h"
#include "game/engine/render_core/view_channels.h"
#include "game/engine/terrain/chunk_asset.h"
#include "game/engine/terrain/raw_data_asset.h"
#include "game/engine/terrain/terrain.h"
#include "game/engine/terrain/terrain_asset.h"
#include "game/engine/textures/bitmap_assets.h"
#include "game/engine/textures/sprites.h"
#include "game/engine/textures/texture_asset.h"
#include "game/engine/textures/texture_binding.h"
#include "game/engine/textures/texture_links.h"
#include "game/engine/textures/texture_scrolling.h"
#include "game/engine/textures/texture_sequence_assets.h"
#include "game/engine/textures/texture_sequences.h"
#include "game/engine/ui/asset_groups.h"
#include "game/engine/ui/controller.h"
#include "game/engine/ui/debug_display.h"
#include "game/engine/ui/font.h"
#include "game/engine/ui/font_asset.h"
#include "game/engine/ui/gui_toolkit.h"
#include "game/engine/ui/strings.h"
#include "game/engine/vertex_attributes/vertex_attributes.h"
#include "game/battle/arenas/arena_module.h"
#include "game/battle/battle.h"
#include "game/battle/letter_markers.h"
#include "game/battle/power_up_markers.h"
#include "game/tracks/weapon_objects.h"
#include "game/front_end/attract_intro.h"
#include "game/front_end/colour_test_pattern.h"
#include "game/front_end/display_list_editing.h"
#include "game/front_end/material_editor.h"
#include "game/front_end/file_reader.h"
#include "game/front_end/film_roll.h"
#include "game/front_end/host_file_link.h"
#include "game/front_end/logo.h"
#include "game/front_end/menu.h"
#include "game/front_end/screen_layout.h"
#include "game/front_end/selection.h"
#include "game/front_end/utility.h"
#include "game/race/attract_demo.h"
#include "game/race/developer_menu.h"
#include "game/race/eight_car_scene.h"
#include "game/race/game_flow.h"
#include "game/race/level_stub.h"
#include "game/race/pause.h"
#include "game/race/race.h"
#include "game/race/results.h"
#include "game/sections/program_modules.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_data_asset.h"
#include "game/tracks/track_modules/track_01.h"
#include "game/tracks/track_modules/track_02.h"
#include "game/tracks/track_modules/track_03.h"
#include "game/tracks/track_modules/track_04.h"
#include "game/tracks/track_modules/track_05.h"
#include "game/tracks/track_modules/track_06.h"
#include "game/tracks/track_modules/track_07.h"
#include "game/tracks/triggers.h"
#include "game/tracks/victory_ceremony.h"
#include "game/tracks/volume_list_asset.h"
#include "game/tracks/volume_tests.h"
#include "game/vehicle/car_motion.h"
#include "game/vehicle/player.h"
#include "game/world/bubbles.h"
#include "game/world/debris.h"
#include "game/world/environment_zones.h"
#include "game/world/explosions.h"
#include "game/world/flags.h"
#include "game/world/glare.h"
#include "game/world/rain.h"
#include "game/world/ripples.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"

namespace game::sections {

// The span refers to the static array and copies nothing, so callers may keep it for as long as
// the program runs. Both the pointers and the modules behind them are const: a caller that needs a
// different set, as the tests do, passes its own span to GameSections instead of changing this
// one.
std::span<const kit::GuestModule* const> program_modules() {
    // The order here does not decide the order of the sections, which follows the overlay ids:
    // track_04 stands apart from the other tracks without any effect on its place in the table.
    // The ids must differ, because if two entries had the same one, the later entry would supply
    // both the functions and the code size, and the earlier would be dropped without a message.
    // Only addresses are taken here, so the array itself reads nothing from the modules; their
    // contents are first read when a GameSections is built.
    static const kit::GuestModule* const modules[] = {
        &engine::graphics_manager::module,
        &engine::callback_lists::module,
        &engine::render_state::module,
        &engine::view_channels::module,
        &engine::sort_layers::module,
        &engine::geometry_builder::module,
        &engine::frame_vertices::module,
        &engine::segment_text::module,
        &engine::scalar_math::module,
        &engine::vectors::module,
        &engine::quaternions::module,
        &front_end::utility::module,
        &engine::curves::module,
        &engine::intersection::module,
        &engine::query_buffer::module,
        &engine::collision_queries::module,
        &engine::float_matrices::module,
        &engine::fixed_matrices::module,
        &engine::environment::module,
        &engine::environment_asset::module,
        &engine::texture_binding::module,
        &engine::texture_asset::module,
        &engine::texture_links::module,
        &engine::lights::module,
        &engine::texture_sequences::module,
        &engine::texture_sequence_assets::module,
        &engine::models::module,
        &engine::model_assets::module,
        &engine::animation_assets::module,
        &engine::texture_scrolling::module,
        &engine::terrain::module,
        &engine::terrain_asset::module,
        &engine::chunk_asset::module,
        &engine::raw_data_asset::module,
        &engine::bitmap_assets::module,
        &engine::sprites::module,
        &engine::display_objects::module,
        &engine::joint_animation::module,
        &engine::vertex_attributes::module,
        &engine::colour_grading::module,
        &engine::controller::module,
        &engine::ears::module,
        &engine::dynamics::module,
        &engine::audio_manager::module,
        &engine::music_player::module,
        &engine::emitters::module,
        &engine::sound_manager::module,
        &engine::strings::module,
        &engine::asset_groups::module,
        &engine::font::module,
        &engine::font_asset::module,
        &engine::gui_toolkit::module,
        &engine::debug_display::module,
        &effects::particle_effects::module,
        &effects::particle_effect_asset::module,
        &effects::sprite_effects::module,
        &tracks::track_data::module,
        &tracks::track_data_asset::module,
        &tracks::volume_list_asset::module,
        &tracks::volume_tests::module,
        &tracks::track_01::module,
        &tracks::track_02::module,
        &tracks::track_03::module,
        &tracks::track_05::module,
        &tracks::track_06::module,
        &tracks::track_07::module,
        &ai::drivers::module,
        &ai::handling_recorder::module,
        &ai::path_editor::module,
        &dev_tools::track_object_editor::module,
        &dev_tools::texture_viewer::module,
        &dev_tools::free_camera_view::module,
        &dev_tools::free_camera_mode::module,
        &tracks::victory_ceremony::module,
        &tracks::triggers::module,
        &tracks::track_04::module,
        &front_end::menu::module,
        &front_end::screen_layout::module,
        &front_end::colour_test_pattern::module,
        &front_end::file_reader::module,
        &front_end::host_file_link::module,
        &front_end::display_list_editing::module,
        &front_end::material_editor::module,
        &front_end::film_roll::module,
        &front_end::logo::module,
        &front_end::attract_intro::module,
        &front_end::selection::module,
        &race::developer_menu::module,
        &battle::battle::module,
        &tracks::weapon_objects::module,
        &battle::arena_01::module,
        &battle::arena_02::module,
        &battle::arena_03::module,
        &battle::arena_04::module,
        &battle::arena_05::module,
        &battle::arena_06::module,
        &battle::arena_07::module,
        &battle::arena_08::module,
        &battle::arena_09::module,
        &battle::letter_markers::module,
        &battle::power_up_markers::module,
        &race::attract_demo::module,
        &race::results::module,
        &car::camera::module,
        &car::car::module,
        &car::car_audio::module,
        &car::environment_sound::module,
        &car::replay::module,
        &car::rumble::module,
        &vehicle::player::module,
        &vehicle::car_motion::module,
        &effects::skid_marks::module,
        &effects::spray_ribbons::module,
        &effects::shadows::module,
        &effects::sparks::module,
        &effects::knockable_objects::module,
        &effects::splashes::module,
        &effects::billboards::module,
        &world::environment_zones::module,
        &world::rain::module,
        &world::ripples::module,
        &world::bubbles::module,
        &world::glare::module,
        &world::scene::module,
        &world::scene_lights::module,
        &race::game_flow::module,
        &race::level_stub::module,
        &world::flags::module,
        &world::debris::module,
        &world::explosions::module,
        &race::race::module,
        &race::eight_car_scene::module,
        &race::pause::module,
    };
    // The array converts to a span that carries its length, so there is no separate count to keep
    // in step when entries are added or removed.
    return modules;
}

} // namespace game::sections
