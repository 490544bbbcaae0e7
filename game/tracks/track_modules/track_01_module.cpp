// tk01's entry, which builds the whole track once per load, its two exports (an empty
// shutdown and the common update) and the hook of model 138.
#include <bit>
#include <iterator>

#include "game/car/environment_sound.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/display_objects.h"
#include "game/engine/objects/models.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/kit/register_convention.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_01.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "game/world/flags.h"
#include "qev/translated_function.h"

namespace game::tracks::track_01 {

namespace {
// The build stops if the export table and the slot names differ in number, because callers find a
// routine by its slot index alone.
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk01"), routines(), code_bytes, exports);

} // namespace game::tracks::track_01

namespace track_01_module_cpp {

using namespace game::tracks::track_01;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace words = frame::module_words;
namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace envm_slot = game::world::environment_zones::slot;
namespace dobj_slot = game::engine::display_objects::slot;
namespace fmtx_slot = game::engine::float_matrices::slot;
using frame::constant;
using frame::image;

namespace {

// Tells the shared track-module helpers which cells belong to this track. The entries are offsets
// in the module's image, not guest addresses, so they are only meaningful together with `module`.
// The set-up and the update must pass the same layout to work on the same cells.
const frame::TrackModuleLayout layout{module,
                                      state::trigger_module,
                                      state::markers_placed,
                                      state::marker_handles,
                                      state::marker_info,
                                      state::marker_placement};

// Guest address of sound handle `n`, which must be 0 or 1. Handles are 8 bytes apart, so handle 1
// sits at 0x1168 + 8 = 0x1170, and an `n` of 2 would give 0x1178, the cell of the placed object.
uint32_t handle(uint32_t n) {
    return module.address_of(state::sound_handles + 8 * n);
}
// Reads the raw 32 bits, so a float held in the image can be passed on as an argument word without
// conversion.
uint32_t image_word(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).u32(offset);
}
// The same kind of cell read as a float, for values that take part in arithmetic here, such as the
// skip ranges.
float image_f32(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).f32(offset);
}

/// trig's command list with words only.
void set_trigger(uint8_t* rdram, trelic_context* ctx, std::initializer_list<uint32_t> words) {
    // The list goes through unchanged, so the caller supplies every word of it, the trigger first.
    // The table comes from the layout's trigger cell, so the triggers module has to be acquired
    // beforehand.
    kit::GuestCall::call_with_words(
        rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::set), words);
}

// The volumes are told apart only by index: 0 and 1 get a distance, 2 and 3 get light settings.
// Reordering the ids in the image would therefore swap their roles.
void add_scenery(uint8_t* rdram, trelic_context* ctx, const uint32_t (&volumes)[volume_count]) {
    for (uint32_t k = 0; k < 2; ++k) {
        // For k = 1 this is 0x0FCC + 64 = 0x100C. The second matrix ends at 0x104C, exactly where
        // the placed object's matrix begins.
        const uint32_t matrix = module.address_of(state::scenery_matrices + frame::matrix_bytes * k);
        kit::GuestCall::call_with_words(
            rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::create_timed_object),
            {matrix, matrix, std::bit_cast<uint32_t>(18630.0f), 156 + k, k});
    }
    for (const auto& [volume, distance] : {std::pair{volumes[0], 450.0f}, {volumes[1], 500.0f}}) {
        // The distance is a float argument, so the call is built piece by piece with `single`
        // instead of being passed as a list of words.
        kit::GuestCall(rdram, ctx)
            .word(volume)
            .single(distance)
            .call_export(kit::guest_word(rdram, words::environment_zones), envm_slot::add_volume_value);
    }
    const frame::Word q = constant(0.25f), zero = constant(0.0f), one = constant(1.0f);
    frame::add_volume_light(rdram, ctx, module, volumes[2], {q, q, q, zero, zero, zero, zero, zero, one});
    // Image word 0xD84 supplies two of the nine values, so changing it changes both.
    frame::add_volume_light(rdram, ctx, module, volumes[3],
                            {q, q, q, image(0xD84), image(0xD84), image(0xD88), zero, zero, one});
    kit::call_module_slot(rdram, ctx, words::environment_sound, game::car::environment_sound::slot::set_table,
                          {state::sound_entries, module.address_of(state::sound_table)});
}

