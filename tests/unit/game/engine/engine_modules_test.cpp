// The math and collision modules as the engine loads them: each from the synthetic
// image's file through qzModuleAcquire, at a new address at each load, every export
// slot answering at the routine of its offset; their neighbours reached through their
// export tables; a reload starting the module's state over.
#include <gtest/gtest.h>

#include "engine_world.h"
#include "game/engine/collision/intersection.h"
#include "game/engine/collision/query_buffer.h"
#include "game/engine/math/curves.h"
#include "game/engine/math/quaternions.h"
#include "game/engine/math/scalar_math.h"
#include "game/engine/math/vectors.h"
#include "game/kit/module_exports.h"
#include "trelic/function_lookup.h"

namespace engine_test {
namespace engine_modules_test {
namespace {

namespace math = game::engine::scalar_math;
namespace fvec = game::engine::vectors;
namespace quat = game::engine::quaternions;
namespace grph = game::engine::curves;
namespace isct = game::engine::intersection;
namespace qery = game::engine::query_buffer;

// Adds two helpers to the engine world. load_twice owns the acquire and release of a module and
// runs expect_slots before the caller's own check on each load.
class EngineModules : public EngineWorld {
protected:
    // The module must still be loaded at block, because the table and the routines are read from
    // guest memory and the function lookup at this load's addresses.
    void expect_slots(const game::kit::GuestModule& module, uint32_t block) {
        const uint32_t image = image_of(module.tag(), block);
        // The base has to follow the current load: a base kept from the first load would differ
        // from the second image's address.
        EXPECT_EQ(module.base(), image);
        // A mismatch here returns from this helper only, before the loop indexes the export list;
        // load_twice still goes on to run its check.
        ASSERT_EQ(module.exports().size(), file_of(module.tag()).export_slots);
        for (uint32_t slot = 0; slot < module.exports().size(); ++slot) {
            EXPECT_EQ(game::kit::export_slot(rdram(), block, slot), image + module.exports()[slot]) << slot;
        }
        // The lookup goes by guest address, so each routine has to be found at this image's base
        // plus its position, exported or not.
        for (const game::kit::Routine& routine : module.routines()) {
            EXPECT_EQ(LOOKUP_FUNC(image + routine.position), routine.function) << std::hex << routine.position;
        }
    }

