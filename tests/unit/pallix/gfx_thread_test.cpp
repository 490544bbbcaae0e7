// The Gfx thread and the event threads' start and end: graphics tasks reach the
// renderer context between their SP and DP messages, configuration changes reach
// update_config, renderer start-up failures are reported, and shut-down joins all
// three threads. Each scenario runs in a process of its own.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "external_messages_collect.h"
#include "gfx_event_scenario.h"
#include "pallix/counted_queue.h"
#include "pallix/errors.h"
#include "pallix/events.h"
#include "pallix/external_messages.h"
#include "pallix/graphics_config.h"
#include "pallix/vi.h"
#include "platform/thread_name.h"

namespace gfx_thread_test {
namespace {

using test::RendererCall;
using namespace std::chrono_literals;
using pallix::renderer::GraphicsApi;
using pallix::renderer::SetupResult;

// The queue addresses only tell messages apart by their mq field; the tests write no queue
// structure there.
constexpr uint32_t sp_queue = 0x80400000;
constexpr uint32_t dp_queue = 0x80400020;
constexpr uint32_t dl_queue = 0x80400040;
constexpr uint32_t task_address = 0x80300000;
// Used as a key for display-list messages and as a value in the task record. No list is written at
// this address, since the counting renderer stands in for a real one.
constexpr uint32_t display_list = 0x80310000;

// Fills the 16 words of the record with values that tell their own position, so a copy that loses
// or shifts a word is noticed. The two real fields are written last because the loop would
// overwrite them: the type is word 0 and the list address, at 0x30, is word 12.
void write_graphics_task(test::EmulatedRam& ram, uint32_t address) {
    for (uint32_t word = 0; word < 16; word++) {
        ram.write_u32(address + word * 4, 0x1000 + word);
    }
    ram.write_u32(address + 0x00, 1); // type: graphics
    ram.write_u32(address + 0x30, display_list);
}

// Filled by the on_send_dl hook and read by the test body, which run on different threads, hence
// the mutex.
struct SeenInSendDl {
    std::mutex mutex;
    std::vector<pallix::QueuedMessage> messages;
};
// At namespace scope so that the hook can reach it without a capture. The scenario has its own
// process, so the vector starts empty.
SeenInSendDl seen_in_send_dl;

class GfxThreadTest : public test::EventThreadsTest {};

TEST_F(GfxThreadTest, GraphicsTaskIsDrawnBetweenItsSpAndDpMessages) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        test::CountingRendererSettings settings;
        // What the game can see while the list is being drawn.
        settings.on_send_dl = [](const OSTask&) {
            // Empties the queue from inside send_dl. What it finds was posted before the drawing
            // ended, and anything posted later is left for collect_messages, which splits the
            // messages into before and after.
            std::lock_guard lock(seen_in_send_dl.mutex);
            pallix::QueuedMessage message{};
            while (pallix::try_take_external_message(message)) {
                seen_in_send_dl.messages.push_back(message);
            }
        };
        auto log = test::install_counting_renderer(settings);
        // The slots and display-list entries are registered before the task is submitted, so they
        // are in place when its stages fire.
        pallix::set_event_message(ram.rdram(), pallix::event_sp, sp_queue, 0x51);
        pallix::set_event_message(ram.rdram(), pallix::event_dp, dp_queue, 0x52);
        // The first three entries should fire for this task: stage 0 before the drawing, stages 1
        // and 2 after it. Each message value names its entry in the checks below.
        pallix::add_display_list_message(dl_queue, 0x60, display_list, 0);
        pallix::add_display_list_message(dl_queue, 0x61, display_list, 1);
        pallix::add_display_list_message(dl_queue, 0x62, display_list, 2);
        pallix::add_display_list_message(dl_queue, 0x63, display_list + 8, 0); // another list: stays
        pallix::add_display_list_message(dl_queue, 0x64, display_list, 3);     // a stage never fired: stays
        pallix::init_events(ram.rdram(), test::no_window);

