// Raw RDP command buffers: commands of 1 to 22 words, a command cut at a buffer's
// end carried into the next call, and buffers that reach past the image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/console_ram.h"
#include "../support/display_list_encoder.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp.h"
#include "renderer/interpreter/state.h"

namespace raw_rdp_walk_test {
namespace {

using test::DisplayListEncoder;

/// A raw command as its handler saw it: the id and every word of the command.
struct RanCommand {
    // The words are copied because a command completed from two buffers reaches the handler from
    // carried storage, not from its place in RDRAM. The defaulted comparison lets a test check id
    // and words in one go.
    uint32_t id;
    std::vector<uint32_t> words;
    friend bool operator==(const RanCommand&, const RanCommand&) = default;
};

// Handlers are plain function pointers without state of their own, so the log is a function-local
// static. It outlives each test, and the fixture's constructor has to empty it.
std::vector<RanCommand>& ranCommands() {
    static std::vector<RanCommand> commands;
    return commands;
}

// Reads as many words as the command's length says, through the pointer it was given.
void recordCommand(Vexo::State* state, Vexo::DisplayList** dl) {
    // The mask drops bits 6 and 7 of the opcode, so 0xF7 and 0x37 both give id 0x37.
    const uint32_t id = ((*dl)->w0 >> 24) & 0x3F;
    // Lengths count 64-bit words, and each one adds two entries to the log. The pointer is left
    // where it is: stepping over the command is the walk's job.
    const uint32_t words = state->rdp->commandWordCount[id];
    RanCommand ran{id, {}};
    for (uint32_t i = 0; i < words; ++i) {
        ran.words.push_back((*dl)[i].w0);
        ran.words.push_back((*dl)[i].w1);
    }
    ranCommands().push_back(ran);
}

class RawWalkTest : public testing::Test {
protected:
    // The interpreter and the state point at each other, and both links must be in place before a
    // walk. Every table entry becomes recordCommand, so no real handler runs.
    RawWalkTest() {
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        for (auto& handler : rawTable.map) {
            handler = recordCommand;
        }
        state.rdp->rawGBI = &rawTable;
        ranCommands().clear();
    }

    DisplayListEncoder at(uint32_t address) { return DisplayListEncoder(ram.rdram(), address); }

    Vexo::DisplayList* pointer(uint64_t address) {
        return reinterpret_cast<Vexo::DisplayList*>(ram.rdram() + address);
    }

    // The end is exclusive. The start is passed both as an address and as a pointer, and the two
    // must agree. An empty result means that the walk had nothing to complain about.
    std::string walk(uint32_t start, uint64_t end) {
        testing::internal::CaptureStderr();
        interpreter.processRDPLists(start, pointer(start), pointer(end));
        return testing::internal::GetCapturedStderr();
    }

    /// The words of the command(s) written between two encoder positions.
    std::vector<uint32_t> wordsBetween(uint32_t start, uint32_t end) {
        std::vector<uint32_t> words;
        for (uint32_t address = start; address < end; address += 4) {
            words.push_back(ram.ram().read_u32(0x80000000u + address));
        }
        return words;
    }

