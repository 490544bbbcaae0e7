// tk02's entry, which builds the whole track once per load, its two exports (an empty
// shutdown and the common update) and the draw colour of its second effect.
#include <bit>
#include <iterator>

#include "game/car/environment_sound.h"
#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/render_core/graphics_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/main_segment/game_globals.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_02.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "qev/translated_function.h"

namespace game::tracks::track_02 {

namespace {
// Builds a track by feeding other engine modules through their export tables: values are either
// literals or cells of this module's image, and larger records are handed over by image address.
// The entry acquires those modules first, since the helpers below reach them through the words and
// tables that step fills. Volume trackers returned early on go into the lights, and a sound handle
// is initialised, then prepared, then passed to its trigger. The update runs later on the same
// image cells, which it finds through the shared layout record.
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk02"), routines(), code_bytes, exports);

} // namespace game::tracks::track_02

namespace track_02_module_cpp {

using namespace game::tracks::track_02;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace words = frame::module_words;
namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace envm_slot = game::world::environment_zones::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
using frame::constant;
using frame::image;

namespace {

// Tells the common track code which cells of this image hold trig's table and the marker state.
// Set-up and update pass this same record, so both work on the same cells.
const frame::TrackModuleLayout layout{module,
                                      state::trigger_module,
                                      state::markers_placed,
                                      state::marker_handles,
                                      state::marker_info,
                                      state::marker_placement};

// Address of sound handle n, which must be 0 or 1: handle 1 lies at 0x1368 + 8 = 0x1370, and an
// index of 2 would land on markers_placed at 0x1378.
uint32_t handle(uint32_t n) {
    return module.address_of(state::sound_handles + 8 * n);
}
// Gives the raw 32 bits, so a float cell can go straight into a call that takes floats as words,
// as set_translation does below.
uint32_t image_word(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).u32(offset);
}
float image_f32(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).f32(offset);
}

/// The effect's position from three image floats, as the list's doubles.
kit::GuestCall& effect_position(kit::GuestCall& call, uint8_t* rdram, uint32_t at) {
    // The values widen to double because they travel in a variadic argument list. The caller must
    // already have put the effect in the list, and must finish the list itself; both callers end
    // theirs with a zero word.
    return call.word(0x1010)
        .double_precision(image_f32(rdram, at))
        .double_precision(image_f32(rdram, at + 4))
        .double_precision(image_f32(rdram, at + 8));
}

// The distances are raised before the zones are registered, so track_data is given records that
// already account for the laps. The arguments 1 and 2 are zones per lap and laps; the two records
// of 28 bytes end at 0x1200, exactly where the scenery matrices begin.
void add_skip_zones(uint8_t* rdram, trelic_context* ctx) {
    frame::raise_lap_copies(rdram, module, {state::skip_zones, warp_zone_bytes, 1, 2, warp_zone_distances, lap_length});
    for (uint32_t k = 0; k < 2; ++k) {
        kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::add_warp_zone,
                              {module.address_of(state::skip_zones + warp_zone_bytes * k)});
    }
}

// The volumes array must be in volume_ids order, because the lights pick their volume by index:
// volumes[0] is id 35, volumes[2] is id 37. A Word is either a literal or an image offset, and the
// module is passed along so that the offsets can be resolved.
void add_lights_and_blends(uint8_t* rdram, trelic_context* ctx, const uint32_t (&volumes)[3]) {
    const frame::Word q = constant(0.25f), zero = constant(0.0f), one = constant(1.0f);
    frame::add_volume_light(rdram, ctx, module, volumes[0],
                            {q, q, constant(0.4f), image(0xCC8), image(0xCC8), one, zero, zero, image(0xCCC)});
    frame::add_volume_light(rdram, ctx, module, volumes[1],
                            {constant(0.8f), q, q, one, image(0xCD0), image(0xCD4), zero, zero, image(0xCD8)});
    frame::add_volume_light(rdram, ctx, module, volumes[2],
                            {q, q, q, constant(0.5f), image(0xCDC), image(0xCE0), zero, zero, one});
    // Four records of 92 bytes take 368 (0x170) bytes from 0x1038 and end at 0x11A8, where the
    // trigger shapes start, so a fifth blend would need the cells after it moved.
    for (uint32_t k = 0; k < 4; ++k) {
        kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_transition,
                              {module.address_of(state::blends + state::blend_bytes * k)});
    }
}

