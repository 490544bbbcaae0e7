// Running a non-graphics RSP task: DMEM as the console's task boot leaves it, the
// microcode call, and the two ways a task can fail.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "emulated_ram.h"
#include "trelic/rsp.h"

namespace rsp_task_runner_test {
namespace {

constexpr uint32_t served_type = 2;
constexpr uint32_t failing_type = 7;
constexpr uint32_t task_address = 0x80200000;
// The value SetUp writes to all of DMEM before each test; a byte that still holds it afterwards
// counts as not written by the runner.
constexpr uint8_t untouched = 0xA5;

// What the served microcode saw when it was called.
struct MicrocodeCall {
    int count = 0;
    uint8_t* rdram = nullptr;
    uint32_t ucode_address = 0;
    // A copy taken during the call, so the checks see DMEM as the microcode found it, whatever
    // happens to it after the return.
    std::vector<uint8_t> dmem;
};
// Microcode is a plain function pointer with no context argument, so the fakes report through this
// global. SetUp resets it, which makes count the number of calls within one test.
MicrocodeCall last_call;
// Not reset by SetUp: a test that uses failing_type sets it before each run.
int failing_reason = 0;

int recording_microcode(uint8_t* rdram, uint32_t ucode_address) {
    ++last_call.count;
    last_call.rdram = rdram;
    last_call.ucode_address = ucode_address;
    last_call.dmem.assign(trelic::dmem(), trelic::dmem() + trelic::dmem_size);
    return trelic::rsp_exit_normal;
}

int failing_microcode(uint8_t*, uint32_t) {
    ++last_call.count;
    return failing_reason;
}

// Types other than 2 and 7 get nullptr, which is how a chooser says that it serves no such task.
trelic::rsp_microcode_t* choose_microcode(const OSTask* task) {
    switch (task->type) {
    case served_type:
        return recording_microcode;
    case failing_type:
        return failing_microcode;
    default:
        return nullptr;
    }
}

class RspTaskRunner : public ::testing::Test {
protected:
    void SetUp() override {
        trelic::set_rsp_microcode_callback(choose_microcode);
        last_call = MicrocodeCall{};
        std::memset(trelic::dmem(), untouched, trelic::dmem_size);
    }
    // The callback outlives the fixture, so it is cleared to keep this chooser out of later tests
    // in the same process.
    void TearDown() override { trelic::set_rsp_microcode_callback(nullptr); }

    // A task record whose sixteen words are all different, so a misplaced word shows.
    const OSTask* write_task(uint32_t type, uint32_t ucode, uint32_t ucode_data) {
        // The filler goes in first and the three real fields overwrite words 0, 4 and 6; the other
        // words keep 0x11110000 plus their index. The returned pointer leads into ram_, so it is
        // good only while the fixture lives.
        test::RecordWriter record(ram_, task_address);
        for (uint32_t word = 0; word < 16; ++word) {
            record.u32(word * 4, 0x11110000u + word);
        }
        record.u32(0x00, type).u32(0x10, ucode).u32(0x18, ucode_data);
        return reinterpret_cast<const OSTask*>(trelic::guest_ptr32(ram_.rdram(), task_address));
    }

    static bool dmem_untouched() {
        for (size_t i = 0; i < trelic::dmem_size; ++i) {
            if (trelic::dmem()[i] != untouched) {
                return false;
            }
        }
        return true;
    }