        write_graphics_task(ram, task_address);
        pallix::submit_rsp_task(ram.rdram(), task_address);
        // The task was copied: the game may reuse its record at once.
        ram.write_u32(task_address + 0x30, 0xDEAD0000);
        c.check(log->wait_for(RendererCall::SendDl, 1, 3s), "send_dl called");
        // Waits for the DP message and the two later stages. The SP and stage 0 messages have
        // already been taken inside send_dl.
        const auto after = test::collect_messages({sp_queue, dp_queue, dl_queue}, 3, 2s);
        // Gives a message that should not exist time to turn up. The loop then counts whatever is
        // left for any queue, which works because no other test shares this process.
        std::this_thread::sleep_for(50ms);
        int late = 0;
        pallix::QueuedMessage message{};
        while (pallix::try_take_external_message(message)) {
            late++;
        }
        // The threads are stopped before the results are examined, so the call log no longer
        // changes.
        test::stop_event_threads();

        {
            std::lock_guard lock(seen_in_send_dl.mutex);
            const auto& seen = seen_in_send_dl.messages;
            c.check(seen.size() == 2, "two messages before the list is drawn, not " + std::to_string(seen.size()));
            if (seen.size() == 2) {
                c.check(seen[0].mq == sp_queue && seen[0].msg == 0x51 && !seen[0].jam, "SP message first");
                c.check(seen[1].mq == dl_queue && seen[1].msg == 0x60, "then the stage 0 display-list message");
            }
        }
        c.check(after.size() == 3, "three messages after the list is drawn, not " + std::to_string(after.size()));
        if (after.size() == 3) {
            c.check(after[0].message.mq == dp_queue && after[0].message.msg == 0x52, "DP message after send_dl");
            c.check(after[1].message.mq == dl_queue && after[1].message.msg == 0x61, "then stage 1");
            c.check(after[2].message.mq == dl_queue && after[2].message.msg == 0x62, "then stage 2");
        }
        c.check(late == 0, "no other message for the task");

        std::vector<OSTask> drawn;
        for (const auto& call : log->calls()) {
            if (call.kind == RendererCall::SendDl) {
                drawn.push_back(call.task);
            }
        }
        c.check(drawn.size() == 1, "one send_dl");
        if (drawn.size() == 1) {
            // Views the task as plain 32-bit words, the way write_graphics_task wrote it. Word 12
            // must still be the original list address and not the 0xDEAD0000 written after
            // submission.
            uint32_t words[16];
            std::memcpy(words, &drawn[0], sizeof(words));
            bool same = words[0] == 1 && words[12] == display_list;
            for (uint32_t word = 1; word < 16; word++) {
                // Word 12 is skipped because it holds the list address; word 5, for example, must
                // be 0x1005.
                same &= word == 12 || words[word] == 0x1000 + word;
            }
            c.check(same, "send_dl gets the record as it was at submission");
        }

        // The entries of other lists and stages are still there, in order.
        pallix::fire_display_list_messages(display_list, 3);
        pallix::fire_display_list_messages(display_list + 8, 0);
        const auto rest = test::collect_messages({dl_queue}, 2, 1s);
        c.check(rest.size() == 2 && rest[0].message.msg == 0x64 && rest[1].message.msg == 0x63,
                "entries of other lists and stages are kept");
    };
    EXPECT_SCENARIO(scenario);
}

// The manual rate works as a serial number that tells which published configuration a call
// received. Developer mode is set because its default is false, so seeing it arrive proves that it
// was passed on.
pallix::renderer::GraphicsConfig config_with_rate(int32_t rate) {
    pallix::renderer::GraphicsConfig config;
    config.rr_manual_value = rate;
    config.developer_mode = true;
    return config;
}

// Keeps the update_config calls in log order, leaving out the screen updates and other calls
// recorded between them.
std::vector<test::RecordedRendererCall> config_updates(const test::RendererCallLog& log) {
    std::vector<test::RecordedRendererCall> updates;
    for (const auto& call : log.calls()) {
        if (call.kind == RendererCall::UpdateConfig) {
            updates.push_back(call);
        }
    }
    return updates;
}

