// The basic algebra of QzMtxF: identity and copies, the products (b x a, so that a
// point goes through b first), the transpose of the rotation part and the rescale.
// Every sum is rounded to single precision in the order written.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace fmtx_products_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

TRELIC_FUNC void qzMtxIdentity(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const Matrix m(rdram, kit::Arguments(rdram, ctx).word(0));
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            m.set(r, c, 0.0f);
        }
    }
    // The diagonal goes in after the zero fill, which would otherwise erase it.
    for (uint32_t d = 0; d < 4; ++d) {
        m.set(d, d, 1.0f);
    }
}

TRELIC_FUNC void qzMtxCopy(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const uint32_t src = args.word(1);
    for (uint32_t i = 0; i < 16; ++i) {
        // Elements move as words, not floats, so every bit pattern arrives unchanged, NaNs
        // included.
        kit::guest_word(rdram, dst + 4 * i) = kit::guest_word(rdram, src + 4 * i);
    }
}

// Copies the upper 3x3 only; dst keeps its own row 3 and column 3, which lets a caller replace a
// rotation without losing the translation.
TRELIC_FUNC void qzMtxCopy3x3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const uint32_t src = args.word(1);
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            kit::guest_word(rdram, dst + element(r, c)) = kit::guest_word(rdram, src + element(r, c));
        }
    }
}

// Computes b x a, the second source on the left. With b a translation of 5 along x and a a scale
// of 2, row 3 gets 5 * 2 = 10: the point is shifted, then doubled. Exchanging the sources would
// give 5.
TRELIC_FUNC void qzMtxMul(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const Matrix a(rdram, args.word(1));
    const Matrix b(rdram, args.word(2));
    // Each element needs a whole row of b and a whole column of a, so a dst that is also a source
    // goes through a stack matrix. Only equal start addresses are detected; a partial overlap is
    // not.
    const bool aliased = dst == a.address() || dst == b.address();
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const Matrix out(rdram, aliased ? frame.reserve(matrix_bytes) : dst);
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            // Keep the grouping of the sums: another order can round differently in the last bit.
            out.set(i, j,
                    ((b.at(i, 0) * a.at(0, j) + b.at(i, 1) * a.at(1, j)) + b.at(i, 2) * a.at(2, j)) +
                        b.at(i, 3) * a.at(3, j));
        }
    }
    if (aliased) {
        module.call(rdram, ctx, qzMtxCopy_offset, {dst, out.address()});
    }
}

TRELIC_FUNC void qzMtxMul3x3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const Matrix a(rdram, args.word(1));
    const Matrix b(rdram, args.word(2));
    const bool aliased = dst == a.address() || dst == b.address();
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const Matrix out(rdram, aliased ? frame.reserve(matrix_bytes) : dst);
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            out.set(i, j, (b.at(i, 0) * a.at(0, j) + b.at(i, 1) * a.at(1, j)) + b.at(i, 2) * a.at(2, j));
        }
    }
    if (aliased) {
        // Only the upper 3x3 of the scratch matrix was filled. A full qzMtxCopy would carry unset
        // stack contents into dst's row 3 and column 3.
        module.call(rdram, ctx, qzMtxCopy3x3_offset, {dst, out.address()});
    }
}

TRELIC_FUNC void qzMtxTranspose3x3(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const Matrix src(rdram, args.word(1));
    const bool aliased = dst == src.address();
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const Matrix out(rdram, aliased ? frame.reserve(matrix_bytes) : dst);
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            const bool rotation = i < 3 && j < 3;
            // All 16 elements are written: the 3x3 is mirrored, while row 3 and column 3 pass
            // straight through. The scratch matrix is therefore complete and the full copy below
            // is right. Mirroring in place would read elements already overwritten.
            out.set(i, j, rotation ? src.at(j, i) : src.at(i, j));
        }
    }
    if (aliased) {
        module.call(rdram, ctx, qzMtxCopy_offset, {dst, out.address()});
    }
}

TRELIC_FUNC void qzMtxRescale(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const Matrix dst(rdram, args.word());
    const Matrix src(rdram, args.word());
    const float divisor = args.single();
    const float scale = args.single();
    const float r = 1.0f / divisor; // QUIRK: a zero divisor is not guarded: infinities, as the console gives them
    // The 3x3 takes scale / divisor but the translation only 1 / divisor. With divisor 4 and scale
    // 2, the axes are multiplied by 0.5 and a translation of 8 becomes 2. Each element depends
    // only on its own source element, so dst may be src.
    const float k = scale * r;
    for (uint32_t i = 0; i < 3; ++i) {
        for (uint32_t j = 0; j < 3; ++j) {
            dst.set(i, j, src.at(i, j) * k);
        }
    }
    for (uint32_t j = 0; j < 3; ++j) {
        dst.set(3, j, src.at(3, j) * r);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        dst.set(i, 3, src.at(i, 3));
    }
}

} // namespace fmtx_products_cpp