void add_placed_object(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t object = kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::alloc).v0;
    // The object is kept in a cell because the model hook, which runs later with no access to this
    // local, reads it from there.
    module.cells(rdram).set_u32(state::placed_object, object);
    // The model asset is acquired before its id is given to the display object.
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), placed_model);
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_model, {object, placed_model});
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_joint_matrix,
                          {object, 0, module.address_of(state::placed_matrix)});
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZMD"), hooked_model);
    // Attaches the hook by its guest address. This comes after the placed object's cell is filled,
    // so the hook finds a valid object whenever it runs.
    kit::call_module_slot(rdram, ctx, words::models, game::engine::models::slot::set_extra_value,
                          {hooked_model, module.address_of(tk01_modelHook_offset)});
}

// `m` and `radius` are guest addresses of temporaries owned by the caller, and they are refilled
// between triggers. The sound handles live in the module's own cells instead, so their addresses
// stay good after the set-up returns.
void add_triggers(uint8_t* rdram, trelic_context* ctx, uint32_t m, uint32_t radius) {
    frame::identity(rdram, ctx, m);
    // The angle is written as the bits of a float, since this form of call takes only words.
    kit::call_module_slot(rdram, ctx, words::float_matrices, fmtx_slot::rotate, {m, 0xBFD1FF82u, 'z'});
    frame::set_translation(rdram, m, image_word(rdram, 0xD8C), image_word(rdram, 0xD90), image_word(rdram, 0xD94));
    // The handle is initialised first, then given its sound and distances, and only then passed to
    // the trigger.
    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(0)});
    frame::prepare_sound(rdram, ctx, handle(0), 36, 8);
    frame::set_emitter_distances(rdram, ctx, handle(0), 0.0, 80.0);
    // The trigger receives the address of the radius, not its value, so the value has to be in
    // guest memory before the call.
    kit::guest_word(rdram, radius) = image_word(rdram, 0xD98);
    uint32_t trigger =
        frame::create_trigger(rdram, ctx, layout, {118, 2, m, std::bit_cast<uint32_t>(0.057f), 0, radius, handle(0)});
    set_trigger(rdram, ctx, {trigger, 1, 2, 0xFFFFFFFFu, 4, 1, 0});

    frame::identity(rdram, ctx, m);
    // The matrix was just reset, so the first trigger's rotation does not carry over; this one is
    // only moved.
    frame::set_translation(rdram, m, image_word(rdram, 0xD9C), image_word(rdram, 0xDA0), image_word(rdram, 0xDA4));
    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(1)});
    frame::prepare_sound(rdram, ctx, handle(1), 143, 8);
    frame::set_emitter_distances(rdram, ctx, handle(1), 0.0, 80.0);
    kit::guest_word(rdram, radius) = image_word(rdram, 0xDA8);
    trigger =
        frame::create_trigger(rdram, ctx, layout, {169, 3, m, std::bit_cast<uint32_t>(0.057f), 0, radius, handle(1)});
    set_trigger(rdram, ctx, {trigger, 1, 1, 0xFFFFFFFFu, 4, 1, 0});

    // Triggers 3 and 4 share M at identity, with no sound.
    frame::identity(rdram, ctx, m);
    kit::guest_put_f32(rdram, radius, 10.0f);
    for (const uint32_t model : {110u, 111u}) {
        // The second field follows from the model: 110 gives 0 and 111 gives 1. The final 0 takes
        // the place of a handle address.
        trigger = frame::create_trigger(rdram, ctx, layout,
                                        {model, model - 110, m, std::bit_cast<uint32_t>(0.125f), 0, radius, 0});
        set_trigger(rdram, ctx, {trigger, 1, 0, 2, 1, 4, 1, 0});
    }
}

void add_flag(uint8_t* rdram, trelic_context* ctx) {
    // The table must be stored in this word first, because the call below finds the flags module
    // through it.
    kit::guest_word(rdram, words::flags) = kit::acquire_module(rdram, ctx, kit::four_cc("flag"));
    const auto f = [](float value) { return std::bit_cast<uint32_t>(value); };
    kit::call_module_slot(rdram, ctx, words::flags, game::world::flags::slot::create,
                          {image_word(rdram, state::flag_position), image_word(rdram, state::flag_position + 4),
                           image_word(rdram, state::flag_position + 8), f(5.0f), f(3.5f), 5, 4, f(1.0f), f(1.0f),
                           f(1.0f), 1, 1, 518});
}

