// FMTX's lifecycle: its export table, the neighbours it acquires (MATH, FVEC, IMTX),
// the camera matrices set to identity and the origin cleared.
#include <iterator>

#include "game/engine/math/float_matrices_calls.h"
#include "game/kit/engine_services.h"
#include "game/kit/four_cc.h"
#include "game/kit/guest_arguments.h"
#include "qev/translated_function.h"

namespace game::engine::float_matrices {

namespace {

// The build stops if the export table and the slot count drift apart, for instance when a routine
// is added to only one of them.
static_assert(std::size(exports) == slot::count);

} // namespace

// Defined ahead of neighbours, whose constructor takes it: objects in one source file are
// initialised in order of definition.
const kit::GuestModule module(kit::four_cc("FMTX"), routines(), code_bytes, exports);

namespace {
// Each entry pairs a module's name with the state cell that the calls to that neighbour pass as
// their module.
constexpr kit::Neighbour neighbour_list[] = {{kit::four_cc("MATH"), state::math_module},
                                    {kit::four_cc("FVEC"), state::vector_module},
                                    {kit::four_cc("IMTX"), state::fixed_matrix_module}};
} // namespace

const kit::ModuleNeighbours neighbours(module, neighbour_list);

} // namespace game::engine::float_matrices

namespace fmtx_module_cpp {

using namespace game::engine::float_matrices;
namespace kit = game::kit;

// Registers the exports, acquires the neighbours, then gives the camera state its starting values.
TRELIC_FUNC void qzMtxEntry(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    module.register_exports(rdram, ctx, kit::Arguments(rdram, ctx).word(0));
    const kit::GuestRecord s = module.cells(rdram);
    neighbours.acquire_all(rdram, ctx);
    for (const uint32_t m : {state::projection, state::view, state::view_projection}) {
        module.call(rdram, ctx, qzMtxIdentity_offset, {module.address_of(m)});
    }
    // The test compares before it decrements, so the body sees 2, 1 and 0 and the unsigned counter
    // ends the loop without using a wrapped value.
    for (uint32_t axis = 3; axis-- > 0;) {
        s.set_f32(state::origin + 4 * axis, 0.0f); // z, y, then x
    }
}

// Only the neighbours are given up here; the matrices and the origin keep their values.
TRELIC_FUNC void qzMtxShutdown(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    neighbours.release_all(rdram, ctx);
}

TRELIC_FUNC void qzMtxNop(uint8_t* rdram, trelic_context* ctx){TRANSLATED_FUNCTION_PROLOGUE}

// Stores the point that later qzMtxSubOrigin calls subtract; matrices already converted do not
// change.
TRELIC_FUNC void qzMtxSetOrigin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    kit::ArgumentList args(rdram, ctx);
    const kit::GuestRecord s = module.cells(rdram);
    for (uint32_t axis = 0; axis < 3; ++axis) {
        s.set_f32(state::origin + 4 * axis, args.single());
    }
}

TRELIC_FUNC void qzMtxSubOrigin(uint8_t* rdram, trelic_context* ctx) {
    TRANSLATED_FUNCTION_PROLOGUE
    const kit::Arguments args(rdram, ctx);
    const Matrix dst(rdram, args.word(0));
    const Matrix src(rdram, args.word(1));
    const kit::GuestRecord s = module.cells(rdram);
    const float o[3] = {s.f32(state::origin), s.f32(state::origin + 4), s.f32(state::origin + 8)};
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 3; ++c) {
            // Column 3 weights the shift: a row with 0 there keeps its direction, while a
            // translation row with 1 moves. With an origin x of 4, a row 3 of (10, 0, 0, 1)
            // becomes (6, 0, 0, 1). Column 3 is not written in this loop, so dst may be src.
            dst.set(r, c, src.at(r, c) + src.at(r, 3) * -o[c]);
        }
    }
    // In place, column 3 already holds the right values.
    if (dst.address() != src.address()) {
        for (uint32_t r = 0; r < 4; ++r) {
            dst.set(r, 3, src.at(r, 3));
        }
    }
}

} // namespace fmtx_module_cpp
