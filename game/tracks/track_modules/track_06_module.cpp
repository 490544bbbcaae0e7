// tk06's entry, which builds the whole track once per load, and its two exports: an
// empty shutdown and the common update.
#include <bit>
#include <iterator>

#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_06.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "guest_map/main_segment/game_globals.h"
#include "qev/translated_function.h"

namespace game::tracks::track_06 {

namespace {
// Sets up one track at load and then hands each frame to the shared update. The entry first takes
// the track data, trigger and volume modules, because the later calls reach them through the table
// words those steps store. It then turns the volume ids into handles that the lights, the ambient
// sound and the environment zone share, and adds props, scenery, warps and replay cameras. Most
// numbers are either words in the module's image, copied as raw bits, or constants in the code.
// The lap distances in the image are changed in place, so the set-up counts on a freshly loaded
// image.
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk06"), routines(), code_bytes, exports);

} // namespace game::tracks::track_06

namespace track_06_module_cpp {

using namespace game::tracks::track_06;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace words = frame::module_words;
namespace globals = game::main_segment::game_globals;
namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
using frame::constant;
using frame::image;

namespace {

// The five members after the module are plain offsets of one type, matched by position alone.
// Swapping two would still compile and make the shared steps read or write the wrong cells.
const frame::TrackModuleLayout layout{module,
                                      state::trigger_module,
                                      state::markers_placed,
                                      state::marker_handles,
                                      state::marker_info,
                                      state::marker_placement};

// Gives a float's bit pattern as an argument word, so 1.0f becomes 0x3F800000; a plain conversion
// to an integer would pass 1 instead.
uint32_t f(float value) {
    return std::bit_cast<uint32_t>(value);
}

// Looks up the trigger table in the track's own word on each call, so acquire_triggers must have
// run before. The returned v0 is stored only when the caller gives a place for it.
void trigger_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words,
                  uint32_t* result = nullptr) {
    const uint32_t v0 = kit::GuestCall::call_with_words(
                            rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), slot), words)
                            .v0;
    if (result != nullptr) {
        *result = v0;
    }
}

// Lights the first four of the six volumes; the entry uses the last two for other things. Each
// list is nine words in three triples, and an image offset given twice, such as 0x1040, feeds two
// components from the same cell.
void add_lights(uint8_t* rdram, trelic_context* ctx, const uint32_t (&volumes)[6]) {
    const frame::Word one = constant(1.0f), q = constant(0.25f);
    frame::add_volume_light(
        rdram, ctx, module, volumes[0],
        {image(0x1040), image(0x1040), constant(0.36f), image(0x1044), image(0x1044), image(0x1048), one, one, one});
    frame::add_volume_light(
        rdram, ctx, module, volumes[1],
        {image(0x104C), image(0x104C), image(0x104C), image(0x1050), image(0x1050), image(0x1054), one, one, one});
    frame::add_volume_light(rdram, ctx, module, volumes[2],
                            {q, q, constant(0.4f), image(0x1058), image(0x1058), one, one, one, constant(0.5f)});
    frame::add_volume_light(rdram, ctx, module, volumes[3],
                            {constant(0.37f), constant(0.38f), constant(0.26f), image(0x105C), image(0x1060),
                             image(0x1064), one, one, one});
}

