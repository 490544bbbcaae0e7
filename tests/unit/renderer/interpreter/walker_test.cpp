// The display-list walker over the real emulated RAM with everything past the
// console's 8 MiB closed: calls, branches and ends from a small command table, the
// stop at the end of RDRAM, and lists that never end or nest without end.
#include <gtest/gtest.h>

#include <string>

#include "../support/console_ram.h"
#include "../support/display_list_encoder.h"
#include "../support/flow_command_table.h"
#include "renderer/common/rdram_access.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"

namespace walker_test {
namespace {

using test::DisplayListEncoder;
using test::ranNoOps;

// Counts matches that do not overlap, since the search resumes behind each one: "aa" occurs once
// in "aaa". The part must not be empty, or the position would never advance and the loop would not
// end.
size_t countOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

class WalkerTest : public testing::Test {
protected:
    // Links state and interpreter to each other and installs the test's command table. The no-op
    // record is shared between tests, so it is emptied here.
    WalkerTest() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        interpreter.hleGBI = &table;
        ranNoOps().clear();
    }

    DisplayListEncoder at(uint32_t address) { return DisplayListEncoder(ram.rdram(), address); }

    Vexo::DisplayList* pointer(uint32_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(state.rdramPointer(address));
    }

    /// Walks the list at `address`; returns what the walk wrote to standard error.
    std::string walk(uint32_t address) { return walkFrom(address, pointer(address)); }

    // Takes the address and the pointer separately, so that a test can pass a null pointer or one
    // outside the image, which no console address has to match.
    std::string walkFrom(uint32_t address, Vexo::DisplayList* dl) {
        testing::internal::CaptureStderr();
        interpreter.processDisplayLists(address, dl);
        return testing::internal::GetCapturedStderr();
    }

    // Declaration order matters: the state is built from the RAM pointer and the address of the
    // interrupt word, so both must come before it.
    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    // The interpreter keeps only a pointer to this table, which therefore has to live as long as
    // the fixture.
    Vexo::GBI table = test::flowCommandTable();
};

// Traced: 1 runs, the call enters 0x2000 for 3, the branch moves on to 0x3000 for 4, and the end
// there returns behind the call for 2. A 99 in the record would mean that the branch had left a
// return address.
TEST_F(WalkerTest, ACallReturnsAfterItselfABranchDoesNot) {
    at(0x1000).noOp(1).call(0x2000).noOp(2).end();
    at(0x2000).noOp(3).branch(0x3000).noOp(99).end();
    at(0x3000).noOp(4).end();

    EXPECT_EQ(walk(0x1000), "");
    // The branch's target ends back in the list that called the branching one.
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1, 3, 4, 2}));
    EXPECT_TRUE(state.displayListStack.empty());
    // The recorded address is still the one the walk began with, although the walk went through
    // two other lists.
    EXPECT_EQ(state.displayListAddress, 0x1000u);
    EXPECT_EQ(state.displayListCounter, 1u);
}

TEST_F(WalkerTest, AnEndWithNoOpenCallEndsTheWalk) {
    at(0x1000).noOp(1).branch(0x2000);
    // The 99 sits directly behind the end, so it would run if an end with an empty return stack
    // were passed over.
    at(0x2000).noOp(2).end().noOp(99);

    EXPECT_EQ(walk(0x1000), "");
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WalkerTest, HalfWordCommandsKeepTheirLastValues) {
    at(0x1000).rdpHalf1(0x11).rdpHalf2(0x22).rdpHalf1(0x33).end();

    walk(0x1000);
    EXPECT_EQ(state.rdpHalf1, 0x33u);
    EXPECT_EQ(state.rdpHalf2, 0x22u);
}

TEST_F(WalkerTest, TheCommandEndingOnTheImagesLastByteRunsAndTheNextPositionStops) {
    // Two commands of eight bytes fill 0x7FFFF0 to 0x7FFFFF. With no end command, the next
    // position is 0x800000, the first byte past the image.
    at(0x7FFFF0).noOp(1).noOp(2);

    const std::string log = walk(0x7FFFF0);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(countOf(log, "[Vexo][QEV] display list walked out of RDRAM after 2 cmds (dl="), 1u) << log;
    EXPECT_NE(log.find("prev opcode=0x00) - stopping to avoid a crash\n"), std::string::npos) << log;
}

