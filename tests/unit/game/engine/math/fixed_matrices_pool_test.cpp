// IMTX: the pool's capacity from the engine parameter, the matrices copied into the
// current frame's buffer until it is full, the buffer switch hung on the graphics
// manager's frame-opening list, the previous frame's counts, the command words, and
// the Mtx helpers.
#include <gtest/gtest.h>

#include "game/engine/math/fixed_matrices.h"
#include "game/main_segment/engine_parameters.h"
#include "matrix_world.h"

namespace fixed_matrices_pool_test {

using namespace matrix_test;
namespace im = game::engine::fixed_matrices;

// Tests on this fixture load the pool themselves instead of in SetUp, because the capacity
// parameter has to be in place before the module loads and reads it.
class MatrixPool : public MatrixWorld {
protected:
    // A helper that returns a value cannot use ASSERT, so a failed load is reported here and the
    // test goes on with 0.
    uint32_t load_pool() {
        const uint32_t pool = acquire(four_cc("IMTX"));
        EXPECT_NE(pool, 0u);
        return pool;
    }

    /// qzImtxEmit with a by-value matrix whose words are `base` + k, and the flags word.
    uint32_t emit(uint32_t pool, uint32_t base, uint32_t flags) {
        // The matrix travels as sixteen separate argument words, so the flags are the seventeenth.
        // With base 0x200 the last matrix word is 0x200 + 15 = 0x20F.
        game::kit::GuestCall call = caller();
        for (uint32_t k = 0; k < 16; ++k) {
            call.word(base + k);
        }
        return call.word(flags).call_export(pool, im::slot::emit).v0;
    }

    // The counts read here belong to the frame that has ended, so a test calls start_frame before
    // it looks at what it has just emitted.
    int32_t stat(uint32_t pool, int32_t which) {
        return static_cast<int32_t>(call_slot(pool, im::slot::get_stats, {static_cast<uint32_t>(which)}).v0);
    }

    // The half is read as signed, so a stored 0xFFFF shows as -1 and not as 65535.
    int16_t capacity() const { return static_cast<int16_t>(ram.read_u16(im::module.address_of(im::state::capacity))); }
};

TEST_F(MatrixPool, CapacityComesFromTheParameterBlockElseOneHundred) {
    const struct {
        const char* what;
        bool block;
        uint16_t first;
        int16_t expected;
    } cases[] = {{"no parameter", false, 0, 100}, {"zero", true, 0, 100}, {"250", true, 250, 250}, {"7", true, 7, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the parameter word keeps the block of the case before from leaking into this
        // one, and is what makes the "no parameter" case.
        ram.write_u32(game::main_segment::engine_parameter_word(im::capacity_parameter), 0);
        if (c.block) {
            // The second half is a marker: a capacity taken from the whole word or from the wrong
            // half would not match the expected value.
            set_parameter_halves(im::capacity_parameter, {c.first, 0x1234});
        }
        load_pool();
        EXPECT_EQ(capacity(), c.expected);
        const uint32_t buffer = ram.read_u32(im::module.address_of(im::state::buffers));
        EXPECT_NE(buffer, 0u);
        EXPECT_EQ(buffer % 16, 0u);
        // Without the release the next acquire would find the module already loaded, and the new
        // parameter would not be read.
        release(four_cc("IMTX"));
    }
}

TEST_F(MatrixPool, ANegativeCountInTheParameterBlockGivesAPoolThatIsAlwaysFull) {
    // Only zero falls back to one hundred. 0xFFFF is kept as -1, so the buffer allocation fails
    // and the pointer stays null.
    set_parameter_halves(im::capacity_parameter, {0xFFFF});
    const uint32_t pool = load_pool();
    EXPECT_EQ(capacity(), -1);
    EXPECT_EQ(ram.read_u32(im::module.address_of(im::state::buffers)), 0u) << "no heap block that large";
    // The room check has to refuse before anything is copied, since there is no buffer to copy
    // into.
    EXPECT_EQ(emit(pool, 0x100, 2), 0u);
    EXPECT_TRUE(display_list().empty());
}

TEST_F(MatrixPool, AFullBufferEmitsNothingUntilTheNextFrameStartAndTheCountsAreTheLastFrames) {
    // Three matrices of 64 bytes fill the buffer, so the copies land at offsets 0, 64 and 128 and
    // the fourth finds no room.
    set_parameter_halves(im::capacity_parameter, {3});
    const uint32_t pool = load_pool();
    const uint32_t first = ram.read_u32(im::module.address_of(im::state::buffers));
    const uint32_t second = ram.read_u32(im::module.address_of(im::state::buffers + 4));

    EXPECT_EQ(emit(pool, 0x100, 3), first);
    EXPECT_EQ(emit(pool, 0x200, 0x10001), first + 64) << "only the flags' low half counts: multiply";
    // A matrix given by address stays where it is and takes no room in the pool: the next copy
    // lands at 128, right behind the second one. It still appends a command and is counted.
    call_slot(pool, im::slot::emit_address, {0x80123450u, 0});
    EXPECT_EQ(emit(pool, 0x300, 6), first + 128);
    const auto before = display_list();
    EXPECT_EQ(emit(pool, 0x400, 2), 0u) << "full";
    EXPECT_EQ(display_list(), before);
    EXPECT_EQ(ram.read_u32(first + 64 + 60), 0x20Fu) << "the by-value matrix's last word";
    EXPECT_EQ(before.size(), 4u);
    // The low byte of the command is the flags with the push bit inverted: 3 gives 2, 1 gives 0, 0
    // gives 1 and 6 gives 7. Adding 0x80000000 wraps in 32 bits and turns the pool address into a
    // physical one.
    EXPECT_EQ(before[0], std::make_pair(0xDA380002u, first + 0x80000000u));
    EXPECT_EQ(before[1], std::make_pair(0xDA380000u, first + 64 + 0x80000000u));
    EXPECT_EQ(before[2], std::make_pair(0xDA380001u, 0x00123450u));
    EXPECT_EQ(before[3], std::make_pair(0xDA380007u, first + 128 + 0x80000000u));

    start_frame();
    // Three copies and one matrix by address make 4; the refused fourth copy is not counted.
    EXPECT_EQ(stat(pool, im::stats::emitted), 4);
    // The two multiplied ones are those without the load bit: flags 0x10001, whose low half is 1,
    // and the matrix by address with flags 0.
    EXPECT_EQ(stat(pool, im::stats::multiplied), 2);
    // A selector that names neither count reads as 0.
    EXPECT_EQ(stat(pool, 2), 0);
    EXPECT_EQ(emit(pool, 0x500, 2), second) << "the other buffer, from its start";

    start_frame();
    EXPECT_EQ(stat(pool, im::stats::emitted), 1);
    EXPECT_EQ(stat(pool, im::stats::multiplied), 0);
    // Two switches lead back to the first buffer, whose fill position has started over.
    EXPECT_EQ(emit(pool, 0x600, 2), first);
}

TEST_F(MatrixPool, TheFrameStartJoinsListOneAtLoadAndLeavesItAtShutdown) {
    load_pool();
    const uint32_t frame_start = im::module.address_of(im::qzImtxFrameStart_offset);
    const uint32_t callbacks = get(four_cc("CBCK"));
    // Loading asks the graphics manager for its list exactly once, with list number 1 as the
    // argument.
    const std::vector<SpyCall> lists = calls_to(four_cc("GMGR"), 4);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].word(0), 1u);
    const uint32_t list = frame_opening_list();
    EXPECT_EQ(call_slot(callbacks, 6, {list, frame_start, 0}).v0, 1u) << "in list 1 with order 0";