// Both addresses must be guest memory, since they are handed on to guest calls as pointers. The
// matrix is used for both props, the value word for the first only.
void add_props(uint8_t* rdram, trelic_context* ctx, uint32_t transform, uint32_t value) {
    const kit::GuestRecord cells = module.cells(rdram);
    constexpr uint32_t forever = 0xFFFFFFFFu;
    frame::identity(rdram, ctx, transform);
    // Identity has to come first, because this writes only the three translation words and leaves
    // the rest of the matrix as it was.
    frame::set_translation(rdram, transform, cells.u32(0x1068), cells.u32(0x106C), f(20.0f));
    const uint32_t first_sound = module.address_of(state::first_prop_sound);
    // The handle is initialised before a sound is prepared on it, and both are done before its
    // address goes into the prop's argument list.
    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {first_sound});
    frame::prepare_sound(rdram, ctx, first_sound, 28, 8);
    kit::guest_word(rdram, value) = cells.u32(0x1070);
    uint32_t prop = 0;
    trigger_call(rdram, ctx, trig_slot::create_object, {357, 24, transform, f(0.1f), 0, value, first_sound}, &prop);
    trigger_call(rdram, ctx, trig_slot::set, {prop, 1, 1, forever, 4, 1, 0});

    // The count is compared as a signed word, and anything but exactly 1 leaves here. The first
    // prop is already made by then, so it stands whatever the number of players.
    if (static_cast<int32_t>(kit::guest_word(rdram, globals::record + globals::players)) != 1) {
        return; // the moving prop and its bodies are a single player's
    }
    // Clears the first prop's translation out of the shared matrix; without it the second prop
    // would be given the first one's position.
    frame::identity(rdram, ctx, transform);
    const uint32_t second_sound = module.address_of(state::second_prop_sound);
    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {second_sound});
    frame::prepare_sound(rdram, ctx, second_sound, 63, 8);
    // Reads the emitter number out of the handle, so it follows the calls that set the handle up.
    frame::set_emitter_distances(rdram, ctx, second_sound, 4.0, 250.0);
    // Overwrites prop with the new object, so the two calls below act on the second prop and no
    // longer on the first.
    trigger_call(rdram, ctx, trig_slot::create_object,
                 {365, 25, transform, f(0.03f), 1, module.address_of(state::second_prop_area), second_sound}, &prop);
    trigger_call(rdram, ctx, trig_slot::set, {prop, 1, 2, 2, 2, 1, 4, 1, 6, 1, 0});
    trigger_call(rdram, ctx, trig_slot::attach_bodies, {prop, 1, 2, 3, forever});
}

void add_scenery_and_warps(uint8_t* rdram, trelic_context* ctx) {
    // The two matrices lie 64 bytes apart in the image, and each is passed twice in its call. The
    // first pass uses 366 and the second 374.
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t matrix = module.address_of(state::scenery_matrices + frame::matrix_bytes * k);
        trigger_call(rdram, ctx, trig_slot::create_timed_object,
                     {matrix, matrix, f(18630.0f), k == 0 ? 366u : 374u, k});
    }
    // 3 laps of 7 records of 28 bytes, with the distances 0x0C into each. Record 7, the first of
    // lap 1, has them at 28 * 7 + 12 = 208 and gains one lap length; record 14 has them at 404 and
    // gains two. This adds to what is there, so it must run once per loaded image, before the
    // zones are registered below.
    frame::raise_lap_copies(rdram, module, {state::warp_zones, 28, 7, 3, 0x0C, lap_length});
    for (uint32_t k = 0; k < warp_zone_count; ++k) {
        kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::add_warp_zone,
                              {module.address_of(state::warp_zones + 28 * k)});
    }
    // Here a lap has 2 records of 36 bytes, and the distances are their last 12 bytes. Lap 1
    // starts at record 2, whose distances lie at 36 * 2 + 24 = 96.
    frame::raise_lap_copies(rdram, module, {state::warp_boxes, 36, 2, 3, 0x18, lap_length});
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::set_warp_boxes,
                          {warp_box_count, module.address_of(state::warp_boxes)});
}

