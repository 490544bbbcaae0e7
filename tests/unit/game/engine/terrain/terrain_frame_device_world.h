#pragma once
// The terrain frame world with the suite's lavapipe device and shader library: a frame's
// list drawn by the renderer at its full synchronisation and written back into emulated
// RAM, where the test reads the picture; any message of the validation layer fails the
// test.
#include <gtest/gtest.h>

#include <set>

#include "../../support/guest_frame_device.h"
#include "terrain_frame_world.h"

namespace engine_test {

class TerrainFrameDeviceWorld : public TerrainFrameWorld {
protected:
    explicit TerrainFrameDeviceWorld(const std::set<uint32_t>& real = {}) : TerrainFrameWorld(real) {}

    static void SetUpTestSuite() { Suite::SetUpTestSuite(); }
    static void TearDownTestSuite() { Suite::TearDownTestSuite(); }

    void SetUp() override {
        ASSERT_TRUE(Suite::gpu->ready());
        TerrainFrameWorld::SetUp();
    }
    void TearDown() override {
        TerrainFrameWorld::TearDown();
        EXPECT_EQ(pravik::test::VulkanTestDevice::messageCount(), 0) << "the validation layer reported";
    }

    /// Draws the frame whose list starts at `frame` and writes its images back into RAM.
    void draw_on_device(uint32_t frame) {
        test::GuestFrameDevice gpu(Suite::gpu->device, Suite::library.get(), rdram());
        gpu.draw(frame);
    }

private:
    /// The suite's device and shader library.
    struct Suite : Vexo::test::LibraryOnDevice {
        using Vexo::test::LibraryOnDevice::gpu;
        using Vexo::test::LibraryOnDevice::library;
        using Vexo::test::LibraryOnDevice::SetUpTestSuite;
        using Vexo::test::LibraryOnDevice::TearDownTestSuite;
    };
};

} // namespace engine_test
