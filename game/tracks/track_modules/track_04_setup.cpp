// The set-up steps that hand the track's records to other modules: the volumes, the
// square and box zones with their copies one lap apart, the scene's lap distances and
// the race's start values, the environment distances and light settings of the volumes,
// the two timed objects, the car-audio zone and environment sounds, and the animated
// trigger object with its sound.
#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/engine/audio/emitters.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_04_setup.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "game/world/scene.h"
#include "game/world/scene_lights.h"

namespace game::tracks::track_04::setup {

namespace {

namespace tdta_slot = track_data::slot;
namespace volt_slot = volume_tests::slot;
namespace trig_slot = triggers::slot;
namespace fmtx_slot = engine::float_matrices::slot;
namespace sndm_slot = engine::sound_manager::slot;
namespace emit_slot = engine::emitters::slot;
namespace envm_slot = world::environment_zones::slot;
namespace lght_slot = world::scene_lights::slot;
namespace caud_slot = car::car_audio::slot;
namespace esnd_slot = car::environment_sound::slot;
namespace scene_record = world::scene::scene_record;

constexpr uint32_t matrix_bytes = 64;
constexpr uint32_t translation = 0x30;

constexpr uint32_t square_zone_bytes = 28;
constexpr uint32_t square_zones_per_lap = 8;
// The distances fill bytes 12 to 23 of the 28-byte record, so one more word follows them.
constexpr uint32_t square_zone_distances = 0x0C; // three f32
constexpr uint32_t box_zone_bytes = 36;
constexpr uint32_t box_zones_per_lap = 2;
// Bytes 24 to 35, the end of the 36-byte record.
constexpr uint32_t box_zone_distances = 0x18; // three f32
// Handed to set_warp_boxes as it stands, while spread_over_laps shifts lap_count times
// box_zones_per_lap records. The two agree when lap_count is 3, so they have to be changed
// together.
constexpr uint32_t box_zone_count = 6;
constexpr float range_zone_end = 1440.0f;
constexpr uint32_t effect_volume_id = 7;
constexpr uint32_t switch_volume = 2;
constexpr uint8_t environment_mode = 2;
constexpr uint32_t environment_sound_count = 38;
constexpr uint32_t trigger_model = 178;
constexpr uint32_t trigger_anim = 4;
constexpr float trigger_speed = 0.3f;
constexpr uint32_t trigger_sound_id = 51;
constexpr uint32_t trigger_sound_priority = 0x7FFF;
constexpr uint32_t trigger_sound_flags = 48;
constexpr uint32_t handle_voice = 4;

// Reads a raw word of the module's data, which also carries a float unchanged when it is merely
// copied on.
uint32_t word(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).u32(offset);
}
float value(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).f32(offset);
}
// The module word is read anew at each call, and the result is what call_export takes as the table
// to look the slot up in.
uint32_t table(uint8_t* rdram, uint32_t module_word) {
    return kit::guest_word(rdram, module_word);
}

/// Moves three distance fields of each copy k of a zone table k laps on.
void spread_over_laps(uint8_t* rdram, uint32_t zones, uint32_t per_lap, uint32_t zone_bytes, uint32_t fields) {
    // Works in place and adds to what is there, so it must run once on freshly loaded data; a
    // second run would move the later copies again. Copy 0 gains nothing. For the square zones, k
    // = 1 and j = 2 pick record 10 at byte 280, whose floats at 292, 296 and 300 each grow by one
    // lap length.
    for (uint32_t k = 0; k < lap_count; ++k) {
        const auto lap = static_cast<float>(lap_length * static_cast<int32_t>(k));
        for (uint32_t j = 0; j < per_lap; ++j) {
            const kit::GuestRecord zone = module.record(rdram, zones + (per_lap * k + j) * zone_bytes);
            for (uint32_t f = 0; f < 3; ++f) {
                zone.set_f32(fields + 4 * f, zone.f32(fields + 4 * f) + lap);
            }
        }
    }
}

struct LightSetting {
    // An index into Volumes, from 0 to 9, and not a volume id or a tracker.
    uint32_t volume;
    float r, g, b;
    bool extras; // the sixth takes three stack floats from the image
};
constexpr LightSetting light_settings[] = {
    {0, 0.25f, 0.25f, 0.25f, false}, {1, 0.25f, 0.3f, 0.35f, false}, {2, 0.25f, 0.25f, 0.25f, false},
    {3, 0.25f, 0.25f, 0.25f, false}, {4, 0.25f, 0.25f, 0.25f, false}, {5, 0.76f, 0.62f, 0.52f, true},
};

struct Distance {
    uint32_t volume;
    float distance;
};
// Here too the first number is an index into Volumes, which add_distances_and_lights turns into a
// tracker.
constexpr Distance environment_distances[] = {{2, 500.0f}, {6, 400.0f}, {7, 545.0f}};

} // namespace

