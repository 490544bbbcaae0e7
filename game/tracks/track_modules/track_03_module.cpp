// tk03's entry, which builds the whole track once per load, and its two exports: an
// empty shutdown and the common update with the volume effects after the triggers.
#include <bit>
#include <iterator>
#include <tuple>

#include "game/car/car_audio.h"
#include "game/car/environment_sound.h"
#include "game/engine/audio/sound_manager.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/kit/guest_memory.h"
#include "game/kit/guest_stack_frame.h"
#include "game/tracks/track_data.h"
#include "game/tracks/track_modules/track_03.h"
#include "game/tracks/triggers.h"
#include "game/tracks/volume_tests.h"
#include "game/world/environment_zones.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace game::tracks::track_03 {

namespace {
// Sets up a track by creating its volumes first and then hanging lights, rain, environment kinds
// and car audio on the trackers they return. The trackers live in a local table looked up by
// volume id, except for one that is also written to the image for use after set-up. Props follow a
// fixed sequence: initialise the sound handle, prepare it, create the trigger object, then send
// its command list. Records and tuning values come mostly from the module's image, and the update
// later shares the marker and trigger cells with set-up through the layout record.
static_assert(std::size(exports) == slot::count);
} // namespace

const kit::GuestModule module(kit::four_cc("tk03"), routines(), code_bytes, exports);

} // namespace game::tracks::track_03

namespace track_03_module_cpp {

using namespace game::tracks::track_03;
namespace kit = game::kit;
namespace frame = game::tracks::track_module;
namespace words = frame::module_words;
namespace tdta_slot = game::tracks::track_data::slot;
namespace trig_slot = game::tracks::triggers::slot;
namespace sndm_slot = game::engine::sound_manager::slot;
namespace envm_slot = game::world::environment_zones::slot;
namespace rain_slot = game::world::rain::slot;
using frame::constant;
using frame::image;

namespace {

// The one description of this image's trigger and marker cells. Set-up helpers use it to fetch
// trig's table and tk03_update hands it to the common update, so an offset changed in the header
// reaches both.
const frame::TrackModuleLayout layout{module,
                                      state::trigger_module,
                                      state::markers_placed,
                                      state::marker_handles,
                                      state::marker_info,
                                      state::marker_placement};

uint32_t image_word(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).u32(offset);
}
float image_f32(uint8_t* rdram, uint32_t offset) {
    return module.cells(rdram).f32(offset);
}
// Turns a float into the word that carries its bits, for calls whose arguments are all words:
// f(1.0f) is 0x3F800000, whereas a plain conversion would pass 1.
uint32_t f(float value) {
    return std::bit_cast<uint32_t>(value);
}

/// The tracker of each volume id, as the set-up made them.
struct Volumes {
    // Parallel to volume_ids: trackers[k] belongs to volume_ids[k], so the set-up loop must fill
    // it in that order.
    uint32_t trackers[std::size(volume_ids)];
    // Linear search by id: of(0x1B) matches at index 4 and returns trackers[4]. An id that is not
    // in volume_ids gives 0, so a new volume has to be added to that list before it is used here.
    uint32_t of(uint32_t id) const {
        for (uint32_t k = 0; k < std::size(volume_ids); ++k) {
            if (volume_ids[k] == id) {
                return trackers[k];
            }
        }
        return 0;
    }
};

void add_scenery_and_lights(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes) {
    // Read as raw bits because it is passed on as a word. Both scenery objects get the same value,
    // so the pair changes over at one moment.
    const uint32_t time = image_word(rdram, state::scenery_time);
    // The second number is the model and k doubles as the last argument: model 307 goes with 0 and
    // model 418 with 1.
    for (const auto& [k, model] : {std::pair{0u, 307u}, {1u, 418u}}) {
        const uint32_t matrix = module.address_of(state::scenery_matrices + frame::matrix_bytes * k);
        kit::GuestCall::call_with_words(
            rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::create_timed_object),
            {matrix, matrix, time, model, k});
    }
    const frame::Word q = constant(0.25f), zero = constant(0.0f), one = constant(1.0f), half = constant(0.5f);
    for (const uint32_t id : {0x1Bu, 0x19u, 0x16u}) {
        frame::add_volume_light(rdram, ctx, module, volumes.of(id), {q, q, q, zero, zero, zero, one, one, half});
    }
    // Differs from the three lights above in its fourth to sixth words, which come from the image
    // instead of being zero; the fourth and fifth share one cell.
    frame::add_volume_light(rdram, ctx, module, volumes.of(0x18),
                            {q, q, q, image(0x1694), image(0x1694), image(0x1698), one, one, half});
}

