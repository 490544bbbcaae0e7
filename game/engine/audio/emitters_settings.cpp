// An emitter's settings as its owner sets and reads them: sound number, position (from
// a vector or a matrix's translation row), velocity, segment, volume, pan, pitch,
// effect mix, priority and the keyed list of distances and flags; and the module-wide
// mute list, sound categories and category volumes. A handle at or past the number of
// emitters changes nothing and reads the neutral value.
#include "game/engine/audio/emitters_calls.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace emitters_settings_cpp {

using namespace game::engine::emitters;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;

namespace {

// Three 4-byte floats: x, y, z.
constexpr uint32_t vector_bytes = 12;
// Byte offset of the fourth row in a 4x4 matrix of 4-byte floats: 3 rows * 16 bytes = 48.
constexpr uint32_t matrix_translation = 0x30;

/// Stores a float argument (the bits in a1) into the named emitter after `adjust`.
template <typename Adjust>
void set_float(uint8_t* rdram, trelic_context* ctx, uint32_t field, Adjust adjust) {
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        // The word is reinterpreted, not converted: 0x3F800000 becomes 1.0, where a plain cast
        // would give 1065353216.0.
        const float value = std::bit_cast<float>(args.word(1));
        kit::GuestRecord(rdram, record_address(rdram, *h)).set_f32(field, adjust(rdram, value));
    }
}

// Limits a value to 0.0..1.0: 1.5 gives 1.0 and -0.2 gives 0.0. A NaN fails both tests and passes
// through unchanged. The memory pointer is there only to fit the `adjust` signature of set_float.
float clamp_unit(uint8_t*, float v) {
    if (v > 1.0f) {
        v = 1.0f;
    }
    if (v < 0.0f) {
        v = 0.0f;
    }
    return v;
}

/// A float field of the named emitter, 0.0 for a bad handle.
void get_float(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    kit::return_single(ctx, h ? kit::GuestRecord(rdram, record_address(rdram, *h)).f32(field) : 0.0f);
}

/// Copies the vector at a1 into the named emitter's field.
void copy_in(uint8_t* rdram, trelic_context* ctx, uint32_t field, uint32_t source_offset) {
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        // The offset lets one routine serve both a bare vector (0) and a matrix, whose translation
        // row starts 0x30 bytes in. With a bad handle the source is never read.
        vectors(rdram, ctx, fvec::slot::copy, {record_address(rdram, *h) + field, args.word(1) + source_offset});
    }
}

/// Copies the named emitter's field out to the vector at a1.
void copy_out(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        // With a bad handle no copy is made, so the caller's vector keeps whatever it held; a
        // caller that needs a defined result must fill it beforehand.
        vectors(rdram, ctx, fvec::slot::copy, {args.word(1), record_address(rdram, *h) + field});
    }
}

} // namespace

// Changing the sound silences the voice but leaves the request alone: a play still pending starts
// the new sound in a later voice pass, while an emitter that was already playing stays silent
// until it is asked to play again.
TRELIC_FUNC void qzEmitSetSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const auto h = named_emitter(rdram, args.word(0));
    if (!h) {
        return;
    }
    // Only the low byte counts, so 0x105 selects sound 5.
    const auto sound = static_cast<uint8_t>(args.word(1));
    if (sound == no_sound) {
        // Giving an emitter no sound also frees it. Control then falls through, so the voice stop
        // and the store below run on the same record.
        module.call(rdram, ctx, qzEmitFree_offset, {*h});
    }
    const uint32_t at = record_address(rdram, *h);
    // The voice has to be stopped here because refreshing a playing voice sets only volume, pitch,
    // effect mix and pan; without the stop the old sound would carry on under the new number.
    module.call(rdram, ctx, qzEmitStopVoice_offset, {at});
    kit::GuestRecord(rdram, at).set_u8(emitter::sound, sound);
}

TRELIC_FUNC void qzEmitGetSound(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    // A bad handle gives the same answer as an emitter with no sound, so callers cannot tell the
    // two apart.
    kit::return_unsigned(ctx, h ? kit::GuestRecord(rdram, record_address(rdram, *h)).u8(emitter::sound) : no_sound);
}

TRELIC_FUNC void qzEmitSetPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_in(rdram, ctx, emitter::position, 0);
}

TRELIC_FUNC void qzEmitSetPositionFromMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_in(rdram, ctx, emitter::position, matrix_translation);
}

TRELIC_FUNC void qzEmitGetPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, emitter::position);
}