// m1, m2, m3 and radius are guest addresses of scratch space owned by tk02_init. They have to be
// guest memory because the trigger module receives them as pointers.
void add_triggers(uint8_t* rdram, trelic_context* ctx, uint32_t m1, uint32_t m2, uint32_t m3, uint32_t radius) {
    const uint32_t trig = frame::trigger_table(rdram, layout);
    const uint32_t upfx = kit::guest_word(rdram, words::particle_effects);

    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(0)});
    frame::prepare_sound(rdram, ctx, handle(0), 190, 8);
    frame::identity(rdram, ctx, m1);
    // Has to follow the identity call, which would wipe the translation. The first two coordinates
    // come from the image as raw bits and the third is the literal 122.5.
    frame::set_translation(rdram, m1, image_word(rdram, 0xCE4), image_word(rdram, 0xCE8),
                           std::bit_cast<uint32_t>(122.5f));
    // Effect 5 here and effect 2 further down are the two 'QZPX' assets that tk02_init acquires
    // beforehand. The value returned in v0 names the running effect for set_params and for the
    // trigger's commands.
    const uint32_t a = kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::start, {5}).v0;
    kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
    effect_position(params.word(a), rdram, 0xCEC).word(0).call_export(upfx, upfx_slot::set_params);
    uint32_t trigger = frame::create_trigger(
        rdram, ctx, layout,
        {242, 15, m1, std::bit_cast<uint32_t>(0.5f), 1, module.address_of(state::shapes), handle(0)});
    kit::GuestCall first(rdram, ctx, kit::GuestCall::Prototype::variadic);
    // The list reads as tags with their operands, closed by 0: 1 with 0, 4 with 1, then 7 with the
    // effect and a double. The variadic prototype is needed for that double.
    first.word(trigger).word(1).word(0).word(4).word(1).word(7).word(a).double_precision(0.0).word(0).call_export(
        trig, trig_slot::set);

    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(1)});
    frame::prepare_sound(rdram, ctx, handle(1), 195, 24);
    frame::set_emitter_distances(rdram, ctx, handle(1), 0.0, 250.0);
    const uint32_t b = kit::call_module_slot(rdram, ctx, words::particle_effects, upfx_slot::start, {2}).v0;
    kit::GuestCall coloured(rdram, ctx, kit::GuestCall::Prototype::variadic);
    // Tag 4136 is followed by the guest address of tk02_effectColour, which is how the particle
    // module gets to call it. A host function pointer would mean nothing in guest code.
    effect_position(coloured.word(b), rdram, 0xCF8)
        .word(4136)
        .word(module.address_of(tk02_effectColour_offset))
        .word(0)
        .word(0)
        .call_export(upfx, upfx_slot::set_params);
    frame::identity(rdram, ctx, m2);
    // Uses the second 16-byte shape, and m2 stays a plain identity, unlike m1. The fifth word is 1
    // for both triggers that pass a shape and 0 for the one below that passes a lone radius.
    trigger = frame::create_trigger(
        rdram, ctx, layout,
        {239, 14, m2, std::bit_cast<uint32_t>(0.3f), 1, module.address_of(state::shapes + 16), handle(1)});
    kit::GuestCall second(rdram, ctx, kit::GuestCall::Prototype::variadic);
    second.word(trigger).word(1).word(0).word(2).word(1).word(4).word(1).word(6).word(1).word(7).word(b);
    second.double_precision(image_f32(rdram, 0xD04)).word(0).call_export(trig, trig_slot::set);

    frame::identity(rdram, ctx, m3);
    // The radius goes over by address, so it must be stored before create_trigger is called. This
    // trigger has neither sound nor effect: its handle word is 0 and its command list has no tag
    // 7.
    kit::guest_put_f32(rdram, radius, 350.0f);
    trigger = frame::create_trigger(rdram, ctx, layout, {240, 13, m3, std::bit_cast<uint32_t>(0.3f), 0, radius, 0});
    kit::GuestCall::call_with_words(rdram, ctx, kit::export_slot(rdram, trig, trig_slot::set),
                                    {trigger, 1, 1, 0xFFFFFFFFu, 2, 1, 4, 1, 0});
}

void add_sounds_and_scenery(uint8_t* rdram, trelic_context* ctx) {
    // The count must match the table: 17 entries of 40 bytes are 680 (0x2A8) bytes, running from
    // 0xD90 to the blends at 0x1038.
    kit::call_module_slot(rdram, ctx, words::environment_sound, game::car::environment_sound::slot::set_table,
                          {state::sound_entries, module.address_of(state::sound_table)});
    // Both objects share the time value 13800 and differ in matrix, model and last word: k = 0
    // gives model 379 with 0, k = 1 gives model 380 with 1. The same matrix fills both leading
    // arguments.
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t matrix = module.address_of(state::scenery_matrices + frame::matrix_bytes * k);
        kit::GuestCall::call_with_words(
            rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::create_timed_object),
            {matrix, matrix, std::bit_cast<uint32_t>(13800.0f), 379 + k, k});
    }
}

