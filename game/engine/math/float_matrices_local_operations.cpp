// The local operations: translate, scale and rotate replace M by (operation) x M, so
// the operation acts on a point before M does; their composition; the translation
// row set directly.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace fmtx_local_operations_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

// Row 3 gains x, y and z times rows 0 to 2, column 3 included. Those rows are only read, so no
// scratch matrix is needed. With row 0 at (2, 0, 0, 0), x = 5 moves the translation by 10: the
// offset is measured in m's own axes.
TRELIC_FUNC void qzMtxTranslate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const float x = args.single();
    const float y = args.single();
    const float z = args.single();
    for (uint32_t c = 0; c < 4; ++c) {
        m.set(3, c, m.at(3, c) + ((m.at(0, c) * x + m.at(1, c) * y) + m.at(2, c) * z));
    }
}

// Multiplies rows 0 to 2 by one factor each, column 3 included. Row 3 stays, so the translation is
// not scaled.
TRELIC_FUNC void qzMtxScale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const float factors[3] = {args.single(), args.single(), args.single()};
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            m.set(r, c, m.at(r, c) * factors[r]);
        }
    }
}

TRELIC_FUNC void qzMtxRotate(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix m(rdram, args.word());
    const float angle = args.single();
    const uint32_t letter = args.word() & 0xFFu;
    // A zero angle leaves m untouched and makes no MATH calls.
    if (angle == 0.0f) {
        return;
    }
    const float s = math_call(rdram, ctx, math_slot::sin, angle);
    const float c = math_call(rdram, ctx, math_slot::cos, angle);
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    // Both turned rows mix the two old ones, so the result is built in t while m stays readable.
    // Writing row 1 into m directly would spoil row 2's input.
    const Matrix t(rdram, frame.reserve(matrix_bytes));
    const auto keep_row = [&](uint32_t r) {
        for (uint32_t j = 0; j < 4; ++j) {
            t.set(r, j, m.at(r, j));
        }
    };
    switch (letter) {
    case axis::x:
        keep_row(0);
        for (uint32_t j = 0; j < 4; ++j) {
            t.set(1, j, m.at(1, j) * c + m.at(2, j) * s);
            t.set(2, j, m.at(2, j) * c - m.at(1, j) * s);
        }
        keep_row(3);
        break;
    case axis::y:
        for (uint32_t j = 0; j < 4; ++j) {
            t.set(0, j, m.at(0, j) * c - s * m.at(2, j));
            t.set(2, j, m.at(0, j) * s + m.at(2, j) * c);
        }
        keep_row(1);
        keep_row(3);
        break;
    case axis::z:
        for (uint32_t j = 0; j < 4; ++j) {
            // On an identity m, s = 1 and c = 0 make row 0 (0, 1, 0, 0) and row 1 (-1, 0, 0, 0): a
            // positive angle carries x towards y.
            t.set(0, j, m.at(0, j) * c + s * m.at(1, j));
            t.set(1, j, m.at(1, j) * c - m.at(0, j) * s);
        }
        keep_row(2);
        keep_row(3);
        break;
    default: return; // another letter (an uppercase one too) leaves m as it was
    }
    module.call(rdram, ctx, qzMtxCopy_offset, {m.address(), t.address()});
}

TRELIC_FUNC void qzMtxCompose(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const uint32_t m = args.word();
    // Braced initialisers are evaluated left to right, so the arguments are consumed in order:
    // translation, angles, axis letters, scale factors.
    const float t[3] = {args.single(), args.single(), args.single()};
    const float angles[3] = {args.single(), args.single(), args.single()};
    const uint32_t letters[3] = {args.word(), args.word(), args.word()};
    const float s[3] = {args.single(), args.single(), args.single()};
    // Each step goes in front of the previous ones, so a point meets them in reverse: translation,
    // third turn, second, first, scale, then the old m. m is not reset first, and translating last
    // keeps t free of the scale and turns made here.
    own_with_floats(rdram, ctx, qzMtxScale_offset, m, s[0], s[1], s[2]);
    for (uint32_t k = 0; k < 3; ++k) {
        rotate(rdram, ctx, m, angles[k], letters[k]);
    }
    own_with_floats(rdram, ctx, qzMtxTranslate_offset, m, t[0], t[1], t[2]);
}

TRELIC_FUNC void qzMtxSetTranslation(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix m(rdram, args.word(0));
    // The three values are fetched as raw words and handed on without a float conversion.
    vector_call(rdram, ctx, vector_slot::set, {m.row_address(3), args.word(1), args.word(2), args.word(3)});
}

} // namespace fmtx_local_operations_cpp
