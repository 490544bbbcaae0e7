// The rain's zones: trigger volumes, gates and progress thresholds, each with a mix and
// an intensity for either way it fires. Every update weighs each zone by how it fired
// this frame; per target, the strongest weight's candidate (the first of equal ones, a
// candidate below 0 passing its turn) becomes the target, and a frame where none fires
// keeps the targets.
#include <bit>
#include <cmath>

#include "game/front_end/utility.h"
#include "game/engine/render_core/console_float.h"
#include "game/kit/engine_services.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_call.h"
#include "game/tracks/volume_tests.h"
#include "game/world/rain.h"
#include "qev/translated_function.h"

namespace rain_zones_cpp {

using namespace game::world::rain;
namespace kit = game::kit;
namespace misc_slot = game::front_end::utility::slot;
namespace volt_slot = game::tracks::volume_tests::slot;

/// A new zone at the list's head, 0 when the heap is full.
uint32_t push_zone(uint8_t* rdram, trelic_context* ctx, uint32_t type, uint32_t key, float mix_positive,
                   float mix_negative, float intensity_positive, float intensity_negative) {
    // The list is one for the whole module: the zones added here act on every instance that is
    // updated.
    const uint32_t node = kit::engine_heap_allocate(rdram, ctx, zone::bytes);
    // MENDED: the allocation was not tested, so a full heap had the zone written at 0.
    if (node == 0) {
        return 0;
    }
    const kit::GuestRecord z(rdram, node);
    const kit::GuestRecord s = module.cells(rdram);
    // The type decides how the key is read: a volume, a gate, or a progress threshold in
    // hundredths.
    z.set_u32(zone::type, type);
    z.set_u32(zone::key, key);
    z.set_f32(zone::mix_positive, mix_positive);
    z.set_f32(zone::mix_negative, mix_negative);
    z.set_f32(zone::intensity_positive, intensity_positive);
    z.set_f32(zone::intensity_negative, intensity_negative);
    // The old head is linked before the new node replaces it, or the rest of the list would be
    // lost. As the newest zone comes first, it also wins over older zones of equal weight.
    z.set_u32(zone::next, s.u32(state::zones));
    s.set_u32(state::zones, node);
    return node;
}

/// A threshold in hundredths of a progress unit, as an unsigned word.
uint32_t threshold_key(float threshold) {
    // A threshold of 12.5 becomes 1250. The 64-bit result leaves room to see a product that does
    // not fit a word.
    const int64_t hundredths = game::engine::truncate_to<int64_t>(threshold * 100.0f);
    // QUIRK: a negative product (or one past a word) converts to the console's all-ones word.
    return hundredths < 0 || hundredths > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<uint32_t>(hundredths);
}

// The arguments give the pair for a negative crossing first, while push_zone takes both mixes and
// then both intensities, positive first.
TRELIC_FUNC void rain_addGateZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t gate = args.word();
    const float mix_negative = args.single();
    const float intensity_negative = args.single();
    const float mix_positive = args.single();
    const float intensity_positive = args.single();
    kit::return_unsigned(ctx, push_zone(rdram, ctx, zone_type::gate, gate, mix_positive, mix_negative,
                                        intensity_positive, intensity_negative));
}

// The pair for progress falling below the threshold comes first and is stored as the negative one,
// matching the sign zone_weight gives that direction.
TRELIC_FUNC void rain_addTimeZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const float threshold = args.single();
    const float mix_below = args.single();
    const float intensity_below = args.single();
    const float mix_above = args.single();
    const float intensity_above = args.single();
    kit::return_unsigned(ctx, push_zone(rdram, ctx, zone_type::progress, threshold_key(threshold), mix_above,
                                        mix_below, intensity_above, intensity_below));
}

// Here the positive pair comes first: inside is the positive way, near the negative one.
TRELIC_FUNC void rain_addVolumeZone(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t volume = args.word();
    const float mix_inside = args.single();
    const float intensity_inside = args.single();
    const float mix_near = args.single();
    const float intensity_near = args.single();
    kit::return_unsigned(ctx, push_zone(rdram, ctx, zone_type::volume, volume, mix_inside, mix_near,
                                        intensity_inside, intensity_near));
}

