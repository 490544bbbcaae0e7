// tk05's entry, which builds the whole track once per load, and its two exports: an
// empty shutdown (what the set-up made belongs to the modules it registered with) and
// the common update.
#include <bit>
#include <iterator>

#include "game/effects/particle_effects.h"
#include "game/engine/audio/sound_manager.h"
#include "game/engine/objects/display_objects.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/car/environment_sound.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_05.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "game/world/scene.h"
#include "qev/translated_function.h"

namespace game::tracks::track_05 {

namespace {
// Ties the export table to the slot numbering: adding a slot without its routine, or the reverse,
// stops the build instead of shifting the table.
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk05"), routines(), code_bytes, exports);

} // namespace game::tracks::track_05

namespace track_05_module_cpp {

using namespace game::tracks::track_05;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace words = frame::module_words;
namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace envm_slot = game::world::environment_zones::slot;
namespace upfx_slot = game::effects::particle_effects::slot;
namespace dobj_slot = game::engine::display_objects::slot;
using frame::constant;
using frame::image;

namespace {

// Defined after module in the same translation unit, so module is already initialised when this is
// built. It gives the shared track code the places of tk05's own cells.
const frame::TrackModuleLayout layout{module,
                                      state::trigger_module,
                                      state::markers_placed,
                                      state::marker_handles,
                                      state::marker_info,
                                      state::marker_placement};

/// Handle Hn of the nine.
uint32_t handle(uint32_t n) {
    // Valid for n from 0 to 8. H5 is at 0x2BF8 + 40 = 0x2C20, and the nine handles end at 0x2C40,
    // exactly where markers_placed begins, so a tenth would overwrite that cell.
    return module.address_of(state::sound_handles + 8 * n);
}

float image_f32(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).f32(offset);
}
// Gives the cell's raw 32 bits. Float cells are also read this way when a guest call or a guest
// word needs their bit pattern unchanged.
uint32_t image_word(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).u32(offset);
}

uint32_t particle_call(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return kit::call_module_slot(rdram, ctx, words::particle_effects, slot, words).v0;
}

/// Effect position as the list's three doubles.
kit::GuestCall& effect_position(kit::GuestCall& call, uint8_t* rdram, uint32_t offset, uint32_t z_offset) {
    // Appends the position key and x, y, z, widened to doubles as a variadic list requires. z has
    // its own offset because some effects share one height cell. The caller must put the effect
    // instance first and close the list afterwards.
    return call.word(0x1010)
        .double_precision(image_f32(rdram, offset))
        .double_precision(image_f32(rdram, offset + 4))
        .double_precision(image_f32(rdram, z_offset));
}

// Only the first three volumes get a light; the entry gives the last two environment settings
// instead. A constant() word carries its value here, while image() names a cell of the module.
void add_lights(uint8_t* rdram, trelic_context* ctx, const uint32_t (&volumes)[5]) {
    const frame::Word q = constant(0.25f);
    frame::add_volume_light(
        rdram, ctx, module, volumes[0],
        {q, q, q, constant(0.0f), constant(0.0f), constant(0.0f), constant(1.0f), constant(1.0f), constant(1.0f)});
    frame::add_volume_light(
        rdram, ctx, module, volumes[1],
        {q, q, q, image(0x19F0), image(0x19F0), image(0x19F4), constant(-2.0f), constant(-2.0f), constant(1.0f)});
    frame::add_volume_light(
        rdram, ctx, module, volumes[2],
        {q, q, q, constant(0.5f), image(0x19F8), image(0x19FC), constant(1.0f), constant(1.0f), constant(1.0f)});
}

// With a count of 3 the loop adds two ranges at each of the shifts 0, 8283 and 16566, and the two
// unshifted ranges after it bring the total to eight. It must run after the scene has been set,
// since the count comes from the scene record.
void add_skip_ranges(uint8_t* rdram, trelic_context* ctx) {
    const uint32_t scene = game::kit::export_slot(rdram, game::kit::guest_word(rdram, words::scene),
                                                  game::world::scene::slot::scene_record);
    // The lap count is read again after every pass (the set-up wrote 3 just before).
    for (int32_t lap = 0; lap < kit::guest_u8(rdram, scene + game::world::scene::scene_record::track_kind); ++lap) {
        const float d = static_cast<float>(lap_length * lap);
        frame::add_skip_range(rdram, ctx, image_f32(rdram, 0x1A00) + d, image_f32(rdram, 0x1A04) + d);
        frame::add_skip_range(rdram, ctx, image_f32(rdram, 0x1A08) + d, image_f32(rdram, 0x1A0C) + d);
    }
    // These two come from cells of their own and are added once, whatever the lap count.
    frame::add_skip_range(rdram, ctx, image_f32(rdram, 0x1A10), image_f32(rdram, 0x1A14));
    frame::add_skip_range(rdram, ctx, image_f32(rdram, 0x1A18), image_f32(rdram, 0x1A1C));
}

// Sends a finished list: the caller has already put the trigger first and the closing 0 last, and
// only the target is added here.
void set_trigger(kit::GuestCall& call, uint8_t* rdram) {
    call.call_export(frame::trigger_table(rdram, layout), trig_slot::set);
}

/// Triggers 1 to 5, the model-223 ones on matrix A and the model-222 ones on B.
void add_prop_triggers(uint8_t* rdram, trelic_context* ctx, uint32_t a, uint32_t b, uint32_t radius) {
    // One identity matrix serves all three model-223 triggers, so it is set once before the loop.
    frame::identity(rdram, ctx, a);
    // Handles are initialised before prepare_sound works on them. The same order holds for H3 to
    // H8 further down.
    for (uint32_t n = 0; n < 3; ++n) {
        kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(n)});
    }
    for (uint32_t n = 0; n < 3; ++n) {
        frame::prepare_sound(rdram, ctx, handle(n), 78, 56);
        frame::set_emitter_distances(rdram, ctx, handle(n), 150.0, 250.0);
    }
    constexpr uint32_t radii[] = {0x1A20, 0x1A24, 0x1A28};
    for (uint32_t n = 0; n < 3; ++n) {
        // create_trigger takes the address of the radius, not its value. One scratch word is
        // reused, so it has to be rewritten before each call or the trigger would get its
        // predecessor's radius.
        kit::guest_word(rdram, radius) = image_word(rdram, radii[n]);
        // The animations are 10, 11 and 12. The scale travels in a list of integer words, so its
        // bits are passed: 0.2f goes as 0x3E4CCCCD, where a plain conversion would give 0.
        const uint32_t trigger = frame::create_trigger(
            rdram, ctx, layout, {223, 10 + n, a, std::bit_cast<uint32_t>(0.2f), 0, radius, handle(n)});
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        set_trigger(call.word(trigger).word(1).word(0).word(2).word(1).word(5).word(1).word(0), rdram);
    }
    frame::identity(rdram, ctx, b);
    // Initialises all six remaining handles, though only H3 and H4 are used here. H5 to H8 are for
    // add_effect_triggers, which therefore has to run after this function.
    for (uint32_t n = 3; n < 9; ++n) {
        kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {handle(n)});
    }
    struct Prop {
        uint32_t animation;
        float scale;
        uint32_t radius;
    };
    // Each row pairs an animation with its scale and the image offset of its radius; the rows take
    // H3 and H4.
    constexpr Prop props[] = {{8, 0.065f, 0x1A2C}, {9, 0.05f, 0x1A30}};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t h = handle(3 + k);
        frame::prepare_sound(rdram, ctx, h, 81, 8);
        frame::set_emitter_distances(rdram, ctx, h, 0.0, 250.0);
        kit::guest_word(rdram, radius) = image_word(rdram, props[k].radius);
        const uint32_t trigger = frame::create_trigger(
            rdram, ctx, layout, {222, props[k].animation, b, std::bit_cast<uint32_t>(props[k].scale), 0, radius, h});
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        set_trigger(call.word(trigger).word(1).word(0).word(2).word(1).word(0), rdram);
        // Shown only once the trigger runs: bit 0 of its display object's flags goes.
        const uint32_t object = kit::guest_word(rdram, trigger);
        // Only the low byte of the flags is written back, with bit 0 cleared: 0x107 would become
        // 0x06.
        const uint32_t flags =
            kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::get_flags, {object}).v0;
        kit::call_module_slot(rdram, ctx, words::display_objects, dobj_slot::set_flags,
                              {object, (flags & 0xFFu) & ~1u});
    }
}