// Takes image offsets, not coordinates: xy names two adjacent floats and f the last word.
// camera(0xD08, ..., 0xD10) therefore reads 0xD08, 0xD0C and 0xD10. Nothing is read from guest
// memory until the table is added.
constexpr frame::ReplayEntry camera(uint32_t xy, float z, float r, uint32_t f) {
    return {true,           image(xy),      image(xy + 4),  constant(z), constant(r),
            constant(0.0f), constant(0.0f), constant(1.0f), image(f)};
}
// The flag is false and the four trailing words are left at their defaults, so this kind of entry
// needs just a place and a radius.
constexpr frame::ReplayEntry point(uint32_t xy, float z, float r) {
    return {false, image(xy), image(xy + 4), constant(z), constant(r)};
}
// The entries use the image cells from 0xD08 up to 0xD8B, just below the sound table. One radius
// is written as bits (about 125.67) to keep that exact 32-bit value.
constexpr frame::ReplayEntry replay_entries[] = {
    camera(0xD08, 92.54f, 100.0f, 0xD10),
    point(0xD14, 82.46f, 100.0f),
    point(0xD1C, 78.36f, 120.0f),
    camera(0xD24, 79.65f, 100.0f, 0xD2C),
    point(0xD30, 184.8f, 60.0f),
    point(0xD38, 184.8f, 60.0f),
    point(0xD40, 184.8f, 60.0f),
    point(0xD48, 184.8f, 60.0f),
    point(0xD50, 184.8f, 60.0f),
    point(0xD58, 93.81f, 105.0f),
    camera(0xD60, 75.43f, std::bit_cast<float>(0x42FB570Au), 0xD68),
    point(0xD6C, 105.7f, 184.0f),
    camera(0xD74, 98.0f, 107.0f, 0xD7C),
    camera(0xD80, 85.8f, 160.0f, 0xD88),
};

} // namespace

// Order matters here: modules are acquired before their slots are called, and the volumes exist
// before the lights that refer to them.
TRELIC_FUNC void tk02_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    frame::acquire_volume_tests(rdram, ctx);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), 5);
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), 2);
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::load_track, {track_path});
    uint32_t volumes[3];
    for (uint32_t k = 0; k < 3; ++k) {
        volumes[k] = kit::call_module_slot(rdram, ctx, words::volume_tests,
                                           game::tracks::volume_tests::slot::add_volume, {volume_ids[k]})
                         .v0;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    // Eight words in a fixed order: three lap values, the race distance, the start position and
    // its heading. Cell 0xCB0 serves as both the third lap value and the race distance, and the
    // start's second coordinate is the literal -416.
    frame::set_scene_and_start(rdram, ctx,
                               {cells.u32(0xCB4), cells.u32(0xCB8), cells.u32(0xCB0), cells.u32(0xCB0),
                                cells.u32(0xCBC), std::bit_cast<uint32_t>(-416.0f), cells.u32(0xCC0),
                                cells.u32(0xCC4)});
    // Unlike tk05 and tk01, the placement file comes before the skip zones.
    frame::load_placement_file(rdram, ctx);
    add_skip_zones(rdram, ctx);
    add_lights_and_blends(rdram, ctx, volumes);
    // The size must cover the reservations below: three matrices and one float, 3 * 64 + 4 = 196
    // bytes. The frame belongs to this call, so its addresses should not be kept past the entry's
    // return.
    kit::GuestStackFrame locals(ctx, 3 * frame::matrix_bytes + 4);
    const uint32_t m1 = locals.reserve(frame::matrix_bytes);
    const uint32_t m2 = locals.reserve(frame::matrix_bytes);
    const uint32_t m3 = locals.reserve(frame::matrix_bytes);
    const uint32_t radius = locals.reserve(4);
    add_triggers(rdram, ctx, m1, m2, m3, radius);
    add_sounds_and_scenery(rdram, ctx);
    frame::add_replay_entries(rdram, ctx, module, replay_entries);
}

// Reached by guest address from the parameter list built in add_triggers, so its offset in the
// routine table has to stay in step with the code that passes it.
TRELIC_FUNC void tk02_effectColour(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    // The same pale yellow whatever the particle module passes back.
    kit::GuestCall(rdram, ctx)
        .single(1.0f)
        .single(1.0f)
        .single(0.8f)
        .single(1.0f)
        .call_export(kit::guest_word(rdram, game::main_segment::module_slots::graphics_manager),
                     game::engine::graphics_manager::slot::set_env_color_f);
}

// Releases nothing, but must exist because the export table has a slot for it.
TRELIC_FUNC void tk02_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tk02_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout);
}

} // namespace track_02_module_cpp