TRELIC_FUNC void qzEmitGetMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        const uint32_t m = args.word(1);
        // The identity has to come first, as it writes the whole matrix and would wipe the
        // translation row. The result moves without rotating or scaling.
        neighbours.call(rdram, ctx, state::matrix_module, game::engine::float_matrices::slot::identity, {m});
        vectors(rdram, ctx, fvec::slot::copy, {m + matrix_translation, record_address(rdram, *h) + emitter::position});
    }
}

TRELIC_FUNC void qzEmitSetVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        // Turns off tracking for this emitter. Left on, the next update that tracks it would
        // replace the velocity set here with one worked out from its movement. The switches form
        // an array of 4-byte cells indexed by handle, outside the emitter record.
        module.cells(rdram).set_s32(state::track_velocity + 4 * *h, 0);
        const kit::GuestRecord e(rdram, record_address(rdram, *h));
        for (uint32_t k = 0; k < 3; ++k) {
            // Arguments 1 to 3 carry the x, y and z float bits and are stored as they are.
            e.set_u32(emitter::velocity + 4 * k, args.word(static_cast<int>(k) + 1));
        }
    }
}

TRELIC_FUNC void qzEmitGetVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    copy_out(rdram, ctx, emitter::velocity);
}

TRELIC_FUNC void qzEmitSetSegment(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const auto h = named_emitter(rdram, args.word());
    if (!h) {
        return;
    }
    float ends[6];
    for (float& v : ends) {
        // The list is read in sequence, so the handle must be taken first; then ends[0..2] is the
        // first point and ends[3..5] the second.
        v = args.single();
    }
    const uint32_t at = record_address(rdram, *h);
    {
        // The vector routines take guest addresses, so the host floats are first laid out in guest
        // stack space. The block ends the frame's life before the square root call.
        kit::GuestStackFrame frame(ctx, 2 * vector_bytes);
        const uint32_t a = frame.reserve(vector_bytes);
        const uint32_t b = frame.reserve(vector_bytes);
        for (uint32_t k = 0; k < 3; ++k) {
            kit::guest_put_f32(rdram, a + 4 * k, ends[k]);
            kit::guest_put_f32(rdram, b + 4 * k, ends[3 + k]);
        }
        // The first end goes into the position field, so setting a position later moves that end
        // and leaves the second end and the direction as they were.
        vectors(rdram, ctx, fvec::slot::copy, {at + emitter::position, a});
        vectors(rdram, ctx, fvec::slot::copy, {at + emitter::end_b, b});
    }
    const float dx = ends[3] - ends[0];
    const float dy = ends[4] - ends[1];
    const float dz = ends[5] - ends[2];
    // The unit direction runs from the first end to the second: (0,0,0) to (3,0,4) has length 5
    // and gives (0.6, 0, 0.8).
    const float length = neighbours
                             .call(kit::GuestCall(rdram, ctx).single((dx * dx + dy * dy) + dz * dz), state::math_module,
                                   game::engine::scalar_math::slot::sqrt)
                             .f0;
    // Two equal ends have no direction; the division is skipped and the earlier direction stays.
    if (length != 0.0f) {
        const kit::GuestRecord e(rdram, at);
        e.set_f32(emitter::direction, dx / length);
        e.set_f32(emitter::direction + 4, dy / length);
        e.set_f32(emitter::direction + 8, dz / length);
    }
}

TRELIC_FUNC void qzEmitSetVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_float(rdram, ctx, emitter::volume, clamp_unit);
}

TRELIC_FUNC void qzEmitGetVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_float(rdram, ctx, emitter::volume);
}

TRELIC_FUNC void qzEmitSetPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_float(rdram, ctx, emitter::pan, [](uint8_t*, float v) {
        // Limits pan to -1.0..1.0, so 2.0 is stored as 1.0 and -3.0 as -1.0.
        if (v > 1.0f) {
            v = 1.0f;
        }
        if (v < -1.0f) {
            v = -1.0f;
        }
        return v;
    });
}

// MENDED: the game reads pan and pitch without testing the handle; a bad one reads 0.0 here.
TRELIC_FUNC void qzEmitGetPan(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_float(rdram, ctx, emitter::pan);
}

TRELIC_FUNC void qzEmitSetPitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_float(rdram, ctx, emitter::pitch, [](uint8_t* ram, float v) {
        // Written as a negated test so that NaN, like zero and negative pitches, takes the
        // module's default; `v <= 0.0f` would let NaN through.
        if (!(v > 0.0f)) {
            v = module.cells(ram).f32(state::default_pitch);
        }
        // Runs after the default is filled in, so the default is capped too.
        if (v > max_pitch) {
            v = max_pitch;
        }
        return v;
    });
}