TEST_F(GfxThreadTest, ConfigurationChangesReachTheRenderer) {
    // Runs the same sequence with a renderer that takes each new configuration and with one that
    // refuses it; only the expected old_config differs.
    for (const bool accepted : {true, false}) {
        auto scenario = [accepted](test::ScenarioChecks& c) {
            test::EmulatedRam ram;
            test::CountingRendererSettings settings;
            settings.accept_config = accepted;
            auto log = test::install_counting_renderer(settings);
            // As the port does: the settings are published before the runtime starts.
            pallix::renderer::set_graphics_config(config_with_rate(100));
            // An invented pointer and thread id. The test only compares them with what the context
            // was created with and does not dereference the pointer.
            const pallix::WindowHandle window{reinterpret_cast<void*>(0x1234), 77};
            pallix::init_events(ram.rdram(), window);
            // The first update must be handled before the next change is published. Otherwise it
            // could already offer 101 or 102, and the check for 100 below would fail.
            c.check(log->wait_for(RendererCall::UpdateConfig, 1, 3s), "the published settings are handled");

            pallix::renderer::set_graphics_config(config_with_rate(101));
            pallix::renderer::set_graphics_config(config_with_rate(102));
            // The count is a total: one update for the settings published before start-up and two
            // for the changes just made.
            c.check(log->wait_for(RendererCall::UpdateConfig, 3, 3s), "update_config once per change");
            // Leaves time for a surplus fourth update to appear before the exact count is checked.
            std::this_thread::sleep_for(20ms);
            test::stop_event_threads();

            const auto created = log->calls().front();
            c.check(created.kind == RendererCall::Created && created.developer_mode && created.rdram == ram.rdram() &&
                        created.window.window == window.window && created.window.thread_id == 77,
                    "context created with the window and the settings' developer mode");

            const auto updates = config_updates(*log);
            c.check(updates.size() == 3, "three update_config calls, not " + std::to_string(updates.size()));
            // A failed check does not leave the scenario by itself, so this return protects the
            // indexing below.
            if (updates.size() != 3) {
                return;
            }
            c.check(updates[0].old_config.rr_manual_value == 100 && updates[0].new_config.rr_manual_value == 100,
                    "the first update offers what the context was created with");
            // Each update offers the configuration current when it is handled.
            c.check(updates[1].new_config.rr_manual_value == 101 || updates[1].new_config.rr_manual_value == 102,
                    "second update offers a published configuration");
            // Publishing and handling may overlap. If the second change overtakes the first
            // action, updates two and three both offer 102; if not, they offer 101 and then 102.
            // In either case the last one sees 102.
            c.check(updates[2].new_config.rr_manual_value == 102, "third update offers the latest configuration");
            // With 101 and then 102 accepted, the third update has 101 as its old configuration.
            // Refused ones leave the 100 of the context's creation in place for both.
            if (accepted) {
                c.check(updates[2].old_config.rr_manual_value == updates[1].new_config.rr_manual_value,
                        "an accepted configuration becomes the one in effect");
            } else {
                c.check(updates[1].old_config.rr_manual_value == 100 && updates[2].old_config.rr_manual_value == 100,
                        "a refused configuration leaves the old one in effect");
            }
            // config_with_rate leaves the antialiasing at its default, so this checks a field that
            // the test did not set itself.
            c.check(updates[2].new_config.developer_mode && updates[2].new_config.msaa_option ==
                                                                 pallix::renderer::Antialiasing::MSAA4X,
                    "every field is copied");
        };
        EXPECT_SCENARIO(scenario) << (accepted ? "accepted" : "refused");
    }
}

TEST_F(GfxThreadTest, ScreenUpdatesPublishTheDisplayRateAndScale) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        test::CountingRendererSettings settings;
        // Both values differ from the initial 60 Hz and scale 1, so a report that is not passed on
        // cannot go unnoticed.
        settings.display_framerate = 75;
        settings.resolution_scale = 2.5f;
        auto log = test::install_counting_renderer(settings);
        c.check(pallix::get_display_framerate() == 60 && pallix::get_resolution_scale() == 1.0f,
                "60 Hz and scale 1 before the renderer reports");
        pallix::init_events(ram.rdram(), test::no_window);
        // Two reads and not one: once the second is logged, the round of the first is over and its
        // values can be expected in place.
        c.check(log->wait_for(RendererCall::GetResolutionScale, 2, 3s), "scale read after screen updates");

        c.check(pallix::get_display_framerate() == 75, "display rate from the renderer");
        c.check(pallix::get_resolution_scale() == 2.5f, "resolution scale from the renderer");
        pallix::renderer::GraphicsConfig config;
        config.rr_option = pallix::renderer::RefreshRate::Display;
        pallix::renderer::set_graphics_config(config);
        // The 30 passed in is the game's own rate; with the Display option the renderer's 75
        // replaces it.
        c.check(pallix::get_target_framerate(30) == 75, "Display: the display's rate");
        test::stop_event_threads();

        // Each update_screen is followed by both reads, in this order.
        const auto calls = log->calls();
        // An update_screen among the last two calls is passed over, because i + 2 would lie beyond
        // the end of the log.
        for (size_t i = 0; i < calls.size(); i++) {
            if (calls[i].kind == RendererCall::UpdateScreen && i + 2 < calls.size()) {
                c.check(calls[i + 1].kind == RendererCall::GetDisplayFramerate &&
                            calls[i + 2].kind == RendererCall::GetResolutionScale,
                        "rate and scale read after update_screen");
            }
        }
    };
    EXPECT_SCENARIO(scenario);
}