constexpr frame::Word zero = constant(0.0f), one = constant(1.0f);
/// A camera whose direction and value are the four image words from `at`.
constexpr frame::ReplayEntry camera(uint32_t xy, float z, float r, uint32_t at) {
    // Reads two consecutive words from `xy` and four from `at`. For the first entry these are
    // 0xDAC and 0xDB0, then 0xDB4 to 0xDC0.
    return {true,      image(xy),     image(xy + 4), constant(z),   constant(r),
            image(at), image(at + 4), image(at + 8), image(at + 12)};
}
/// A camera looking along +z with its value at `w`.
constexpr frame::ReplayEntry upward(uint32_t xy, float z, float r, uint32_t w) {
    return {true, image(xy), image(xy + 4), constant(z), constant(r), zero, zero, one, image(w)};
}
// The entries use the image words from 0xDAC to 0xE6C without a gap, ending just before the sound
// table at 0xE70, so an offset changed in one row soon overlaps its neighbour. The rows hold
// offsets only, which is why the module is passed along when they are added.
constexpr frame::ReplayEntry replay_entries[] = {
    camera(0xDAC, 30.8f, 107.4f, 0xDB4),
    upward(0xDC4, 62.15f, 100.0f, 0xDCC),
    upward(0xDD0, 63.26f, 100.0f, 0xDD8),
    camera(0xDDC, 30.25f, 60.75f, 0xDE4),
    camera(0xDF4, 94.56f, 130.0f, 0xDFC),
    camera(0xE0C, 164.0f, 137.0f, 0xE14),
    upward(0xE24, std::bit_cast<float>(0x436BC51Fu), 128.0f, 0xE2C),
    camera(0xE30, 287.0f, 71.0f, 0xE38),
    camera(0xE48, 197.6f, 157.0f, 0xE50),
    {false, constant(-756.0f), image(0xE60), constant(std::bit_cast<float>(0x431D0A3Du)), constant(119.0f)},
    upward(0xE64, std::bit_cast<float>(0x42E7147Bu), 78.0f, 0xE6C),
};

} // namespace

TRELIC_FUNC void tk01_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    uint32_t ids[volume_count];
    for (uint32_t k = 0; k < volume_count; ++k) {
        ids[k] = image_word(rdram, state::volume_ids + 4 * k);
    }
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    frame::acquire_volume_tests(rdram, ctx);
    uint32_t volumes[volume_count];
    for (uint32_t k = 0; k < volume_count; ++k) {
        // Results keep the order of the ids, which `add_scenery` relies on.
        volumes[k] = kit::call_module_slot(rdram, ctx, words::volume_tests,
                                           game::tracks::volume_tests::slot::add_volume, {ids[k]})
                         .v0;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    // The lap word +0x1C and the race distance are the same image word.
    frame::set_scene_and_start(rdram, ctx,
                               {cells.u32(0xD64), cells.u32(0xD68), cells.u32(0xD60), cells.u32(0xD60),
                                cells.u32(0xD6C), cells.u32(0xD70), cells.u32(0xD74), cells.u32(0xD78)});
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::load_track, {track_path});
    frame::add_skip_range(rdram, ctx, 0.0f, 10.0f);
    // Three laps whatever the scene's lap count.
    for (const int32_t lap : {0, 1, 2}) {
        // Shifts the same stretch by whole laps: 0, 6634 and 13268. The range from 0 to 10 above
        // is added once, for the start only.
        const float d = static_cast<float>(lap_length * lap);
        frame::add_skip_range(rdram, ctx, image_f32(rdram, 0xD7C) + d, image_f32(rdram, 0xD80) + d);
    }
    frame::load_placement_file(rdram, ctx);
    add_scenery(rdram, ctx, volumes);
    add_placed_object(rdram, ctx);
    // The size must cover both reservations below: one matrix and one 4-byte float.
    kit::GuestStackFrame locals(ctx, frame::matrix_bytes + 4);
    const uint32_t m = locals.reserve(frame::matrix_bytes);
    const uint32_t radius = locals.reserve(4);
    add_triggers(rdram, ctx, m, radius);
    add_flag(rdram, ctx);
    frame::add_replay_entries(rdram, ctx, module, replay_entries);
}

// Releases nothing; the cells keep the object and handles that the set-up stored.
TRELIC_FUNC void tk01_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tk01_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout);
}

// Clears only the drawn bit, so the object stays allocated and its cell stays valid. Further hits
// clear a bit that is already clear and change nothing.
TRELIC_FUNC void tk01_modelHook(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::clear_flags,
                          {module.cells(rdram).u32(state::placed_object), drawn_flag});
    kit::return_unsigned(ctx, 0);
}

} // namespace track_01_module_cpp
