// The microcode chooser for the runtime's RSP task runner, run through the
// runtime's own runner and the real audio microcode. Its switch and flags live
// for the program's life, so every case runs in a child process of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "qev/audio/task_dispatch.h"
#include "emulated_ram.h"
#include "trelic/rsp.h"

namespace audio_dispatch_test {
namespace {

constexpr uint32_t task_address = 0x80100000u;
constexpr uint32_t ucode_data_address = 0x80110000u;
constexpr uint32_t command_list_address = 0x80120000u;
constexpr uint32_t jump_table = 0x010;
constexpr uint16_t end_of_command = 0x1118;
constexpr uint16_t unknown_target = 0x0000; // dispatches to 0x1000, which has no code

// One task of `type` whose one-command list (code 0) jumps to `target`.
const OSTask* make_task(test::EmulatedRam& ram, uint32_t type, uint16_t target) {
    ram.fill(ucode_data_address, trelic::dmem_ucode_data_size, 0);
    ram.write_u16(ucode_data_address + jump_table, target);
    ram.write_u64(command_list_address, 0);
    test::RecordWriter(ram, task_address)
        .u32(0x00, type)
        .u32(0x10, 0x80130000u)
        .u32(0x18, ucode_data_address)
        .u32(0x30, command_list_address & 0x1FFFFFFFu)
        .u32(0x34, 8);
    return reinterpret_cast<const OSTask*>(ram.rdram() + (task_address & 0x1FFFFFFFu));
}

// Child exit codes name what went wrong; the parent checks the code and stderr.
[[noreturn]] void finish(bool ok) { std::exit(ok ? 0 : 2); }

class AudioDispatch : public testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        unsetenv("QEV_NO_AUDIO");
        trelic::set_rsp_microcode_callback(qev::get_rsp_microcode);
    }
    void TearDown() override { trelic::set_rsp_microcode_callback(nullptr); }
};

TEST_F(AudioDispatch, AudioTasksRunTheMicrocodeAndOtherTypesANoOpNotedOnce) {
    EXPECT_EXIT(
        {
            test::EmulatedRam ram;
            bool ok = qev::get_rsp_microcode(make_task(ram, 2, end_of_command)) == qev::run_audio_task;
            ok &= trelic::run_rsp_microcode(ram.rdram(), make_task(ram, 2, end_of_command));
            ok &= qev::get_rsp_microcode(make_task(ram, 3, unknown_target)) == qev::noop_rsp_task;
            ok &= qev::get_rsp_microcode(make_task(ram, 4, unknown_target)) == qev::noop_rsp_task;
            ok &= trelic::run_rsp_microcode(ram.rdram(), make_task(ram, 3, unknown_target));
            ok &= trelic::run_rsp_microcode(ram.rdram(), make_task(ram, 0, unknown_target));
            ok &= qev::noop_rsp_task(nullptr, 0) == 1;
            finish(ok);
        },
        testing::ExitedWithCode(0), "^\\[VantorTrelic\\] RSP task type 3 -> no-op stub\n$");
}

TEST_F(AudioDispatch, NoAudioSwitchEvenEmptySkipsAudioTasks) {
    EXPECT_EXIT(
        {
            setenv("QEV_NO_AUDIO", "", 1);
            test::EmulatedRam ram;
            const OSTask* failing = make_task(ram, 2, unknown_target);
            bool ok = qev::get_rsp_microcode(failing) == qev::noop_rsp_task;
            // The list would fail in the microcode; skipped, it succeeds and says nothing.
            ok &= trelic::run_rsp_microcode(ram.rdram(), failing);
            finish(ok);
        },
        testing::ExitedWithCode(0), "^$");
}

TEST_F(AudioDispatch, FailingAudioTasksSucceedAndOnlyTheFirstEightAreLogged) {
    const std::string line = "\\[VantorTrelic\\] aspMain exited abnormally \\(reason 3\\) on an audio task; "
                             "skipping this task's audio instead of exiting the game\n";
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += line;
    }
    EXPECT_EXIT(
        {
            std::freopen("/dev/null", "w", stdout); // the microcode's register dumps
            test::EmulatedRam ram;
            bool ok = true;
            for (int task = 0; task < 9; ++task) {
                ok &= trelic::run_rsp_microcode(ram.rdram(), make_task(ram, 2, unknown_target));
                // A good task between failures is not logged and does not reset the count.
                ok &= trelic::run_rsp_microcode(ram.rdram(), make_task(ram, 2, end_of_command));
            }
            ok &= qev::report_audio_exit(7) == 1 && qev::report_audio_exit(1) == 1;
            finish(ok);
        },
        testing::ExitedWithCode(0), "^" + eight + "$");
}

} // namespace
} // namespace audio_dispatch_test