Volumes add_volumes(uint8_t* rdram, trelic_context* ctx) {
    Volumes ids{};
    // The ids are all read before the first module call. Both arrays keep the image's order, so
    // volumes[i] is the tracker returned for ids[i]; the fixed indices used by the later steps
    // rest on that.
    for (uint32_t i = 0; i < volume_count; ++i) {
        ids[i] = word(rdram, state::volume_ids + 4 * i);
    }
    Volumes volumes{};
    for (uint32_t i = 0; i < volume_count; ++i) {
        volumes[i] =
            kit::call_module_slot(rdram, ctx, track_module::module_words::volume_tests, volt_slot::add_volume, {ids[i]}).v0;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    // This tracker goes into a cell of the module and is not part of the returned array, so the
    // later steps cannot reach it through Volumes.
    cells.set_u32(state::effect_volume,
                  kit::call_module_slot(rdram, ctx, track_module::module_words::volume_tests, volt_slot::add_volume,
                                        {effect_volume_id})
                      .v0);
    // Two neighbouring words form one entry: the terrain id, then the tracker of volume 2. That
    // tracker exists only after the loop above has run.
    cells.set_u32(state::terrain_switches, terrain_id);
    cells.set_u32(state::terrain_switches + 4, volumes[switch_volume]);
    return volumes;
}

void add_square_zones(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes) {
    // The shift comes before the records are handed over, so add_warp_zone is given zones that
    // already carry the distances of their lap.
    spread_over_laps(rdram, state::square_zones, square_zones_per_lap, square_zone_bytes, square_zone_distances);
    kit::call_module_slot(rdram, ctx, module_words::environment_zones, envm_slot::add_volume_kind,
                          {volumes[9], environment_mode});
    // Records are passed by address, one call for each. Index 9, for example, lies at byte 252 and
    // is the second zone of the second lap.
    for (uint32_t j = 0; j < lap_count * square_zones_per_lap; ++j) {
        kit::call_module_slot(rdram, ctx, track_module::module_words::track_data, tdta_slot::add_warp_zone,
                              {module.address_of(state::square_zones + square_zone_bytes * j)});
    }
    kit::call_module_slot(rdram, ctx, track_module::module_words::track_data, tdta_slot::load_track, {track_path});
}

void set_scene_values(uint8_t* rdram, trelic_context* ctx) {
    // This slot of the scene's table is used as the address of a record and not as a function, so
    // it is looked up and written through, never called.
    const kit::GuestRecord scene(rdram, game::kit::export_slot(rdram, game::kit::guest_word(rdram, module_words::scene),
                                                               world::scene::slot::scene_record));
    // The field called track_kind receives the number of laps here.
    scene.set_u8(scene_record::track_kind, lap_count);
    // These distances are copied as raw words, with the lap's start as the wrap target and its end
    // as the trigger.
    scene.set_u32(scene_record::lap_wrap_target, word(rdram, state::lap_start));
    scene.set_u32(scene_record::lap_wrap_trigger, word(rdram, state::lap_end));
    scene.set_u32(scene_record::lap_word, word(rdram, state::lap_third));
    kit::guest_word(rdram, race_setup::race_distance) = word(rdram, state::race_distance);
    // The transform is reset to the identity where it lies. The start values and the heading go to
    // cells of their own, not into this matrix through this code.
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {race_setup::start_transform});
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, race_setup::start_values + 4 * k) = word(rdram, state::start_values + 4 * k);
    }
    kit::guest_word(rdram, race_setup::start_heading) = word(rdram, state::start_heading);
}

void add_box_and_range_zones(uint8_t* rdram, trelic_context* ctx) {
    // As with the square zones, the distances must be shifted before the table is handed over. The
    // last copy, k = 2 and j = 1, is record 5 at byte 180.
    spread_over_laps(rdram, state::box_zones, box_zones_per_lap, box_zone_bytes, box_zone_distances);
    kit::call_module_slot(rdram, ctx, track_module::module_words::track_data, tdta_slot::set_warp_boxes,
                          {box_zone_count, module.address_of(state::box_zones)});
    // The range starts at a float from the image and ends at a constant of the code. Both are
    // singles, so the call is built step by step and not from a list of words.
    kit::GuestCall(rdram, ctx)
        .single(value(rdram, state::range_zone_start))
        .single(range_zone_end)
        .call_export(table(rdram, track_module::module_words::track_data), tdta_slot::add_skip_range);
}