    // One more user keeps the callback lists loaded, so the removal can be seen.
    acquire(four_cc("CBCK"));
    release(four_cc("IMTX"));
    EXPECT_EQ(call_slot(callbacks, 6, {list, frame_start, 0}).v0, 0u);
    // The pool held the only use of the graphics manager, so giving it up on shutdown leaves that
    // module unloaded.
    EXPECT_EQ(get(four_cc("GMGR")), 0u) << "released";
}

TEST_F(MatrixPool, MatrixHelpersAndThePop) {
    const uint32_t pool = load_pool();
    const uint32_t m = alloc(64);
    call_slot(pool, im::slot::identity, {m});
    // Words 0 to 7 hold the integer halves, two elements to a word, and words 8 to 15 the
    // fractions. Element (1, 1) is therefore the low half of word 2, and (2, 2) the high half of
    // word 5.
    const uint32_t identity[16] = {0x00010000u, 0, 1, 0, 0, 0x00010000u, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint32_t k = 0; k < 16; ++k) {
        EXPECT_EQ(ram.read_u32(m + 4 * k), identity[k]) << k;
    }

    // The transpose of a matrix into itself: halves (i, j) and (j, i) swap in the 3x3 part only.
    for (uint32_t h = 0; h < 32; ++h) {
        // Each half gets its own value, integers from 0x100 and fractions from 0x110, so a half
        // that ends up in the wrong place can be told by its number.
        ram.write_u16(m + 2 * h, static_cast<uint16_t>(0x100 + h));
    }
    game::kit::GuestCall transpose = caller();
    // The destination comes first, then a word of 0, and the by-value matrix starts at the third
    // argument word. Its words are read from m before the call, so writing the result to m cannot
    // disturb the source.
    transpose.word(m).word(0);
    for (uint32_t k = 0; k < 16; ++k) {
        transpose.word(ram.read_u32(m + 4 * k));
    }
    transpose.call_export(pool, im::slot::transpose_3);
    for (uint32_t i = 0; i < 4; ++i) {
        for (uint32_t j = 0; j < 4; ++j) {
            const bool swapped = i < 3 && j < 3;
            // Half (0, 1) takes the value from index 4 * 1 + 0 = 4, so 0x104, while (0, 3) keeps
            // 0x103. The fractions 32 bytes further on must move in step with the integers.
            const uint32_t from = swapped ? 4 * j + i : 4 * i + j;
            EXPECT_EQ(ram.read_u16(m + 2 * (4 * i + j)), 0x100 + from) << i << j;
            EXPECT_EQ(ram.read_u16(m + 32 + 2 * (4 * i + j)), 0x110 + from) << i << j;
        }
    }

    call_slot(pool, im::slot::pop);
    call_slot(pool, im::slot::nop, {1, 2, 3, 4});
    // One pop moves back 0x40 bytes, the size of one matrix. The nop slot appends nothing,
    // whatever its arguments.
    EXPECT_EQ(display_list(), (std::vector<std::pair<uint32_t, uint32_t>>{{0xD8380002u, 0x40u}}));
    start_frame();
    EXPECT_EQ(stat(pool, im::stats::emitted), 0) << "a pop is not counted";
}

} // namespace fixed_matrices_pool_test
