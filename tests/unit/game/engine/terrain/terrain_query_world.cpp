/*
 * Gives terrain query tests a world in which the matrix, stack and part-test slots that TERR calls
 * are answered by host lambdas working on guest memory. SetUp registers them after the base world
 * is up; a test then fills its layouts and calls acquire_terrain_module, which has to come before
 * a part test or query_cell needs QERY's image. A walk pushes matrices on the modelled MODL stack,
 * and every part test logs its arguments, the matrix it was given and the current tag word before
 * a hook set by the test may answer or act. Models are built from the part lists the test
 * supplies.
 */
#include "terrain_query_world.h"

#include <bit>
#include <cmath>

#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/float_matrices.h"
#include "game/engine/objects/models.h"
#include "game/engine/terrain/terrain.h"
#include "game/kit/guest_arguments.h"
#include "game/kit/guest_memory.h"

namespace engine_test {

namespace terrain_query_world {

using game::kit::Arguments;
namespace modl = game::engine::models::slot;
namespace fmtx = game::engine::float_matrices::slot;

constexpr uint32_t model_bytes = 0x24;
constexpr uint32_t header_bytes = 12;
constexpr uint32_t part_bytes = 44;

// Returns a copy, so a logged matrix keeps its values when a later push overwrites that stack
// level.
std::array<float, 16> matrix_at(uint8_t* rdram, uint32_t address) {
    std::array<float, 16> m{};
    for (uint32_t k = 0; k < 16; ++k) {
        m[k] = game::kit::guest_f32(rdram, address + 4 * k);
    }
    return m;
}

void put_matrix(uint8_t* rdram, uint32_t address, const std::array<float, 16>& m) {
    for (uint32_t k = 0; k < 16; ++k) {
        game::kit::guest_put_f32(rdram, address + 4 * k, m[k]);
    }
}

} // namespace terrain_query_world

// The axes become rows 0 to 2 and t becomes row 3. Each element is rounded to 16.16 and split into
// big-endian halves 32 bytes apart: t[0] = 1.5 is 0x00018000, so bytes 24 and 25 hold 00 01 and
// bytes 56 and 57 hold 80 00. Going through int32_t keeps negative values in two's complement.
std::array<uint8_t, 64> fixed_matrix(const std::array<float, 9>& axes, const std::array<float, 3>& t) {
    const float m[16] = {axes[0], axes[1], axes[2], 0, axes[3], axes[4], axes[5], 0,
                         axes[6], axes[7], axes[8], 0, t[0],    t[1],    t[2],    1};
    std::array<uint8_t, 64> bytes{};
    for (uint32_t k = 0; k < 16; ++k) {
        const auto fixed = static_cast<uint32_t>(static_cast<int32_t>(std::lround(m[k] * 65536.0f)));
        bytes[2 * k] = static_cast<uint8_t>(fixed >> 24);
        bytes[2 * k + 1] = static_cast<uint8_t>(fixed >> 16);
        bytes[0x20 + 2 * k] = static_cast<uint8_t>(fixed >> 8);
        bytes[0x20 + 2 * k + 1] = static_cast<uint8_t>(fixed);
    }
    return bytes;
}

std::array<uint8_t, 64> fixed_translation(float x, float y, float z) {
    return fixed_matrix({1, 0, 0, 0, 1, 0, 0, 0, 1}, {x, y, z});
}

void TerrainQueryWorld::acquire_terrain_module() {
    terrain_block = acquire(four_cc("TERR"));
    terrain_image = image_of(four_cc("TERR"), terrain_block);
    query_block = acquire(four_cc("QERY"));
    query_image = image_of(four_cc("QERY"), query_block);
}

// Turns an offset into QERY's image into a guest address.
uint32_t TerrainQueryWorld::query_cell(uint32_t offset) {
    return query_image + offset;
}

void TerrainQueryWorld::SetUp() {
    TerrainWorld::SetUp();
    using namespace terrain_query_world;
    part_tests.clear();
    point_answer = nullptr;
    sphere_action = nullptr;
    segment_action = nullptr;
    // -1 means an empty stack; 0 is the first stored level.
    stack_index = -1;
    pushes = 0;
    pops = 0;
    stack_storage_ = alloc(64 * stack_capacity);
    auto& behave = spy_behaviours();
    behave[{four_cc("FMTX"), fmtx::from_fixed}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        uint32_t words[16];
        for (int k = 0; k < 16; ++k) {
            words[k] = args.word(2 + k);
        }
        const auto half = [&](uint32_t byte) {
            return byte % 4 == 0 ? words[byte / 4] >> 16 : words[byte / 4] & 0xFFFF;
        };
        for (uint32_t k = 0; k < 16; ++k) {
            const auto v = static_cast<int32_t>((half(2 * k) << 16) | half(0x20 + 2 * k));
            game::kit::guest_put_f32(rdram, args.word(0) + 4 * k, static_cast<float>(v) / 65536.0f);
        }
    };
    // Row 3, the translation, is not touched.
    behave[{four_cc("FMTX"), fmtx::scale}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        for (uint32_t row = 0; row < 3; ++row) {
            const float s = std::bit_cast<float>(args.word(1 + static_cast<int>(row)));
            for (uint32_t c = 0; c < 4; ++c) {
                const uint32_t at = args.word(0) + 4 * (4 * row + c);
                game::kit::guest_put_f32(rdram, at, game::kit::guest_f32(rdram, at) * s);
            }
        }
    };
    behave[{four_cc("FMTX"), fmtx::mul}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        multiply_matrices(rdram, args.word(0), args.word(1), args.word(2));
    };
    behave[{four_cc("FMTX"), fmtx::copy}] = [](uint8_t* rdram, trelic_context* ctx) {
        const Arguments args(rdram, ctx);
        put_matrix(rdram, args.word(0), matrix_at(rdram, args.word(1)));
    };

    // MODL's matrix stack.
    behave[{four_cc("MODL"), modl::stack_reset}] = [this](uint8_t*, trelic_context*) { stack_index = -1; };
    // A push past the capacity is counted and moves the index but stores nothing, so the matching
    // pops lead back to levels that are still intact.
    behave[{four_cc("MODL"), modl::stack_push}] = [this](uint8_t* rdram, trelic_context* ctx) {
        ++pushes;
        ++stack_index;
        if (stack_index >= stack_capacity) {
            return;
        }
        const uint32_t level = stack_storage_ + 64 * static_cast<uint32_t>(stack_index);
        const uint32_t m = Arguments(rdram, ctx).word(0);
        if (stack_index == 0) {
            put_matrix(rdram, level, matrix_at(rdram, m));
        } else {
            // Composes the new matrix with the level below. Over a parent with scale 0.5 and x
            // 0.5, a child moved by 2 lands at 0.5 + 2 * 0.5 = 1.5 and inherits the scale.
            multiply_matrices(rdram, level, level - 64, m);
        }
    };
    // A pop of an empty stack is counted but leaves the index at -1, so the next push starts again
    // at level 0.
    behave[{four_cc("MODL"), modl::stack_pop}] = [this](uint8_t*, trelic_context*) {
        ++pops;
        if (stack_index != -1) {
            --stack_index;
        }
    };
    behave[{four_cc("MODL"), modl::stack_top}] = [this](uint8_t*, trelic_context* ctx) {
        // The address is worked out without a check, so it names a stored matrix only while the
        // index is within 0 and the capacity.
        ctx->r2 = stack_storage_ + 64 * static_cast<uint32_t>(stack_index);
    };

    // The part tests: point (x, y, z, matrix, part), sphere (x, y, z, r, matrix, part,
    // model), segment (six floats, matrix, part, model).
    const auto log = [this](uint8_t* rdram, trelic_context* ctx, uint32_t slot, uint32_t floats) {
        const Arguments args(rdram, ctx);
        PartTestCall call{};
        call.slot = slot;
        // The first two floats arrive in f12 and f14 and the others as argument words at their own
        // position. For the sphere, z and the radius are words 2 and 3, the matrix word 4, the
        // part 5 and the model 6.
        call.values[0] = ctx->f12.fl;
        call.values[1] = ctx->f14.fl;
        for (uint32_t k = 2; k < floats; ++k) {
            call.values[k] = std::bit_cast<float>(args.word(static_cast<int>(k)));
        }
        call.matrix = args.word(static_cast<int>(floats));
        call.part = args.word(static_cast<int>(floats) + 1);
        // The point test is passed no model, so 0 is logged.
        call.model = slot == modl::point_in_part ? 0 : args.word(static_cast<int>(floats) + 2);
        call.top = matrix_at(rdram, call.matrix);
        call.stack_index = stack_index;
        call.tag = game::kit::guest_word(rdram, query_cell(game::engine::query_buffer::state::tag_word));
        part_tests.push_back(call);
        return call;
    };
    // The logging lambda is a local of SetUp, so it is captured by value to outlive it.
    behave[{four_cc("MODL"), modl::point_in_part}] = [this, log](uint8_t* rdram, trelic_context* ctx) {
        const PartTestCall call = log(rdram, ctx, modl::point_in_part, 3);
        // Without a hook the answer is -1, a point outside the part, and the walk goes on to the
        // next one.
        ctx->r2 = static_cast<uint32_t>(point_answer ? point_answer(call) : -1);
    };
    behave[{four_cc("MODL"), modl::collide_sphere}] = [this, log](uint8_t* rdram, trelic_context* ctx) {
        const PartTestCall call = log(rdram, ctx, modl::collide_sphere, 4);
        if (sphere_action) {
            sphere_action(call);
        }
    };
    behave[{four_cc("MODL"), modl::collide_segment}] = [this, log](uint8_t* rdram, trelic_context* ctx) {
        const PartTestCall call = log(rdram, ctx, modl::collide_segment, 6);
        if (segment_action) {
            segment_action(call);
        }
    };

    // Models with part lists: the record, the part-list header and the parts in one block.
    behave[{four_cc("QZMD"), 1}] = [this](uint8_t* rdram, trelic_context* ctx) {
        const uint32_t location = Arguments(rdram, ctx).word(0);
        uint32_t id = 0;
        for (uint32_t k = 0; k < models.size(); ++k) {
            if (game::kit::GuestCall(rdram, ctx).word(four_cc("QZMD")).word(k).call(qzAssetGetLocation).v0 ==
                location) {
                id = k;
            }
        }
        // A model without a layout gets an empty part list, still with a valid header.
        const std::vector<PartLayout> parts = id < model_parts.size() ? model_parts[id] : std::vector<PartLayout>{};
        // Two parts, for example, take 36 + 12 + 88 = 136 bytes.
        const uint32_t bytes = model_bytes + header_bytes + part_bytes * static_cast<uint32_t>(parts.size());
        const uint32_t model = game::kit::GuestCall(rdram, ctx).word(bytes).call(qzMemAlloc).v0;
        game::kit::fill_guest_bytes(rdram, model, bytes, 0);
        const uint32_t header = model + model_bytes;
        const uint32_t records = header + header_bytes;
        game::kit::guest_word(rdram, model) = header;
        game::kit::guest_put_u8(rdram, model + 5, id < model_flags.size() ? model_flags[id] : 0);
        game::kit::guest_word(rdram, header) = records;
        // The part count is a single byte, so a layout can have at most 255 parts.
        game::kit::guest_put_u8(rdram, header + 8, static_cast<uint8_t>(parts.size()));
        for (uint32_t k = 0; k < parts.size(); ++k) {
            game::kit::guest_put_u8(rdram, records + part_bytes * k + 6, parts[k].depth);
            game::kit::guest_put_u8(rdram, records + part_bytes * k + 7, parts[k].flags);
        }
        ctx->r2 = model;
    };
}

} // namespace engine_test