// Needs the volume trackers, and the rain module's table already stored by tk03_setup, since the
// rain calls go through that word.
void add_environment(uint8_t* rdram, trelic_context* ctx, const Volumes& volumes) {
    kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_volume_kind, {volumes.of(0x17), 2});
    struct Rain {
        uint32_t id;
        float a1, a2, a3, last;
    };
    // The three zones differ just in their volume and in the last value, which is 0 for volume
    // 0x1A and 1 for the other two.
    for (const Rain& r :
         {Rain{0x1B, 1.0f, 0.0f, 1.0f, 1.0f}, Rain{0x19, 1.0f, 0.0f, 1.0f, 1.0f}, Rain{0x1A, 1.0f, 0.0f, 1.0f, 0.0f}}) {
        kit::call_module_slot(rdram, ctx, words::rain, rain_slot::add_volume_zone,
                              {volumes.of(r.id), f(r.a1), f(r.a2), f(r.a3), f(r.last)});
    }
    for (uint32_t k = 0; k < 4; ++k) {
        kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_transition,
                              {module.address_of(state::blends + 92 * k)});
    }
    // Address of environment block k, valid for 0 to 6: block 6 starts at 0x1A50 and ends at
    // 0x1A70, where the warp zones begin.
    const auto block = [](uint32_t k) { return module.address_of(state::zone_blocks + 32 * k); };
    // The first block of each zone is its own, 3 to 6, while the other two are drawn from the
    // shared blocks 0 to 2. Zones 3 and 4 use the same pair in opposite order, so changing a
    // shared block affects several zones.
    for (const auto& [a, b, c] : {std::tuple{3u, 1u, 2u}, {4u, 2u, 1u}, {5u, 0u, 1u}, {6u, 0u, 1u}}) {
        kit::call_module_slot(rdram, ctx, words::environment_zones, envm_slot::add_zone,
                              {block(a), block(b), block(c), 1});
    }
    // One zone per lap, at the same offset into it: the image value is added to 0, 6925 and 13850.
    // Here the arguments start with floats and go over as singles, whereas the volume zones above
    // lead with a word and pass their floats as bits.
    for (const int32_t lap : {0, 1, 2}) {
        kit::GuestCall call(rdram, ctx);
        call.single(static_cast<float>(lap * lap_length) + image_f32(rdram, 0x169C))
            .single(1.0f)
            .single(0.0f)
            .single(1.0f)
            .single(1.0f)
            .call_export(kit::guest_word(rdram, words::rain), rain_slot::add_time_zone);
    }
    struct CarAudio {
        uint32_t id, a1, a2, byte;
        float value;
    };
    // Volume 0x15 is the mirror case: its two flags are 0 and 1 with value 0, against 1 and 0 with
    // value 1 for the others.
    for (const CarAudio& c : {CarAudio{0x15, 0, 1, 28, 0.0f}, CarAudio{0x1B, 1, 0, 20, 1.0f},
                              CarAudio{0x12, 1, 0, 23, 1.0f}, CarAudio{0x14, 1, 0, 22, 1.0f}}) {
        kit::call_module_slot(rdram, ctx, words::car_audio, game::car::car_audio::slot::add_ambient_source,
                              {volumes.of(c.id), c.a1, c.a2, c.byte, f(c.value)});
    }
    kit::call_module_slot(rdram, ctx, words::environment_sound, game::car::environment_sound::slot::set_table,
                          {state::sound_entries, module.address_of(state::sound_table)});
}

