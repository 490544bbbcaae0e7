// FMTX and IMTX as the engine loads them: each from its file in the synthetic image,
// through qzModuleAcquire, at a new address at each load, with every export slot
// holding its routine where the module lies now; FMTX's neighbours acquired and
// released in their order; and a reload that starts the state over.
#include <gtest/gtest.h>

#include "game/engine/math/float_matrices.h"
#include "game/engine/math/fixed_matrices.h"
#include "matrix_world.h"
#include "trelic/function_lookup.h"

namespace float_matrices_module_test {

using namespace matrix_test;
namespace fm = game::engine::float_matrices;
namespace im = game::engine::fixed_matrices;

class MatrixModules : public MatrixWorld {
protected:
    // A loaded block starts with the export table, and the image follows it, so the base is the
    // block plus export_size. Each slot in emulated RAM must hold the image address plus the
    // export's offset. Looking that address up must then give the same host routine that the
    // module lists at that offset. This ties relocation and function registration together.
    void expect_loaded_at(const game::kit::GuestModule& module, uint32_t block) {
        const synthetic_rom::TestModule& file = module_file(module.tag());
        const uint32_t image = block + file.module.header.export_size;
        EXPECT_EQ(module.base(), image);
        EXPECT_EQ(file.module.header.section_sizes[0], module.code_bytes());
        // The sizes must match before the loop, because it indexes exports() by the file's slot
        // count.
        ASSERT_EQ(file.export_slots, module.exports().size());
        for (uint32_t slot = 0; slot < file.export_slots; ++slot) {
            const uint32_t address = game::kit::export_slot(rdram(), block, slot);
            EXPECT_EQ(address, image + module.exports()[slot]) << slot;
            trelic_func_t* routine = nullptr;
            for (const game::kit::Routine& r : module.routines()) {
                if (r.position == module.exports()[slot]) {
                    routine = r.function;
                }
            }
            EXPECT_EQ(LOOKUP_FUNC(address), routine) << slot;
        }
    }

