#include "dynamics_world.h"

#include <algorithm>
#include <span>
#include <utility>

#include "float_matrix_spies.h"
#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {

namespace dynamics_world {

namespace fmtx = game::engine::float_matrices;
using game::kit::Arguments;
using game::kit::guest_f32;
using game::kit::guest_put_f32;

// Elements are stored row by row with the translation in row 3, so row 3, column 0 lies at byte 4
// * 12 = 48.
float at(uint8_t* rdram, uint32_t m, uint32_t row, uint32_t column) {
    return guest_f32(rdram, m + 4 * (4 * row + column));
}

/// result.c = sum over r < 3 of in[r] m[r][c], plus the translation when `point`.
void transform_into(uint8_t* rdram, uint32_t m, float result[3], uint32_t in, bool point) {
    const float x = guest_f32(rdram, in), y = guest_f32(rdram, in + 4), z = guest_f32(rdram, in + 8);
    for (uint32_t c = 0; c < 3; ++c) {
        // The grouping of the sums matters: float addition is not associative, and another order
        // could change the last bit that an exact comparison sees.
        result[c] = (x * at(rdram, m, 0, c) + y * at(rdram, m, 1, c)) + z * at(rdram, m, 2, c);
        if (point) {
            result[c] = result[c] + at(rdram, m, 3, c);
        }
    }
}

// The result is completed in a host array before anything is stored, so out and in may be the same
// address.
void transform(uint8_t* rdram, uint32_t m, uint32_t out, uint32_t in, bool point) {
    float result[3];
    transform_into(rdram, m, result, in, point);
    for (uint32_t c = 0; c < 3; ++c) {
        guest_put_f32(rdram, out + 4 * c, result[c]);
    }
}

// Moves whole words instead of floats, so every bit pattern arrives unchanged.
void copy_words(uint8_t* rdram, uint32_t to, uint32_t from, std::initializer_list<uint32_t> indices) {
    for (const uint32_t k : indices) {
        game::kit::guest_word(rdram, to + 4 * k) = game::kit::guest_word(rdram, from + 4 * k);
    }
}

void behave_as_matrix_operations() {
    // Registering a slot again replaces its earlier behaviour.
    const auto on = [](uint32_t slot, SpyBehaviour behaviour) {
        spy_behaviours()[{four_cc("FMTX"), slot}] = std::move(behaviour);
    };
    on(fmtx::slot::copy, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        copy_words(rdram, args.word(0), args.word(1), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    });
    on(fmtx::slot::copy_3x3, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        // Words 3, 7, 11 and the whole of row 3 are left out, so the destination keeps its own
        // translation and fourth column.
        copy_words(rdram, args.word(0), args.word(1), {0, 1, 2, 4, 5, 6, 8, 9, 10});
    });
    on(fmtx::slot::identity, [](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t m = Arguments(rdram, ctx).word(0);
        for (uint32_t k = 0; k < 16; ++k) {
            // Multiples of five, 0, 5, 10 and 15, are the diagonal.
            guest_put_f32(rdram, m + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
        }
    });
    on(fmtx::slot::transpose_3x3, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        // All sixteen elements are read before the first is written, which lets a matrix be
        // transposed onto itself.
        float in[16];
        for (uint32_t k = 0; k < 16; ++k) {
            in[k] = guest_f32(rdram, args.word(1) + 4 * k);
        }
        for (uint32_t r = 0; r < 4; ++r) {
            for (uint32_t c = 0; c < 4; ++c) {
                // Only the upper 3x3 swaps rows and columns: element 1 takes in[4], while element
                // 12, the x translation, takes in[12].
                const bool rotation = r < 3 && c < 3;
                guest_put_f32(rdram, args.word(0) + 4 * (4 * r + c), rotation ? in[4 * c + r] : in[4 * r + c]);
            }
        }
    });
    on(fmtx::slot::transform_point, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        transform(rdram, args.word(0), args.word(1), args.word(2), true);
    });
    on(fmtx::slot::transform_vector, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        transform(rdram, args.word(0), args.word(1), args.word(2), false);
    });
    on(fmtx::slot::mul, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        multiply_matrices(rdram, args.word(0), args.word(1), args.word(2));
    });
    on(fmtx::slot::invert_rigid, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        test::float_matrix_spies::invert_rigid(rdram, args.word(0), args.word(1));
    });
    on(fmtx::slot::rotate_pivot_axis, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const uint32_t m = args.word(0), pivot = args.word(1), axis = args.word(2);
        // Sine and cosine arrive as raw float bits in integer words, so they are reinterpreted and
        // not converted.
        const float s = std::bit_cast<float>(args.word(3)), c = std::bit_cast<float>(args.word(4));
        const float ax = guest_f32(rdram, axis), ay = guest_f32(rdram, axis + 4), az = guest_f32(rdram, axis + 8);
        const float t = 1.0f - c;
        // The axis rotation (row-vector convention), then M's rotation after its transpose.
        const float r[3][3] = {{c + t * (ax * ax), ay * (ax * t) - az * s, ay * s + (t * az) * ax},
                               {az * s + ay * (ax * t), c + t * (ay * ay), (ay * t) * az - ax * s},
                               {(t * az) * ax - ay * s, ax * s + (ay * t) * az, c + t * (az * az)}};
        float before[3];
        // Where the pivot lands has to be noted before the rotation rows are overwritten.
        transform_into(rdram, m, before, pivot, true);
        // Each new row mixes all three old ones, so the rows are gathered here first; storing them
        // one at a time would feed turned rows into later sums.
        float turned[3][3];
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                turned[i][j] = (r[0][i] * at(rdram, m, 0, j) + r[1][i] * at(rdram, m, 1, j)) + r[2][i] * at(rdram, m, 2, j);
            }
        }
        for (uint32_t i = 0; i < 3; ++i) {
            for (uint32_t j = 0; j < 3; ++j) {
                guest_put_f32(rdram, m + 4 * (4 * i + j), turned[i][j]);
            }
        }
        float after[3];
        transform_into(rdram, m, after, pivot, true);
        for (uint32_t j = 0; j < 3; ++j) {
            // Shifts the translation so the pivot lands where it did before. With an identity M,
            // pivot (1, 0, 0) and a quarter turn about z (s 1, c 0), the pivot would go to (0, 1,
            // 0), so the translation gains (1, -1, 0).
            guest_put_f32(rdram, m + 4 * (12 + j), at(rdram, m, 3, j) + (before[j] - after[j]));
        }
    });
    on(fmtx::slot::translate, [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        const uint32_t m = args.word(0);
        const float x = std::bit_cast<float>(args.word(1)), y = std::bit_cast<float>(args.word(2)),
                    z = std::bit_cast<float>(args.word(3));
        for (uint32_t c = 0; c < 3; ++c) {
            // The offset is measured along the matrix's own axes: if row 0 is (0, 1, 0), an x of 2
            // adds 2 to the y translation. Only row 3 is written, so the rows read here stay
            // intact through the loop.
            const float moved = ((x * at(rdram, m, 0, c) + y * at(rdram, m, 1, c)) + z * at(rdram, m, 2, c));
            guest_put_f32(rdram, m + 4 * (12 + c), moved + at(rdram, m, 3, c));
        }
    });
}