/// One prop: its sound when it has one, the trigger object, then its commands.
struct Prop {
    // An offset in the image, not an address; create_prop converts it. With 0 here, sound, near
    // and far are ignored.
    uint32_t handle; // image offset, 0 for none
    uint32_t sound;
    double near, far;
    uint32_t model, animation;
    float speed;
};

// The handle must have been through init_handle already. transform and value are guest addresses,
// so what they point to has to be written before this call. Returns the trigger object that the
// command lists start with.
uint32_t create_prop(uint8_t* rdram, trelic_context* ctx, const Prop& prop, uint32_t transform, uint32_t value) {
    const uint32_t handle = prop.handle != 0 ? module.address_of(prop.handle) : 0;
    if (handle != 0) {
        frame::prepare_sound(rdram, ctx, handle, prop.sound, 8);
        frame::set_emitter_distances(rdram, ctx, handle, prop.near, prop.far);
    }
    return kit::GuestCall::call_with_words(
               rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::create_object),
               {prop.model, prop.animation, transform, f(prop.speed), 0, value, handle})
        .v0;
}

// For command lists made of words alone. The caller puts the object first and ends with 0; a list
// that holds a double must use a variadic GuestCall instead, as the A props do.
void set_prop(uint8_t* rdram, trelic_context* ctx, std::initializer_list<uint32_t> words) {
    kit::GuestCall::call_with_words(
        rdram, ctx, kit::export_slot(rdram, frame::trigger_table(rdram, layout), trig_slot::set), words);
}

void init_handle(uint8_t* rdram, trelic_context* ctx, uint32_t offset) {
    kit::call_module_slot(rdram, ctx, words::sound_manager, sndm_slot::init_handle, {module.address_of(offset)});
}