/// Triggers 6 to 9, which fire a particle effect each.
void add_effect_triggers(uint8_t* rdram, trelic_context* ctx, uint32_t b, uint32_t radius) {
    struct EffectTrigger {
        uint32_t position, shape_kind, shape, effect_position;
    };
    // Position and effect position are offsets of three floats each. The last row has no shape of
    // its own: kind 0 uses a radius, whose cell at 0x1A88 lies between its two positions.
    constexpr EffectTrigger triggers[] = {
        {0x1A34, 1, state::shapes, 0x1A40},
        {0x1A4C, 1, state::shapes + 0x10, 0x1A58},
        {0x1A64, 1, state::shapes + 0x20, 0x1A70},
        {0x1A7C, 0, 0, 0x1A8C},
    };
    for (uint32_t k = 0; k < 4; ++k) {
        const EffectTrigger& t = triggers[k];
        // Rows 0 to 3 use H5 to H8, following on from the prop triggers' handles.
        const uint32_t h = handle(5 + k);
        frame::prepare_sound(rdram, ctx, h, 91, 24);
        frame::set_emitter_distances(rdram, ctx, h, 0.0, 250.0);
        // QUIRK: trigger 8 keeps B as trigger 7 left it; its translation is all that changes.
        if (k != 2) {
            frame::identity(rdram, ctx, b);
        }
        // Written after the identity reset, which would otherwise wipe the position out. The three
        // words are the cells' float bits, copied unchanged.
        frame::set_translation(rdram, b, image_word(rdram, t.position), image_word(rdram, t.position + 4),
                               image_word(rdram, t.position + 8));
        uint32_t shape = module.address_of(t.shape);
        // For kind 0 the address computed above is meaningless and is replaced by that of the
        // scratch radius. Kind 1 keeps the address of its 16-byte shape in the image.
        if (t.shape_kind == 0) {
            kit::guest_word(rdram, radius) = image_word(rdram, 0x1A88);
            shape = radius;
        }
        const uint32_t trigger = frame::create_trigger(
            rdram, ctx, layout, {202, 7, b, std::bit_cast<uint32_t>(0.057f), t.shape_kind, shape, h});
        // Started before the trigger is configured, because the instance goes into the trigger's
        // list below. Unlike the free effects it gets no restart call here.
        const uint32_t effect = particle_call(rdram, ctx, upfx_slot::start, {0});
        kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
        effect_position(params.word(effect), rdram, t.effect_position, t.effect_position + 8)
            .word(0)
            .call_export(kit::guest_word(rdram, words::particle_effects), upfx_slot::set_params);
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(trigger);
        // The two shapes take different lists: the radius one has -1 in place of 2 and ends its
        // part with a double of 0.75. The part naming the effect is common to both and follows
        // below.
        if (t.shape_kind == 1) {
            call.word(1).word(1).word(2).word(4).word(1).word(6).word(1);
        } else {
            call.word(1).word(1).signed_word(-1).word(4).word(1).word(3).double_precision(0.75);
        }
        set_trigger(call.word(7).word(effect).double_precision(0.0).word(0), rdram);
    }
}

