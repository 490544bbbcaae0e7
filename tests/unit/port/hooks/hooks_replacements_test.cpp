// The list of replaced game functions that the game's section table places, and
// the two spare entries of the translated shape.
#include <gtest/gtest.h>

#include <vector>

#include "guest_map/graphics_manager/routines.h"
#include "guest_map/main_segment/routines.h"
#include "qev/hooks/frame_time.h"
#include "qev/hooks/game_routines.h"
#include "qev/hooks/module_relocation.h"
#include "qev/hooks/pi_word_read.h"
#include "qev/hooks/replacement_table.h"
#include "qev/hooks/spare_entries.h"
#include "qev/hooks/viewport.h"
#include "hooks_test_support.h"
#include "pallix/audio.h"
#include "qev/module_tags.h"

namespace hooks_replacements_test {
namespace {

// Entries are compared by position, so the order of the table is part of what is checked.
TEST(GameFunctionReplacements, StandAtTheReplacedRoutinesAddresses) {
    const auto table = qev::game_function_replacements();
    struct Expected {
        uint32_t address;
        trelic_func_t* function;
        uint32_t module_tag;
    };
    const uint32_t graphics_manager = qev::make_module_tag("GMGR");
    // Main-segment routines are listed by fixed address with tag 0. Those in the graphics manager
    // are listed by offset within the module and carry its tag, since a module's address is known
    // only once it is loaded.
    const std::vector<Expected> expected = {
        {game::main_segment::qzDoModuleRelocs_address, qev::do_module_relocs_hook, 0},
        {game::main_segment::rom_word_read_address, qev::pi_read_io, 0},
        {game::engine::graphics_manager::qzGfxGetFrameTime_image_offset, qev::frame_time_hook, graphics_manager},
        {game::engine::graphics_manager::qzGfxSetupViewport_image_offset, qev::viewport_setup_patch, graphics_manager},
    };
    // Fatal on purpose: the loop below indexes the table up to the expected size and must not run
    // past a shorter one.
    ASSERT_EQ(table.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(table[i].address, expected[i].address) << i;
        EXPECT_EQ(table[i].function, expected[i].function) << i;
        EXPECT_EQ(table[i].module_tag, expected[i].module_tag) << i;
    }
}

TEST(GameRoutines, RunningOneNeverHandedOverEndsTheProcessNamingIt) {
    // This style runs the statement in a freshly started process instead of a bare fork. Handing
    // over a null pointer then makes the routine count as not handed over, whatever was registered
    // before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            qev::hand_over_game_routine(qev::GameRoutine::screen_height, nullptr);
            trelic_context ctx = test::make_context();
            qev::run_game_routine(qev::GameRoutine::screen_height, nullptr, &ctx);
        },
        ::testing::ExitedWithCode(1), "qzGfxGetScreenHeight was never handed to the port");
}

// Kept outside the test because the callback is a lambda without captures; the loop changes the
// count here between calls.
uint32_t frames_queued = 0;

TEST(SpareEntries, ReportRemainingAudioBytesZeroExtendedAndOne) {
    pallix::audio_callbacks_t callbacks{};
    callbacks.get_frames_remaining = [] { return frames_queued; };
    pallix::set_audio_callbacks(callbacks);
    test::EmulatedRam ram;

    // Past 2 GiB the count must not come out negative.
    for (uint32_t frames : {0u, 12000u, 0x30000000u}) {
        SCOPED_TRACE(frames);
        // Set before the call, since both the entry and the expected value ask the callback for
        // the current count.
        frames_queued = frames;
        const trelic_context ctx = test::call(ram.rdram(), qev::audio_remaining_bytes_entry, {});
        EXPECT_EQ(ctx.r2, gpr{pallix::get_remaining_audio_bytes()});
    }
    // frames_queued is still 0x30000000 from the last pass. This confirms that the byte count
    // really passed 2 GiB, so the equality in the loop did cover that range.
    EXPECT_GE(test::call(ram.rdram(), qev::audio_remaining_bytes_entry, {}).r2, gpr{0x80000000u});
    // Takes the test's callback out again, as the callbacks are shared by the whole process.
    pallix::set_audio_callbacks({});

    EXPECT_EQ(test::call(ram.rdram(), qev::one_result_entry, {}).r2, gpr{1});
}

} // namespace
} // namespace hooks_replacements_test
