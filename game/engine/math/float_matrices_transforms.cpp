// Rows out of a matrix, and points and vectors through one (row vectors: p x M).
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace fmtx_transforms_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

namespace {

/// Row `row` of the matrix (second argument) into the vector (first argument), negated on request.
void get_row(uint8_t* rdram, trelic_context* ctx, uint32_t row, bool negated) {
    // The vector comes first and the matrix second here, the reverse of transform_arguments, where
    // the matrix leads.
    const kit::Arguments args(rdram, ctx);
    const uint32_t out = args.word(0);
    const Matrix m(rdram, args.word(1));
    vector_call(rdram, ctx, vector_slot::copy, {out, m.row_address(row)});
    if (negated) {
        // Both operands are the copy just made, so the negation must follow the copy; the matrix
        // row itself is not handed to this call.
        vector_call(rdram, ctx, vector_slot::negate, {out, out});
    }
}

struct Transform {
    Matrix m;
    // Guest address the result is stored to, not a value.
    uint32_t out;
    Vec3 in;
};

// Argument order is matrix, output, input. The input is read into host floats here, so a later
// store to the same address cannot change the operands of the components still to be computed.
Transform transform_arguments(uint8_t* rdram, trelic_context* ctx) {
    const kit::Arguments args(rdram, ctx);
    return {Matrix(rdram, args.word(0)), args.word(1), load_vec3(rdram, args.word(2))};
}

// Takes the point as (x, y, z, 1), so row 3 is added unscaled. With an identity upper part and row
// 3 = (10, 0, 0, 1), the point (1, 2, 3) gives 10 + ((1 + 0) + 0) = 11 for c = 0 and 1 for c = 3.
// Keep the brackets: float sums grouped differently can round differently.
float point_component(const Matrix& m, const Vec3& p, uint32_t c) {
    return m.at(3, c) + ((p.x * m.at(0, c) + p.y * m.at(1, c)) + p.z * m.at(2, c));
}

} // namespace

TRELIC_FUNC void qzMtxGetRow0(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 0, false);
}
TRELIC_FUNC void qzMtxGetRow0Neg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 0, true);
}
TRELIC_FUNC void qzMtxGetRow1(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 1, false);
}
TRELIC_FUNC void qzMtxGetRow1Neg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 1, true);
}
TRELIC_FUNC void qzMtxGetRow2(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 2, false);
}
TRELIC_FUNC void qzMtxGetRow2Neg(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 2, true);
}
// The game has this twin of slot 36 at a slot of its own.
TRELIC_FUNC void qzMtxGetRow1Again(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 1, false);
}
// With row vectors the translation sits in row 3, the row that point_component adds without a
// factor.
TRELIC_FUNC void qzMtxGetTranslation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    get_row(rdram, ctx, 3, false);
}

TRELIC_FUNC void qzMtxTransformPoint(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Transform t = transform_arguments(rdram, ctx);
    const Vec3 out = {point_component(t.m, t.in, 0), point_component(t.m, t.in, 1), point_component(t.m, t.in, 2)};
    store_vec3(rdram, t.out, out);
    kit::return_single(ctx, out.z); // f0 keeps the last component computed, which callers may read
}

// Stores the same three components as qzMtxTransformPoint but returns column 3 in f0. That value
// is computed after the store, and still uses the original point when output and input share an
// address, because t.in is a host copy.
TRELIC_FUNC void qzMtxTransformPointW(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Transform t = transform_arguments(rdram, ctx);
    const Vec3 out = {point_component(t.m, t.in, 0), point_component(t.m, t.in, 1), point_component(t.m, t.in, 2)};
    store_vec3(rdram, t.out, out);
    kit::return_single(ctx, point_component(t.m, t.in, 3)); // w: nothing is divided by it
}

TRELIC_FUNC void qzMtxTransformVector(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Transform t = transform_arguments(rdram, ctx);
    // Row 3 is left out, so a direction or offset is turned and scaled but never translated. The
    // three components are all evaluated before store_vec3 writes the first one.
    const auto component = [&](uint32_t c) {
        return (t.in.x * t.m.at(0, c) + t.in.y * t.m.at(1, c)) + t.in.z * t.m.at(2, c);
    };
    store_vec3(rdram, t.out, {component(0), component(1), component(2)});
}

TRELIC_FUNC void qzMtxTransformXY(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Transform t = transform_arguments(rdram, ctx);
    // Input z and matrix rows 2 and 3 do not enter the result, and the output z is set to zero:
    // (1, 2, 9) through the identity gives (1, 2, 0). The output still needs room for three
    // floats.
    store_vec3(rdram, t.out,
               {t.in.x * t.m.at(0, 0) + t.in.y * t.m.at(1, 0), t.in.x * t.m.at(0, 1) + t.in.y * t.m.at(1, 1), 0.0f});
}

} // namespace fmtx_transforms_cpp
