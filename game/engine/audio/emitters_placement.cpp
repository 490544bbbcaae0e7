// Placing an emitter against the nearest ear: the squared distance (to a point, or to
// the nearest point of a segment), attenuation linear in squared distance from the near
// to the far distance, the pan from the cosine between the ear's side axis and the
// direction to the source (pulled to the centre inside the near distance), Doppler from
// both velocities at the speed of sound, then the category, effects and global volume
// factors and the mute list. Conversions to integers truncate toward zero.
#include "game/engine/audio/ears.h"
#include "game/engine/audio/emitters_calls.h"
#include "game/engine/math/guest_floats.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace emitters_placement_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace aear = game::engine::ears;
namespace fvec = game::engine::vectors;
using game::engine::guest_floats::load_vec3;
using game::engine::guest_floats::store_vec3;
using game::engine::guest_floats::Vec3;

namespace {

// Works out the final volume, pan, pitch and effects byte of one emitter and writes them into its
// record. The placement routine asks the ear module for the nearest ear, then gets a difference
// vector and a squared distance, either by itself or from the segment routine. That routine
// returns the distance and writes the vector through a pointer; the Doppler routine returns a
// factor for the pitch. Vectors pass through guest stack frames because the vector module's
// routines take guest addresses. A source beyond the far distance ends the work early.
constexpr uint32_t vector_bytes = 12;
// Half the pan range: both pan formulas give a number from 0 to 2, so the product runs from 0 to
// 128 with the centre at 64.
constexpr float full_pan = 64.0f;
constexpr float full_byte = 127.0f;

float vector_f0(uint8_t* rdram, trelic_context* ctx, uint32_t slot, std::initializer_list<uint32_t> words) {
    return neighbours.call(rdram, ctx, state::vector_module, slot, words).f0;
}

/// A pan byte from the truncated value, 128 held to 127.
uint8_t pan_byte(float value) {
    // Only the top end, 2.0 * 64 = 128, is held back. Other values reach the byte cast unchanged,
    // so the input has to lie between 0 and 128.
    const int32_t pan = trelic::truncate_to_word(value);
    return static_cast<uint8_t>(pan == 128 ? 127 : pan);
}

bool on_mute_list(uint8_t* rdram, uint8_t sound) {
    const uint32_t list = module.cells(rdram).u32(state::mute_list);
    if (list == 0) {
        return false;
    }
    // The end byte is the loop's only bound, so a list must carry one. It is tested first, so a
    // sound with the same number as the end byte is never found.
    for (uint32_t at = list;; ++at) {
        const uint8_t entry = kit::guest_u8(rdram, at);
        if (entry == mute_list_end) {
            return false;
        }
        if (entry == sound) {
            return true;
        }
    }
}

} // namespace

