// Conversions between QzMtxF and the console's fixed-point Mtx (integer halves at
// byte 2i, fraction halves at 32 + 2i).
#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_stack_frame.h"
#include "qev/translated_function.h"
#include "trelic/abi_convert.h"

namespace fmtx_fixed_point_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

namespace {

constexpr uint32_t fraction_bytes = 32;
constexpr uint32_t mtx_bytes = 64;
constexpr int mtx_argument_word = 2; // after the pointer, on its 8-byte alignment: word 1 carries nothing

} // namespace

TRELIC_FUNC void qzMtxToFixed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const uint32_t dst = args.word(0);
    const Matrix src(rdram, args.word(1));
    const bool aliased = dst == src.address();
    kit::GuestStackFrame frame(ctx, mtx_bytes);
    const uint32_t out = aliased ? frame.reserve(mtx_bytes, 8) : dst;
    for (uint32_t i = 0; i < 16; ++i) {
        // The 0.5 is added whatever the sign and the sum truncated: a negative value that
        // is not whole comes out one unit high (-1.0 gives -65535). Beyond the s32 range
        // (|value| >= 32768) and for NaN the FPU's invalid result 0x7FFFFFFF is stored.
        const float scaled = src.at(i / 4, i % 4) * 65536.0f;
        const int32_t v = trelic::truncate_to_word(scaled + 0.5f);
        kit::guest_put_u16(rdram, out + 2 * i, static_cast<uint16_t>(static_cast<uint32_t>(v >> 16)));
        kit::guest_put_u16(rdram, out + fraction_bytes + 2 * i,
                           static_cast<uint16_t>(static_cast<uint32_t>(v) & 0xFFFFu));
    }
    if (aliased) {
        kit::GuestCall set(rdram, ctx);
        set.word(dst).word(0);
        neighbours.call(pass_mtx(set, rdram, out), state::fixed_matrix_module, fixed_slot::set);
    }
}

TRELIC_FUNC void qzMtxFromFixed(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix dst(rdram, args.word(0));
    // The whole by-value matrix is read first, so a destination over the argument area
    // does not change the halves still to be read.
    uint32_t words[16];
    for (int k = 0; k < 16; ++k) {
        words[k] = args.word(mtx_argument_word + k);
    }
    const auto half = [&](uint32_t byte) {
        const uint32_t word = words[byte / 4];
        return (byte % 4) == 0 ? word >> 16 : word & 0xFFFFu;
    };
    for (uint32_t i = 0; i < 16; ++i) {
        const auto v = static_cast<int32_t>((half(2 * i) << 16) | half(fraction_bytes + 2 * i));
        dst.set(i / 4, i % 4, static_cast<float>(v) * (1.0f / 65536.0f));
    }
}

} // namespace fmtx_fixed_point_cpp