// The five addresses are scratch space in tk03_setup's guest frame. Props in a row share one
// matrix and one value cell, so these are written once before the loop that uses them.
void add_props(uint8_t* rdram, trelic_context* ctx, uint32_t shared_a, uint32_t shared_b, uint32_t own_g,
               uint32_t zero_value, uint32_t b_value) {
    constexpr uint32_t forever = 0xFFFFFFFFu;
    frame::identity(rdram, ctx, shared_a);
    kit::guest_put_f32(rdram, zero_value, 0.0f);
    // The five handles fill 0x1C78 to 0x1C9F, right up to prop_b1_handle at 0x1CA0, so a sixth
    // prop would overwrite that one.
    for (uint32_t i = 0; i < 5; ++i) {
        const uint32_t handle = state::prop_a_handles + 8 * i;
        init_handle(rdram, ctx, handle);
        const uint32_t prop = create_prop(rdram, ctx, {handle, 24, 6.0, 60.0, 300, 22, 0.01f}, shared_a, zero_value);
        // Each prop of the row starts its animation a step later.
        const double phase = image_f32(rdram, 0x16A0) * static_cast<float>(i);
        // The phase is the step at 0x16A0 times i, so prop 0 starts at 0 and prop 4 at four steps.
        // It follows tag 3 as a double, which is why this list is built by hand with the variadic
        // prototype.
        kit::GuestCall call(rdram, ctx, kit::GuestCall::Prototype::variadic);
        call.word(prop).word(1).word(1).word(forever).word(2).word(1).word(3).double_precision(phase);
        call.word(4).word(1).word(0).call_export(frame::trigger_table(rdram, layout), trig_slot::set);
    }

    frame::identity(rdram, ctx, shared_b);
    // Initialises B1, D, E and F together before the loops below prepare them. G's handle, at
    // 0x1CD0, is done separately further down.
    for (const uint32_t handle :
         {state::prop_b1_handle, state::prop_d_handle, state::prop_d_handle + 8u, state::prop_d_handle + 16u}) {
        init_handle(rdram, ctx, handle);
    }
    kit::guest_put_f32(rdram, b_value, 36.0f);
    // The second and third entries have no handle, so create_prop skips the sound calls and passes
    // 0 on. All three read their value, 36, through b_value.
    const Prop once[] = {{state::prop_b1_handle, 19, 50.0, 200.0, 289, 20, 0.028f},
                         {0, 0, 0.0, 0.0, 286, 16, 0.028f},
                         {0, 0, 0.0, 0.0, 286, 17, 0.028f}};
    for (const Prop& p : once) {
        set_prop(rdram, ctx, {create_prop(rdram, ctx, p, shared_b, b_value), 1, 0, 2, 1, 5, 1, 4, 1, 0});
    }
    // The second member is the image offset of that prop's own value, unlike the group above,
    // which shares one scratch cell. Their lists also carry the repeat word 0xFFFFFFFF after the
    // mode.
    const std::pair<Prop, uint32_t> looping[] = {
        {{state::prop_d_handle, 18, 4.0, 200.0, 286, 18, 0.5f}, 0x16A4},
        {{state::prop_d_handle + 8, 18, 4.0, 200.0, 286, 19, 0.5f}, 0x16A8},
        {{state::prop_d_handle + 16, 19, 50.0, 200.0, 289, 21, 0.5f}, 0x16AC},
    };
    for (const auto& [p, value] : looping) {
        set_prop(rdram, ctx, {create_prop(rdram, ctx, p, shared_b, module.address_of(value)), 1, 1, forever, 2, 1, 0});
    }

    // The last of the four handles counted from prop_d_handle: 0x1CB8 + 24 = 0x1CD0. It ends at
    // 0x1CD8, the cell that holds the tracker of volume 0x1B.
    const uint32_t g_handle = state::prop_d_handle + 24;
    init_handle(rdram, ctx, g_handle);
    // G needs a matrix of its own because it is moved to a position from the image; writing that
    // into shared_b would alter the matrix the earlier props were given.
    frame::identity(rdram, ctx, own_g);
    frame::set_translation(rdram, own_g, image_word(rdram, 0x16B0), image_word(rdram, 0x16B4),
                           image_word(rdram, 0x16B8));
    const uint32_t g =
        create_prop(rdram, ctx, {g_handle, 21, 0.0, 100.0, 308, 23, 0.5f}, own_g, module.address_of(0x16BC));
    set_prop(rdram, ctx, {g, 1, 2, forever, 4, 1, 0});
}

constexpr frame::Word zero = constant(0.0f), one = constant(1.0f), down = constant(-1.0f);
// Sets the flag to true, unlike the helper of the same name in track 2's module, and fixes the
// sixth and seventh words at zero. dz is one or down; w may be a literal or an image cell.
constexpr frame::ReplayEntry point(uint32_t xy, float z, float r, frame::Word dz, frame::Word w) {
    return {true, image(xy), image(xy + 4), constant(z), constant(r), zero, zero, dz, w};
}
constexpr frame::ReplayEntry zone(uint32_t xy, float z, float r) {
    return {false, image(xy), image(xy + 4), constant(z), constant(r)};
}
// The eleventh entry is written out in full because its last four words all come from the image,
// which point() cannot express. The cells used run from 0x16C0 to 0x1767, and the effect positions
// start right after.
constexpr frame::ReplayEntry replay_entries[] = {
    point(0x16C0, 159.5f, 239.0f, one, image(0x16C8)),
    point(0x16CC, 272.13f, 132.0f, one, image(0x16D4)),
    point(0x16D8, 264.9f, 100.0f, down, image(0x16E0)),
    point(0x16E4, 296.55f, 163.0f, one, image(0x16EC)),
    point(0x16F0, 214.73f, 205.44f, down, constant(1.5f)),
    point(0x16F8, 315.15f, 40.0f, down, image(0x1700)),
    point(0x1704, 303.54f, 100.0f, down, image(0x170C)),
    point(0x1710, 329.86f, 160.0f, one, image(0x1718)),
    zone(0x171C, 278.14f, 176.2f),
    point(0x1724, 260.32f, 84.0f, one, image(0x172C)),
    {true, image(0x1730), image(0x1734), constant(241.44f), constant(237.8f), image(0x1738), image(0x173C),
     image(0x1740), image(0x1744)},
    point(0x1748, 186.76f, 50.0f, down, image(0x1750)),
    zone(0x1754, 259.61f, 195.0f),
    point(0x175C, 428.0f, 148.2f, one, image(0x1764)),
};

} // namespace