TRELIC_FUNC void qzEmitGetPitch(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_float(rdram, ctx, emitter::pitch);
}

TRELIC_FUNC void qzEmitSetFxMix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_float(rdram, ctx, emitter::fx_mix, clamp_unit);
}

TRELIC_FUNC void qzEmitSetPriority(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (const auto h = named_emitter(rdram, args.word(0))) {
        int32_t priority = args.signed_word(1);
        // Priority is added to the final volume to form the score that ranks emitters for voices,
        // so this range bounds how far it can lift one emitter over a louder one. A negative value
        // becomes 0 and cannot lower a score.
        if (priority < 0) {
            priority = 0;
        }
        if (priority > max_priority) {
            priority = max_priority;
        }
        kit::GuestRecord(rdram, record_address(rdram, *h)).set_s32(emitter::priority, priority);
    }
}

TRELIC_FUNC void qzEmitSetParams(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx, kit::ArgumentList::Prototype::variadic);
    const auto h = named_emitter(rdram, args.word());
    if (!h) {
        return;
    }
    const kit::GuestRecord e(rdram, record_address(rdram, *h));
    // Reads tag and value pairs until a tag that is not handled. Each pair takes effect as it is
    // read, so those before the end tag stay applied.
    for (;;) {
        const uint32_t tag = args.word();
        if (tag == param::near_distance || tag == param::far_distance) {
            // A float passed through a variadic call is promoted to double, so the value must be
            // read as one; reading a single word would put every later pair out of step.
            const auto distance = static_cast<float>(args.double_precision());
            // Stored squared: a distance of 20 is kept as 400, and the sign of a negative one is
            // lost.
            e.set_f32(tag == param::near_distance ? emitter::near_squared : emitter::far_squared, distance * distance);
        } else if (tag == param::flags) {
            // Replaces the whole flag word, so a caller must pass every flag that is to stay set.
            e.set_u32(emitter::flags, args.word());
        } else {
            // The size of an unknown tag's value cannot be told, so reading on would take data for
            // tags.
            return; // the end tag, or one this module does not know
        }
    }
}

// MENDED: a bad handle reads "not allocated" and no request instead of reading past the emitter array.
TRELIC_FUNC void qzEmitIsAllocated(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    // The handle is tested first, so a bad one never reaches the record. Any nonzero byte is
    // returned as 1.
    kit::return_unsigned(ctx, h && kit::GuestRecord(rdram, record_address(rdram, *h)).u8(emitter::allocated) != 0);
}

TRELIC_FUNC void qzEmitGetRequest(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const auto h = named_emitter(rdram, kit::Arguments(rdram, ctx).word(0));
    // A play request reads as pending until its voice is started or the emitter is stopped, not
    // merely until the next update.
    kit::return_signed(ctx, h ? kit::GuestRecord(rdram, record_address(rdram, *h)).s32(emitter::request) : 0);
}

TRELIC_FUNC void qzEmitSetMuteList(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.cells(rdram).set_u32(state::mute_list, kit::Arguments(rdram, ctx).word(0));
}

// MENDED: a category past the three volumes would point the volume read past its table: not stored.
TRELIC_FUNC void qzEmitSetSoundCategory(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Cut to a byte before the range test, so 0x102 is accepted as category 2.
    const uint32_t category = args.word(1) & 0xFFu;
    if (category < categories) {
        // The mask keeps the sound number within 0..255, one table byte for each. A refused
        // category leaves the sound's earlier one in place.
        module.cells(rdram).set_u8(state::sound_category + (args.word(0) & 0xFFu), static_cast<uint8_t>(category));
    }
}

TRELIC_FUNC void qzEmitGetSoundCategory(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::return_unsigned(ctx,
                         module.cells(rdram).u8(state::sound_category + (kit::Arguments(rdram, ctx).word(0) & 0xFFu)));
}

TRELIC_FUNC void qzEmitSetCategoryVolume(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    // Here the category is the first argument, whereas qzEmitSetSoundCategory takes it second.
    const uint32_t category = args.word(0) & 0xFFu;
    if (category < categories) {
        // The word is stored as given, with no clamp like the one qzEmitSetVolume applies, so the
        // caller is responsible for its range.
        module.cells(rdram).set_u32(state::category_volume + 4 * category, args.word(1));
    }
}

} // namespace emitters_settings_cpp
