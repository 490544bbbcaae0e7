// The ears' fields as the sound manager and the emitters set and read them: position,
// side axis and velocity as three argument words or through a vector, and both from a
// camera matrix. An ear index past the number of ears leaves everything as it was.
#include "game/engine/audio/ears_calls.h"
#include "game/engine/math/vectors.h"
#include "qev/translated_function.h"

namespace ears_access_cpp {

using namespace game::engine::ears;
namespace kit = game::kit;
namespace fvec = game::engine::vectors;

namespace {

void set_field(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const kit::Arguments args(rdram, ctx);
    if (const auto e = named_ear(rdram, args.word(0))) {
        store_argument_vector(rdram, args, ear_address(rdram, *e) + field);
    }
}

void get_field(uint8_t* rdram, trelic_context* ctx, uint32_t field) {
    const kit::Arguments args(rdram, ctx);
    if (const auto e = named_ear(rdram, args.word(0))) {
        vectors(rdram, ctx, fvec::slot::copy, {args.word(1), ear_address(rdram, *e) + field});
    }
}

} // namespace

TRELIC_FUNC void qzEarSetPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_field(rdram, ctx, ear::position);
}

TRELIC_FUNC void qzEarGetPosition(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_field(rdram, ctx, ear::position);
}

TRELIC_FUNC void qzEarSetAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    set_field(rdram, ctx, ear::axis);
}

TRELIC_FUNC void qzEarGetAxis(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_field(rdram, ctx, ear::axis);
}

TRELIC_FUNC void qzEarSetFromMatrix(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (const auto e = named_ear(rdram, args.word(0))) {
        const uint32_t at = ear_address(rdram, *e);
        const uint32_t m = args.word(1);
        vectors(rdram, ctx, fvec::slot::copy, {at + ear::axis, m + matrix::side_axis});
        vectors(rdram, ctx, fvec::slot::copy, {at + ear::position, m + matrix::translation});
    }
}

TRELIC_FUNC void qzEarSetVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    if (const auto e = named_ear(rdram, args.word(0))) {
        store_argument_vector(rdram, args, ear_address(rdram, *e) + ear::velocity);
        module.cells(rdram).set_u32(automatic_flag(*e), 0);
    }
}

TRELIC_FUNC void qzEarGetVelocity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_field(rdram, ctx, ear::velocity);
}

} // namespace ears_access_cpp