TEST_F(WalkerTest, AFirstCommandOutsideTheImageRunsNothing) {
    at(0x7FFFF8).noOp(1);
    // The three starts are a command whose last four bytes would lie past the image, the first
    // byte past it, and eight bytes before it, where the unsigned addition wraps round.
    for (const uintptr_t offset : {uintptr_t{0x7FFFFC}, uintptr_t{0x800000}, uintptr_t{0} - 8}) {
        ranNoOps().clear();
        auto* dl = reinterpret_cast<Vexo::DisplayList*>(reinterpret_cast<uintptr_t>(ram.rdram()) + offset);
        const std::string log = walkFrom(0, dl);
        EXPECT_TRUE(ranNoOps().empty());
        EXPECT_EQ(countOf(log, "display list walked out of RDRAM after 0 cmds"), 1u) << log;
        // 0xFF stands in the message when no command has run before the stop.
        EXPECT_NE(log.find("prev opcode=0xFF"), std::string::npos) << log;
    }
}

TEST_F(WalkerTest, TheMessageNamesThePointerAndTheImagesBounds) {
    at(0x7FFFF8).noOp(1);
    // The text is built at run time because it holds the image's actual addresses. The stop
    // position is one past the last byte, while the printed upper bound is the last byte itself.
    char expected[256];
    std::snprintf(expected, sizeof expected,
                  "[Vexo][QEV] display list walked out of RDRAM after 1 cmds (dl=%p, rdram=%p..%p, prev "
                  "opcode=0x00) - stopping to avoid a crash\n",
                  static_cast<void*>(ram.rdram() + 0x800000), static_cast<void*>(ram.rdram()),
                  static_cast<void*>(ram.rdram() + 0x7FFFFF));
    EXPECT_EQ(walk(0x7FFFF8), expected);
}

TEST_F(WalkerTest, OnlyTheFirstEightWalksOutOfTheImageAreReported) {
    at(0x7FFFF8).noOp(1);
    std::string log;
    for (int i = 0; i < 10; ++i) {
        log += walk(0x7FFFF8);
    }
    // All ten walks leave the image and run their no-op, but the last two stop without a message.
    EXPECT_EQ(countOf(log, "walked out of RDRAM"), 8u);
    EXPECT_EQ(ranNoOps().size(), 10u);
}

TEST_F(WalkerTest, ABranchOrCallPastTheImageStopsBeforeReadingThere) {
    // Both targets lie in the closed part of the reservation: a read there would fault.
    at(0x1000).noOp(1).branch(0x900000);
    at(0x2000).noOp(2).call(0xFFFFF8);

    // The count of 2 covers the no-op and the branch or call itself, so the stop comes at the
    // target before anything there is run.
    EXPECT_EQ(countOf(walk(0x1000), "walked out of RDRAM after 2 cmds"), 1u);
    EXPECT_EQ(countOf(walk(0x2000), "walked out of RDRAM after 2 cmds"), 1u);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WalkerTest, ABranchToAddressZeroStopsBeforeTheImage) {
    // The step before address 0 lies before the image; the walk lands on 0 itself.
    at(0x0000).noOp(7).end();
    at(0x1000).branch(0x0000);

    EXPECT_EQ(walk(0x1000), "");
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{7}));
}

TEST_F(WalkerTest, AListThatBranchesToItselfStopsAtTheCommandCapReportedOnce) {
    at(0x1000).noOp(1).branch(0x1000);

    const std::string first = walk(0x1000);
    const std::string second = walk(0x1000);
    // Each round is one no-op and one branch, so a walk capped at 1048576 commands runs 524288
    // no-ops, and two walks together reach the cap's value.
    EXPECT_EQ(ranNoOps().size(), Vexo::Interpreter::MaxCommandsPerTask); // half no-ops, both walks
    EXPECT_EQ(countOf(first, "[Vexo][QEV] display list ran 1048576 cmds in one task without ending (dl=0x001000) - "
                             "stopping to avoid a hang\n"),
              1u)
        << first;
    // The second walk hits the cap as well, as the no-op total shows, but stays silent.
    EXPECT_EQ(second, "");
}