    // The state's initialiser uses the RAM and the address of miInterrupt, so both must stay
    // declared before it.
    test::ConsoleRam ram;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter;
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
    Vexo::GBI rawTable;
};

TEST_F(RawWalkTest, CommandsRunWithTheirLengths) {
    auto list = at(0x1000);
    list.rawSetFillColor(0x11223344);
    const uint32_t triangle = list.address();
    list.rawTriangle(0x0F, 0x100);
    const uint32_t rectangle = list.address();
    list.rawTextureRectangle(4, 8, 40, 80, 1, 0x20, 0x40, 0x400, 0x400).rawFullSync();
    const uint32_t end = list.address();

    EXPECT_EQ(walk(0x1000, end), "");
    ASSERT_EQ(ranCommands().size(), 4u);
    EXPECT_EQ(ranCommands()[0], (RanCommand{0x37, {0x37000000, 0x11223344}}));
    EXPECT_EQ(ranCommands()[1], (RanCommand{0x0F, wordsBetween(triangle, rectangle)}));
    // A 0x0F triangle is 22 words of 64 bits, hence 44 entries.
    EXPECT_EQ(ranCommands()[1].words.size(), 44u);
    EXPECT_EQ(ranCommands()[2], (RanCommand{0x24, wordsBetween(rectangle, rectangle + 16)}));
    EXPECT_EQ(ranCommands()[3].id, 0x29u);
}

TEST_F(RawWalkTest, ATextureRectangleCutFourBytesBeforeTheEndRunsAtTheStartOfTheNextBuffer) {
    auto list = at(0x1000);
    list.rawSetFillColor(1);
    const uint32_t rectangle = list.address();
    list.rawTextureRectangle(4, 8, 40, 80, 1, 0x20, 0x40, 0x400, 0x400).rawSetFillColor(2);
    const uint32_t end = list.address();

    // The cut leaves 12 of the rectangle's 16 bytes in this buffer, in the middle of a 64-bit
    // word. The fill colour before it has already run.
    walk(0x1000, rectangle + 12);
    ASSERT_EQ(ranCommands().size(), 1u);
    EXPECT_EQ(state.rdp->carryPosition, 12u);
    EXPECT_EQ(state.rdp->carryRemaining, 4u);

    walk(rectangle + 12, end);
    ASSERT_EQ(ranCommands().size(), 3u);
    // The handler must see the joined command exactly as it lies in RDRAM, with no trace of the
    // cut.
    EXPECT_EQ(ranCommands()[1], (RanCommand{0x24, wordsBetween(rectangle, rectangle + 16)}));
    EXPECT_EQ(ranCommands()[2], (RanCommand{0x37, {0x37000000, 2}}));
    EXPECT_EQ(state.rdp->carryPosition, 0u);
    EXPECT_EQ(state.rdp->carryRemaining, 0u);
}

TEST_F(RawWalkTest, ACallWithFewerBytesThanMissingOnlyExtendsTheCarry) {
    auto list = at(0x1000);
    list.rawTriangle(0x0F, 0x500); // 176 bytes
    const uint32_t end = list.address();

    // 8 and then 16 bytes arrive, so 24 are carried and 176 - 24 = 152 are still missing. Nothing
    // may run until the last of them is there.
    walk(0x1000, 0x1008);
    walk(0x1008, 0x1018);
    EXPECT_TRUE(ranCommands().empty());
    EXPECT_EQ(state.rdp->carryPosition, 24u);
    EXPECT_EQ(state.rdp->carryRemaining, 152u);

    walk(0x1018, end);
    ASSERT_EQ(ranCommands().size(), 1u);
    EXPECT_EQ(ranCommands()[0], (RanCommand{0x0F, wordsBetween(0x1000, end)}));
}

TEST_F(RawWalkTest, AnEmptyBufferLeavesAPendingCarryUntouched) {
    at(0x1000).rawTextureRectangle(4, 8, 40, 80, 1, 0x20, 0x40, 0x400, 0x400);
    walk(0x1000, 0x1008);

    walk(0x1008, 0x1008);
    EXPECT_EQ(state.rdp->carryPosition, 8u);
    EXPECT_EQ(state.rdp->carryRemaining, 8u);
    EXPECT_TRUE(ranCommands().empty());
    // The empty call is counted like the one before it.
    EXPECT_EQ(state.displayListCounter, 2u);

    // A buffer end of 0 comes as a null end pointer: nothing is walked.
    testing::internal::CaptureStderr();
    interpreter.processRDPLists(0x1008, pointer(0x1008), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(state.rdp->carryRemaining, 8u);
}

TEST_F(RawWalkTest, ABufferReachingPastTheImageIsWalkedOnlyToItsEnd) {
    // The image ends at 0x800000, so exactly three 8-byte commands fit from here.
    auto list = at(0x7FFFE8);
    // The last 8 bytes of the image hold the first word of a texture rectangle.
    list.rawSetFillColor(1).rawSetFillColor(2).command(0x24000000, 0);

    // The rectangle's second word would lie past the image: it waits in the carry.
    EXPECT_EQ(walk(0x7FFFE8, 0x900000), "");
    ASSERT_EQ(ranCommands().size(), 2u);
    EXPECT_EQ(state.rdp->carryPosition, 8u);
    EXPECT_EQ(state.rdp->carryRemaining, 8u);
}

TEST_F(RawWalkTest, ABufferStartingPastTheImageIsRefused) {
    // The start is the first address past the image. Unlike the buffer that merely runs over the
    // end, this one is reported.
    const std::string log = walk(0x800000, 0x800100);
    EXPECT_TRUE(ranCommands().empty());
    EXPECT_NE(log.find("display list walked out of RDRAM after 0 cmds"), std::string::npos) << log;
}

TEST_F(RawWalkTest, TheRawCommandLengthsFollowTheTriangleFlags) {
    const auto& lengths = state.rdp->commandWordCount;
    // An edge block takes 4 words; bit 0 of the id adds 2 for depth, bit 1 adds 8 for texture and
    // bit 2 adds 8 for shade. For 0x0F that is 4 + 2 + 8 + 8 = 22.
    const uint8_t triangles[] = {4, 6, 12, 14, 12, 14, 20, 22};
    for (uint32_t id = 0; id < 256; ++id) {
        const uint32_t expected = (id >= 0x08 && id <= 0x0F) ? triangles[id - 0x08] : (id == 0x24 || id == 0x25) ? 2 : 1;
        EXPECT_EQ(lengths[id], expected) << "id " << id;
    }
}

TEST_F(RawWalkTest, AnExtendedBranchBackOnItselfStopsAtTheCommandCap) {
    interpreter.extendedOpcode = 0x01;
    // The walk steps forward by one command after the handler, so stepping back by one lands on
    // the same command each time. Only the cap of 1048576 commands ends it, and the fill colour
    // behind it is never reached.
    interpreter.extendedFunction = [](Vexo::State*, Vexo::DisplayList** dl) { *dl = *dl - 1; };
    at(0x1000).command(0x01000000, 0).rawSetFillColor(1);

    const std::string log = walk(0x1000, 0x1010);
    EXPECT_NE(log.find("display list ran 1048576 cmds in one task without ending"), std::string::npos) << log;
    EXPECT_TRUE(ranCommands().empty());
}

TEST_F(RawWalkTest, TheRDPTakesTheRawTableFromTheInterpretersManager) {
    // This replaces the recording table that the fixture installed.
    state.rdp->setRawGBI();
    ASSERT_NE(state.rdp->rawGBI, nullptr);
    EXPECT_EQ(state.rdp->rawGBI, interpreter.gbiManager.getGBIForRDP());
    EXPECT_EQ(state.rdp->rawGBI->ucode, Vexo::GBIUCode::RDP);
}

} // namespace
} // namespace raw_rdp_walk_test