    /// Loads the module twice at different places; `check` runs against each load.
    void load_twice(const game::kit::GuestModule& module, const std::function<void(uint32_t)>& check) {
        // Releasing between the two acquires is what forces a real second load; acquiring a module
        // that is still held yields the block already there. The check must use the block it is
        // given, since the first one is stale by the second run.
        const uint32_t first = acquire(module.tag());
        ASSERT_NE(first, 0u);
        expect_slots(module, first);
        check(first);
        release(module.tag());
        ASSERT_NE(alloc(0x100), 0u); // its old place taken, the next load lies elsewhere
        const uint32_t second = acquire(module.tag());
        ASSERT_NE(second, 0u);
        EXPECT_NE(second, first);
        expect_slots(module, second);
        check(second);
        release(module.tag());
    }
};

TEST_F(EngineModules, EachLoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    load_twice(math::module, [&](uint32_t block) {
        // A negative operand gives 0 and not a NaN. Both results are exactly representable, so
        // plain equality is enough.
        EXPECT_EQ(caller().single(-4.0f).call_export(block, math::slot::sqrt).f0, 0.0f);
        EXPECT_EQ(caller().single(6.25f).call_export(block, math::slot::sqrt).f0, 2.5f);
    });
    load_twice(fvec::module, [&](uint32_t block) {
        const uint32_t v = alloc(12);
        put_floats(v, {3.0f, 0.0f, 4.0f});
        EXPECT_EQ(call_slot(block, fvec::slot::length, {v}).f0, 5.0f);
    });
    load_twice(grph::module, [&](uint32_t block) {
        const uint32_t g = alloc(grph::graph::size);
        // Two points follow the count as pairs, (0, 0) and (2, 8). The line between them rises 4
        // per unit, so 0.5 gives 2.
        ram.write_u32(g, 2);
        put_floats(g + 4, {0.0f, 0.0f, 2.0f, 8.0f});
        EXPECT_EQ(caller().word(g).single(0.5f).call_export(block, grph::slot::eval).f0, 2.0f);
    });
    load_twice(isct::module, [&](uint32_t block) {
        // (1, 1, 1) and (0, 0, 0) lie the square root of 3 apart, about 1.73, which is within the
        // radius of 2.
        const auto inside = caller()
                                .single(1.0f)
                                .single(1.0f)
                                .single(1.0f)
                                .single(0.0f)
                                .single(0.0f)
                                .single(0.0f)
                                .single(2.0f)
                                .call_export(block, isct::slot::point_in_sphere)
                                .v0;
        EXPECT_EQ(inside, 1u);
    });
    load_twice(qery::module, [&](uint32_t block) {
        EXPECT_EQ(call_slot(block, qery::slot::get_record_capacity).v0, 7u);
        // The pointer leads into the loaded image, so its expected value is worked out afresh for
        // each load.
        EXPECT_EQ(call_slot(block, qery::slot::get_count_ptr).v0,
                  image_of(qery::module.tag(), block) + qery::state::count);
    });
    behave_as_float_matrices();
    load_twice(quat::module, [&](uint32_t block) {
        const uint32_t q = alloc(16);
        const uint32_t copy = alloc(16);
        put_floats(q, {0.5f, -0.5f, 0.25f, 1.0f});
        // The destination comes first and the source second.
        call_slot(block, quat::slot::copy, {copy, q});
        EXPECT_EQ(floats_at(copy, 4), (std::vector<float>{0.5f, -0.5f, 0.25f, 1.0f}));
    });
}

TEST_F(EngineModules, EntriesAcquireTheirNeighboursAndShutdownsReleaseThem) {
    // Reference counts are kept by id, and the ids are looked up once so that the counts can still
    // be read after the modules have gone.
    const uint32_t math_id = static_cast<uint32_t>(find_id(four_cc("MATH")));
    const uint32_t vectors_id = static_cast<uint32_t>(find_id(four_cc("FVEC")));
    const uint32_t matrices_id = static_cast<uint32_t>(find_id(four_cc("FMTX")));

    const uint32_t vectors = acquire(four_cc("FVEC"));
    // The test never acquires MATH itself, so this one reference comes from FVEC's entry.
    EXPECT_EQ(ref_count(math_id), 1u);
    // get returns the loaded block without adding a reference; the count of 2 further down relies
    // on that.
    EXPECT_EQ(ram.read_u32(image_of(four_cc("FVEC"), vectors) + fvec::state::math_module), get(four_cc("MATH")));

    const uint32_t intersection = acquire(four_cc("ISCT"));
    const uint32_t isct_image = image_of(four_cc("ISCT"), intersection);
    EXPECT_EQ(ref_count(math_id), 2u); // FVEC's and ISCT's
    EXPECT_EQ(ram.read_u32(isct_image + isct::state::math_module), get(four_cc("MATH")));
    // ISCT's acquire of FVEC gives the same block the test already holds, with one more reference
    // on it.
    EXPECT_EQ(ram.read_u32(isct_image + isct::state::vector_module), vectors);

    const uint32_t quaternions = acquire(four_cc("QUAT"));
    EXPECT_EQ(ref_count(matrices_id), 1u);
    EXPECT_EQ(ram.read_u32(image_of(four_cc("QUAT"), quaternions) + quat::state::matrix_module), get(four_cc("FMTX")));

    release(four_cc("QUAT"));
    EXPECT_EQ(ref_count(matrices_id), 0u);
    release(four_cc("ISCT"));
    // ISCT's shutdown drops its hold on FVEC, leaving the test's own. MATH goes from 2 to 1 here
    // and to 0 once FVEC is shut down.
    EXPECT_EQ(ref_count(vectors_id), 1u);
    release(four_cc("FVEC"));
    EXPECT_EQ(ref_count(vectors_id), 0u);
    EXPECT_EQ(ref_count(math_id), 0u);
    EXPECT_EQ(get(four_cc("MATH")), 0u);
}

TEST_F(EngineModules, AReloadStartsTheRandomSequenceAndTheQueryTablesOver) {
    // The starting seed is read from the module's file image, so the expectation does not depend
    // on any load.
    const uint32_t seed = image_word(four_cc("MATH"), math::state::random_state);
    uint32_t block = acquire(four_cc("MATH"));
    EXPECT_EQ(call_slot(block, math::slot::get_random_seed).v0, seed);
    const float first = call_slot(block, math::slot::random).f0;
    call_slot(block, math::slot::random);
    // The state must have moved by now; otherwise the comparison after the reload would pass even
    // if nothing were reset.
    EXPECT_NE(call_slot(block, math::slot::get_random_seed).v0, seed);
    release(four_cc("MATH"));
    block = acquire(four_cc("MATH"));
    EXPECT_EQ(call_slot(block, math::slot::get_random_seed).v0, seed);
    EXPECT_EQ(call_slot(block, math::slot::random).f0, first);
    release(four_cc("MATH"));

    // Measured with QERY not loaded, so the total covers its image as well as the tables it
    // allocates.
    const uint32_t free_before = free_total();
    block = acquire(four_cc("QERY"));
    // The pool address was not allocated by this test. The free total must still come back after
    // the release, with the record pool pointing there.
    call_slot(block, qery::slot::set_record_pool, {0x80300000u, 3});
    call_slot(block, qery::slot::set_context, {0x1234u, 5});
    release(four_cc("QERY"));
    EXPECT_EQ(free_total(), free_before) << "the shutdown frees every table";
    block = acquire(four_cc("QERY"));
    EXPECT_EQ(call_slot(block, qery::slot::get_records).v0,
              ram.read_u32(image_of(four_cc("QERY"), block) + qery::state::records));
    // The context 0x1234 and index 5 set before the release must not survive into the new load.
    EXPECT_EQ(call_slot(block, qery::slot::get_context).v0, 0u);
    EXPECT_EQ(call_slot(block, qery::slot::get_context_index).v0, 0u);
    release(four_cc("QERY"));
}

} // namespace
} // namespace engine_modules_test
} // namespace engine_test
