// The renderer application's parts that need no device: the data folder and the user
// configuration file, the thread budget under a narrower CPU mask, the developer
// shortcuts, and a graphics task while the inspector holds the picture.
#include "renderer/app/application.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/application_core_fixture.h"
#include "child_process.h"
#include "renderer/app/driver_workarounds.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/state.h"
#include "renderer/workloads/shared_resources.h"
#include "temp_folder.h"

namespace application_test {
namespace {

// The interrupt callback takes no arguments, so its count has to live outside the test. It keeps
// its value for the whole run of the program, and a test that reads it must set it to zero first.
int interruptChecks = 0;
void countInterruptCheck() {
    ++interruptChecks;
}

// With detection off and the path given, the files of each test stay below its own temporary
// folder. useFile decides whether readUserConfig and writeUserConfig may touch vexo.json at all.
Vexo::ApplicationConfiguration configurationIn(const std::filesystem::path& folder, bool useFile) {
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.dataPath = folder.wstring();
    config.useConfigurationFile = useFile;
    return config;
}

TEST(Application, TheDataFolderIsCreatedAndTheUserConfigurationRoundTripsThroughIt) {
    test::TempFolder temp("vexo-application-");
    // Neither "nested" nor "vexo" exists yet, so the constructor has to make the parent folder as
    // well.
    const std::filesystem::path data = temp.path() / "nested" / "vexo";
    {
        // The first application is gone before the second starts, so what the second one reads can
        // only have come from the file.
        Vexo::Application app({}, configurationIn(data, true));
        EXPECT_TRUE(std::filesystem::is_directory(data));
        EXPECT_FALSE(app.readUserConfig()); // no file yet
        app.userConfig.developerMode = true;
        app.userConfig.refreshRateTarget = 1000; // kept in range when read back
        ASSERT_TRUE(app.writeUserConfig());
        EXPECT_TRUE(std::filesystem::exists(data / "vexo.json"));
    }
    Vexo::Application app({}, configurationIn(data, true));
    ASSERT_TRUE(app.readUserConfig());
    EXPECT_TRUE(app.userConfig.developerMode);
    // The expected record goes through validate() like any other. 1000 is the upper limit of the
    // refresh target, so it comes out unchanged.
    Vexo::UserConfiguration expected;
    expected.developerMode = true;
    expected.refreshRateTarget = 1000;
    expected.validate();
    EXPECT_EQ(app.userConfig, expected);

    // A file that does not parse gives the defaults.
    std::ofstream(data / "vexo.json") << "not json";
    // The parse error is printed to stderr. It is captured to keep the test's output quiet, and
    // its text is dropped here because the configuration tests check it.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(app.readUserConfig());
    testing::internal::GetCapturedStderr();
    // The record still held developerMode = true from the read before, so equality with a fresh
    // record shows that a failed read resets it instead of leaving old values.
    EXPECT_EQ(app.userConfig, Vexo::UserConfiguration());
}

// A folder that cannot be made is said, and the application goes on without it:
// it keeps no file anywhere, not even beside the folder.
TEST(Application, ADataFolderThatCannotBeMadeIsSaidAndDoneWithout) {
    test::TempFolder temp("vexo-application-");
    const std::filesystem::path data = temp.path() / "vexo";
    // A regular file stands where the folder should go, which gives the "Not a directory" in the
    // expected message. The temporary stream closes at the end of the statement, so the text is on
    // disk before the application starts.
    std::ofstream(data) << "the user's\n";
    // The capture has to begin before the construction, since the constructor prints the message.
    testing::internal::CaptureStderr();
    Vexo::Application app({}, configurationIn(data, true));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "[VantorTrelic] could not create the renderer's folder \"" + data.string() +
                       "\" (Not a directory); going on without it, so the developer overlay's layout is not kept\n");
    EXPECT_TRUE(app.userPaths.isEmpty());
    EXPECT_FALSE(app.writeUserConfig());
    std::ifstream kept(data);
    // The file in the way must keep its exact bytes: it is neither removed to make room nor used
    // as the configuration file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "the user's\n");
}

TEST(Application, WithoutTheConfigurationFileNothingIsReadOrWritten) {
    test::TempFolder temp("vexo-application-");
    // The file is valid and would switch developer mode on, so a false afterwards shows that it
    // was not read.
    std::ofstream(temp.path() / "vexo.json") << R"({"configuration":{"developerMode":true}})";
    Vexo::Application app({}, configurationIn(temp.path(), false));
    EXPECT_FALSE(app.readUserConfig());
    EXPECT_FALSE(app.userConfig.developerMode);
    // The file is removed first, so that one found at the end could only have been made by
    // writeUserConfig.
    std::filesystem::remove(temp.path() / "vexo.json");
    EXPECT_FALSE(app.writeUserConfig());
    EXPECT_FALSE(std::filesystem::exists(temp.path() / "vexo.json"));
}

// Under a 2-CPU mask the budget is that of 2 CPUs, not of the machine's (on 15 CPUs: 13
// ubershader, 7 compile and 3 stream threads taking turns on the 2).
TEST(Application, TheThreadBudgetFollowsTheCPUsTheProcessMayRunOn) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof(allowed), &allowed), 0);
    if (CPU_COUNT(&allowed) < 2) {
        GTEST_SKIP() << "the test runs on one CPU";
    }
    // The narrower mask would stay on the test's thread and pass to every thread it starts later,
    // so it is set in a child process.
    const test::ChildResult result = test::run_in_child([&] {
        cpu_set_t two;
        CPU_ZERO(&two);
        // The two CPUs come from those already allowed, as the process may not be free to use CPU
        // 0 or 1. With 4, 5 and 6 allowed, the loop takes 4 and 5 and stops.
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
            if (CPU_ISSET(cpu, &allowed)) {
                CPU_SET(cpu, &two);
            }
        }
        // The mask must be narrowed before the application is made, because the test reads the
        // thread count right after construction.
        ASSERT_EQ(sched_setaffinity(0, sizeof(two), &two), 0);
        Vexo::ApplicationConfiguration config;
        config.detectDataPath = false;
        const Vexo::Application app({}, config);
        EXPECT_EQ(app.threadsAvailable, 2u);
        const Vexo::ThreadBudget budget = Vexo::threadBudget(app.threadsAvailable);
        EXPECT_EQ(budget.shaderUberThreads, 1u);
        EXPECT_EQ(budget.shaderCompileThreads, 1u);
        EXPECT_EQ(budget.textureStreamThreads, 1u);
    });
    EXPECT_TRUE(result.exited_with(0)) << result.describe();
}