    test::EmulatedRam ram_;
};

TEST_F(RspTaskRunner, UnservedTypePrintsItsTypeAndLeavesDmemAlone) {
    const OSTask* task = write_task(9, 0x80300000, 0x80100000);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(trelic::run_rsp_microcode(ram_.rdram(), task));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No registered RSP ucode for 9 (returned `nullptr`)\n");
    EXPECT_TRUE(dmem_untouched());
    EXPECT_EQ(last_call.count, 0);
}

TEST_F(RspTaskRunner, WithoutAChooserNoTaskIsServed) {
    // SetUp has installed a chooser that would serve type 2, so it must be removed here. The
    // result and message expected are those of a chooser that returns nullptr.
    trelic::set_rsp_microcode_callback(nullptr);
    const OSTask* task = write_task(served_type, 0x80300000, 0x80100000);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(trelic::run_rsp_microcode(ram_.rdram(), task));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No registered RSP ucode for 2 (returned `nullptr`)\n");
    EXPECT_TRUE(dmem_untouched());
    EXPECT_EQ(last_call.count, 0);
}

TEST_F(RspTaskRunner, DmemHoldsMaskedDataInGuestOrderAndTheTaskRecord) {
    // Distinct bytes around physical 0x123450, so that reading from the unmasked
    // 0x123457 (or from 0x123448) gives different DMEM contents.
    constexpr uint32_t data = 0x80123450;
    std::vector<uint8_t> bytes(trelic::dmem_ucode_data_size + 0x80);
    for (size_t i = 0; i < bytes.size(); ++i) {
        // i * 7 alone repeats every 256 bytes, because 256 * 7 is 0 modulo 256. The second term
        // shifts each block by 13: byte 0 is 1 and byte 256 is 14, so a copy displaced by a whole
        // block shows too.
        bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13 + 1);
    }
    // Starts 0x40 bytes early, at 0x80123410, which leaves 0x40 patterned bytes on either side of
    // the data.
    ram_.write_bytes(data - 0x40, bytes);
    // The data address is misaligned on purpose: clearing its low three bits turns 0x80123457 into
    // 0x80123450, where the copy is expected to start.
    const OSTask* task = write_task(served_type, 0x80345678, 0x80123457);

    EXPECT_TRUE(trelic::run_rsp_microcode(ram_.rdram(), task));

    ASSERT_EQ(last_call.count, 1);
    EXPECT_EQ(last_call.rdram, ram_.rdram());
    EXPECT_EQ(last_call.ucode_address, 0x80345678u);
    const std::vector<uint8_t>& seen = last_call.dmem;
    for (uint32_t i = 0; i < trelic::dmem_ucode_data_size; ++i) {
        // DMEM keeps the bytes of each 32-bit word reversed, so guest byte 0 is at index 3 and
        // guest byte 5 at index 6.
        ASSERT_EQ(seen[i ^ 3], ram_.read_u8(data + i)) << "DMEM byte " << i;
    }
    for (uint32_t i = trelic::dmem_ucode_data_size; i < trelic::dmem_task_offset; ++i) {
        ASSERT_EQ(seen[i], untouched) << "DMEM byte " << i << " between the data and the task record";
    }
    for (uint32_t word = 0; word < 16; ++word) {
        uint32_t value;
        std::memcpy(&value, &seen[trelic::dmem_task_offset + word * 4], sizeof(value));
        EXPECT_EQ(value, ram_.read_u32(task_address + word * 4)) << "task word " << word;
    }
    uint32_t type;
    std::memcpy(&type, &seen[trelic::dmem_task_offset], sizeof(type));
    // The loop above shows only that both memories agree; this ties word 0 to the actual number,
    // readable as a native integer.
    EXPECT_EQ(type, served_type);
}

TEST_F(RspTaskRunner, AbnormalExitPrintsTheReasonAndFails) {
    const OSTask* task = write_task(failing_type, 0x80300000, 0x80100000);
    // Zero is among the failures: only rsp_exit_normal counts as success. The negative reason must
    // be printed with its sign.
    for (int reason : {0, 2, -3}) {
        failing_reason = reason;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(trelic::run_rsp_microcode(ram_.rdram(), task));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "RSP ucode 7 exited unexpectedly. exit_reason: " + std::to_string(reason) + "\n");
    }
    EXPECT_EQ(last_call.count, 3);
}

TEST_F(RspTaskRunner, NormalExitIsQuiet) {
    const OSTask* task = write_task(served_type, 0x80300000, 0x80100000);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(trelic::run_rsp_microcode(ram_.rdram(), task));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace rsp_task_runner_test