TRELIC_FUNC void qzEmitPlace(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // The handle is not compared with the emitter count here, so the caller has to pass a valid
    // one.
    const uint32_t h = args.word(0) & 0xFFu;
    const auto ear_count = static_cast<int16_t>(args.word(1));
    const uint32_t at = record_address(rdram, h);
    const kit::GuestRecord e(rdram, at);
    const kit::GuestRecord s = module.cells(rdram);
    const uint32_t flags = e.u32(emitter::flags);
    // In this output mode the pan keeps its centre value on both paths, while volume and pitch are
    // worked out as usual.
    const bool mono = s.s32(state::output_mode) == 1;

    float pitch_factor = 1.0f;
    float v = 0.0f;
    uint8_t pan = centre_pan;
    if ((flags & flag::positional) != 0) {
        kit::GuestStackFrame frame(ctx, 4 * vector_bytes);
        const uint32_t listener = frame.reserve(vector_bytes);
        const uint32_t side = frame.reserve(vector_bytes);
        const uint32_t listener_velocity = frame.reserve(vector_bytes);
        const uint32_t d = frame.reserve(vector_bytes);
        const uint32_t ear = neighbours
                                 .call(rdram, ctx, state::ear_module, aear::slot::find_nearest,
                                       {static_cast<uint32_t>(static_cast<int32_t>(ear_count)), at + emitter::position})
                                 .v0;
        neighbours.call(rdram, ctx, state::ear_module, aear::slot::get_position, {ear, listener});
        neighbours.call(rdram, ctx, state::ear_module, aear::slot::get_axis, {ear, side});
        neighbours.call(rdram, ctx, state::ear_module, aear::slot::get_velocity, {ear, listener_velocity});

        float d2 = 0.0f;
        // The segment flag wins over skip_distance. Both of these branches leave the pitch factor
        // at 1, so the emitter's doppler_factor and its Doppler flag count only for point sources.
        if ((flags & flag::segment) != 0) {
            const Vec3 l = load_vec3(rdram, listener);
            d2 = module.call(rdram, ctx, qzEmitSegmentDistance_offset, {bits(l.x), bits(l.y), bits(l.z), at, d}).f0;
        } else if ((flags & flag::skip_distance) != 0) {
            // No distance is measured: the source counts as at the listener (full
            // volume, centred, no Doppler).
            store_vec3(rdram, d, {0.0f, 0.0f, 0.0f});
        } else {
            // The vector runs from the source to the listener, which is the direction the Doppler
            // routine expects.
            vectors(rdram, ctx, fvec::slot::sub, {d, listener, at + emitter::position});
            const Vec3 dv = load_vec3(rdram, d);
            d2 = (dv.x * dv.x + dv.y * dv.y) + dv.z * dv.z;
            // The emitter's own factor applies even without the Doppler flag. The computed part
            // needs a distance above zero, since a zero vector has no direction to normalize.
            pitch_factor = e.f32(emitter::doppler_factor);
            if ((flags & flag::doppler) != 0 && d2 > 0.0f) {
                const Vec3 vl = load_vec3(rdram, listener_velocity);
                const Vec3 vs = load_vec3(rdram, at + emitter::velocity);
                pitch_factor *= module
                                    .call(rdram, ctx, qzEmitDoppler_offset,
                                          {bits(dv.x), bits(dv.y), bits(dv.z), bits(vl.x), bits(vl.y), bits(vl.z),
                                           bits(vs.x), bits(vs.y), bits(vs.z), bits(speed_of_sound)})
                                    .f0;
            }
        }

        const float near2 = e.f32(emitter::near_squared);
        const float far2 = e.f32(emitter::far_squared);
        // Out of range, the pitch is the emitter's own, without any Doppler. The effects byte is
        // not written on this path and keeps its earlier value, and the mute list is not
        // consulted.
        if (d2 > far2) {
            e.set_s32(emitter::final_volume, 0);
            e.set_u8(emitter::final_pan, centre_pan);
            e.set_f32(emitter::final_pitch, e.f32(emitter::pitch));
            return;
        }
        const float volume = e.f32(emitter::volume);
        // With near2 = 100, far2 = 400 and d2 = 250, the volume is multiplied by 150 / 300 = 0.5.
        // The division runs only for near2 < d2 <= far2, so its divisor is above zero even when
        // both distances are set equal.
        v = d2 <= near2 ? volume : (volume * (far2 - d2)) / (far2 - near2);
        if (!mono && d2 != 0.0f) {
            const float c = vector_f0(rdram, ctx, fvec::slot::cos_angle, {d, side});
            // With near2 = 100, d2 = 25 and c = 0.8, the cosine shrinks to 0.2 and the pan is 51;
            // beyond the near distance the same cosine gives 12. The division needs d2 < near2
            // with d2 above zero, so near2 cannot be 0 here.
            const float toward = d2 < near2 ? (d2 / near2) * c : c;
            pan = pan_byte((1.0f - toward) * full_pan);
        }
    } else {
        v = e.f32(emitter::volume);
        if (!mono) {
            // Maps the emitter's pan from -1..1 to the byte: -1 gives 0, 0 gives 64, and 1 gives
            // 128, held to 127.
            pan = pan_byte((e.f32(emitter::pan) + 1.0f) * full_pan);
        }
    }

    const float mix = (flags & flag::global_fx) != 0 ? s.f32(state::global_fx_level) : e.f32(emitter::fx_mix);
    // Truncation means a mix of 0.5 gives 63, from 63.5.
    e.set_u8(emitter::final_fx_mix, static_cast<uint8_t>(trelic::truncate_to_word(mix * full_byte)));
    e.set_u8(emitter::final_pan, pan);
    e.set_f32(emitter::final_pitch, pitch_factor * e.f32(emitter::pitch));

    const uint8_t sound = e.u8(emitter::sound);
    // Two lookups: the sound number picks a category byte, and the category picks a four-byte
    // float volume.
    const float category = s.f32(state::category_volume + 4 * s.u8(state::sound_category + sound));
    const float scaled = s.f32(state::volume_scale) * (s.f32(state::effects_volume) * (category * v));
    // The product is not clamped. A category of 0.5, an effects volume of 0.5, a scale of 1000 and
    // v = 1 give 250.
    e.set_s32(emitter::final_volume, trelic::truncate_to_word(scaled));
    // Tested last so that the muted value replaces the computed volume; pan, pitch and effects are
    // already stored and stay current.
    if (on_mute_list(rdram, sound)) {
        e.set_s32(emitter::final_volume, muted_volume);
    }
}