// The event starts zeroed, so the filter sees a plain key press with no modifiers and no repeat.
SDL_Event keyDown(SDL_Scancode scancode) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    return event;
}

TEST(Application, OnlyF1F3AndF4AreTakenAndF1WithoutDeveloperModeOnlyExplains) {
    test::TempFolder temp("vexo-application-");
    Vexo::Application app({}, configurationIn(temp.path(), false));
    ASSERT_FALSE(app.userConfig.developerMode);
    EXPECT_FALSE(app.usesWindowMessageFilter());

    // The text is expected twice below, once for each way in: the SDL event filter and the window
    // message filter must both explain the refusal. F1 still counts as taken although no inspector
    // is made.
    const std::string message = "Inspector is not available: developer mode is not enabled in the configuration.\n";
    SDL_Event f1 = keyDown(SDL_SCANCODE_F1);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(app.sdlEventFilter(&f1));
    EXPECT_TRUE(app.windowMessageFilter(Vexo::WindowMessage::KeyDown, Vexo::VirtualKey::F1, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), message + message);
    EXPECT_FALSE(app.inspectorJustCreated);

    struct Key {
        SDL_Scancode scancode;
        bool taken;
    };
    // Developer mode is still off here, so F3 and F4 are taken regardless of it. Keys that are not
    // shortcuts must return false.
    for (const Key key : {Key{SDL_SCANCODE_F3, true}, Key{SDL_SCANCODE_F4, true}, Key{SDL_SCANCODE_F2, false},
                          Key{SDL_SCANCODE_A, false}, Key{SDL_SCANCODE_ESCAPE, false}}) {
        SDL_Event event = keyDown(key.scancode);
        EXPECT_EQ(app.sdlEventFilter(&event), key.taken) << key.scancode;
    }
    // Only the press counts. A release of F1 passes through both filters untouched.
    SDL_Event release = keyDown(SDL_SCANCODE_F1);
    release.type = SDL_KEYUP;
    EXPECT_FALSE(app.sdlEventFilter(&release));
    EXPECT_TRUE(app.windowMessageFilter(Vexo::WindowMessage::KeyDown, Vexo::VirtualKey::F4, 0));
    EXPECT_FALSE(app.windowMessageFilter(Vexo::WindowMessage::KeyDown, 0x71 /* F2 */, 0));
    EXPECT_FALSE(app.windowMessageFilter(0x0101 /* key up */, Vexo::VirtualKey::F1, 0));
}

// The interpreter and its State, as the application's set-up makes them.
void giveInterpreterAndState(Vexo::Application& app, const Vexo::ApplicationCore& core) {
    // State is built from the callback held in core, so a test must set core.checkInterrupts
    // before calling this. The application owns both objects and the interpreter gets a plain
    // pointer, which has to be set again if app.state is replaced.
    app.interpreter = std::make_unique<Vexo::Interpreter>();
    app.state = std::make_unique<Vexo::State>(core.rdram, core.miIntrReg, core.checkInterrupts);
    app.interpreter->state = app.state.get();
}

