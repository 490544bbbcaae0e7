#include "collision_world.h"

#include "game/engine/math/float_matrices.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {

namespace collision_world {

namespace fmtx = game::engine::float_matrices;
using game::kit::guest_f32;
using game::kit::guest_put_f32;

/// out.c = sum over r < 3 of in[r] m[r][c], plus the translation when `point`.
void transform(uint8_t* rdram, uint32_t m, uint32_t out, uint32_t in, bool point) {
    // The input is read completely, and the result is kept in a local array until the end, so out
    // may be the same address as in.
    const float x = guest_f32(rdram, in), y = guest_f32(rdram, in + 4), z = guest_f32(rdram, in + 8);
    float result[3];
    for (uint32_t c = 0; c < 3; ++c) {
        const auto at = [&](uint32_t r) { return guest_f32(rdram, m + 4 * (4 * r + c)); };
        // The grouping matters: float addition is not associative, and another order could change
        // the last bit of a result.
        result[c] = (x * at(0) + y * at(1)) + z * at(2);
        if (point) {
            result[c] = result[c] + at(3);
        }
    }
    for (uint32_t c = 0; c < 3; ++c) {
        guest_put_f32(rdram, out + 4 * c, result[c]);
    }
}

void behave_as_matrix_operations() {
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::copy}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        for (uint32_t k = 0; k < 16; ++k) {
            // Copied as words rather than floats, so the bit patterns arrive unchanged. Argument 0
            // is the destination.
            game::kit::guest_word(rdram, args.word(0) + 4 * k) = game::kit::guest_word(rdram, args.word(1) + 4 * k);
        }
    };
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::transform_point}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        transform(rdram, args.word(0), args.word(1), args.word(2), true);
    };
    spy_behaviours()[{four_cc("FMTX"), fmtx::slot::transform_vector}] = [](uint8_t* rdram, trelic_context* ctx) {
        const game::kit::Arguments args(rdram, ctx);
        transform(rdram, args.word(0), args.word(1), args.word(2), false);
    };
}

} // namespace collision_world

void CollisionWorld::SetUp() {
    EngineWorld::SetUp();
    collision_world::behave_as_matrix_operations();
}

void CollisionWorld::load_module() {
    block_ = acquire(isct::module.tag());
    ASSERT_NE(block_, 0u);
}

uint32_t CollisionWorld::new_segment(std::initializer_list<float> start, std::initializer_list<float> end,
                                     int32_t flags) {
    const uint32_t s = alloc(isct::segment::size);
    put_floats(s + isct::segment::end, end);
    put_floats(s + isct::segment::start, start);
    ram.write_u32(s + isct::segment::flags, static_cast<uint32_t>(flags));
    return s;
}

uint32_t CollisionWorld::new_matrix(const std::vector<float>& rows) {
    const uint32_t m = alloc(64);
    for (uint32_t k = 0; k < 16; ++k) {
        // The checked access throws if fewer than 16 values are given; extra values are ignored.
        ram.write_u32(m + 4 * k, bits(rows.at(k)));
    }
    return m;
}

std::vector<float> translation_matrix(float x, float y, float z) {
    // The translation sits in the last row, where transform() picks it up as row 3 for points and
    // skips it for directions.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

} // namespace engine_test