    /// Releases the module and fills its old place, so that the next load lands elsewhere.
    void release_and_take_its_place(uint32_t tag, uint32_t block) {
        release(tag);
        bool taken = false;
        // The small blocks are never freed, so once one falls inside the first 0x40 bytes of the
        // old block that place stays occupied for the next load. The bound of 4000 turns a heap
        // that never offers the place into a failure instead of an endless loop.
        for (int k = 0; k < 4000 && !taken; ++k) {
            const uint32_t small = alloc(0x40);
            ASSERT_NE(small, 0u);
            taken = small >= block && small < block + 0x40;
        }
        // An ASSERT returns from this helper only, so the calling test still runs on; its own
        // check that the second address differs is what confirms the move.
        ASSERT_TRUE(taken);
    }
};

TEST_F(MatrixModules, EachLoadsAtTwoAddressesAndAnswersThroughItsSlots) {
    for (const game::kit::GuestModule* module : {&fm::module, &im::module}) {
        SCOPED_TRACE(testing::Message() << std::hex << module->tag());
        const uint32_t first = acquire(module->tag());
        ASSERT_NE(first, 0u);
        expect_loaded_at(*module, first);
        release_and_take_its_place(module->tag(), first);
        // The second load has to write every slot afresh: offsets from the first load would still
        // point into the old image, and expect_loaded_at would see them as differing from the new
        // base.
        const uint32_t second = acquire(module->tag());
        ASSERT_NE(second, 0u);
        EXPECT_NE(second, first);
        expect_loaded_at(*module, second);
        release(module->tag());
    }
    // The image's layout is the one the cells assume.
    const synthetic_rom::TestModule& fmtx = module_file(fm::module.tag());
    // The first two sections together must end where the state's cells end, since the tests reach
    // those cells as offsets from the module's base.
    EXPECT_EQ(fmtx.module.header.section_sizes[0] + fmtx.module.header.section_sizes[1], fm::state::data_end);
    const synthetic_rom::TestModule& imtx = module_file(im::module.tag());
    EXPECT_GE(imtx.module.header.bss_size, im::state::bss_bytes); // rounded up to its alignment
}

TEST_F(MatrixModules, FmtxAcquiresMathVectorsAndThePoolInOrderAndReleasesThemAtShutdown) {
    const uint32_t fmtx = acquire(four_cc("FMTX"));
    ASSERT_NE(fmtx, 0u);
    // These are looked up and not acquired, so that FMTX holds the references. The zeros after the
    // release depend on that: a reference taken here would keep the neighbour loaded.
    const uint32_t math = get(four_cc("MATH"));
    const uint32_t vectors = get(four_cc("FVEC"));
    const uint32_t pool = get(four_cc("IMTX"));
    ASSERT_NE(math, 0u);
    ASSERT_NE(vectors, 0u);
    ASSERT_NE(pool, 0u);
    // FMTX keeps each neighbour's block address in a cell of its own state, and the three cells
    // must agree with what the loader reports.
    EXPECT_EQ(ram.read_u32(fm::module.address_of(fm::state::math_module)), math);
    EXPECT_EQ(ram.read_u32(fm::module.address_of(fm::state::vector_module)), vectors);
    EXPECT_EQ(ram.read_u32(fm::module.address_of(fm::state::fixed_matrix_module)), pool);
    // Loaded in the order acquired: each block lies above the one before in a fresh heap.
    EXPECT_LT(math, vectors);
    EXPECT_LT(vectors, pool);
    // Nothing has been set since the load, so the identity here is the starting value of all three
    // camera matrices.
    for (const uint32_t m : {fm::state::view, fm::state::projection, fm::state::view_projection}) {
        EXPECT_EQ(read_matrix(fm::module.address_of(m)), identity16);
    }

    release(four_cc("FMTX"));
    EXPECT_EQ(get(four_cc("MATH")), 0u);
    EXPECT_EQ(get(four_cc("FVEC")), 0u);
    EXPECT_EQ(get(four_cc("IMTX")), 0u);
}

TEST_F(MatrixModules, AReloadStartsTheCameraMatricesTheOriginAndThePoolOver) {
    uint32_t fmtx = acquire(four_cc("FMTX"));
    // A quarter turn about z with translation (5, 6, 7), different from the identity in both
    // parts, so a view that survived the reload could not pass for a fresh one.
    const uint32_t turned = new_matrix({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1});
    call_slot(fmtx, fm::slot::set_view, {turned});
    caller().single(1.0f).single(2.0f).single(3.0f).call_export(fmtx, fm::slot::set_origin);
    const uint32_t pool = get(four_cc("IMTX"));
    // The emitted count is read after the frame's opening list has run, here and again after the
    // reload, so the 2 and the 0 are taken at the same point of a frame.
    start_frame();
    EXPECT_EQ(call_slot(pool, im::slot::get_stats, {im::stats::emitted}).v0, 2u) << "the view set-up's two loads";

    // Releasing FMTX also unloads the pool it acquired, which is why one release is enough to
    // start both modules over.
    release(four_cc("FMTX"));
    fmtx = acquire(four_cc("FMTX"));
    const uint32_t out = alloc(64);
    call_slot(fmtx, fm::slot::get_view, {out});
    EXPECT_EQ(read_matrix(out), identity16);
    // With the origin back at zero the result equals the input; an origin of (1, 2, 3) left from
    // before would show up in the translation.
    call_slot(fmtx, fm::slot::sub_origin, {out, turned});
    EXPECT_EQ(read_matrix(out), read_matrix(turned)) << "origin (0, 0, 0) again";
    // The pool was loaded anew, so its address is asked for again; the earlier one belongs to the
    // released block.
    const uint32_t new_pool = get(four_cc("IMTX"));
    start_frame();
    EXPECT_EQ(call_slot(new_pool, im::slot::get_stats, {im::stats::emitted}).v0, 0u);
}

TEST_F(MatrixModules, NeighboursSeeTheCallsThroughTheirExportSlots) {
    const uint32_t fmtx = acquire(four_cc("FMTX"));
    const uint32_t m = new_matrix(identity16);
    // Loading may already have recorded calls, and the exact counts below hold only from an empty
    // record.
    spy_calls().clear();
    caller().word(m).single(0.5f).word(fm::axis::z).call_export(fmtx, fm::slot::rotate);
    const std::vector<SpyCall> math = calls_to(four_cc("MATH"));
    ASSERT_EQ(math.size(), 2u);
    EXPECT_EQ(math[0].slot, math_slot::sin);
    EXPECT_EQ(math[0].f12, 0.5f);
    EXPECT_EQ(math[1].slot, math_slot::cos);
    EXPECT_EQ(math[1].f12, 0.5f);

    const uint32_t out = alloc(12);
    spy_calls().clear();
    // Row 2 begins 32 bytes in (two rows of four 4-byte floats). It is copied to out and then
    // negated in place, so the source matrix is left alone. The turn about z above did not change
    // this row, which is still (0, 0, 1).
    call_slot(fmtx, fm::slot::get_row_2_neg, {out, m});
    const std::vector<SpyCall> vectors = calls_to(four_cc("FVEC"));
    ASSERT_EQ(vectors.size(), 2u);
    EXPECT_EQ(vectors[0].slot, vector_slot::copy);
    EXPECT_EQ(vectors[0].word(0), out);
    EXPECT_EQ(vectors[0].word(1), m + 32);
    EXPECT_EQ(vectors[1].slot, vector_slot::negate);
    EXPECT_EQ(vectors[1].word(0), out);
    EXPECT_EQ(vectors[1].word(1), out);
    EXPECT_EQ(read_vector(out), (std::array<float, 3>{-0.0f, -0.0f, -1.0f}));

    // The translation is set through the vector module, its floats as word bits.
    spy_calls().clear();
    caller().word(m).single(4.0f).single(5.0f).single(6.0f).call_export(fmtx, fm::slot::set_translation);
    const std::vector<SpyCall> set = calls_to(four_cc("FVEC"), vector_slot::set);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].word(0), m + 48);
    // A pointer comes first in this call, so under o32 the floats after it travel in integer
    // registers; they are read back from argument words 1 to 3, not from f12.
    EXPECT_EQ(set[0].single_word(1), 4.0f);
    EXPECT_EQ(set[0].single_word(3), 6.0f);
    // The vector call writes the 12 bytes from m + 48 to m + 59, so the last element at m + 60 has
    // to keep its 1.
    EXPECT_EQ(ram.read_f32(m + 60), 1.0f) << "m[3][3] stays";
}

} // namespace float_matrices_module_test
