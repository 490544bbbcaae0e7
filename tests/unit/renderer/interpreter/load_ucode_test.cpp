// Selecting the family of a task's microcode: detection against a database the test
// fills with the hashes of a synthetic microcode, run again only when a masked
// address changes, and the family's reset handlers.
#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <string>

#include "../support/console_ram.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"

namespace load_ucode_test {
namespace {

// Both addresses have their low three bits and everything above bit 23 clear, so masking leaves
// them unchanged and they can be compared directly with the addresses the interpreter stores.
constexpr uint32_t textAddress = 0x100000;
constexpr uint32_t dataAddress = 0x200000;
constexpr uint32_t textSize = 0x40;
constexpr uint32_t dataSize = 0x20;

const Vexo::GBIInstance testVariant{"F3DEX2.NoN.test", Vexo::GBIUCode::F3DEX2, {.noN = true}};

// Globals, because the handlers are plain function pointers and a lambda that captures the fixture
// cannot become one. The constructor zeroes them for each test.
int resetsFromTask;
int resetsFromLoad;

class LoadUCodeTest : public testing::Test {
protected:
    LoadUCodeTest() {
        for (uint32_t i = 0; i < textSize; ++i) {
            // The cast keeps the low byte: for i = 63, 63 * 7 + 1 = 442 is stored as 0xBA.
            ram.rdram()[textAddress + i] = static_cast<uint8_t>(i * 7 + 1);
        }
        for (uint32_t i = 0; i < dataSize; ++i) {
            ram.rdram()[dataAddress + i] = static_cast<uint8_t>(i * 13 + 5);
        }
        // The hashes must be taken after the images are written. The interpreter was constructed
        // on the still empty database and sees these entries through its reference; with one entry
        // per list, order does not matter.
        database.text.push_back({textSize, XXH3_64bits(ram.rdram() + textAddress, textSize), {&testVariant}});
        database.data.push_back({dataSize, XXH3_64bits(ram.rdram() + dataAddress, dataSize), {&testVariant}});
        // State and interpreter point at each other, and both links have to be set before the
        // first load.
        interpreter.state = &state;
        state.core.interpreter = &interpreter;
        resetsFromTask = 0;
        resetsFromLoad = 0;
    }

    /// Runs one load; returns what it wrote to standard error.
    std::string load(uint32_t text, uint32_t data, bool resetFromTask) {
        testing::internal::CaptureStderr();
        interpreter.loadUCodeGBI(text, data, resetFromTask);
        return testing::internal::GetCapturedStderr();
    }

    // Members are initialised in this order: the interpreter needs `database`, and the state needs
    // `ram` and `miInterrupt`, so those must stay declared ahead of their users.
    test::ConsoleRam ram;
    Vexo::UCodeDatabase database;
    uint32_t miInterrupt = 0;
    Vexo::Interpreter interpreter{database};
    Vexo::State state{ram.rdram(), &miInterrupt, +[] {}};
};

TEST_F(LoadUCodeTest, ARecognisedMicrocodeInstallsItsFamilyAndItsFlagsReachTheRSP) {
    EXPECT_EQ(load(textAddress, dataAddress, true), "");
    ASSERT_NE(interpreter.hleGBI, nullptr);
    EXPECT_EQ(interpreter.hleGBI->ucode, Vexo::GBIUCode::F3DEX2);
    EXPECT_TRUE(interpreter.hleGBI->flags.noN);
    EXPECT_EQ(state.rsp->noN, 1);
    EXPECT_EQ(interpreter.hleGBITextAddress, textAddress);
    EXPECT_EQ(interpreter.hleGBIDataAddress, dataAddress);
}

TEST_F(LoadUCodeTest, AddressesDifferingOnlyInTheLowThreeBitsOrAboveBit23AreNotDetectedAgain) {
    load(textAddress, dataAddress, true);
    ASSERT_NE(interpreter.hleGBI, nullptr);
    // Detected again, the changed text would no longer be recognised.
    ram.rdram()[textAddress] ^= 0xFF;

    // All three pairs mask to the first addresses: 0x100007 and 0x3100000 both become 0x100000.
    for (const auto& [text, data] : {std::pair{textAddress | 7, dataAddress}, std::pair{textAddress, dataAddress | 5},
                                     std::pair{textAddress | 0x3000000, dataAddress | 0x1000000}}) {
        EXPECT_EQ(load(text, data, true), "");
        EXPECT_NE(interpreter.hleGBI, nullptr);
    }

    // Adding 8 changes bit 3, which the mask keeps, so detection runs again, fails and clears the
    // family installed before.
    const std::string log = load(textAddress + 8, dataAddress, true);
    EXPECT_EQ(interpreter.hleGBI, nullptr);
    EXPECT_NE(log.find("Unable to find a matching GBI in the current database."), std::string::npos) << log;
}

TEST_F(LoadUCodeTest, AFailedPairIsNotDetectedAgainUntilAnAddressChanges) {
    ram.rdram()[dataAddress] ^= 0xFF;
    EXPECT_NE(load(textAddress, dataAddress, true), "");
    EXPECT_EQ(interpreter.hleGBI, nullptr);
    // The silence shows that the addresses are remembered after a failure too; a new detection
    // would print the message again.
    EXPECT_EQ(load(textAddress, dataAddress, true), "");
    EXPECT_EQ(interpreter.hleGBI, nullptr);
}

TEST_F(LoadUCodeTest, ATaskRunsTheTaskResetAndALoadInsideAListRunsTheLoadReset) {
    load(textAddress, dataAddress, true);
    ASSERT_NE(interpreter.hleGBI, nullptr);
    // The handlers are replaced in the installed table itself. The later loads use the same
    // addresses, so they find this table again, and they run its handler although nothing is
    // detected anew.
    interpreter.hleGBI->resetFromTask = [](Vexo::State*, Vexo::DisplayList**) { ++resetsFromTask; };
    interpreter.hleGBI->resetFromLoad = [](Vexo::State*, Vexo::DisplayList**) { ++resetsFromLoad; };

    load(textAddress, dataAddress, true);
    EXPECT_EQ(resetsFromTask, 1);
    EXPECT_EQ(resetsFromLoad, 0);

    load(textAddress, dataAddress, false);
    EXPECT_EQ(resetsFromTask, 1);
    EXPECT_EQ(resetsFromLoad, 1);

    // A family may have no load handler; the load then goes through without calling one.
    interpreter.hleGBI->resetFromLoad = nullptr;
    load(textAddress, dataAddress, false);
    EXPECT_EQ(resetsFromLoad, 1);
}

TEST_F(LoadUCodeTest, ALoadInsideAListClosesTheDrawCallFirst) {
    load(textAddress, dataAddress, true);
    // Imitates an open draw call of three triangles, so that closing it leaves a visible trace.
    state.drawCall.triangleCount = 3;
    state.drawCall.minWorldIndex = 2;

    load(textAddress, dataAddress, true);
    EXPECT_EQ(state.drawCall.triangleCount, 3u);

    // Closing resets the count to 0 and the lowest world index from 2 to 0xFFFF, from where the
    // next draw call's smaller indices can lower it again.
    load(textAddress, dataAddress, false);
    EXPECT_EQ(state.drawCall.triangleCount, 0u);
    EXPECT_EQ(state.drawCall.minWorldIndex, 0xFFFF);
}

} // namespace
} // namespace load_ucode_test

#undef XXH_INLINE_ALL