constexpr frame::Word zero = constant(0.0f), one = constant(1.0f);
// Covers the common case of direction (0, 0, 1). Here xy is the offset of two adjacent words, so
// 0x1074 takes x from there and y from 0x1078.
constexpr frame::ReplayEntry point(uint32_t xy, float z, float r, uint32_t w) {
    return {true, image(xy), image(xy + 4), constant(z), constant(r), zero, zero, one, image(w)};
}
// The direction and w keep their defaults, which would mean image offset 0 and not a zero;
// add_replay_entries doesn't read them for a zone.
constexpr frame::ReplayEntry zone(uint32_t xy, float z, float r) {
    return {false, image(xy), image(xy + 4), constant(z), constant(r)};
}
// Entries are sent in this order. Those written out in full have a constant for x or y, or a
// direction other than (0, 0, 1), which the two helpers can't express.
constexpr frame::ReplayEntry replay_entries[] = {
    point(0x1074, 53.12f, 312.09f, 0x107C),
    {false, constant(-800.0f), image(0x1080), constant(22.54f), constant(243.12f)},
    zone(0x1084, 20.35f, 177.6f),
    zone(0x108C, 9.7f, 59.81f),
    point(0x1094, 32.93f, 110.0f, 0x109C),
    point(0x10A0, 34.7f, 152.0f, 0x10A8),
    point(0x10AC, 47.33f, 100.0f, 0x10B4),
    point(0x10B8, 19.52f, 92.0f, 0x10C0),
    zone(0x10C4, 52.53f, 174.92f),
    {true, image(0x10CC), image(0x10D0), constant(31.4f), constant(123.93f), zero, one, zero, image(0x10D4)},
    {false, image(0x10D8), constant(200.0f), constant(20.93f), constant(107.25f)},
    zone(0x10DC, 37.4f, 60.0f),
    point(0x10E4, 17.0f, 127.77f, 0x10EC),
    {true, image(0x10F0), image(0x10F4), constant(37.14f), constant(160.0f), image(0x10F8), image(0x10FC),
     image(0x1100), image(0x1104)},
    zone(0x1108, 12.23f, 112.57f),
    zone(0x1110, 31.84f, 81.8f),
    {true, image(0x1118), image(0x111C), constant(27.14f), constant(51.57f), image(0x1120), image(0x1124),
     image(0x1128), image(0x112C)},
    point(0x1130, 24.57f, 130.0f, 0x1138),
    point(0x113C, 44.84f, 80.0f, 0x1144),
};

} // namespace

TRELIC_FUNC void tk06_setup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // These three fill the table words that the calls below read, so they stay ahead of any use of
    // track data, triggers or volumes.
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    frame::acquire_volume_tests(rdram, ctx);
    kit::guest_word(rdram, globals::record + frame::track_settings::track_title) = module.address_of(state::track_name);
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::load_track, {track_path});
    const kit::GuestRecord cells = module.cells(rdram);
    frame::set_scene_and_start(rdram, ctx,
                               {cells.u32(state::scene_values), cells.u32(state::scene_values + 4),
                                cells.u32(state::scene_values + 8), cells.u32(state::race_distance),
                                cells.u32(state::start_position), cells.u32(state::start_position + 4),
                                cells.u32(state::start_position + 8), cells.u32(state::start_heading)});
    // Handles in the order of volume_ids: 0 to 3 take lights, 4 the ambient source and 5 the
    // environment zone. Reordering the ids would move all of these.
    uint32_t volumes[6];
    for (uint32_t k = 0; k < 6; ++k) {
        volumes[k] = kit::call_module_slot(rdram, ctx, words::volume_tests,
                                           game::tracks::volume_tests::slot::add_volume, {volume_ids[k]})
                         .v0;
    }
    add_lights(rdram, ctx, volumes);
    kit::call_module_slot(rdram, ctx, words::environment_zones, game::world::environment_zones::slot::add_volume_kind,
                          {volumes[5], 2});
    frame::load_placement_file(rdram, ctx);
    kit::call_module_slot(rdram, ctx, words::car_audio, game::car::car_audio::slot::add_ambient_source,
                          {volumes[4], 0, 1, 28, f(0.0f)});
    kit::call_module_slot(rdram, ctx, words::environment_sound, game::car::environment_sound::slot::set_table,
                          {state::sound_entries, module.address_of(state::sound_table)});
    // Room for one 64-byte matrix and one word on the guest stack, because the called routines
    // need guest addresses. Both are gone when the entry returns.
    kit::GuestStackFrame locals(ctx, frame::matrix_bytes + 4);
    const uint32_t transform = locals.reserve(frame::matrix_bytes);
    const uint32_t value = locals.reserve(4);
    add_props(rdram, ctx, transform, value);
    add_scenery_and_warps(rdram, ctx);
    frame::add_replay_entries(rdram, ctx, module, replay_entries);
}

TRELIC_FUNC void tk06_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Passes no routine of its own, so the shared update gets its default of none after the triggers.
TRELIC_FUNC void tk06_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout);
}

} // namespace track_06_module_cpp