TEST(Application, APausedPictureTakesNoTaskAndRaisesDP) {
    test::TempFolder temp("vexo-application-");
    test::ApplicationCoreFixture emulated;
    // These names are references into the fixture, so miInterrupt shows the bits the application
    // raises through core.
    auto& [rdram, miInterrupt, core] = emulated;
    core.checkInterrupts = countInterruptCheck;
    Vexo::Application app(core, configurationIn(temp.path(), false));
    giveInterpreterAndState(app, core);
    app.state->renderingPaused = 1;
    interruptChecks = 0;
    const uint64_t counterBefore = app.state->displayListCounter;

    app.processDisplayLists(rdram.data(), 0x1000, 0, true);
    EXPECT_EQ(miInterrupt, Vexo::Application::MiInterruptDP | Vexo::Application::MiInterruptSP)
        << "a high-level task still ends with the SP interrupt";
    // Two interrupts were raised, DP and SP, and the callback ran once for each. The unchanged
    // counter below shows that the list was skipped, not processed.
    EXPECT_EQ(interruptChecks, 2);
    EXPECT_EQ(app.state->displayListCounter, counterBefore);
    // Without this reset the SP bit of the first call would still be set, and the check for DP
    // alone would fail.
    miInterrupt = 0;
    app.processDisplayLists(rdram.data(), 0x1000, 0x1008, false);
    EXPECT_EQ(miInterrupt, Vexo::Application::MiInterruptDP) << "a raw RDP list raises DP only";
}

TEST(Application, ConfigurationUpdatesReachTheSharedCopiesAndASaveWaitsUntilApplied) {
    test::TempFolder temp("vexo-application-");
    test::ApplicationCoreFixture emulated;
    auto& [rdram, miInterrupt, core] = emulated;
    Vexo::Application app(core, configurationIn(temp.path(), true));
    giveInterpreterAndState(app, core);
    app.sharedResources = std::make_unique<Vexo::SharedResources>();
    Vexo::SharedResources& shared = *app.sharedResources;
    {
        // Both flags start opposite to what an update sets, so the checks below can only pass if
        // updateUserConfig changed them.
        std::lock_guard lock(shared.configurationMutex);
        shared.userConfigChanged = false;
        shared.userConfigApplied = true;
    }

    app.userConfig.refreshRateTarget = 144;
    app.updateUserConfig(true);
    EXPECT_EQ(shared.userConfig.refreshRateTarget, 144);
    EXPECT_TRUE(shared.userConfigChanged);
    EXPECT_TRUE(shared.discardFramebuffersOnUserConfigChange);
    EXPECT_FALSE(shared.userConfigApplied);
    // The argument replaces the flag instead of being added to it: a later update with false
    // withdraws the discard asked for by the earlier one.
    app.updateUserConfig(false);
    EXPECT_FALSE(shared.discardFramebuffersOnUserConfigChange);

    // Editing the application's own records changes nothing in the shared ones. Each update call
    // copies its own record only, so renderToRAM is still true after the enhancement update.
    app.enhancementConfig.presentationMode = Vexo::PresentationMode::PresentEarly;
    app.emulatorConfig.renderToRAM = false;
    EXPECT_EQ(shared.enhancementConfig.presentationMode, Vexo::PresentationMode::SkipBuffering);
    app.updateEnhancementConfig();
    EXPECT_EQ(shared.enhancementConfig.presentationMode, Vexo::PresentationMode::PresentEarly);
    EXPECT_TRUE(shared.emulatorConfig.renderToRAM);
    app.updateEmulatorConfig();
    EXPECT_FALSE(shared.emulatorConfig.renderToRAM);

    // The Game editor's save request waits for the workload thread to take the change.
    const std::filesystem::path file = temp.path() / "vexo.json";
    // Bit 0 is the save request. The updates above left userConfigApplied false, so the next call
    // must write no file and keep the bit for a later try. With rendering not paused, that call
    // raises SP without DP.
    app.state->developerFlags[0] |= 1;
    app.processDisplayLists(rdram.data(), 0x1000, 0, true);
    EXPECT_EQ(miInterrupt, Vexo::Application::MiInterruptSP);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(app.state->developerFlags[0] & 1, 1u);
    {
        std::lock_guard lock(shared.configurationMutex);
        shared.userConfigApplied = true;
    }
    // The same call now finds the change applied, writes the file and clears the bit, so one
    // request gives one save.
    app.processDisplayLists(rdram.data(), 0x1000, 0, true);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(app.state->developerFlags[0] & 1, 0u);
}

} // namespace
} // namespace application_test
