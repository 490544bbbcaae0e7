// The renderer application on lavapipe in a window of the private X server, with the
// validation layer failing the test on any message: the whole set-up with the
// automatic API falling back to Vulkan, the device lines, every renderer thread up and
// then joined by `end`; a graphics task's end of list raising SP; and a Metal
// configuration refused before any device exists.
#include "renderer/app/application.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "../support/application_core_fixture.h"
#include "../support/display_list_encoder.h"
#include "platform/cpu_count.h"
#include "renderer/app/overlay_host.h"
#include "renderer/app/present_queue.h"
#include "renderer/interpreter/gbi_families.h"
#include "renderer/interpreter/interpreter.h"
#include "renderer/interpreter/rdp_commands.h"
#include "renderer/interpreter/rsp.h"
#include "renderer/interpreter/state.h"
#include "renderer/shaders/raster_shader_cache.h"
#include "renderer/textures/texture_cache.h"
#include "renderer/workloads/shared_resources.h"
#include "renderer/workloads/workload_queue.h"
#include "sdl_window_system.h"
#include "temp_folder.h"
#include "validated_interface.h"

namespace application_setup_test {
namespace {

using GraphicsAPI = Vexo::UserConfiguration::GraphicsAPI;
using SetupResult = Vexo::Application::SetupResult;

// The renderer's threads of this process by name.
std::map<std::string, int> rendererThreads() {
    // Maps each thread name to the number of threads that carry it. Linux keeps at most 15
    // characters of a thread name, and the names looked for here, such as "Vexo Workload" with 13,
    // fit whole.
    std::map<std::string, int> names;
    // The kernel lists one directory per thread here. A thread that exits during the walk leaves a
    // comm that no longer opens or reads; the name then stays empty and fails the prefix test
    // below.
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        // rfind with position 0 can match only at the very start, so this is a prefix test and
        // other threads of the test process are left out.
        if (name.rfind("Vexo ", 0) == 0) {
            names[name]++;
        }
    }
    return names;
}


// countInterruptCheck is a plain function and can capture nothing, so its count lives at namespace
// scope. The test sets it back to 0 just before the task it measures.
int interruptChecks = 0;
void countInterruptCheck() {
    ++interruptChecks;
}

// Both switches are off so that a run depends on the folder passed in, not on a data path or
// settings file found on the machine. The caller's folder has to outlive the application.
Vexo::ApplicationConfiguration configurationIn(const std::filesystem::path& folder) {
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.dataPath = folder.wstring();
    config.useConfigurationFile = false;
    return config;
}

TEST(ApplicationSetup, MetalAndUnknownAPIsAreRefusedWithoutFallbackBeforeAnyDevice) {
    ASSERT_TRUE(::test::start_sdl_window_system());
    struct Case {
        GraphicsAPI api;
        const char* message;
    };
    // The cast value 7 takes the unknown-API branch. Both rows expect the same result code, so the
    // message is what tells the two refusals apart.
    const Case cases[] = {
        {GraphicsAPI::Metal, "Metal is not supported on this platform. Please select a different Graphics API.\n"},
        {static_cast<GraphicsAPI>(7), "Unknown Graphics API specified in configuration.\n"},
    };
    // Each case gets its own folder, core and application, so nothing left by the first refusal
    // can influence the second. The core is declared before the application that uses it and
    // therefore outlives it.
    for (const Case& c : cases) {
        test::TempFolder temp("vexo-application-");
        test::ApplicationCoreFixture emulated;
        Vexo::ApplicationCore& core = emulated.core;
        Vexo::Application app(core, configurationIn(temp.path()));
        app.userConfig.graphicsAPI = c.api;
        int interfacesAsked = 0;
        // Counting the calls is how the test shows that the refusal comes first: the count has to
        // stay 0 after setup.
        app.interfaceFactory = [&](GraphicsAPI) -> std::unique_ptr<pravik::RenderInterface> {
            ++interfacesAsked;
            return nullptr;
        };

        testing::internal::CaptureStderr();
        EXPECT_EQ(app.setup(0), SetupResult::InvalidGraphicsAPI);
        // The whole text is compared, so an added fallback notice would fail the test as well.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.message);
        EXPECT_EQ(interfacesAsked, 0);
        EXPECT_EQ(app.device, nullptr);
        // The refused choice is still recorded here, which shows that no other API was put in its
        // place.
        EXPECT_EQ(app.createdGraphicsAPI, c.api);
        EXPECT_TRUE(rendererThreads().empty());
    }
}

TEST(ApplicationSetup, AnExplicitDirect3D12ChoiceThatCannotStartFallsBackToVulkan) {
    ASSERT_TRUE(::test::start_sdl_window_system());
    test::TempFolder temp("vexo-application-");
    test::ApplicationCoreFixture emulated;
    Vexo::Application app(emulated.core, configurationIn(temp.path()));
    app.userConfig.graphicsAPI = GraphicsAPI::D3D12;
    std::vector<GraphicsAPI> asked;
    // Recording the API before returning null gives the order of the attempts: Direct3D 12 first,
    // then Vulkan.
    app.interfaceFactory = [&](GraphicsAPI api) -> std::unique_ptr<pravik::RenderInterface> {
        asked.push_back(api);
        return nullptr; // no device on either API: the fallback's message is what counts
    };

    testing::internal::CaptureStderr();
    EXPECT_EQ(app.setup(0), SetupResult::GraphicsAPINotFound);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(asked, (std::vector<GraphicsAPI>{GraphicsAPI::D3D12, GraphicsAPI::Vulkan}));
    // Only the beginning of the output is fixed; more text may follow, since the Vulkan attempt
    // fails here too.
    EXPECT_EQ(err.rfind("Unable to initialize a D3D12 device. Falling back to Vulkan.\n", 0), 0u) << err;
    // The field names the last API tried, even though no device came out of it.
    EXPECT_EQ(app.createdGraphicsAPI, GraphicsAPI::Vulkan);
}

TEST(ApplicationSetup, SetsUpOnLavapipeRunsATaskAndEndJoinsEveryThread) {
    ASSERT_TRUE(::test::start_sdl_window_system());
    // SDL creates a Vulkan surface only for a window made with the Vulkan flag.
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, 640, 480, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    test::TempFolder temp("vexo-application-");
    test::ApplicationCoreFixture emulated(window);
    // These names refer to the fixture's own members, so miInterrupt shows what the application
    // raises later. They bind by position and must follow the fixture's member order.
    auto& [rdram, miInterrupt, core] = emulated;
    // All registers are zero, so the VI type bits are zero as well and the screen counts as blank
    // when updateScreen runs later.
    uint32_t viRegisters[14] = {};
    core.checkInterrupts = countInterruptCheck;
    // The core holds one pointer per VI register. Collecting the addresses of those pointers lets
    // the loop aim all 14 at the local words, which are declared before the application and so
    // outlive it.
    uint32_t** vi[14] = {&core.viStatusReg, &core.viOriginReg, &core.viWidthReg,  &core.viIntrReg,
                         &core.viCurrentReg, &core.viBurstReg, &core.viVSyncReg,  &core.viHSyncReg,
                         &core.viLeapReg,   &core.viHStartReg, &core.viVStartReg, &core.viVBurstReg,
                         &core.viXScaleReg, &core.viYScaleReg};
    for (int i = 0; i < 14; ++i) {
        *vi[i] = &viRegisters[i];
    }

    // Held by pointer so that the test can destroy the application before the window it draws to.
    auto app = std::make_unique<Vexo::Application>(core, configurationIn(temp.path()));
    ASSERT_EQ(app->userConfig.graphicsAPI, GraphicsAPI::Automatic);
    // Direct3D 12 has no shaders on this platform: the automatic choice is Vulkan at once.
    std::vector<GraphicsAPI> asked;
    app->interfaceFactory = [&](GraphicsAPI api) -> std::unique_ptr<pravik::RenderInterface> {
        asked.push_back(api);
        if (api != GraphicsAPI::Vulkan) {
            return nullptr;
        }
        auto made = std::make_unique<Vexo::test::ValidatedInterface>();
        // Without a messenger, validation messages would pass unnoticed and the test could succeed
        // in spite of them.
        EXPECT_NE(made->messenger, VK_NULL_HANDLE);
        return made->isValid() ? std::move(made) : nullptr;
    };
    // Starting from none means that the threads counted later belong to this application.
    ASSERT_TRUE(rendererThreads().empty());

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const SetupResult result = app->setup(0);
    // Both captures end before the first assertion on the result, so a failed setup can print its
    // error text and leaves no capture open.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, SetupResult::Success) << err;
    EXPECT_EQ(asked, (std::vector<GraphicsAPI>{GraphicsAPI::Vulkan}));
    EXPECT_EQ(err.find("Falling back"), std::string::npos) << err;
    EXPECT_EQ(err.find("LoadLibraryW"), std::string::npos) << err;
    EXPECT_EQ(app->createdGraphicsAPI, GraphicsAPI::Vulkan);
    const pravik::RenderDeviceDescription& description = app->device->getDescription();
    // The line needs at most 27 bytes: 17 characters up to "0x", 8 hex digits, the newline and the
    // terminator.
    char vendorLine[64];
    std::snprintf(vendorLine, sizeof(vendorLine), "Device Vendor: 0x%X\n", description.vendor);
    EXPECT_NE(out.find("Device Name: " + description.name + "\n"), std::string::npos) << out;
    EXPECT_NE(out.find(vendorLine), std::string::npos) << out;
    EXPECT_NE(out.find("Driver Version: 0x"), std::string::npos) << out;

    // Every component exists and is wired.
    ASSERT_NE(app->swapChain, nullptr);
    ASSERT_NE(app->rasterShaderCache, nullptr);
    ASSERT_NE(app->rasterShaderCache->getUber(), nullptr);
    // The queue and the State hold plain pointers to objects the application owns, so identity is
    // compared here, not content.
    EXPECT_EQ(app->workloadQueue->links.rasterShaderCache, app->rasterShaderCache.get());
    EXPECT_EQ(app->workloadQueue->links.ubershader, app->rasterShaderCache->getUber());
    EXPECT_EQ(app->state->core.rasterShaderCache, app->rasterShaderCache.get());
    EXPECT_EQ(app->state->core.application, app.get());

    // The six uploaders of the application; the framebuffer renderers and processors that
    // the State and the workload queue make bring their own.
    const uint32_t hardware = platform::usable_cpu_count();
    // The pool sizes follow the CPU count. With 8 CPUs there are 8 / 2 = 4 shader threads and 8 /
    // 4 = 2 stream threads; with 1 CPU the max and the small-machine case still give one of each.
    const std::map<std::string, int> expected = {
        {"Vexo Shader", static_cast<int>(std::max(hardware, 2u) / 2)},
        {"Vexo Texture", 1},
        {"Vexo Stream", static_cast<int>(hardware < 5 ? 1 : hardware / 4)},
        {"Vexo Workload", 1},
        {"Vexo Idle", 1},
        {"Vexo Present", 1},
    };
    std::map<std::string, int> running;
    // Threads may take on their names after setup has returned, so the count is polled for up to
    // 500 x 10 ms, about 5 seconds.
    for (int i = 0; i < 500; ++i) {
        running = rendererThreads();
        // The number of uploaders has just a lower bound, so they are taken out of the map before
        // the exact comparison. Reading with [] also inserts a zero entry when there are none,
        // which the erase removes again.
        const int uploaders = running["Vexo Buffer"];
        running.erase("Vexo Buffer");
        if (running == expected && uploaders >= 6) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(running, expected);
    EXPECT_GE(rendererThreads()["Vexo Buffer"], 6);

    // An F3DEX2 task that only ends its list: the SP interrupt is raised and checked.
    Vexo::GBI table{};
    table.ucode = Vexo::GBIUCode::F3DEX2;
    Vexo::setupRDPCommands(table, true);
    // The lookup can come back empty, hence the test before the call.
    if (const Vexo::GBIFamilySetup familySetup = Vexo::familySetup(table.ucode)) {
        familySetup(table);
    }
    // The interpreter and the RSP are given the same table by address. It is a local that stays
    // alive past the application's reset below.
    app->interpreter->hleGBI = &table;
    app->state->rsp->setGBI(&table);
    test::DisplayListEncoder(rdram.data(), 0x1000).end();
    interruptChecks = 0;
    // The counter is compared with its value before the task, so lists counted earlier do not
    // matter.
    const uint64_t listsBefore = app->state->displayListCounter;
    app->processDisplayLists(rdram.data(), 0x1000, 0, true);
    // Equality, not a bit test: an interrupt bit other than SP would fail here too.
    EXPECT_EQ(miInterrupt, Vexo::Application::MiInterruptSP);
    EXPECT_EQ(interruptChecks, 1);
    EXPECT_EQ(app->state->displayListCounter, listsBefore + 1);

    // A VI tick with the screen blank reaches the State.
    app->updateScreen();

    // With developer mode on, F1 opens the overlay and a second F1 closes it.
    app->userConfig.developerMode = true;
    // The event is zeroed and handed straight to the filter, so the test needs neither keyboard
    // focus nor an event loop.
    SDL_Event f1{};
    f1.type = SDL_KEYDOWN;
    f1.key.keysym.scancode = SDL_SCANCODE_F1;
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    EXPECT_NE(app->presentQueue->inspector, nullptr);
    EXPECT_TRUE(app->inspectorJustCreated);
    EXPECT_TRUE(app->sdlEventFilter(&f1));
    EXPECT_EQ(app->presentQueue->inspector, nullptr);
    // F3 flips whether presents skip the framebuffers' render targets.
    SDL_Event f3 = f1;
    f3.key.keysym.scancode = SDL_SCANCODE_F3;
    // The starting value is not assumed; what counts is that one key press inverts it.
    const bool ignoring = app->presentQueue->ignoreFramebuffers.load();
    EXPECT_TRUE(app->sdlEventFilter(&f3));
    EXPECT_NE(app->presentQueue->ignoreFramebuffers.load(), ignoring);
    // F4 switches the replacement textures off and on.
    SDL_Event f4 = f1;
    f4.key.keysym.scancode = SDL_SCANCODE_F4;
    ASSERT_TRUE(app->textureCache->map().replacementsEnabled.load());
    EXPECT_TRUE(app->sdlEventFilter(&f4));
    EXPECT_FALSE(app->textureCache->map().replacementsEnabled.load());

    // A multisampling change rebuilds the ubershader and the targets' description where
    // the device can place samples, and is ignored elsewhere.
    const Vexo::RasterShaderUber* uberBefore = app->rasterShaderCache->getUber();
    app->userConfig.antialiasing = Vexo::UserConfiguration::Antialiasing::MSAA4X;
    app->updateMultisampling();
    if (app->device->getCapabilities().sampleLocations) {
        EXPECT_NE(app->rasterShaderCache->getUber(), uberBefore);
        // The workload queue has its own pointer to the ubershader, which must follow the rebuild
        // or it would still name the replaced one.
        EXPECT_EQ(app->workloadQueue->links.ubershader, app->rasterShaderCache->getUber());
        EXPECT_EQ(app->rasterShaderCache->multisampling.sampleCount, 4u);
        EXPECT_EQ(app->sharedResources->renderTargetManager.sampleCount(), 4u);
        // The shift is the base-2 logarithm of the sample count: 1 << 2 = 4.
        EXPECT_EQ(app->state->msaaShift, 2u);
    } else {
        EXPECT_EQ(app->rasterShaderCache->getUber(), uberBefore);
        EXPECT_EQ(app->rasterShaderCache->multisampling.sampleCount, 1u);
    }

    auto ended = std::async(std::launch::async, [&] { app->end(); });
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    std::map<std::string, int> left = rendererThreads();
    // The kernel may list a thread for a moment after it was joined, so the list gets up to 100 x
    // 10 ms to become empty.
    for (int i = 0; i < 100 && !left.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        left = rendererThreads();
    }
    EXPECT_EQ(left, (std::map<std::string, int>{}));
    EXPECT_EQ(app->device, nullptr);
    EXPECT_EQ(app->renderInterface, nullptr);
    EXPECT_NE(app->interpreter, nullptr); // the interpreter and the window go with the destructor
    EXPECT_NE(app->appWindow, nullptr);
    // The destructor still has to let go of appWindow, so it runs before SDL destroys the window
    // underneath.
    app.reset();
    SDL_DestroyWindow(window);
}

} // namespace
} // namespace application_setup_test
