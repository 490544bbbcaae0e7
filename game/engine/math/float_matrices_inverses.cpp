// The two inverses: the fast one of a rotation with a translation (the rotation
// transposed, the translation taken back through it) and the general affine one by
// the adjugate, refusing only an exactly zero determinant.
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"

namespace fmtx_inverses_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

TRELIC_FUNC void qzMtxInvertRigid(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const Matrix src(rdram, args.word(1));
    kit::GuestStackFrame frame(ctx, matrix_bytes);
    const Matrix t(rdram, frame.reserve(matrix_bytes));
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            const bool off_diagonal = i < 3 && j < 3 && i != j;
            t.set(i, j, off_diagonal ? src.at(j, i) : src.at(i, j));
        }
    }
    for (uint32_t c = 0; c < 3; ++c) {
        t.set(3, c, 0.0f);
    }
    own_with_floats(rdram, ctx, qzMtxTranslate_offset, t.address(), -src.at(3, 0), -src.at(3, 1), -src.at(3, 2));
    module.call(rdram, ctx, qzMtxCopy_offset, {dst, t.address()});
}

TRELIC_FUNC void qzMtxInvertAffine(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix dst(rdram, args.word(0));
    const Matrix src(rdram, args.word(1));
    const auto m = [&](uint32_t r, uint32_t c) { return src.at(r, c); };
    // The determinant's six terms, each a single product widened, summed by sign.
    const float terms[6] = {(m(0, 0) * m(1, 1)) * m(2, 2),    (m(0, 1) * m(1, 2)) * m(2, 0),
                            (m(0, 2) * m(1, 0)) * m(2, 1),    ((-m(0, 2)) * m(1, 1)) * m(2, 0),
                            ((-m(0, 1)) * m(1, 0)) * m(2, 2), ((-m(0, 0)) * m(1, 2)) * m(2, 1)};
    double positive = 0.0;
    double negative = 0.0;
    for (const float term : terms) {
        if (static_cast<double>(term) >= 0.0) {
            positive += static_cast<double>(term);
        } else {
            negative += static_cast<double>(term);
        }
    }
    const double det = positive + negative;
    if (det == 0.0 || positive == negative) {
        kit::return_signed(ctx, 0); // singular: dst is not written
        return;
    }
    const auto inv = static_cast<float>(1.0 / det);
    dst.set(0, 0, (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) * inv);
    dst.set(1, 0, -(m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) * inv);
    dst.set(2, 0, (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)) * inv);
    dst.set(0, 1, -(m(0, 1) * m(2, 2) - m(0, 2) * m(2, 1)) * inv);
    dst.set(1, 1, (m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0)) * inv);
    dst.set(2, 1, -(m(0, 0) * m(2, 1) - m(0, 1) * m(2, 0)) * inv);
    dst.set(0, 2, (m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1)) * inv);
    dst.set(1, 2, -(m(0, 0) * m(1, 2) - m(0, 2) * m(1, 0)) * inv);
    dst.set(2, 2, (m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)) * inv);
    // Row 3 reads src's row 3 after the rows above went into dst: dst and src must differ.
    for (uint32_t c = 0; c < 3; ++c) {
        dst.set(3, c, -((m(3, 0) * dst.at(0, c) + m(3, 1) * dst.at(1, c)) + m(3, 2) * dst.at(2, c)));
    }
    for (uint32_t r = 0; r < 3; ++r) {
        dst.set(r, 3, 0.0f);
    }
    dst.set(3, 3, 1.0f);
    kit::return_signed(ctx, 1);
}

} // namespace fmtx_inverses_cpp