/// The six effects that run from the start, three of QZPX 15 and three of QZPX 7.
void start_free_effects(uint8_t* rdram, trelic_context* ctx) {
    // The asset is acquired before the first start of effect 15, and likewise for effect 7 below.
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), 15);
    // All three share the height at 0x1AA0. The first reads x, y and z from adjoining cells; the
    // other two store only x and y, 8 bytes each, which is why z is given apart.
    constexpr uint32_t smoke[][2] = {{0x1A98, 0x1AA0}, {0x1AA4, 0x1AA0}, {0x1AAC, 0x1AA0}};
    for (const auto& [xy, z] : smoke) {
        const uint32_t effect = particle_call(rdram, ctx, upfx_slot::start, {15});
        kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
        effect_position(params.word(effect), rdram, xy, z)
            .word(4134)
            .word(1)
            .word(0)
            .call_export(kit::guest_word(rdram, words::particle_effects), upfx_slot::set_params);
        // Restarted only after its parameters are set, so that it begins at its own position.
        particle_call(rdram, ctx, upfx_slot::restart, {effect});
    }
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), 7);
    // Here each effect has its own height: three floats in a row, 12 bytes per effect, with z at
    // +8.
    for (const uint32_t at : {0x1AB4u, 0x1AC0u, 0x1ACCu}) {
        const uint32_t effect = particle_call(rdram, ctx, upfx_slot::start, {7});
        kit::GuestCall params(rdram, ctx, kit::GuestCall::Prototype::variadic);
        effect_position(params.word(effect), rdram, at, at + 8)
            .word(4099)
            .double_precision(3.0)
            .double_precision(3.0)
            .double_precision(5.0)
            .word(4117)
            .word(1)
            .word(4134)
            .word(1)
            .word(0)
            .call_export(kit::guest_word(rdram, words::particle_effects), upfx_slot::set_params);
        particle_call(rdram, ctx, upfx_slot::restart, {effect});
    }
}

void add_timed_scenery(uint8_t* rdram, trelic_context* ctx) {
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t matrix = module.address_of(state::scenery_matrices + frame::matrix_bytes * k);
        // The same matrix address is given for both matrix arguments. The two passes make objects
        // 219 and 220 with indices 0 and 1, the second matrix lying 64 bytes after the first, at
        // 0x2AD0.
        kit::GuestCall::call_with_words(
            rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::create_timed_object),
            {matrix, matrix, std::bit_cast<uint32_t>(22000.0f), 219 + k, k});
    }
}