TEST(GraphicsConfigStore, TargetFramerateFollowsTheRefreshRateOption) {
    // The store is the process's: what this test publishes is taken back at its end,
    // with the update actions that wait for a Gfx thread that never runs here.
    const pallix::renderer::GraphicsConfig before = pallix::renderer::get_graphics_config();
    struct Case {
        pallix::renderer::RefreshRate option;
        int32_t manual;
        uint32_t expected;
    };
    // Manual uses the stored 144. Original gives back the 30 passed in, and so does 7, a value
    // that names no option.
    const Case cases[] = {
        {pallix::renderer::RefreshRate::Manual, 144, 144},
        {pallix::renderer::RefreshRate::Original, 144, 30},
        {pallix::renderer::RefreshRate{7}, 144, 30},
    };
    for (const Case& c : cases) {
        pallix::renderer::GraphicsConfig config;
        config.rr_option = c.option;
        config.rr_manual_value = c.manual;
        pallix::renderer::set_graphics_config(config);
        EXPECT_EQ(pallix::get_target_framerate(30), c.expected) << static_cast<int>(c.option);
        // The manual rate is stored as given even where the option ignores it.
        EXPECT_EQ(pallix::renderer::get_graphics_config().rr_manual_value, c.manual);
    }
    // Restoring is itself a change that posts an update action, so it has to come before the loop
    // that empties the action queue. The other way round, one action would stay behind for later
    // tests.
    pallix::renderer::set_graphics_config(before);
    pallix::GfxAction posted;
    // A timeout of 0 makes the take return at once, so the loop ends when the queue is empty.
    while (pallix::take_gfx_action(posted, 0)) {
    }
}

TEST(GraphicsConfigStore, StartsWithEveryFieldZeroAndDefaultsAreTheSettingsDefaults) {
    // The threadsafe style starts the test binary again for the child process, so the store is
    // seen as the program starts with it and not as earlier tests left it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto fresh_store = [](test::ScenarioChecks& c) {
        const pallix::renderer::GraphicsConfig stored = pallix::renderer::get_graphics_config();
        c.check(!stored.developer_mode && stored.res_option == pallix::renderer::Resolution{0} &&
                    stored.hr_option == pallix::renderer::HudRatio{0} &&
                    stored.msaa_option == pallix::renderer::Antialiasing{0} &&
                    stored.rr_option == pallix::renderer::RefreshRate{0} && stored.rr_manual_value == 0 &&
                    stored.ds_option == 0 && stored.present_fill_mode == pallix::renderer::PresentFillMode{0},
                "the store starts zeroed");
        // The zero refresh-rate option does not use the manual rate, which is 0 here, so the 25
        // passed in comes back.
        c.check(pallix::get_target_framerate(25) == 25, "zeroed store: the game's rate");
    };
    EXPECT_SCENARIO(fresh_store);

    // A default-constructed configuration is not the same as the zeroed store: the manual rate is
    // 144 and not 0, and ds_option is 1 and not 0.
    const pallix::renderer::GraphicsConfig defaults;
    EXPECT_FALSE(defaults.developer_mode);
    EXPECT_EQ(defaults.res_option, pallix::renderer::Resolution::Auto);
    EXPECT_EQ(defaults.wm_option, pallix::renderer::WindowMode::Windowed);
    EXPECT_EQ(defaults.hr_option, pallix::renderer::HudRatio::Expand);
    EXPECT_EQ(defaults.api_option, pallix::renderer::GraphicsApi::Auto);
    EXPECT_EQ(defaults.ar_option, pallix::renderer::AspectRatio::Original);
    EXPECT_EQ(defaults.msaa_option, pallix::renderer::Antialiasing::MSAA4X);
    EXPECT_EQ(defaults.rr_option, pallix::renderer::RefreshRate::Display);
    EXPECT_EQ(defaults.hpfb_option, pallix::renderer::HighPrecisionFramebuffer::Auto);
    EXPECT_EQ(defaults.rr_manual_value, 144);
    EXPECT_EQ(defaults.ds_option, 1);
    EXPECT_EQ(defaults.divot_option, pallix::renderer::DivotFilter::Auto);
    EXPECT_EQ(defaults.present_fill_mode, pallix::renderer::PresentFillMode::Pillarbox);
}