TEST_F(WalkerTest, CallsNestedWithoutEndStopAtTheDepthCapReportedOnce) {
    at(0x1000).noOp(1).call(0x1000);

    const std::string first = walk(0x1000);
    EXPECT_EQ(state.displayListStack.size(), Vexo::State::DisplayListStackCapacity);
    // One no-op runs before each call. The 64 calls that fit on the stack give 64 no-ops, and one
    // more runs before the call that is refused: 65.
    EXPECT_EQ(ranNoOps().size(), Vexo::State::DisplayListStackCapacity + 1);
    EXPECT_EQ(first, "[Vexo][QEV] display list calls nested deeper than 64 (dl=0x001000) - stopping to avoid a "
                     "crash\n");
    EXPECT_EQ(walk(0x1000), "");
}

TEST_F(WalkerTest, EachTaskStartsWithAnEmptyReturnStack) {
    at(0x1000).noOp(1).call(0x1000);
    walk(0x1000);
    // Confirms that the stopped task really left return addresses behind; without them the second
    // walk would prove nothing.
    ASSERT_FALSE(state.displayListStack.empty());

    // Left over, the stopped task's return addresses would run its list again.
    ranNoOps().clear();
    at(0x2000).noOp(2).end();
    walk(0x2000);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{2}));
    EXPECT_TRUE(state.displayListStack.empty());
}

TEST_F(WalkerTest, ANullListCountsAsWalkedAndRunsNothing) {
    EXPECT_EQ(walkFrom(0x1234, nullptr), "");
    EXPECT_EQ(state.displayListCounter, 1u);
    EXPECT_EQ(state.displayListAddress, 0x1234u);
    // The early exit for a null list must not leave the timer running.
    EXPECT_FALSE(state.displayListTimer.running());
}

TEST_F(WalkerTest, WithoutAFamilyEveryListIsSkippedAndReportedOnce) {
    interpreter.hleGBI = nullptr;
    at(0x1000).noOp(1).end();

    EXPECT_EQ(walk(0x1000), "[Vexo] processDisplayLists: no HLE GBI for task (unrecognized microcode); skipping "
                            "display list\n");
    EXPECT_EQ(walk(0x1000), "");
    EXPECT_TRUE(ranNoOps().empty());
    // A list skipped for want of a family is not counted, whereas a null list with a family
    // present is.
    EXPECT_EQ(state.displayListCounter, 0u);
}

TEST_F(WalkerTest, UnassignedOpcodesAreSkipped) {
    at(0x1000).command(0x12345678, 0).noOp(1).end();
    walk(0x1000);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1}));
}

TEST_F(WalkerTest, TheExtendedOpcodeGoesToTheExtendedDispatcher) {
    // Static, so that the lambda can reach it without a capture. It is reset on the next line
    // because its value outlives a single run of the test.
    static int extendedCalls;
    extendedCalls = 0;
    interpreter.extendedFunction = [](Vexo::State*, Vexo::DisplayList**) { ++extendedCalls; };
    at(0x1000).noOp(1).rdpHalf1(0x55).noOp(2).end();

    walk(0x1000);
    EXPECT_EQ(extendedCalls, 0);
    EXPECT_EQ(state.rdpHalf1, 0x55u);

    // Under the extended opcode the family's own command of that opcode does not run.
    state.rdpHalf1 = 0;
    // 0xE1 is the opcode of the half-word command in this list, so the same bytes now go to the
    // extended dispatcher.
    state.setExtendedOpcode(0xE1);
    ranNoOps().clear();
    walk(0x1000);
    EXPECT_EQ(extendedCalls, 1);
    // The value was cleared before the walk, so 0 shows that the family's handler did not store
    // 0x55 again. Both no-ops still run, so the walk goes on behind the extended command.
    EXPECT_EQ(state.rdpHalf1, 0u);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1, 2}));
}

TEST_F(WalkerTest, AMicrocodeLoadThatFindsNoFamilyEndsTheWalk) {
    // The test writes no microcode at either address, so the lookup finds no match and clears the
    // family. With no table left to dispatch through, the walk has to stop before the 99.
    at(0x1000).noOp(1).loadUCode(0x300000, 0x310000).noOp(99).end();

    const std::string log = walk(0x1000);
    EXPECT_EQ(interpreter.hleGBI, nullptr);
    EXPECT_EQ(ranNoOps(), (std::vector<uint32_t>{1}));
    EXPECT_NE(log.find("Unable to find a matching GBI in the current database."), std::string::npos) << log;
}

} // namespace
} // namespace walker_test