constexpr frame::Word zero = constant(0.0f), one = constant(1.0f);
// Entries marked true give eight values, those marked false only the first four. Some constants
// are written as float bits to keep them exact: 0x434F6B85 is about 207.42.
constexpr frame::ReplayEntry replay_entries[] = {
    {true, image(0x1AD8), image(0x1ADC), constant(41.91f), constant(std::bit_cast<float>(0x434F6B85u)), image(0x1AE0),
     image(0x1AE4), zero, image(0x1AE8)},
    {false, image(0x1AEC), image(0x1AF0), constant(86.76f), constant(std::bit_cast<float>(0x43382148u))},
    {true, image(0x1AF4), image(0x1AF8), constant(52.54f), constant(113.0f), zero, zero, one, image(0x1AFC)},
    {true, image(0x1B00), image(0x1B04), constant(25.15f), constant(100.0f), zero, zero, one, image(0x1B08)},
    {true, image(0x1B0C), image(0x1B10), constant(40.76f), constant(std::bit_cast<float>(0x42F6A8F6u)), zero, zero, one,
     image(0x1B14)},
    {false, image(0x1B18), image(0x1B1C), constant(25.52f), constant(std::bit_cast<float>(0x433AD99Au))},
    {false, image(0x1B20), image(0x1B24), constant(42.71f), constant(83.8f)},
    {true, image(0x1B28), image(0x1B2C), constant(41.96f), constant(122.4f), zero, zero, one, image(0x1B30)},
    {true, image(0x1B34), image(0x1B38), constant(13.78f), constant(124.0f), zero, zero, one, image(0x1B3C)},
    {false, image(0x1B40), image(0x1B44), constant(26.5f), constant(std::bit_cast<float>(0x4311828Fu))},
};

} // namespace

TRELIC_FUNC void tk05_init(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    // The modules are acquired before anything else is built, since the later steps call through
    // the words and the trigger table that these calls provide for.
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    frame::acquire_volume_tests(rdram, ctx);
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::load_track, {track_path});

    // The matrices and the radius live on the guest stack because guest routines receive their
    // addresses. The size must cover all three reservations below.
    kit::GuestStackFrame locals(ctx, 2 * frame::matrix_bytes + 4);
    const uint32_t a = locals.reserve(frame::matrix_bytes);
    const uint32_t b = locals.reserve(frame::matrix_bytes);
    const uint32_t radius = locals.reserve(4);
    uint32_t volumes[5];
    // The order of volume_ids matters, as later steps pick volumes by index: 0 to 2 for the
    // lights, 3 (id 15) for a kind and 4 (id 34) for a value.
    for (uint32_t k = 0; k < 5; ++k) {
        volumes[k] = kit::call_module_slot(rdram, ctx, words::volume_tests,
                                           game::tracks::volume_tests::slot::add_volume, {volume_ids[k]})
                         .v0;
    }
    const kit::GuestRecord cells = module.cells(rdram);
    frame::set_scene_and_start(rdram, ctx,
                               {cells.u32(0x19D0), cells.u32(0x19D4), cells.u32(0x19D8), cells.u32(0x19DC),
                                cells.u32(0x19E0), cells.u32(0x19E4), cells.u32(0x19E8), cells.u32(0x19EC)});
    // Effect 0 is the one add_effect_triggers starts four times, so its asset is acquired ahead of
    // that.
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), 0);
    add_lights(rdram, ctx, volumes);
    kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_volume_kind, {volumes[3], 2});
    kit::GuestCall(rdram, ctx)
        .word(volumes[4])
        .single(500.0f)
        .call_export(kit::guest_word(rdram, words::environment_zones), envm_slot::add_volume_value);
    add_skip_ranges(rdram, ctx);
    frame::load_placement_file(rdram, ctx);
    // The count and the table must agree: 94 entries of 40 bytes are 0xEB0 bytes, which run from
    // 0x1B50 exactly up to the zone blocks at 0x2A00.
    kit::call_module_slot(rdram, ctx, words::environment_sound, game::car::environment_sound::slot::set_table,
                          {state::sound_entries, module.address_of(state::sound_table)});
    // The three 32-byte blocks are passed last to first: 0x2A40, 0x2A20, then 0x2A00.
    kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_zone,
                          {module.address_of(state::zone_blocks + 0x40), module.address_of(state::zone_blocks + 0x20),
                           module.address_of(state::zone_blocks), 0});
    // The prop triggers come first because they initialise the sound handles that the effect
    // triggers go on to use. Both share matrix B and the radius word as scratch.
    add_prop_triggers(rdram, ctx, a, b, radius);
    add_effect_triggers(rdram, ctx, b, radius);
    start_free_effects(rdram, ctx);
    add_timed_scenery(rdram, ctx);
    frame::add_replay_entries(rdram, ctx, module, replay_entries);
}

TRELIC_FUNC void tk05_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

TRELIC_FUNC void tk05_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout);
}

} // namespace track_05_module_cpp