// The offset is a template argument because a plain function pointer carries no state; each
// instantiation thus knows which routine it replaces.
template <uint32_t Offset>
void stand_in(uint8_t* rdram, trelic_context* ctx) {
    // Logged before the behaviour runs, so calls made from inside it come later in the log. Only
    // the four argument registers are kept, each cut to 32 bits.
    own_calls().push_back({Offset,
                           {static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                            static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)}});
    // Both result registers start at zero, and a behaviour may then overwrite them.
    ctx->r2 = 0;
    ctx->f0.fl = 0.0f;
    const auto found = own_behaviours().find(Offset);
    if (found != own_behaviours().end()) {
        found->second(rdram, ctx);
    }
}

#define DYNAMICS_WORLD_STAND_IN_(function, place) game::sections::ModulePlacedFunction{0, place, stand_in<place>},
const game::sections::ModulePlacedFunction built[] = {DYNAMICS_ROUTINES(DYNAMICS_WORLD_STAND_IN_)};
#undef DYNAMICS_WORLD_STAND_IN_

} // namespace dynamics_world

std::vector<OwnCall>& own_calls() {
    static std::vector<OwnCall> calls;
    return calls;
}

std::map<uint32_t, SpyBehaviour>& own_behaviours() {
    static std::map<uint32_t, SpyBehaviour> behaviours;
    return behaviours;
}