// QUIRK: D runs from the listener to the segment, opposite to a point's, so a segment on the right pans left.
TRELIC_FUNC void qzEmitSegmentDistance(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Vec3 l = {std::bit_cast<float>(args.word(0)), std::bit_cast<float>(args.word(1)),
                    std::bit_cast<float>(args.word(2))};
    const uint32_t at = args.word(3);
    const uint32_t out = args.word(4);
    const Vec3 a = load_vec3(rdram, at + emitter::position);
    const Vec3 b = load_vec3(rdram, at + emitter::end_b);
    const Vec3 u = load_vec3(rdram, at + emitter::direction);
    const uint32_t unit = at + emitter::direction;
    const auto squared = [](const Vec3& v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; };

    // The out vector doubles as the operand for the dot product, so it is stored before each call.
    // On every return it holds the vector whose squared length is returned.
    store_vec3(rdram, out, {a.x - l.x, a.y - l.y, a.z - l.z});
    // The direction runs from the first end to the second, so a result of zero or more means the
    // listener is level with or behind the first end, which is then nearest. A zero direction also
    // ends here.
    if (vector_f0(rdram, ctx, fvec::slot::dot, {out, unit}) >= 0.0f) {
        kit::return_single(ctx, squared(load_vec3(rdram, out)));
        return;
    }
    store_vec3(rdram, out, {b.x - l.x, b.y - l.y, b.z - l.z});
    const float t = vector_f0(rdram, ctx, fvec::slot::dot, {out, unit});
    if (t < 0.0f) {
        kit::return_single(ctx, squared(load_vec3(rdram, out)));
        return;
    }
    // Steps back from the second end by t, which is a distance only if the direction has length 1.
    // For ends (0,0,0) and (10,0,0) and a listener at (4,3,0), t is 6, the nearest point is
    // (4,0,0), and the result is 9.
    const Vec3 p = {b.x - u.x * t, b.y - u.y * t, b.z - u.z * t};
    const Vec3 d = {p.x - l.x, p.y - l.y, p.z - l.z};
    store_vec3(rdram, out, d);
    kit::return_single(ctx, squared(d));
}

TRELIC_FUNC void qzEmitDoppler(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    kit::GuestStackFrame frame(ctx, 5 * vector_bytes);
    uint32_t given[3];
    // Words 0 to 8 are three vectors: source to listener, the listener's velocity and the source's
    // velocity. They are copied to guest memory so the vector routines can be given addresses.
    for (uint32_t k = 0; k < 3; ++k) {
        given[k] = frame.reserve(vector_bytes);
        for (uint32_t i = 0; i < 3; ++i) {
            kit::guest_word(rdram, given[k] + 4 * i) = args.word(static_cast<int>(3 * k + i));
        }
    }
    const float c = std::bit_cast<float>(args.word(9));
    const uint32_t n = frame.reserve(vector_bytes);
    const uint32_t w = frame.reserve(vector_bytes);
    vectors(rdram, ctx, fvec::slot::copy, {n, given[0]});
    vectors(rdram, ctx, fvec::slot::normalize, {n, n});
    // w is the velocity of the sound itself, travelling from the source to the listener at speed
    // c.
    vectors(rdram, ctx, fvec::slot::scale, {w, n, bits(c)});
    vectors(rdram, ctx, fvec::slot::sub, {given[1], w, given[1]});
    vectors(rdram, ctx, fvec::slot::sub, {given[2], w, given[2]});
    const float a = vector_f0(rdram, ctx, fvec::slot::length, {given[1]});
    const float b = vector_f0(rdram, ctx, fvec::slot::length, {given[2]});
    // The factor is the sound's speed relative to the listener over its speed relative to the
    // source. With c = 340, a still listener and a source approaching at 34, it is 340 / 306,
    // about 1.11. A source moving exactly with the sound makes b zero, and the pitch is left
    // unchanged.
    kit::return_single(ctx, b != 0.0f ? a / b : 1.0f);
}

} // namespace emitters_placement_cpp