void add_distances_and_lights(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes) {
    for (const Distance& d : environment_distances) {
        kit::GuestCall(rdram, ctx)
            .word(volumes[d.volume])
            .single(d.distance)
            .call_export(table(rdram, module_words::environment_zones), envm_slot::add_volume_value);
    }
    // Each light takes ten arguments: a tracker and nine floats. Both branches below add six
    // floats after the colour, and a change to one must keep that number and order in the other.
    for (const LightSetting& light : light_settings) {
        // A new call object for each light, because the arguments pile up in it.
        kit::GuestCall call(rdram, ctx);
        call.word(volumes[light.volume]).single(light.r).single(light.g).single(light.b);
        if (light.extras) {
            call.single(value(rdram, state::light_extras))
                .single(value(rdram, state::light_extras + 4))
                .single(value(rdram, state::light_extras + 8))
                .single(0.0f)
                .single(0.5f)
                .single(1.0f);
        } else {
            // Volume 1, for example, ends up with 0.25, 0.3, 0.35, five zeros and 1.0.
            call.single(0.0f).single(0.0f).single(0.0f).single(0.0f).single(0.0f).single(1.0f);
        }
        call.call_export(table(rdram, module_words::scene_lights), lght_slot::add_zone_light);
    }
}

void add_timed_objects(uint8_t* rdram, trelic_context* ctx) {
    struct Timed {
        uint32_t matrix, model, mode;
    };
    // The two objects differ in matrix, model and mode; they share the time value read from the
    // image.
    constexpr Timed timed[] = {{state::timed_matrix_a, 189, 0}, {state::timed_matrix_b, 417, 1}};
    for (const Timed& t : timed) {
        // The matrix address is passed twice on purpose of the argument list, which has two places
        // for it. The callee is found through the trigger_module cell, so that cell must be filled
        // before this step.
        kit::GuestCall(rdram, ctx)
            .word(module.address_of(t.matrix))
            .word(module.address_of(t.matrix))
            .single(value(rdram, state::timed_object_time))
            .word(t.model)
            .word(t.mode)
            .call_export(module.cells(rdram).u32(state::trigger_module), trig_slot::create_timed_object);
    }
}

void add_audio(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes) {
    // The ambient source is tied to the tracker of volume 8, so add_volumes must have run.
    kit::GuestCall(rdram, ctx)
        .word(volumes[8])
        .word(0)
        .word(1)
        .word(28)
        .single(0.0f)
        .call_export(table(rdram, module_words::car_audio), caud_slot::add_ambient_source);
    // The count travels with the table's address, so it has to follow when entries are added or
    // removed.
    kit::call_module_slot(rdram, ctx, module_words::environment_sound, esnd_slot::set_table,
                          {environment_sound_count, module.address_of(state::environment_sounds)});
}

// Prepares the two things create_object takes by address, a placed matrix and a sound handle, then
// creates the object and sets its play mode.
void add_trigger(uint8_t* rdram, trelic_context* ctx) {
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const uint32_t m = frame.reserve(matrix_bytes);
    kit::call_module_slot(rdram, ctx, module_words::float_matrices, fmtx_slot::identity, {m});
    for (uint32_t k = 0; k < 3; ++k) {
        kit::guest_word(rdram, m + translation + 4 * k) = word(rdram, state::trigger_translation + 4 * k);
    }
    // The handle lies in the module's data and outlasts this function, whereas the matrix above
    // lives in a stack frame that ends with it.
    const uint32_t sound = module.address_of(state::trigger_sound);
    // The order matters: the handle is initialised, then prepared with its sound, and only then
    // are its restart setting and its voice byte used.
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::init_handle, {sound});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::prepare_handle,
                          {sound, trigger_sound_id, trigger_sound_priority, trigger_sound_flags});
    kit::call_module_slot(rdram, ctx, module_words::sound_manager, sndm_slot::set_handle_restart, {sound, 0});
    // As a variadic call it passes its floats as doubles, as C does for such arguments. After the
    // voice come the pairs 1 with 0.0 and 2 with 50.0, then a closing 0.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(kit::guest_u8(rdram, sound + handle_voice))
        .word(1)
        .double_precision(0.0)
        .word(2)
        .double_precision(50.0)
        .word(0)
        .call_export(table(rdram, module_words::emitters), emit_slot::set_params);

    // Read once and used for both calls, so the object is set through the same module that created
    // it.
    const uint32_t trig = module.cells(rdram).u32(state::trigger_module);
    const uint32_t object = kit::GuestCall(rdram, ctx)
                                .word(trigger_model)
                                .word(trigger_anim)
                                .word(m)
                                .single(trigger_speed)
                                .word(triggers::trigger_mode::player_near)
                                .word(module.address_of(state::trigger_circle))
                                .word(sound)
                                .call_export(trig, trig_slot::create_object)
                                .v0;
    // A list of commands, each followed by its value, and closed by command::end. A further pair
    // has to go before that end mark.
    kit::GuestCall(rdram, ctx, kit::GuestCall::Prototype::variadic)
        .word(object)
        .word(triggers::command::play_mode)
        .word(triggers::play_mode::once)
        .word(triggers::command::show)
        .word(1)
        .word(triggers::command::end)
        .call_export(trig, trig_slot::set);
}

} // namespace game::tracks::track_04::setup