DynamicsWorld::DynamicsWorld(std::set<uint32_t> extra_spies, const std::set<uint32_t>& probed)
    : EngineWorld([&] {
          // The four neighbours are added to the test's own set before the base class is built
          // from it; a tag already present stays single.
          extra_spies.insert({four_cc("isct"), four_cc("DOBJ"), four_cc("TERR"), four_cc("MODL")});
          return extra_spies;
      }()) {
    for (const game::sections::ModulePlacedFunction& p : dynamics_world::built) {
        if (probed.count(p.offset) != 0) {
            module_stand_ins_.push_back({udyn::module.tag(), p.offset, p.function});
        }
    }
}

void DynamicsWorld::SetUp() {
    own_calls().clear();
    own_behaviours().clear();
    EngineWorld::SetUp();
    dynamics_world::behave_as_matrix_operations();
    load_module();
}

void DynamicsWorld::TearDown() {
    own_calls().clear();
    own_behaviours().clear();
    EngineWorld::TearDown();
}

void DynamicsWorld::load_module() {
    alloc(0x40); // the next load lands elsewhere
    block_ = acquire(udyn::module.tag());
    // A failed assertion leaves only this function, which is why nothing in SetUp follows the
    // load.
    ASSERT_NE(block_, 0u);
}

double DynamicsWorld::image_double(uint32_t offset) const {
    // The high word comes first in the image. Both are held in 64 bits so the shift keeps them:
    // 0x3FF00000 followed by 0 gives 1.0.
    const uint64_t high = image_word(udyn::module.tag(), offset);
    const uint64_t low = image_word(udyn::module.tag(), offset + 4);
    return std::bit_cast<double>(high << 32 | low);
}

// Calls a routine by its offset in the module instead of through a slot, passing the words in the
// order given.
game::kit::CallResult DynamicsWorld::routine(uint32_t offset, std::initializer_list<uint32_t> words) {
    game::kit::GuestCall call = caller();
    for (const uint32_t word : words) {
        call.word(word);
    }
    return call.call(udyn::module.address_of(offset));
}

std::vector<OwnCall> DynamicsWorld::own_calls_to(uint32_t offset) const {
    std::vector<OwnCall> found;
    for (const OwnCall& call : own_calls()) {
        if (call.offset == offset) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<uint32_t> DynamicsWorld::own_call_order() const {
    std::vector<uint32_t> order;
    for (const OwnCall& call : own_calls()) {
        order.push_back(call.offset);
    }
    return order;
}

// Clears in steps of four, so the size should be a multiple of four.
uint32_t DynamicsWorld::zeroed(uint32_t bytes) {
    const uint32_t address = alloc(bytes);
    for (uint32_t k = 0; k < bytes; k += 4) {
        ram.write_u32(address + k, 0);
    }
    return address;
}

uint32_t DynamicsWorld::new_vector(std::initializer_list<float> v) {
    const uint32_t address = alloc(16);
    put_floats(address, v);
    return address;
}

// Needs at least sixteen values, since at() throws on a shorter list; extra ones are ignored.
uint32_t DynamicsWorld::new_matrix(const std::vector<float>& rows) {
    const uint32_t m = alloc(udyn::matrix_bytes);
    for (uint32_t k = 0; k < 16; ++k) {
        ram.write_u32(m + 4 * k, bits(rows.at(k)));
    }
    return m;
}

std::vector<float> identity_pose() {
    return moved_pose(0, 0, 0);
}

std::vector<float> moved_pose(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// Row vectors multiply from the left, so sine 1 and cosine 0 send (1, 0, 0) to (0, 1, 0) before
// the translation. The pair must satisfy sine² + cosine² = 1, as 0.6 and 0.8 do, for the pose to
// stay rigid.
std::vector<float> turned_pose(float sine, float cosine, float x, float y, float z) {
    return {cosine, sine, 0, 0, -sine, cosine, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

} // namespace engine_test
