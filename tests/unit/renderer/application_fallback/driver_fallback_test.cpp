// A Direct3D 12 device whose driver the renderer avoids: the application prints its
// device lines once, falls back to Vulkan (lavapipe, validation layer on) and sets up
// there, keeping the region-resolve decision made for the first device.
#include "renderer/app/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../application/validated_interface.h"
#include "../support/application_core_fixture.h"
#include "../support/null_render_device.h"
#include "renderer/shaders/shader_library.h"
#include "sdl_window_system.h"
#include "temp_folder.h"

namespace driver_fallback_test {
namespace {

using GraphicsAPI = Vexo::UserConfiguration::GraphicsAPI;

// A Direct3D 12 interface whose one device reports an Intel driver older than the fixed one.
struct OldIntelInterface : pravik::RenderInterface {
    // Kept as a member because getDeviceNames returns a reference to it.
    std::vector<std::string> names{"Intel Stand-In"};
    pravik::RenderInterfaceCapabilities capabilities;

    // The requested name is ignored: whichever device is asked for, the caller gets this one.
    // Name, vendor and driver version are what setup prints and what its driver check can go by.
    std::unique_ptr<pravik::RenderDevice> createDevice(const std::string&) override {
        auto device = std::make_unique<test::NullRenderDevice>();
        device->description.name = "Intel Stand-In";
        device->description.vendor = 0x8086;
        device->description.driverVersion = 0x1F000000650843;
        return device;
    }
    const std::vector<std::string>& getDeviceNames() const override { return names; }
    const pravik::RenderInterfaceCapabilities& getCapabilities() const override { return capabilities; }
};

TEST(DriverFallback, AnAvoidedDirect3D12DriverMakesTheRendererRunOnVulkan) {
    ASSERT_TRUE(::test::start_sdl_window_system());
    // The window needs the Vulkan flag although Direct3D 12 is chosen below, because the
    // application ends up presenting through Vulkan.
    SDL_Window* window = SDL_CreateWindow("Vexo", 0, 0, 320, 240, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr);
    test::TempFolder temp("vexo-application-");
    test::ApplicationCoreFixture emulated(window);
    Vexo::ApplicationConfiguration config;
    config.detectDataPath = false;
    config.dataPath = temp.path().wstring();
    config.useConfigurationFile = false;

    auto app = std::make_unique<Vexo::Application>(emulated.core, config);
    app->userConfig.graphicsAPI = GraphicsAPI::D3D12;
    // Direct3D 12 succeeds here and yields a device, so the fallback is caused by the driver found
    // on it and not by a failed creation. Any other API gets the validated Vulkan interface, or
    // null if that is not valid, which makes setup fail.
    app->interfaceFactory = [](GraphicsAPI api) -> std::unique_ptr<pravik::RenderInterface> {
        if (api == GraphicsAPI::D3D12) {
            return std::make_unique<OldIntelInterface>();
        }
        auto made = std::make_unique<Vexo::test::ValidatedInterface>();
        return made->isValid() ? std::move(made) : nullptr;
    };

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Vexo::Application::SetupResult result = app->setup(0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, Vexo::Application::SetupResult::Success) << err;
    EXPECT_EQ(out.rfind("Device Name: Intel Stand-In\n"
                        "Device Vendor: 0x8086\n"
                        "Driver Version: 0x1f000000650843\n"
                        "Falling back to Vulkan due to device workaround.\n",
                        0),
              0u)
        << out;
    // The first match sits at position 0, so the search from 1 finds a second set of device lines,
    // if there is one.
    EXPECT_EQ(out.find("Device Name: ", 1), std::string::npos) << "the device lines are printed once";
    // This fallback is announced on stdout. The stderr message belongs to the case where no
    // Direct3D 12 device could be created.
    EXPECT_EQ(err.find("Falling back"), std::string::npos) << err;
    EXPECT_EQ(app->createdGraphicsAPI, GraphicsAPI::Vulkan);
    EXPECT_NE(app->device->getDescription().name, "Intel Stand-In");
    // The Vulkan setup must leave this flag as it was decided for the first device.
    EXPECT_TRUE(app->shaderLibrary->hardwareResolve);

    // The order matters: end stops the renderer, the reset frees what still refers to the window,
    // and the window goes last.
    app->end();
    app.reset();
    SDL_DestroyWindow(window);
}

} // namespace
} // namespace driver_fallback_test