// The volumes must come before the lights, rain and audio that look them up.
TRELIC_FUNC void tk03_setup(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    frame::acquire_track_data(rdram, ctx);
    frame::acquire_triggers(rdram, ctx, layout);
    kit::guest_word(rdram, words::rain) = kit::acquire_module(rdram, ctx, kit::four_cc("rain"));
    frame::acquire_volume_tests(rdram, ctx);
    Volumes volumes{};
    for (uint32_t k = 0; k < std::size(volume_ids); ++k) {
        volumes.trackers[k] = kit::call_module_slot(rdram, ctx, words::volume_tests,
                                                    game::tracks::volume_tests::slot::add_volume, {volume_ids[k]})
                                  .v0;
    }
    // The local table disappears when set-up returns, so the one tracker needed afterwards is kept
    // in the image.
    module.cells(rdram).set_u32(state::volume_1b, volumes.of(0x1B));
    // Two zones a lap over three laps make the six records registered below. It has to run before
    // that loop, so that the zones are handed over with their lap distances in place.
    frame::raise_lap_copies(rdram, module, {state::warp_zones, 28, 2, 3, 0x0C, lap_length});
    const kit::GuestRecord cells = module.cells(rdram);
    frame::set_scene_and_start(rdram, ctx,
                               {cells.u32(state::scene_values), cells.u32(state::scene_values + 4),
                                cells.u32(state::scene_values + 8), cells.u32(state::race_distance),
                                cells.u32(state::start_position), cells.u32(state::start_position + 4),
                                cells.u32(state::start_position + 8), cells.u32(state::start_heading)});
    kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::load_track, {track_path});
    for (uint32_t k = 0; k < 6; ++k) {
        kit::call_module_slot(rdram, ctx, words::track_data, tdta_slot::add_warp_zone,
                              {module.address_of(state::warp_zones + 28 * k)});
    }
    frame::load_placement_file(rdram, ctx);
    add_scenery_and_lights(rdram, ctx, volumes);
    add_environment(rdram, ctx, volumes);
    // Three matrices and two floats: 3 * 64 + 8 = 200 bytes, which must equal the total of the
    // reservations below.
    kit::GuestStackFrame locals(ctx, 3 * frame::matrix_bytes + 8);
    const uint32_t shared_a = locals.reserve(frame::matrix_bytes);
    const uint32_t shared_b = locals.reserve(frame::matrix_bytes);
    const uint32_t own_g = locals.reserve(frame::matrix_bytes);
    const uint32_t zero_value = locals.reserve(4);
    const uint32_t b_value = locals.reserve(4);
    add_props(rdram, ctx, shared_a, shared_b, own_g, zero_value, b_value);
    // Acquired during set-up although nothing here starts it: the volume effects that use this
    // type begin later, from the update.
    kit::engine_asset_acquire(rdram, ctx, kit::four_cc("QZPX"), effect_type);
    frame::add_replay_entries(rdram, ctx, module, replay_entries);
}

TRELIC_FUNC void tk03_shutdown(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Passes the extra step as a routine offset in this module, not as a host pointer, so
// tk03_startVolumeEffects must keep its entry in the routine table.
TRELIC_FUNC void tk03_update(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    frame::update(rdram, ctx, layout, tk03_startVolumeEffects_offset);
}

} // namespace track_03_module_cpp