// Start-up failures end the process, so what the message box shows is told on standard error.
int message_box(const char* message) {
    // Standard error is what the death tests match against. The prefix tells the box apart from
    // the same text in the log.
    std::fprintf(stderr, "[message box] %s\n", message);
    return 0;
}

// Puts a backslash before characters that mean something in a regular expression. Without it,
// "[Unknown graphics API]" would be read as a set of characters and match just one of them.
std::string regex_escaped(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

// What a failed start-up leaves on standard error: its message (when there is one),
// logged and shown in the box, then the line that ends the process.
std::string start_up_failure_output(const std::string& message) {
    // The anchors at both ends make this strict: nothing else may be printed, neither a logged
    // message nor a box.
    if (message.empty()) {
        return "^Failed to initialize the renderer\n$";
    }
    // The same line is expected twice, first from the log and then behind the message box prefix,
    // so it is built once. Only the message text is escaped; the prefix added below is already
    // written as a pattern.
    const std::string shown = regex_escaped("An error has been encountered on startup: " + message) + "\n";
    return shown + "\\[message box\\] " + shown + "Failed to initialize the renderer\n";
}

// Atomic because the callbacks may run on the runtime's threads while the scenario reads the
// values. Each scenario has its own process, so the counts start at zero.
std::atomic<int> rsp_inits{0};
std::atomic<int> renderer_ready_calls{0};
std::atomic<bool> renderer_ready_on_gfx_thread{false};
std::atomic<bool> vi_tick_on_vi_thread{false};
void count_rsp_init() {
    rsp_inits++;
}
void count_renderer_ready() {
    renderer_ready_calls++;
    // The thread can only be identified from inside the callback, so the comparison is made here
    // and its result kept.
    renderer_ready_on_gfx_thread = platform::current_thread_name() == "Gfx Thread";
}
void note_vi_tick_thread() {
    // Each tick overwrites the flag, so it reflects the latest one.
    vi_tick_on_vi_thread = platform::current_thread_name() == "VI Thread";
}

TEST_F(GfxThreadTest, RendererStartUpFailuresAreReported) {
    const std::string drivers = "\nPlease make sure your GPU drivers and your OS are up to date.";
    struct Case {
        SetupResult result;
        GraphicsApi api;
        std::string message; // empty: nothing is shown
    };
    // Two cases use values outside the named ones. API 9 is shown under the fallback name, and
    // setup result 7 has no message, so only the closing line is expected.
    const Case cases[] = {
        {SetupResult::LibrariesMissing, GraphicsApi::Vulkan,
         "Failed to load dynamic libraries. Make sure the DLLs are next to the trelic executable."},
        {SetupResult::ApiUnsupported, GraphicsApi::Metal,
         "Metal is not supported on this platform. Please select a different graphics API."},
        {SetupResult::ApiInitFailed, GraphicsApi::Vulkan, "Unable to initialize Vulkan." + drivers},
        {SetupResult::ApiInitFailed, GraphicsApi{9}, "Unable to initialize [Unknown graphics API]." + drivers},
        {SetupResult::NoCompatibleDevice, GraphicsApi::D3D12, "Unable to find compatible graphics device." + drivers},
        {SetupResult{7}, GraphicsApi::Vulkan, ""},
    };
    for (const Case& failure : cases) {
        // Shared by the two halves of each case so that both face the same failure. It runs inside
        // the child process, which keeps the callbacks it sets out of the other tests.
        auto install_failing_renderer = [&failure] {
            test::CountingRendererSettings settings;
            settings.valid = false;
            settings.setup_result = failure.result;
            settings.chosen_api = failure.api;
            pallix::set_error_callbacks(message_box);
            pallix::set_rsp_callbacks(count_rsp_init, nullptr);
            pallix::set_events_callbacks(nullptr, count_renderer_ready);
            return test::install_counting_renderer(settings);
        };
        // Start-up reports the failure and ends the process, its event threads still running.
        EXPECT_EXIT(
            {
                test::EmulatedRam ram;
                auto log = install_failing_renderer();
                pallix::init_events(ram.rdram(), test::no_window);
            },
            ::testing::ExitedWithCode(1), start_up_failure_output(failure.message))
            << static_cast<int>(failure.result);

        // The Gfx thread on its own: it records the result, gives the context up and prepares nothing.
        auto scenario = [&](test::ScenarioChecks& c) {
            test::EmulatedRam ram;
            auto log = install_failing_renderer();
            moodycamel::LightweightSemaphore ready;
            // Calling the thread function directly leaves out the other event threads, so the log
            // holds only what this one does and can be compared in full.
            std::thread gfx(pallix::gfx_thread_func, ram.rdram(), &ready, test::no_window);
            // The semaphore has to be signalled on failure as well, or start-up would wait here
            // for good.
            ready.wait();
            gfx.join();
            c.check(pallix::get_renderer_setup_result() == failure.result, "the setup result is kept");
            c.check(log->wait_for(RendererCall::Destroyed, 1, 2s), "the failed context is destroyed");
            // Time for calls that should not come after the destruction.
            std::this_thread::sleep_for(50ms);
            const auto calls = log->calls();
            std::vector<RendererCall> kinds;
            for (const auto& call : calls) {
                kinds.push_back(call.kind);
            }
            // Compared as a whole sequence, so an extra update_config, update_screen or shutdown
            // call would fail as much as a missing one.
            const std::vector<RendererCall> expected_calls = {RendererCall::Created, RendererCall::GetChosenApi,
                                                              RendererCall::Valid, RendererCall::GetSetupResult,
                                                              RendererCall::Destroyed};
            c.check(kinds == expected_calls, "create, chosen API, valid, setup result, destroy; nothing more");
            // Both callbacks were registered by install_failing_renderer, so a count of zero means
            // that they were skipped.
            c.check(rsp_inits == 0 && renderer_ready_calls == 0, "nothing is prepared for a failed renderer");
        };
        EXPECT_SCENARIO(scenario) << static_cast<int>(failure.result);
    }
}

std::unique_ptr<pallix::renderer::RendererContext> create_no_context(uint8_t*, pallix::WindowHandle, bool) {
    return nullptr;
}

// A callback that returns no context is a renderer that could not be initialised.
TEST_F(GfxThreadTest, NoContextFromTheCallbackFailsStartUp) {
    auto start_without_context = [] {
        test::EmulatedRam ram;
        // No name callback is given, so the API name in the message comes from the runtime's own
        // names.
        pallix::set_renderer_callbacks(create_no_context, nullptr);
        pallix::set_error_callbacks(message_box);
        pallix::init_events(ram.rdram(), test::no_window);
    };
    // The text is the one for ApiInitFailed. There is no context to ask for its chosen API, so the
    // name shown is Auto.
    EXPECT_EXIT(start_without_context(), ::testing::ExitedWithCode(1),
                start_up_failure_output("Unable to initialize Auto.\n"
                                        "Please make sure your GPU drivers and your OS are up to date."));
}

TEST_F(GfxThreadTest, MissingCreateRenderContextCallbackIsFatal) {
    auto create_directly = [] {
        test::EmulatedRam ram;
        pallix::set_renderer_callbacks(nullptr, nullptr);
        pallix::renderer::create_render_context(ram.rdram(), test::no_window, false);
    };
    // The direct call also checks that the report names the function it came from, on a line after
    // the message.
    EXPECT_EXIT(create_directly(), ::testing::ExitedWithCode(1),
                "\\[Error\\] The mandatory render callback `create_render_context` was not registered\n"
                ".*Function create_render_context");

    // The same error, reached through normal start-up with no callback registered by the test.
    // Only the message itself is matched here.
    auto start_without_renderer = [] {
        test::EmulatedRam ram;
        pallix::init_events(ram.rdram(), test::no_window);
    };
    EXPECT_EXIT(start_without_renderer(), ::testing::ExitedWithCode(1),
                "\\[Error\\] The mandatory render callback `create_render_context` was not registered");
}

TEST(GraphicsApiName, ByValueUnlessTheCallbackAnswers) {
    const std::pair<GraphicsApi, const char*> names[] = {
        {GraphicsApi::Auto, "Auto"},
        {GraphicsApi::D3D12, "D3D12"},
        {GraphicsApi::Vulkan, "Vulkan"},
        {GraphicsApi::Metal, "Metal"},
        {GraphicsApi{4}, "[Unknown graphics API]"},
        {GraphicsApi{-1}, "[Unknown graphics API]"},
    };
    // Callbacks are process-wide and this test has no process of its own, so it clears them before
    // relying on the built-in names and again at its end.
    pallix::set_renderer_callbacks(nullptr, nullptr);
    for (const auto& [api, name] : names) {
        EXPECT_EQ(pallix::renderer::get_graphics_api_name(api), name);
    }
    pallix::set_renderer_callbacks(nullptr, [](GraphicsApi api) { return "port API " + std::to_string(static_cast<int>(api)); });
    // With a callback registered its answer wins, even for a value that has a built-in name.
    EXPECT_EQ(pallix::renderer::get_graphics_api_name(GraphicsApi::Metal), "port API 3");
    pallix::set_renderer_callbacks(nullptr, nullptr);
}

TEST_F(GfxThreadTest, ShutDownWaitsForGraphicsExitAndJoinsAllThreads) {
    auto scenario = [](test::ScenarioChecks& c) {
        test::EmulatedRam ram;
        auto log = test::install_counting_renderer();
        pallix::set_rsp_callbacks(count_rsp_init, nullptr);
        pallix::set_events_callbacks(note_vi_tick_thread, count_renderer_ready);
        pallix::init_events(ram.rdram(), test::no_window);
        // Checked without waiting: init_events may return only after both callbacks have run, and
        // each must have run exactly once.
        c.check(rsp_inits == 1 && renderer_ready_calls == 1, "renderer-ready and RSP init once before start-up returns");
        c.check(renderer_ready_on_gfx_thread, "renderer-ready called on the \"Gfx Thread\"");
        c.check(log->wait_for(RendererCall::UpdateScreen, 3, 2s), "the VI thread runs");
        // Counted before the two waits, so a screen update that falls within them also satisfies
        // the check below.
        const size_t updates_before = log->count(RendererCall::UpdateScreen);
        pallix::wait_for_next_vi();
        pallix::wait_for_next_vi();
        c.check(log->wait_for(RendererCall::UpdateScreen, updates_before + 1, 1s), "screen updates go on after wait_for_next_vi returned");
        c.check(vi_tick_on_vi_thread, "on_vi_tick called on the \"VI Thread\"");

        // Shut-down takes two steps: the exit flag first, then the graphics exit signal. The
        // renderer's shutdown may follow only the second.
        trelic::request_exit();
        // The renderer outlives the exit flag until the event pump has stopped.
        std::this_thread::sleep_for(100ms);
        // The pause before this check gives a Gfx thread that reacted to the exit flag alone time
        // to be caught.
        c.check(log->count(RendererCall::Shutdown) == 0, "no shutdown before the graphics exit is signalled");
        // Has to come before the join, since the Gfx thread goes on until it gets this signal.
        pallix::signal_graphics_exit();
        const auto begin = std::chrono::steady_clock::now();
        pallix::join_event_threads();
        c.check(std::chrono::steady_clock::now() - begin < 5s, "threads joined promptly");

        const auto calls = log->calls();
        // The size is tested first so that the indexing after it stays within the log.
        c.check(calls.size() >= 5 && calls[0].kind == RendererCall::Created && calls[1].kind == RendererCall::GetChosenApi &&
                    calls[2].kind == RendererCall::Valid,
                "create, then chosen API, then valid");
        // Counted from the end because the number of screen updates in between varies. The size
        // test also keeps size() - 2 from wrapping around.
        c.check(calls.size() >= 2 && calls[calls.size() - 2].kind == RendererCall::Shutdown &&
                    calls.back().kind == RendererCall::Destroyed,
                "shutdown, then destruction, last");
        c.check(log->count(RendererCall::GetSetupResult) == 0, "a valid context is not asked for its setup result");
        c.check(log->count(RendererCall::EnableInstantPresent) == 0, "instant present is not the runtime's call");

        // Joined threads cannot be joined again.
        bool invalid_argument = false;
        // The flag stays false when nothing is thrown, so a second join that silently succeeds
        // fails the check as well.
        try {
            pallix::join_event_threads();
        } catch (const std::system_error& e) {
            invalid_argument = e.code() == std::errc::invalid_argument;
        }
        c.check(invalid_argument, "joining again raises invalid argument");
    };
    EXPECT_SCENARIO(scenario);
}

} // namespace
} // namespace gfx_thread_test