/// The zone's weight this frame: its sign says which way it fired, 0 that it did not.
float zone_weight(uint8_t* rdram, trelic_context* ctx, const kit::GuestRecord& z, const kit::GuestRecord& r,
                  float progress, uint32_t position) {
    const uint32_t key = z.u32(zone::key);
    switch (z.u32(zone::type)) {
    case zone_type::volume: {
        const uint32_t channel = r.u32(instance::channel);
        const auto holds = [&](uint32_t kind) {
            return kit::call_module_slot(rdram, ctx, module_words::volume_tests, volt_slot::query,
                                         {key, kind, channel})
                       .v0 != 0;
        };
        // Both queries are made whatever the first one answers.
        const bool near = holds(query_kind::near);
        const bool inside = holds(query_kind::inside);
        // Inside wins when both hold. A volume fires in every frame the query holds, at full
        // weight, whereas a progress zone fires only in the frame that crosses its threshold.
        return inside ? 1.0f : near ? -1.0f : 0.0f;
    }
    case zone_type::progress: {
        // Turns the stored key back into progress units; with a unit of 0.01, 1250 is 12.5 again.
        const float threshold = static_cast<float>(key) * module.cells(rdram).f32(state::key_unit);
        const float previous = r.f32(instance::previous_progress);
        // Progress equal to the threshold counts as past it in both tests, so resting exactly on
        // it does not fire again.
        const float previous_side = threshold <= previous ? 1.0f : -1.0f;
        const float side = progress - threshold >= 0.0f ? 1.0f : -1.0f;
        if (side == previous_side) {
            return 0.0f;
        }
        // The size is the share of the frame's progress made before the crossing, so the later of
        // two crossings is the stronger. From 10 to 15 over 12.5 gives 0.5, and from 15 back to 10
        // gives -0.5. The divisor cannot be 0, since equal values would lie on the same side.
        return side * (threshold - previous) / (progress - previous);
    }
    case zone_type::gate:
        // The sign and size of the weight come straight from the test of this frame's movement
        // against the gate, which needs the previous position still in place.
        return kit::call_module_slot(rdram, ctx, module_words::utility, misc_slot::segment_crosses_disc,
                                     {key, position, r.field_address(instance::previous_position)})
            .f0;
    // A zone of an unknown type does not fire.
    default: return 0.0f;
    }
}

// Walks the whole list once and writes the instance's two targets in place. rain_update then eases
// toward whatever they hold.
TRELIC_FUNC void rain_evaluateZones(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t address = args.word();
    const float progress = args.single();
    const uint32_t position = args.word();
    const kit::GuestRecord r(rdram, address);
    kit::GuestStackFrame frame(ctx, 8);
    // The two best weights live on the guest stack because rain_keepStrongest updates them by
    // address. They start at 0, so any zone that fired can take the lead.
    const uint32_t best_mix = frame.reserve(4);
    const uint32_t best_intensity = frame.reserve(4);
    kit::guest_put_f32(rdram, best_mix, 0.0f);
    kit::guest_put_f32(rdram, best_intensity, 0.0f);
    for (uint32_t node = module.cells(rdram).u32(state::zones); node != 0;) {
        const kit::GuestRecord z(rdram, node);
        const float w = zone_weight(rdram, ctx, z, r, progress, position);
        if (w != 0.0f) {
            const bool positive = w > 0.0f;
            const float m = std::fabs(w);
            const float mix = z.f32(positive ? zone::mix_positive : zone::mix_negative);
            const float intensity = z.f32(positive ? zone::intensity_positive : zone::intensity_negative);
            // Mix and intensity compete separately, so the two targets can come from different
            // zones in the same frame.
            module.call(kit::GuestCall(rdram, ctx)
                            .word(r.field_address(instance::mix_target))
                            .word(best_mix)
                            .single(m)
                            .single(mix),
                        rain_keepStrongest_offset);
            module.call(kit::GuestCall(rdram, ctx)
                            .word(r.field_address(instance::intensity_target))
                            .word(best_intensity)
                            .single(m)
                            .single(intensity),
                        rain_keepStrongest_offset);
        }
        node = z.u32(zone::next);
    }
}

// Replaces the target and its best weight together, or leaves both alone. One pair of addresses
// must be kept for each target over the walk.
TRELIC_FUNC void rain_keepStrongest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t target = args.word();
    const uint32_t best = args.word();
    const float weight = args.single();
    const float candidate = args.single();
    // A negative candidate leaves the best weight unchanged too, so a weaker zone can still win.
    // With a best of 0.4, a weight of 0.7 with candidate -1 is passed over, and a later weight of
    // 0.5 with candidate 0.2 is taken. A candidate of 0 is a real value and counts.
    if (weight > kit::guest_f32(rdram, best) && !(candidate < 0.0f)) {
        kit::guest_put_f32(rdram, target, candidate);
        kit::guest_put_f32(rdram, best, weight);
    }
}

} // namespace rain_zones_cpp
